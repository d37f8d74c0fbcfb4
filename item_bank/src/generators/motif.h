#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "figure.h"
#include "generator.h"

// The figure of one cell of the figure sections: one to five copies of a shape, of one shading,
// size and turn, and maybe a dot in a corner. Generators describe cells as motifs; checkers read
// the motif back from the drawing (`readMotif`) and draw what the rule gives (`motifFigure`).
namespace mindwick::generators {

struct Motif {
    QString kind = QStringLiteral("circle");
    QString fill = QStringLiteral("white");
    int size = 1;   // 0 small, 1 medium, 2 large
    int count = 1;  // 1 to 5 copies
    int turn = 0;   // degrees clockwise, a multiple of 45 from 0 to 315
    int dot = -1;   // the corner of the dot: 0 top left, then clockwise; -1 none
    bool operator==(const Motif&) const = default;
};

inline constexpr int kMaxCount = 5;

// The shapes a motif may use, the ones whose turn shows (no turn of 45 degrees steps looks
// the same as another), and the sides of a shape (0 for round ones).
const QStringList& motifKinds();
bool turnShows(const QString& kind);
int sidesOf(const QString& kind);
// The polygon of `sides` sides, or empty.
QString polygonWithSides(int sides);

// The 120 by 120 picture of a motif.
Figure motifFigure(const Motif& motif);

// The motif a picture shows, or none when it is not one (mixed shapes, a size between steps).
std::optional<Motif> readMotif(const Figure& figure);

// Words for children: "grey", "a big star", "two black circles".
QString fillWord(const QString& fill);
QString sizeWord(int size);
QString countWord(int count);
QString describe(const Motif& motif);

// The cell of a record's picture named `name`, read back from its drawing.
std::optional<Motif> motifNamed(const Json& item, const QString& name);

// "fig/{item id}-{part}.svg": the name of a picture of the question being made.
QString pictureName(const Request& request, const QString& part);

// The choices of a motif question: the right picture at the asked place and, in the order of
// `wrong`, the first wrong ones that look unlike it and each other. Their figures go into
// `figures`. None when too few look different.
struct MotifChoices {
    Json choices = Json::array();  // [{"id": "A", "image": "fig/...svg"}, ...]
    QString tempting;              // why the first wrong one offered is wrong
    QString temptingLetter;        // and its letter
};
std::optional<MotifChoices> offerMotifs(const Request& request, const Motif& right,
                                        const std::vector<std::pair<Motif, QString>>& wrong,
                                        Rng& rng, Json& figures);

// The picture names of a record's layout cells ("" for the missing cell), or none.
std::optional<QStringList> layoutCells(const Json& item);

}  // namespace mindwick::generators
