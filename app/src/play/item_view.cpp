/*
 * Works out how a question is shown: which pictures its stem has, the scale and arrangement that
 * fit the window, and the pixels behind each picture address. ItemFace takes a state, a pack key
 * and an item id, and a change to one of them runs rebuild(), which derives the lists QML shows.
 * The addresses in those lists carry a key from a locked registry, and PackImageProvider uses it
 * to find the pack again and draw. The registry holds weak references, so a key stops working once
 * its pack is freed. ItemShape repeats the view's gaps and paddings in numbers, so the two must
 * change together.
 */
#include "item_view.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrlQuery>
#include <algorithm>
#include <limits>
#include <unordered_map>

#include "json_read.h"
#include "speakable.h"

namespace mindwick {

namespace {

bool matches(const QStringList& assets, const QRegularExpression& pattern) {
    return std::any_of(assets.begin(), assets.end(),
                       [&](const QString& name) { return pattern.match(name).hasMatch(); });
}

}  // namespace

// The layout type decides first. For other types, or without a layout, the names of the item's
// assets tell whether it has step pictures, a single stem picture or neither.
StemParts StemParts::of(const Item& item) {
    const Json* layout = item.extra("layout");
    const Json* type = layout && layout->is_object() ? json::find(*layout, "type") : nullptr;
    const std::string typeName = type && type->is_string() ? type->get<std::string>() : "";
    if (typeName == "matrix2x2" || typeName == "row") {
        StemParts parts{QString::fromStdString(typeName), {}};
        const Json* cells = json::find(*layout, "cells");
        if (cells && cells->is_array()) {
            for (const Json& cell : *cells) {
                // Anything but a name is the cell to find.
                parts.pictureNames.push_back(
                    cell.is_string()
                        ? std::optional<QString>(QString::fromStdString(cell.get<std::string>()))
                        : std::nullopt);
            }
        }
        if (parts.type == QLatin1String("matrix2x2")) {
            // Exactly four cells: missing ones are cells to find, extra ones are not shown.
            parts.pictureNames.resize(4);
        }
        return parts;
    }
    // The patterns are tied to the end of the name: "q1-step2.svg" is a step and "q1-stem.svg" a
    // stem picture. They are static so that they are compiled once.
    static const QRegularExpression step(QStringLiteral("-step\\d+\\.svg$"));
    static const QRegularExpression stemPicture(QStringLiteral("-stem\\.svg$"));
    for (const auto& [kind, pattern] : {std::pair{QStringLiteral("steps"), &step},
                                        std::pair{QStringLiteral("image"), &stemPicture}}) {
        if (!matches(item.assets, *pattern)) {
            continue;
        }
        StemParts parts{kind, {}};
        // Pictures stay in the order of the assets list; the step numbers in the names are not
        // used for sorting. Steps are tried before the stem picture, so an item with both kinds is
        // shown as steps.
        for (const QString& name : item.assets) {
            if (pattern->match(name).hasMatch()) {
                parts.pictureNames.emplace_back(name);
            }
        }
        return parts;
    }
    return StemParts{QStringLiteral("none"), {}};
}

// The width at scale 1, taking 120 for each cell of a row or a step line whatever its picture
// measures. Three cells give 360 + 16 + 16 = 392 in a row and 360 + 64 = 424 as steps. A result of
// 0 tells itemScale() that the stem sets no limit.
double StemParts::width(const ContentPack& pack) const {
    const auto n = double(pictureNames.size());
    if (type == QLatin1String("matrix2x2")) {
        return 272;
    }
    if (type == QLatin1String("row")) {
        return 120 * n + 8 * (n - 1) + 16;
    }
    if (type == QLatin1String("steps")) {
        return 120 * n + 32 * (n - 1);
    }
    if (type == QLatin1String("image") && !pictureNames.empty() && pictureNames.front()) {
        return pack.sizeOf(*pictureNames.front()).width();
    }
    return 0;
}

double itemScale(double width, double height, int choices, bool large, double stemWidth) {
    // Counting at least one choice keeps the divisions below from dividing by zero.
    const double n = std::max(1, choices);
    // In a large window the height alone allows 1.0 up to 750 high and 1.8 from 1110 on, rising
    // evenly between. A height of 0 or less sets no limit of its own.
    const double heightFactor = !large        ? 1.0
                                : height <= 0 ? 1.8
                                              : std::clamp((height - 300) / 450, 1.0, 1.8);
    // The scale at which the choices fit side by side in one line. Four choices in a large window
    // 800 wide give (800 - 32 - 36 - 88 - 8) / 480 = 1.325; in a small one 400 wide, 368 / 528 is
    // about 0.7.
    const double choiceFactor =
        large ? (width - 32 - 12 * (n - 1) - 22 * n - 8) / (120 * n) : (width - 32) / (132 * n);
    double scale = std::min(heightFactor, choiceFactor);
    if (stemWidth > 0) {
        scale = std::min(scale, (width - 32) / stemWidth);
    }
    return scale;
}

namespace {

// A picture's drawn size at scale s: each side rounded to whole pixels, as the view draws it.
QSizeF drawn(QSizeF natural, double s) {
    return {std::round(natural.width() * s), std::round(natural.height() * s)};
}

}  // namespace

QSizeF ItemShape::stemAt(double s) const {
    const auto cell = [&](std::size_t i) {
        // A cell absent from the list counts as a 120 square, so a grid or picture with too few
        // sizes can still be measured.
        return drawn(i < cells.size() ? cells[i] : QSizeF(120, 120), s);
    };
    if (stemType == QLatin1String("image")) {
        return cell(0);
    }
    if (stemType == QLatin1String("matrix2x2")) {
        // Two rows in a framed grid: 8 between cells and 8 of padding, scaled.
        const double columns =
            std::max(cell(0).width(), cell(2).width()) + std::max(cell(1).width(), cell(3).width());
        const double rows = std::max(cell(0).height(), cell(1).height()) +
                            std::max(cell(2).height(), cell(3).height());
        // Each column is as wide as its wider cell and each row as high as its taller one, so four
        // 120 squares at scale 1 come to 264 by 264.
        return {columns + 24 * s, rows + 24 * s};
    }
    const bool row = stemType == QLatin1String("row");
    // The default size returned here is -1 by -1. For "none", heightAt() uses a fixed gap instead
    // and fit() does not try the arrangement that needs it.
    if (!row && stemType != QLatin1String("steps")) {
        return {};
    }
    double width = 0;
    double height = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        width += cell(i).width();
        height = std::max(height, cell(i).height());
    }
    // The count is unsigned, so subtracting 1 from an empty list would wrap round to a huge
    // number.
    const double gaps = cells.empty() ? 0 : double(cells.size() - 1);
    if (row) {
        // One framed line: 8 between cells and 8 of padding, scaled.
        return {width + (8 * gaps + 16) * s, height + 16 * s};
    }
    // Steps: an arrow 32 wide between pictures (scaled) and 4 of padding (not).
    return {width + 32 * gaps * s + 8, height + 8};
}

