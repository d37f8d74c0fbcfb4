/*
 * Draws a motif (one to a few copies of one shape, with an optional corner dot) as a figure, and
 * reads such a figure back into a motif. Both directions use the same radius and corner tables, so
 * a change to a table also changes which stored pictures can still be read. offerMotifs builds a
 * question's picture choices from motifs and writes their figures into the caller's JSON, while
 * motifNamed recovers a motif from a finished item. The remaining functions put motifs into words,
 * relate polygons to their side counts and read the cell names of a layout.
 */
#include "motif.h"

#include <cmath>

namespace mindwick::generators {

namespace {

// The two lists share no value and each rises with size, so a radius together with the number of
// copies identifies one size. readMotif depends on this.
constexpr double kSingleRadius[] = {20, 28, 36};
constexpr double kManyRadius[] = {10, 13, 16};

// A size outside 0 to 2 takes the nearest end of the list.
double radiusOf(int size, int count) {
    const int at = size < 0 ? 0 : size > 2 ? 2 : size;
    return count == 1 ? kSingleRadius[at] : kManyRadius[at];
}

// Centres on the 120 by 120 canvas. With five copies the middle one is about 34 from its
// neighbours (24 across, 24 down), just over twice the largest shared radius of 16, so there is
// little room to enlarge kManyRadius.
std::vector<QPointF> placesOf(int count) {
    switch (count) {
        case 1:
            return {{60, 60}};
        case 2:
            return {{36, 60}, {84, 60}};
        case 3:
            return {{60, 36}, {36, 80}, {84, 80}};
        case 4:
            return {{38, 38}, {82, 38}, {82, 82}, {38, 82}};
        default:
            return {{36, 36}, {84, 36}, {60, 60}, {84, 84}, {36, 84}};
    }
}

// Indexed by Motif::dot, clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
// bottom left.
const QPointF kCorners[] = {{15, 15}, {105, 15}, {105, 105}, {15, 105}};

}  // namespace

const QStringList& motifKinds() {
    static const QStringList kinds{QStringLiteral("circle"),   QStringLiteral("square"),
                                   QStringLiteral("triangle"), QStringLiteral("diamond"),
                                   QStringLiteral("pentagon"), QStringLiteral("hexagon"),
                                   QStringLiteral("star"),     QStringLiteral("arrow"),
                                   QStringLiteral("cross"),    QStringLiteral("heart")};
    return kinds;
}

bool turnShows(const QString& kind) {
    return kind == u"arrow" || kind == u"heart";
}

int sidesOf(const QString& kind) {
    if (kind == u"triangle") {
        return 3;
    }
    if (kind == u"square" || kind == u"diamond") {
        return 4;
    }
    if (kind == u"pentagon") {
        return 5;
    }
    if (kind == u"hexagon") {
        return 6;
    }
    return 0;
}

// Gives a null string for other counts. It does not fully invert sidesOf: a diamond has 4 sides,
// and 4 gives back a square.
QString polygonWithSides(int sides) {
    switch (sides) {
        case 3:
            return QStringLiteral("triangle");
        case 4:
            return QStringLiteral("square");
        case 5:
            return QStringLiteral("pentagon");
        case 6:
            return QStringLiteral("hexagon");
        default:
            return {};
    }
}

Figure motifFigure(const Motif& motif) {
    Figure figure;
    figure.frame = true;
    const double r = radiusOf(motif.size, motif.count);
    for (QPointF at : placesOf(std::clamp(motif.count, 1, kMaxCount))) {
        Shape s;
        s.kind = motif.kind;
        s.x = at.x();
        s.y = at.y();
        s.r = r;
        s.rot = motif.turn;
        s.fill = motif.fill;
        s.stroke = motif.count == 1 ? 3 : 2.5;
        figure.shapes.push_back(s);
    }
    // Any other value, negative ones included, draws no dot.
    if (motif.dot >= 0 && motif.dot < 4) {
        Shape dot;
        dot.kind = QStringLiteral("dot");
        dot.x = kCorners[motif.dot].x();
        dot.y = kCorners[motif.dot].y();
        dot.r = 7;
        dot.fill = QStringLiteral("black");
        figure.shapes.push_back(dot);
    }
    return figure;
}

// Accepts only what one motif can describe: identical unmirrored copies of a known kind, in one of
// the listed radii, with at most one corner dot. The positions of the copies are not compared with
// placesOf; only their number counts.
std::optional<Motif> readMotif(const Figure& figure) {
    if (figure.size != QSizeF(120, 120)) {
        return std::nullopt;
    }
    Motif m;
    std::vector<const Shape*> copies;
    for (const Shape& s : figure.shapes) {
        if (s.kind == u"dot") {
            // Relies on a new Motif having a negative dot, which stands for "none seen yet"; a
            // second dot makes the figure unreadable.
            if (m.dot >= 0) {
                return std::nullopt;
            }
            for (int corner = 0; corner < 4; ++corner) {
                if (std::abs(s.x - kCorners[corner].x()) < 1 &&
                    std::abs(s.y - kCorners[corner].y()) < 1) {
                    m.dot = corner;
                }
            }
            if (m.dot < 0) {
                return std::nullopt;
            }
        } else {
            copies.push_back(&s);
        }
    }
    if (copies.empty() || int(copies.size()) > kMaxCount) {
        return std::nullopt;
    }
    const Shape& first = *copies.front();
    if (!motifKinds().contains(first.kind)) {
        return std::nullopt;
    }
    for (const Shape* s : copies) {
        if (s->kind != first.kind || s->fill != first.fill || s->r != first.r ||
            s->rot != first.rot || s->mirror) {
            return std::nullopt;
        }
    }
    m.kind = first.kind;
    m.fill = first.fill;
    m.count = int(copies.size());
    // Brings the rotation into 0 to 359: 450 becomes 90, and -90 stays -90 after the remainder,
    // then becomes 270.
    m.turn = int(std::lround(first.rot)) % 360;
    if (m.turn < 0) {
        m.turn += 360;
    }
    // Needs m.count first, because the count selects the radius list: one copy of radius 28 is
    // size 1, while two copies of radius 28 match nothing and the figure is refused.
    m.size = -1;
    for (int size = 0; size < 3; ++size) {
        if (std::abs(first.r - radiusOf(size, m.count)) < 0.01) {
            m.size = size;
        }
    }
    if (m.size < 0) {
        return std::nullopt;
    }
    return m;
}

QString fillWord(const QString& fill) {
    if (fill == u"striped") {
        return QStringLiteral("striped");
    }
    if (fill == u"dotted") {
        return QStringLiteral("spotted");
    }
    return fill;
}

// The middle size has no word, and describe leaves it out.
QString sizeWord(int size) {
    return size == 0 ? QStringLiteral("small") : size == 2 ? QStringLiteral("big") : QString();
}

QString countWord(int count) {
    static const char* words[] = {"no", "one", "two", "three", "four", "five"};
    return QString::fromLatin1(words[std::clamp(count, 0, 5)]);
}

// Three big dotted crosses with a corner dot become "three big spotted crosses with a dot".
// Neither the turn nor the dot's corner is told, so motifs differing only there read the same.
QString describe(const Motif& motif) {
    QString noun = motif.kind;
    if (motif.count > 1) {
        noun += noun == u"cross" ? QStringLiteral("es") : QStringLiteral("s");
    }
    QStringList words;
    words << (motif.count == 1 ? QStringLiteral("a") : countWord(motif.count));
    if (!sizeWord(motif.size).isEmpty()) {
        words << sizeWord(motif.size);
    }
    words << fillWord(motif.fill) << noun;
    // The article depends on the word right after it, which is the size if one is named and
    // otherwise the fill.
    if (motif.count == 1 && QStringLiteral("aeiou").contains(words.at(1).at(0))) {
        words[0] = QStringLiteral("an");
    }
    QString text = words.join(u' ');
    if (motif.dot >= 0) {
        text += QStringLiteral(" with a dot");
    }
    return text;
}

std::optional<Motif> motifNamed(const Json& item, const QString& name) {
    const std::optional<Figure> figure = figureNamed(item, name);
    return figure ? readMotif(*figure) : std::nullopt;
}

QString pictureName(const Request& request, const QString& part) {
    return QStringLiteral("fig/%1-%2.svg").arg(request.id, part);
}

std::optional<MotifChoices> offerMotifs(const Request& request, const Motif& right,
                                        const std::vector<std::pair<Motif, QString>>& wrong,
                                        Rng& rng, Json& figures) {
    const Figure rightFigure = motifFigure(right);
    std::vector<std::pair<Figure, QString>> offered;
    for (const auto& [motif, why] : wrong) {
        if (int(offered.size()) == request.choices - 1) {
            break;
        }
        const Figure f = motifFigure(motif);
        // Distinctness is judged on the drawn figures, against the right answer and every wrong
        // one already taken.
        const bool fresh = !samePicture(f, rightFigure) &&
                           std::none_of(offered.begin(), offered.end(), [&](const auto& other) {
                               return samePicture(f, other.first);
                           });
        if (fresh) {
            offered.emplace_back(f, why);
        }
    }
    if (int(offered.size()) < request.choices - 1) {
        return std::nullopt;
    }
    MotifChoices out;
    // Taken before the shuffle, while the first accepted wrong motif is still in front.
    out.tempting = offered.front().second;
    std::vector<std::pair<Figure, QString>> order = offered;
    rng.shuffle(order);
    // Inserting after the shuffle fixes the answer's place: with four choices and answerAt 2, the
    // wrong ones fill 0, 1 and 3.
    order.insert(order.begin() + request.answerAt, {rightFigure, QString()});
    for (int i = 0; i < int(order.size()); ++i) {
        const QString picture = pictureName(request, letter(i));
        figures[picture.toStdString()] = order[std::size_t(i)].first.toJson();
        out.choices.push_back(
            Json{{"id", json::toStd(letter(i))}, {"image", json::toStd(picture)}});
        // Finds the letter by matching the reason, so if several wrong choices share it, the
        // earliest letter is kept.
        if (out.temptingLetter.isEmpty() && i != request.answerAt &&
            order[std::size_t(i)].second == out.tempting) {
            out.temptingLetter = letter(i);
        }
    }
    return out;
}

std::optional<QStringList> layoutCells(const Json& item) {
    const Json* layout = item.is_object() ? json::find(item, "layout") : nullptr;
    const Json* cells = layout && layout->is_object() ? json::find(*layout, "cells") : nullptr;
    if (!cells || !cells->is_array()) {
        return std::nullopt;
    }
    QStringList names;
    for (const Json& cell : *cells) {
        if (cell.is_null()) {
            // An empty name holds the place of a null cell, so indexes in the result match those
            // in the layout.
            names.append(QString());
        } else if (cell.is_string()) {
            names.append(json::toQString(cell));
        } else {
            return std::nullopt;
        }
    }
    return names;
}

}  // namespace mindwick::generators
