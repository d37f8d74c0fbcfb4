#pragma once

#include <memory>

#include "generator.h"
#include "object_generators.h"

namespace mindwick::generators {

// Picture series for young children: everyday pictures in a row change step by step, and the
// child picks the picture that comes next. A glass filling up, a balloon growing, one more
// apple each time, a tower of blocks at difficulty 1; a glass emptying, fewer apples, a ball
// rolling along, a balloon rising, a leaf falling, a candle burning down at 2; a turning key,
// a spinner's arrow, two more apples at a time, a plant growing (four pictures shown) at 3;
// two changes at once (rolling and growing, moving and turning, rising and growing, each new
// key turned more) at 4; repeats of two (big, small, big, small; apple, banana; a bouncing
// ball) at 5. Wrong pictures: too far (two steps past the answer, or one thing too many in a
// row that counts), no change, a step back, and the right step with something else wrong
// (another thing, no flame, not turned). Explanations of repeats of two say them in the order
// shown.
//
// The checker works from the drawn row alone (`next`): when every picture has the same shapes,
// each number of each shape (place, size, turn, corners) must change by one steady step or
// repeat every two pictures, and each name (kind, fill, object) must stay or repeat every two;
// when the number of shapes changes by the same amount each time, each picture must keep the
// one before and add (or drop) shapes, the added ones moving on by a steady step. It draws the
// next picture by that rule and accepts only when exactly one choice looks like it, the keyed
// one, and no other choice, drawn with the same shapes, carries a steady change on past it by
// less than two steps (bigger still, but only a little: it could pass for the next one too).
class PictureSeries : public Generator {
  public:
    explicit PictureSeries(const Json& objects);
    QString key() const override { return QStringLiteral("picture_series"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    // The picture after `shown` by the series rules that fit it; none (with the reason) when
    // no rule fits every shape.
    static std::optional<Figure> next(const std::vector<Figure>& shown, QString* problem = nullptr);

  private:
    std::shared_ptr<const ObjectTable> m_table;
};

}  // namespace mindwick::generators