namespace {

// A card's size at scale s: its content in 6 of padding, at least as wide as its letter line
// (a letter, a gap and a 20 wide mark), with 4, the letter line and a 6 high edge below.
QSizeF cardAt(const CardContent& card, double s, double letterRow) {
    // Picture cards shrink with the scale, but a text card keeps its text's size and stays at
    // least 64 high. The height of a question with text choices therefore does not go to zero with
    // the scale.
    const QSizeF content = card.picture ? drawn(card.size, s)
                                        : QSizeF(std::max(120 * s, card.size.width()),
                                                 std::max(64.0, card.size.height()));
    // A 120 square picture at scale 1 with a letter line of 20 gives a card 132 wide and 120 + 4 +
    // 20 + 12 + 6 = 162 high.
    return {std::max(content.width(), 34.0) + 12, content.height() + 4 + letterRow + 12 + 6};
}

}  // namespace

// Returns the index of the first card of each line, and nothing when there are no cards.
std::vector<std::size_t> ItemShape::lineBreaks(const std::vector<double>& widths, double width) {
    constexpr double gap = 12;
    const auto wrap = [&](std::size_t most) {
        std::vector<std::size_t> starts;
        double lineWidth = 0;
        std::size_t inLine = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            // The test for a card already in the line lets one wider than the whole line have a
            // line to itself instead of opening empty ones.
            if (inLine > 0 && (lineWidth + gap + widths[i] > width || inLine == most)) {
                lineWidth = 0;
                inLine = 0;
            }
            if (inLine == 0) {
                starts.push_back(i);
            }
            lineWidth += (inLine > 0 ? gap : 0) + widths[i];
            ++inLine;
        }
        return starts;
    };
    // A limit equal to the number of cards is no limit, so this fills each line as far as the
    // width allows.
    const std::vector<std::size_t> greedy = wrap(widths.size());
    if (greedy.size() < 2) {
        return greedy;
    }
    // As many cards in each line as the lines allow: 2 and 2 rather than 3 and 1.
    const std::vector<std::size_t> even = wrap((widths.size() + greedy.size() - 1) / greedy.size());
    // Four cards of 100 in a width of 330 first break as 3 and 1; the limit (4 + 2 - 1) / 2 = 2
    // turns that into 2 and 2. With unequal widths the limit can cost a line: 20, 20, 20 and 80 in
    // 100 would need three instead of two, so the first breaking is kept.
    return even.size() == greedy.size() ? even : greedy;
}

// Gives the height first and the widest line second. Sizes are worked out anew for each scale,
// since line breaks depend on them.
std::pair<double, double> ItemShape::cardsAt(double s, double width) const {
    constexpr double gap = 12;
    std::vector<QSizeF> sizes;
    std::vector<double> widths;
    for (const CardContent& card : cards) {
        sizes.push_back(cardAt(card, s, letterRow));
        widths.push_back(sizes.back().width());
    }
    std::vector<std::size_t> starts = lineBreaks(widths, width);
    // The end of the last line, so that each line runs from one entry to the next. Without cards
    // this is the single entry 0 and both results are 0.
    starts.push_back(sizes.size());
    double height = 0;
    double widest = 0;
    for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
        double lineWidth = 0;
        double lineHeight = 0;
        for (std::size_t i = starts[line]; i < starts[line + 1]; ++i) {
            lineWidth += (i > starts[line] ? gap : 0) + sizes[i].width();
            lineHeight = std::max(lineHeight, sizes[i].height());
        }
        height += (line > 0 ? gap : 0) + lineHeight;
        widest = std::max(widest, lineWidth);
    }
    return {height, widest};
}

// The height the question needs at scale s, with the cards either below the stem or to its right.
// Below, this checks height alone; a limit set by the width has to come in through the largest
// scale given to fit(), such as the one itemScale() works out.
double ItemShape::heightAt(double s, bool beside, double width) const {
    const double body = width - 32;
    const double top = 16 + header + 16;
    const QSizeF stem = stemAt(s);
    if (!beside) {
        const double stemPart = stemType == QLatin1String("none") ? 20 : stem.height() + 40;
        // A pixel of slack against the view's own sums.
        return top + stemPart + cardsAt(s, body - 1).first + 16;
    }
    const double room = body - stem.width() - 24;
    for (const CardContent& card : cards) {
        // Line breaking would give a card that is too wide its own line and let it stick out. An
        // infinite height makes fit() reject this scale and try a smaller one.
        if (cardAt(card, s, letterRow).width() > room - 1) {
            return std::numeric_limits<double>::infinity();
        }
    }
    return top + std::max(stem.height(), cardsAt(s, room - 1).first) + 16;
}

ItemFit ItemShape::fit(double width, double height, double largest) const {
    const auto best = [&](bool beside) {
        // Trying the largest scale first returns it exactly when there is room, which halving
        // would only come close to.
        if (heightAt(largest, beside, width) <= height) {
            return largest;
        }
        double low = 0;
        double high = largest;
        // Halves the range 30 times. `low` moves only to scales that were found to fit, so
        // returning it rather than `high` stays within the height. This relies on the height not
        // shrinking as the scale grows. When no scale fits, `low` stays at 0.
        for (int i = 0; i < 30; ++i) {
            const double middle = (low + high) / 2;
            (heightAt(middle, beside, width) <= height ? low : high) = middle;
        }
        return low;
    };
    ItemFit fit{best(false), false};
    if (stemType != QLatin1String("none")) {
        const double beside = best(true);
        // On a tie the cards stay below the stem.
        if (beside > fit.scale) {
            fit = {beside, true};
        }
    }
    // The floor comes after the comparison, so the arrangement is chosen by what really fits. It
    // does not exceed `largest`, and at the floor the question may be taller than `height`.
    fit.scale = std::max(fit.scale, std::min(largest, kLeast));
    return fit;
}

std::optional<QString> choiceForKey(const QStringList& choiceIds, int key, int modifiers) {
    // Leaves key combinations to shortcuts; Shift is let through.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return std::nullopt;
    }
    qsizetype position = -1;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        position = key - Qt::Key_1;
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QString letter(QChar(u'A' + (key - Qt::Key_A)));
        // A letter first looks for a choice with that id and only then counts by position. With
        // the ids A, B, D the key D finds the third choice, and with 1, 2, 3 the key B picks the
        // second.
        for (const QString& id : choiceIds) {
            if (id.compare(letter, Qt::CaseInsensitive) == 0) {
                return id;
            }
        }
        position = key - Qt::Key_A;
    }
    if (position < 0 || position >= choiceIds.size()) {
        return std::nullopt;
    }
    return choiceIds[position];
}

// Stem and choices are judged together, so photographs are used for a whole question or not at
// all. Text choices and the cell to find go in as empty entries.
bool photoReady(const ContentPack& pack, const Item& item) {
    std::vector<std::optional<QString>> names = StemParts::of(item).pictureNames;
    for (const Choice& choice : item.choices) {
        names.push_back(choice.image);
    }
    return pack.allPhotos(names);
}

QImage blackAndWhite(const QImage& image) {
    // This format has four bytes to a pixel, as the QRgb pointer needs, and colours not multiplied
    // by alpha, so the weights apply to the true colour. Pure red becomes 76, and transparency is
    // kept.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int grey =
                qBound(0, qRound(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p)), 255);
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return out;
}

namespace {

// Two tables that must change together under the mutex: from a pack's address to its key, and from
// the key to the pack. The second holds weak references, so being registered does not keep a pack
// in memory.
struct Registry {
    QMutex mutex;
    std::unordered_map<const ContentPack*, QString> keys;
    QHash<QString, std::weak_ptr<const ContentPack>> packs;
    // Counts up without being reset, so a new pack does not inherit an old key and with it
    // pictures QML has cached under the old addresses.
    quint64 counter = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

QString PackImages::keyOf(const PackPtr& pack) {
    if (!pack) {
        return {};
    }
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (const auto it = r.keys.find(pack.get()); it != r.keys.end()) {
        // The address may belong to a new pack where an old one was freed.
        if (r.packs.value(it->second).lock() == pack) {
            return it->second;
        }
        r.packs.remove(it->second);
        r.keys.erase(it);
    }
    // Forget packs that are gone, so the tables stay as small as the packs in use.
    for (auto it = r.packs.begin(); it != r.packs.end();) {
        if (it->expired()) {
            it = r.packs.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the expired packs have been removed, because it drops the addresses whose key is
    // no longer there. The old pointers are compared but not followed.
    std::erase_if(r.keys, [&](const auto& entry) { return !r.packs.contains(entry.second); });
    // The key goes into picture addresses: only letters, digits and dashes of the slug.
    QString slug = pack->slug();
    // A "/" or "?" in the key would break the splitting in requestImage(). The slug "grade 2/é"
    // becomes "grade-2--", and the counter keeps slugs that end up equal apart.
    for (QChar& c : slug) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-') {
            c = u'-';
        }
    }
    const QString key = slug + QLatin1Char('.') + QString::number(++r.counter);
    r.keys.emplace(pack.get(), key);
    r.packs.insert(key, pack);
    return key;
}

// Gives a shared pointer, so the pack stays alive while the caller draws from it. An unknown key
// and a freed pack both give null.
PackPtr PackImages::packOf(const QString& key) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.packs.value(key).lock();
}

PackImageProvider::PackImageProvider(QString dataFolder)
    : QQuickImageProvider(QQuickImageProvider::Image),
      m_iconFolder(std::move(dataFolder) + QStringLiteral("/assets/icons/")) {}

// Qt may call this from its image loading threads, which is why packs are reached through the
// locked registry and failures are recorded under a lock.
QImage PackImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // "{key}/{kind}/{name}[?w={width}&h={height}&r={ratio}]"; the name is checked again by the
    // pack's source. The size in the query is the size drawn, so one address is one picture.
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    const QString path = query < 0 ? id : id.left(query);
    const QUrlQuery options(query < 0 ? QString() : id.mid(query + 1));
    // A missing or unreadable number becomes 0, which makes the size empty and lets the choice
    // below pass over it.
    const QSize asked(options.queryItemValue(QStringLiteral("w")).toInt(),
                      options.queryItemValue(QStringLiteral("h")).toInt());
    // The size QML asks for wins over the one in the address. With neither, the picture's natural
    // size is used further down.
    const QSize wanted = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize
                         : asked.isValid() && !asked.isEmpty()               ? asked
                                                                             : QSize();
    // Only the first two slashes split the path: "math.1/draw/obj/cat.svg" gives the key "math.1",
    // the kind "draw" and the name "obj/cat.svg".
    const qsizetype first = path.indexOf(QLatin1Char('/'));
    const qsizetype second = first < 0 ? -1 : path.indexOf(QLatin1Char('/'), first + 1);
    QImage result;
    const PackPtr pack = first < 0 ? nullptr : PackImages::packOf(path.left(first));
    if (pack && second > 0) {
        const QString kind = path.mid(first + 1, second - first - 1);
        const QString name = QUrl::fromPercentEncoding(path.mid(second + 1).toUtf8());
        const QSizeF natural = pack->sizeOf(name);
        // Each side is capped on its own, so the address cannot ask for an enormous image. A
        // natural size is raised to at least one pixel, as an image without area would be null.
        const QSize box = wanted.isValid() ? wanted.boundedTo(QSize(4096, 4096))
                                           : natural.toSize().expandedTo(QSize(1, 1));
        if (kind == QLatin1String("photo")) {
            const std::optional<QImage> photo = pack->photoFor(name);
            if (photo && !photo->isNull()) {
                // The corner radius as a share of the width, so corners grow with the picture: 8 /
                // 120 in a box 240 wide gives 16. Without it the corners are square.
                const double ratio = query < 0 ? 0
                                               : QUrlQuery(id.mid(query + 1))
                                                     .queryItemValue(QStringLiteral("r"))
                                                     .toDouble();
                // Covers the box: scaled up until both sides are filled, then centred and cut.
                const QImage scaled =
                    photo->scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                result = QImage(box, QImage::Format_ARGB32_Premultiplied);
                result.fill(Qt::transparent);
                QPainter painter(&result);
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath clip;
                const double radius = ratio * box.width();
                clip.addRoundedRect(QRectF(QPointF(0, 0), box), radius, radius);
                painter.setClipPath(clip);
                // The offset is zero or negative: a photo of 300 by 200 for a 120 square is scaled
                // to 180 by 120 and drawn 30 to the left.
                painter.drawImage(QPointF((box.width() - scaled.width()) / 2.0,
                                          (box.height() - scaled.height()) / 2.0),
                                  scaled);
            } else {
                // Without a photograph the coloured drawing stands in.
                result = drawing(path.left(first), *pack, name, false, box);
            }
        } else if (kind == QLatin1String("draw") || kind == QLatin1String("gray")) {
            result = drawing(path.left(first), *pack, name, kind == QLatin1String("gray"), box);
        }
    }
    // Reached with a malformed address, an unknown kind or the key of a freed pack.
    if (result.isNull()) {
        result = broken(requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize
                                                                            : QSize(120, 120));
    }
    if (size) {
        *size = result.size();
    }
    return result;
}

QImage PackImageProvider::drawing(const QString& key, const ContentPack& pack, const QString& name,
                                  bool gray, QSize box) const {
    QString error;
    QImage image = pack.image(name, &error);
    if (image.isNull()) {
        // Looking up and recording happen under one lock, so two threads failing on the same
        // picture log it once.
        QMutexLocker lock(&m_reportedLock);
        if (m_reported.contains(key + u'/' + name)) {
            return broken(box);
        }
        m_reported.insert(key + u'/' + name);
        qWarning().noquote() << QStringLiteral("Picture failed: %1: %2")
                                    .arg(pack.describe(name),
                                         error.isEmpty() ? QStringLiteral("unreadable") : error);
        return broken(box);
    }
    // The box decides the shape, so a box with other proportions stretches the drawing.
    if (image.size() != box) {
        image = image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return gray ? blackAndWhite(image) : image;
}

QImage PackImageProvider::broken(QSize box) const {
    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF3, 0xEE, 0xE4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xD8, 0xCF, 0xBB), 1.5));
    // Inset by half the pen's width, so the whole line falls inside the image.
    painter.drawRect(QRectF(0.75, 0.75, box.width() - 1.5, box.height() - 1.5));
    QSvgRenderer sign(m_iconFolder + QStringLiteral("broken_image.svg"));
    if (sign.isValid()) {
        // 60 percent of the shorter side, which counts as 48 at most: a 120 square gets a mark of
        // 28, a 20 square one of 12.
        const int side = std::max(1, int(std::min({box.width(), box.height(), 48}) * 0.6));
        QImage mark(side, side, QImage::Format_ARGB32_Premultiplied);
        mark.fill(Qt::transparent);
        {
            // The inner block ends this painter before the mark is drawn into the other image.
            QPainter markPainter(&mark);
            markPainter.setRenderHint(QPainter::Antialiasing);
            sign.render(&markPainter, QRectF(QPointF(0, 0), mark.size()));
            // Keeps the sign's transparency and replaces its colour, so the fill tints the shape
            // and leaves the background clear.
            markPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            markPainter.fillRect(mark.rect(), QColor(0x8A, 0x80, 0x6C));
        }
        painter.drawImage(
            QPointF((box.width() - mark.width()) / 2.0, (box.height() - mark.height()) / 2.0),
            mark);
    }
    return image;
}

void ItemFace::setState(AppState* state) {
    if (m_state == state) {
        return;
    }
    // Without this the former state would go on triggering rebuilds.
    disconnect(m_stateConnection);
    m_state = state;
    if (state) {
        m_stateConnection =
            connect(state, &AppState::changed, this, &ItemFace::styleMayHaveChanged);
    }
    // Handlers of inputChanged still see the values derived from the old input; changed follows
    // once rebuild() has replaced them.
    emit inputChanged();
    rebuild();
}

void ItemFace::setPackKey(const QString& key) {
    if (m_packKey == key) {
        return;
    }
    m_packKey = key;
    emit inputChanged();
    rebuild();
}

// Setting a new key and then a new id rebuilds twice, and in between the old id is looked up in
// the new pack.
void ItemFace::setItemId(const QString& id) {
    if (m_itemId == id) {
        return;
    }
    m_itemId = id;
    emit inputChanged();
    rebuild();
}

QString ItemFace::stem() const {
    return m_item && m_item->stem.text ? *m_item->stem.text : QString();
}

QString ItemFace::headerStyle() const {
    return reader() && stem().size() <= 40 ? QStringLiteral("headlineSmall")
                                           : QStringLiteral("titleMedium");
}

// An invalid value means no item, no choice with the answer's id or a right choice without a
// picture; fit() tests for it.
QVariant ItemFace::answerPicture() const {
    if (!m_item) {
        return {};
    }
    for (const Choice& choice : m_item->choices) {
        if (choice.id == m_item->answer) {
            return choice.image ? pictureOf(*choice.image) : QVariant();
        }
    }
    return {};
}

QString ItemFace::markOf(const QString& choiceId, const QString& picked, bool reveal) const {
    if (picked.isEmpty()) {
        return QStringLiteral("none");
    }
    if (reveal) {
        // The answer is tested first, so a correct pick is "right" and not "wrong". With answer B
        // and pick C, B is "right", C "wrong" and the rest "none".
        return choiceId == answer() ? QStringLiteral("right")
               : choiceId == picked ? QStringLiteral("wrong")
                                    : QStringLiteral("none");
    }
    return choiceId == picked ? QStringLiteral("picked") : QStringLiteral("none");
}

double ItemFace::scaleFor(double width, double height, double windowSide, int choices,
                          double stemWidth) const {
    return itemScale(width, height, choices, windowSide >= 600, stemWidth);
}

// Collects the natural sizes ItemShape needs. `textSizes` is indexed by choice, so picture choices
// must take up a place in it too. An entry that is missing gives an invalid size, and the card
// falls back to its least measures.
QVariantMap ItemFace::fit(double width, double height, double largest, double header,
                          double letterRow, const QVariantList& textSizes, bool revealed) const {
    ItemShape shape;
    shape.header = header;
    shape.letterRow = letterRow;
    if (m_item && m_pack) {
        shape.stemType = m_parts.type;
        // The cell to find is a 120 square until it turns over to the right picture.
        QSizeF missing(120, 120);
        const QVariant answer = answerPicture();
        if (revealed && answer.isValid()) {
            const QVariantMap picture = answer.toMap();
            missing = QSizeF(picture.value(QStringLiteral("width")).toDouble(),
                             picture.value(QStringLiteral("height")).toDouble());
        }
        for (const auto& name : m_parts.pictureNames) {
            shape.cells.push_back(name ? m_pack->sizeOf(*name) : missing);
        }
        // A stem picture is measured by its first file alone, in keeping with StemParts::width().
        if (shape.stemType == QLatin1String("image")) {
            shape.cells.resize(std::min<std::size_t>(shape.cells.size(), 1));
        }
        for (std::size_t i = 0; i < m_item->choices.size(); ++i) {
            const Choice& choice = m_item->choices[i];
            if (choice.image) {
                shape.cards.push_back({m_pack->sizeOf(*choice.image), true});
            } else {
                shape.cards.push_back({textSizes.value(qsizetype(i)).toSizeF(), false});
            }
        }
    }
    const ItemFit fit = shape.fit(width, height, largest);
    return {{QStringLiteral("scale"), fit.scale}, {QStringLiteral("beside"), fit.beside}};
}

QVariantList ItemFace::lineBreaks(const QVariantList& widths, double width) const {
    std::vector<double> sizes;
    for (const QVariant& w : widths) {
        sizes.push_back(w.toDouble());
    }
    QVariantList starts;
    for (const std::size_t start : ItemShape::lineBreaks(sizes, width)) {
        starts.append(int(start));
    }
    return starts;
}

void ItemFace::styleMayHaveChanged() {
    const PictureStyle style = m_state ? m_state->pictures() : PictureStyle::drawings;
    // Other changes of the state leave the lists alone, and with them whatever QML has built from
    // them.
    if (style != m_style) {
        rebuild();
    }
}

QVariant ItemFace::pictureOf(const QString& name) const {
    const QSizeF size = m_pack->sizeOf(name);
    const QString base = QStringLiteral("image://pack/") + m_packKey + QLatin1Char('/');
    // Slashes stay readable, while a "?" in a name becomes %3F and is not taken for the start of
    // the query.
    const QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(name, "/"));
    // The source ends in "?" and the photo address in "&", ready for the drawn size to be appended
    // as w and h.
    QVariantMap picture{
        {QStringLiteral("name"), name},
        {QStringLiteral("source"),
         base + (blackAndWhite() ? QStringLiteral("gray/") : QStringLiteral("draw/")) + encoded +
             u'?'},
        {QStringLiteral("photo"), QString()},
        {QStringLiteral("width"), size.width()},
        {QStringLiteral("height"), size.height()}};
    if (m_photos && m_pack->photoNameFor(name)) {
        picture.insert(QStringLiteral("photo"),
                       base + QStringLiteral("photo/") + encoded + QStringLiteral("?r=") +
                           QString::number(8 / std::max(1.0, size.width())) + u'&');
    }
    return picture;
}

// Derives everything afresh from the three inputs, each step from the one before: pack, item, stem
// parts, width. A missing link leaves the later values empty, so nothing of the previous question
// remains.
void ItemFace::rebuild() {
    m_pack = m_packKey.isEmpty() ? nullptr : PackImages::packOf(m_packKey);
    m_item = m_pack ? m_pack->item(m_itemId) : nullptr;
    m_style = m_state ? m_state->pictures() : PictureStyle::drawings;
    m_parts = m_item ? StemParts::of(*m_item) : StemParts{QStringLiteral("none"), {}};
    m_stemWidth = m_pack ? m_parts.width(*m_pack) : 0;
    m_layoutType.clear();
    m_speakableStem.clear();
    m_cells.clear();
    m_choices.clear();
    m_photos = false;
    if (m_item) {
        // Keeps the layout's own type even where StemParts does not know it and goes by the assets
        // instead.
        const Json* layout = m_item->extra("layout");
        const Json* type = layout && layout->is_object() ? json::find(*layout, "type") : nullptr;
        if (type && type->is_string()) {
            m_layoutType = QString::fromStdString(type->get<std::string>());
        }
        m_speakableStem = readAloudFor(*m_item).value(QStringLiteral("stem"));
        // Must come before the lists are filled, as pictureOf() reads it.
        m_photos = m_style == PictureStyle::realistic && photoReady(*m_pack, *m_item);
        for (const auto& name : m_parts.pictureNames) {
            // The cell to find becomes an invalid value, so the others keep their positions.
            m_cells.append(name ? pictureOf(*name) : QVariant());
        }
        for (const Choice& choice : m_item->choices) {
            m_choices.append(QVariantMap{
                {QStringLiteral("id"), choice.id},
                {QStringLiteral("text"), choice.text.value_or(QString())},
                {QStringLiteral("picture"), choice.image ? pictureOf(*choice.image) : QVariant()}});
        }
    }
    // Emitted even when nothing was found, so that the view clears.
    emit changed();
}

}  // namespace mindwick
