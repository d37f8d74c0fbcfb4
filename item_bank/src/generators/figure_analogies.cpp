/*
 * Builds and re-solves two by two picture analogies: a first picture turns into a second, and the
 * same changes must lead from the third to the missing fourth. make() gives provenQuestion a step
 * that lets draw() pick the three shown motifs, has completed() work out the fourth, collects
 * wrong answers and writes the item with its explanation. check() starts from the finished item,
 * reads the motifs back by picture name and runs the same completed(), so the rules for what
 * carries over are written once. A draw that breaks a rule is dropped, not repaired.
 */
#include "figure_analogies.h"

namespace mindwick::generators {

namespace {

// The properties draw() may change between the first two pictures. fill, size and count are the
// easy ones that difficulty 1 is limited to. Each value stands for one field of the motif, with
// sides standing for a change of `kind`.
enum class Change { fill, size, count, turn, sides, dot };

// Fills of the two looks; in the nonverbal look a change always goes to or from white.
QStringList fillsOf(bool nonverbal) {
    return nonverbal ? QStringList{QStringLiteral("white"), QStringLiteral("blue"),
                                   QStringLiteral("yellow")}
                     : QStringList{QStringLiteral("white"), QStringLiteral("grey"),
                                   QStringLiteral("black"), QStringLiteral("striped")};
}

// Picks a fill other than the given one. In the nonverbal look a coloured fill can go to white
// alone, so blue gives white and never yellow, while white gives blue or yellow.
QString otherFill(const QString& fill, bool nonverbal, Rng& rng) {
    QStringList options = fillsOf(nonverbal);
    options.removeAll(fill);
    if (nonverbal && fill != u"white") {
        options = {QStringLiteral("white")};
    }
    return options.at(rng.between(0, int(options.size()) - 1));
}

// Brings a turn or a corner into the range 0 to modulo - 1. The % of C++ keeps the sign of its
// left side, so a negative difference needs the extra addition: wrap(-90, 360) is (-90 + 360) %
// 360 = 270.
int wrap(int value, int modulo) {
    return ((value % modulo) + modulo) % modulo;
}

// `many` picks the verb for a plural subject. Degrees count clockwise, so a difference of -90
// wraps to 270 and reads as a quarter to the left.
QString turnWords(int degrees, bool many) {
    const QString turn = many ? QStringLiteral("turn") : QStringLiteral("turns");
    switch (wrap(degrees, 360)) {
        case 90:
            return turn + QStringLiteral(" a quarter to the right");
        case 180:
            return turn + QStringLiteral(" upside down");
        case 270:
            return turn + QStringLiteral(" a quarter to the left");
        default:
            return turn;
    }
}

// What changes from `a` to `b`, in words.
QStringList changesInWords(const Motif& a, const Motif& b) {
    // Gives one phrase per property that differs, in a fixed order: shape, shading, size, number,
    // turn, dot. Phrases on the shape as a whole open with `it`, which is the subject joined()
    // looks for when it merges neighbours.
    QStringList words;
    const QString it = a.count == 1 ? QStringLiteral("the shape") : QStringLiteral("the shapes");
    if (a.kind != b.kind) {
        const int more = sidesOf(b.kind) - sidesOf(a.kind);
        words << (more == 1    ? QStringLiteral("%1 gets one more side").arg(it)
                  : more == -1 ? QStringLiteral("%1 gets one side fewer").arg(it)
                               : QStringLiteral("the %1 becomes a %2").arg(a.kind, b.kind));
    }
    if (a.fill != b.fill) {
        words << QStringLiteral("%1 %2 %3")
                     .arg(it, a.count == 1 ? QStringLiteral("turns") : QStringLiteral("turn"),
                          fillWord(b.fill));
    }
    if (a.size != b.size) {
        words << QStringLiteral("%1 %2 %3")
                     .arg(it, a.count == 1 ? QStringLiteral("gets") : QStringLiteral("get"),
                          b.size > a.size ? QStringLiteral("bigger") : QStringLiteral("smaller"));
    }
    if (a.count != b.count) {
        // The sign tells adding from taking away, and 1 or -1 takes the singular verb: from 1 to 3
        // shapes `more` is 2, so the plural "shapes are" is used.
        const int more = b.count - a.count;
        words << (more > 0 ? QStringLiteral("%1 more %2 added")
                                 .arg(countWord(more), more == 1 ? QStringLiteral("shape is")
                                                                 : QStringLiteral("shapes are"))
                           : QStringLiteral("%1 %2 taken away")
                                 .arg(countWord(-more), more == -1 ? QStringLiteral("shape is")
                                                                   : QStringLiteral("shapes are")));
    }
    // A turn that cannot be seen on the shape is left out of the words.
    if (a.turn != b.turn && turnShows(a.kind)) {
        words << QStringLiteral("%1 %2").arg(it, turnWords(b.turn - a.turn, a.count > 1));
    }
    if (a.dot != b.dot) {
        // Corners are numbered clockwise, so the wrapped difference counts clockwise steps. From
        // corner 3 to corner 0 it is wrap(-3, 4) = 1; a result of 3 is the same as one step back.
        const int step = wrap(b.dot - a.dot, 4);
        words << (step == 2   ? QStringLiteral("the dot jumps to the opposite corner")
                  : step == 1 ? QStringLiteral("the dot moves one corner clockwise")
                              : QStringLiteral("the dot moves one corner back"));
    }
    return words;
}

// "the shape gets smaller and turns a quarter to the right": one subject said once.
QString joined(QStringList parts) {
    // Edits its own copy of the list. A phrase loses its subject when the phrase before it opens
    // with the same one; a phrase about the dot keeps its own.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // The space at the end is cut off together with the subject, so what is left starts at the
        // verb.
        for (const QString& subject :
             {QStringLiteral("the shapes "), QStringLiteral("the shape ")}) {
            if (parts[i].startsWith(subject) && parts[i - 1].startsWith(subject)) {
                parts[i] = parts[i].mid(subject.size());
                break;
            }
        }
    }
    // An empty list has no last phrase for back() to return, and a single one needs no "and".
    if (parts.size() <= 1) {
        return parts.join(QString());
    }
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           parts.back();
}

// The first pair `a` and `b`, the third picture `c` and the changes that made `b` from `a`. The
// fourth picture is not held here, since make() gets it from completed().
struct Drawn {
    Motif a, b, c;
    std::vector<Change> changes;
};

// The three shown pictures with `n` changes, at random.
std::optional<Drawn> draw(int difficulty, bool nonverbal, Rng& rng) {
    // One random attempt. It gives nothing when the changes drawn do not suit the difficulty or
    // each other, or when the third picture equals the first. It builds `a` and `c` to suit the
    // changes, then makes `b` by changing a copy of `a`. Whether the changes also work on `c` is
    // left to completed().
    std::vector<Change> pool;
    const int n = difficulty <= 2 ? 1 : difficulty <= 4 ? 2 : 3;
    if (difficulty == 1) {
        pool = {Change::fill, Change::size, Change::count};
    } else {
        pool = {Change::fill, Change::size,  Change::count,
                Change::turn, Change::sides, Change::dot};
    }
    // Shuffling and taking the first n gives n different changes, so no property is changed twice.
    // n stays within the pool: it is 1 where the pool holds 3, and at most 3 where it holds 6.
    rng.shuffle(pool);
    std::vector<Change> changes(pool.begin(), pool.begin() + n);
    const auto has = [&](Change c) {
        return std::find(changes.begin(), changes.end(), c) != changes.end();
    };
    // Difficulty 2 and 4 use at least one of the harder changes.
    if ((difficulty == 2 || difficulty == 4) &&
        !(has(Change::turn) || has(Change::sides) || has(Change::dot))) {
        return std::nullopt;
    }
    // A turn shows on shapes without turns that look alike; sides only on polygons.
    if (has(Change::turn) && has(Change::sides)) {
        return std::nullopt;
    }
    const QStringList fills = fillsOf(nonverbal);
    // Called once for `a` and once for `c`, so their shapes may differ. For a change of sides it
    // starts from 3 to 5 sides, so that one more gives 4 to 6 in both rows.
    const auto kindFor = [&]() {
        if (has(Change::turn)) {
            return rng.chance(50) ? QStringLiteral("arrow") : QStringLiteral("heart");
        }
        if (has(Change::sides)) {
            return polygonWithSides(rng.between(3, 5));
        }
        return motifKinds().at(rng.between(0, int(motifKinds().size()) - 1));
    };
    Drawn d;
    d.changes = changes;
    Motif& a = d.a;
    a.kind = kindFor();
    a.fill = fills.at(rng.between(0, int(fills.size()) - 1));
    a.size = rng.between(0, 2);
    a.count = rng.between(1, 2);
    a.turn = has(Change::turn) ? 90 * rng.between(0, 3) : 0;
    // Both tests belong to the condition before the question mark. A dot that is to move needs a
    // corner to start from; otherwise chance decides whether there is one. -1 stands for no dot.
    a.dot = has(Change::dot) || rng.chance(15) ? rng.between(0, 3) : -1;
    Motif c = a;
    c.kind = kindFor();
    c.size = rng.between(0, 2);
    c.count = rng.between(1, 2);
    c.turn = has(Change::turn) ? 90 * rng.between(0, 3) : 0;
    // When the shading changes, `c` keeps the fill it copied from `a`, because completed() refuses
    // a change of shading that starts from another fill.
    if (!has(Change::fill)) {
        c.fill = fills.at(rng.between(0, int(fills.size()) - 1));
    }
    // Both pictures have a dot or neither does; a move could not carry over to a picture without
    // one.
    if (a.dot >= 0) {
        c.dot = rng.between(0, 3);
    }
    // The changes below write to different fields and start from the values in `a`, so none of
    // them undoes another.
    Motif b = a;
    for (Change change : changes) {
        switch (change) {
            case Change::fill:
                b.fill = otherFill(a.fill, nonverbal, rng);
                break;
            case Change::size: {
                // Sizes run from 0 to 2, so 0 can go up only, 2 down only and 1 either way. The
                // size of `c` plays no part here: from 0 to 1 with `c` at 2 would need size 3, and
                // completed() turns that draw down.
                const int step = a.size == 0 ? 1 : a.size == 2 ? -1 : (rng.chance(50) ? 1 : -1);
                b.size = a.size + step;
                break;
            }
            case Change::count:
                b.count = a.count + (difficulty >= 4 ? rng.between(1, 2) : 1);
                break;
            case Change::turn:
                // A step of 0 is not among the options, so the turn does change; 270 plus 180
                // wraps to 90.
                b.turn = wrap(a.turn + rng.pick(std::vector<int>{90, 180, 270}), 360);
                break;
            case Change::sides:
                b.kind = polygonWithSides(sidesOf(a.kind) + 1);
                break;
            case Change::dot:
                b.dot = wrap(a.dot + rng.pick(std::vector<int>{1, 2, 3}), 4);
                break;
        }
    }
    d.b = b;
    d.c = c;
    // If the third picture equals the first, the answer is the second picture, which is already in
    // view.
    if (c == a) {
        return std::nullopt;
    }
    return d;
}

}  // namespace

// Solves the analogy one property at a time, taking the difference from `a` to `b` and applying it
// to `c`. The first property that does not carry over, or can be read in two ways, ends the work,
// and its reason goes to `problem` if the caller passed one. make() finds its answer here and
// check() confirms it here, so an edit to these rules moves both.
std::optional<Motif> FigureAnalogies::completed(const Motif& a, const Motif& b, const Motif& c,
                                                QString* problem) {
    const auto fail = [&](const char* why) -> std::optional<Motif> {
        if (problem) {
            *problem = QString::fromLatin1(why);
        }
        return std::nullopt;
    };
    // Starting from `c` means that what stays the same in the first pair keeps the value it has in
    // the third picture.
    Motif d = c;
    if (a.kind != b.kind) {
        const int sa = sidesOf(a.kind);
        const int sb = sidesOf(b.kind);
        const int sc = sidesOf(c.kind);
        if (sa > 0 && sb > 0 && sc > 0) {
            // With polygons in all three places the number of sides carries over, not the shape
            // itself: triangle to square, applied to a pentagon, gives 5 + 4 - 3 = 6 sides. An
            // empty name means there is no polygon to draw for that number.
            d.kind = polygonWithSides(sc + sb - sa);
            if (d.kind.isEmpty()) {
                return fail("the change of sides cannot be made to the third picture");
            }
            // A square and a diamond both have four sides: the shape would be unclear.
            if (a.kind == u"diamond" || b.kind == u"diamond" || c.kind == u"diamond") {
                return fail("a diamond makes the change of sides unclear");
            }
        } else if (c.kind == a.kind) {
            // Without three side counts the change can be read only as one shape becoming another,
            // so the third picture must start from the same shape as the first.
            d.kind = b.kind;
        } else {
            return fail("the change of shape does not carry over to the third picture");
        }
    }
    if (a.fill != b.fill) {
        if (c.fill != a.fill) {
            return fail("the change of shading does not carry over to the third picture");
        }
        d.fill = b.fill;
    }
    // This needs no test for a change, as equal sizes add 0. From 2 to 1 with `c` at 0 gives -1,
    // which is refused below.
    d.size = c.size + b.size - a.size;
    if (d.size < 0 || d.size > 2) {
        return fail("the change of size cannot be made to the third picture");
    }
    if (a.count != b.count) {
        d.count = c.count + b.count - a.count;
        // "Twice as many" fits too when the second has double the first.
        if (b.count == 2 * a.count && 2 * c.count != d.count) {
            // From 1 to 2 shapes with `c` at 2, adding gives 3 and doubling gives 4, so two
            // answers could be defended. With `c` at 1 both readings give 2 and the question
            // stands.
            return fail("adding and doubling both fit the first pair");
        }
    }
    if (d.count < 1 || d.count > kMaxCount) {
        return fail("the change of number cannot be made to the third picture");
    }
    // A difference in `turn` counts only if both shapes of the first pair show it; otherwise `c`
    // keeps its own turn.
    const bool turnA = turnShows(a.kind) && turnShows(b.kind);
    if (turnA && a.turn != b.turn) {
        if (!turnShows(c.kind)) {
            return fail("the turn cannot be seen on the third picture");
        }
        d.turn = wrap(c.turn + b.turn - a.turn, 360);
    }
    if (a.dot != b.dot) {
        // A dot that appears or vanishes has no step from corner to corner that could be applied
        // to `c`.
        if (a.dot < 0 || b.dot < 0 || c.dot < 0) {
            return fail("the dot's move does not carry over to the third picture");
        }
        // From corner 3 to 0 with `c` in corner 1 this is wrap(1 + 0 - 3, 4) = 2, one step
        // clockwise.
        d.dot = wrap(c.dot + b.dot - a.dot, 4);
    }
    return d;
}

Json FigureAnalogies::make(const Request& request) const {
    // The lambda is one attempt at a question. It returns nothing when the draw fails, the changes
    // do not carry over, the answer equals the third picture or offerMotifs comes back empty.
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const std::optional<Drawn> drawn =
            draw(std::clamp(request.difficulty, 1, 5), nonverbalLook(), rng);
        if (!drawn) {
            return std::nullopt;
        }
        const std::optional<Motif> answer = completed(drawn->a, drawn->b, drawn->c);
        if (!answer || *answer == drawn->c) {
            return std::nullopt;
        }
        // Wrong answers, each wrong in one way; first those that forget one of the changes.
        std::vector<std::pair<Motif, QString>> wrong;
        const Motif& d = *answer;
        const Motif& c = drawn->c;
        // Copies the answer and spoils one property of it. The reason starts with a verb so that
        // it can follow "Choice B" in a sentence.
        const auto forgot = [&](auto edit, const QString& why) {
            Motif m = d;
            edit(m);
            wrong.emplace_back(m, why);
        };
        if (d.fill != c.fill) {
            forgot([&](Motif& m) { m.fill = c.fill; }, QStringLiteral("forgets the shading"));
        }
        if (d.size != c.size) {
            forgot([&](Motif& m) { m.size = c.size; },
                   QStringLiteral("forgets the change of size"));
        }
        if (d.count != c.count) {
            forgot([&](Motif& m) { m.count = c.count; },
                   QStringLiteral("has the wrong number of shapes"));
        }
        if (d.turn != c.turn) {
            forgot([&](Motif& m) { m.turn = c.turn; }, QStringLiteral("is not turned"));
            // Turns by the same amount in the other direction: with `c` at 90 and the answer at
            // 180, 2 * 90 - 180 = 0.
            forgot([&](Motif& m) { m.turn = wrap(2 * c.turn - d.turn, 360); },
                   QStringLiteral("is turned the wrong way"));
        }
        if (d.kind != c.kind) {
            forgot([&](Motif& m) { m.kind = c.kind; }, QStringLiteral("keeps the old shape"));
        }
        if (d.dot != c.dot) {
            forgot([&](Motif& m) { m.dot = c.dot; }, QStringLiteral("keeps the dot in place"));
        }
        rng.shuffle(wrong);
        // General mistakes that do not depend on which changes were drawn. They are shuffled on
        // their own and added behind the first list, so the forgotten changes stay in front.
        std::vector<std::pair<Motif, QString>> more;
        const QStringList fills = fillsOf(nonverbalLook());
        more.emplace_back(drawn->b, QStringLiteral("is a copy of the second picture"));
        {
            Motif m = d;
            m.fill = otherFill(d.fill, nonverbalLook(), rng);
            more.emplace_back(m, QStringLiteral("has the wrong shading"));
        }
        {
            Motif m = d;
            m.size = d.size == 2 ? 1 : d.size + 1;
            more.emplace_back(m, QStringLiteral("is the wrong size"));
        }
        {
            Motif m = d;
            m.count = d.count == kMaxCount ? d.count - 1 : d.count + 1;
            more.emplace_back(m, QStringLiteral("has the wrong number of shapes"));
        }
        // On a shape that hides its turn, a half turn would look just like the answer.
        if (turnShows(d.kind)) {
            Motif m = d;
            m.turn = wrap(d.turn + 180, 360);
            more.emplace_back(m, QStringLiteral("points the wrong way"));
        }
        // Without this test the -1 of a picture with no dot would become wrap(1, 4) = 1 and put a
        // dot in a corner.
        if (d.dot >= 0) {
            Motif m = d;
            m.dot = wrap(d.dot + 2, 4);
            more.emplace_back(m, QStringLiteral("has the dot in the wrong corner"));
        }
        rng.shuffle(more);
        wrong.insert(wrong.end(), more.begin(), more.end());

        Json figures = Json::object();
        const std::optional<MotifChoices> offered = offerMotifs(request, d, wrong, rng, figures);
        if (!offered) {
            return std::nullopt;
        }
        const auto name = [&](const QString& part) { return pictureName(request, part); };
        // The names c1 to c3 must match those in the layout cells below, since check() looks the
        // motifs up by cell name.
        figures[name(QStringLiteral("c1")).toStdString()] = motifFigure(drawn->a).toJson();
        figures[name(QStringLiteral("c2")).toStdString()] = motifFigure(drawn->b).toJson();
        figures[name(QStringLiteral("c3")).toStdString()] = motifFigure(drawn->c).toJson();
        const QString& tempting = offered->tempting;
        const QString& temptingLetter = offered->temptingLetter;
        const QString changes = joined(changesInWords(drawn->a, drawn->b));
        QString explanation;
        if (request.reader) {
            explanation =
                QStringLiteral(
                    "From the first picture to the second, %1. Do the same to the third "
                    "picture: it becomes %2. Choice %3 %4. That is answer %5.")
                    .arg(changes, describe(d), temptingLetter, tempting, letter(request.answerAt));
        } else {
            explanation = QStringLiteral("On top, %1. Do the same below. That is answer %2.")
                              .arg(changes, letter(request.answerAt));
        }
        Json item =
            itemRecord(*this, request, QStringLiteral("Which picture goes in the empty box?"),
                       offered->choices, explanation);
        // The first row holds the first pair and the second row the third picture and the empty
        // box. The box is the null, and check() refuses a grid whose fourth cell is filled.
        item["layout"] =
            Json{{"type", "matrix2x2"},
                 {"cells", Json::array({json::toStd(name(QStringLiteral("c1"))),
                                        json::toStd(name(QStringLiteral("c2"))),
                                        json::toStd(name(QStringLiteral("c3"))), nullptr})}};
        item["figures"] = std::move(figures);
        return item;
    });
}

Check FigureAnalogies::check(const Json& item) const {
    // Works from the item alone, without the request or the changes that were drawn.
    const std::optional<QStringList> cells = layoutCells(item);
    if (!cells || cells->size() != 4 || !cells->at(3).isEmpty()) {
        return rejected(QStringLiteral("not a two by two grid with the last cell missing"));
    }
    const std::optional<Motif> a = motifNamed(item, cells->at(0));
    const std::optional<Motif> b = motifNamed(item, cells->at(1));
    const std::optional<Motif> c = motifNamed(item, cells->at(2));
    if (!a || !b || !c) {
        return rejected(QStringLiteral("a cell's picture is not a figure of the section"));
    }
    // With no change at all, completed() could return the third picture itself as the answer.
    if (*a == *b) {
        return rejected(QStringLiteral("nothing changes from the first picture to the second"));
    }
    QString problem;
    const std::optional<Motif> d = completed(*a, *b, *c, &problem);
    if (!d) {
        return rejected(problem);
    }
    return checkPictureChoices(
        item, motifFigure(*d),
        QStringLiteral("read the three pictures, made the changes from the first to the second "
                       "to the third"));
}

}  // namespace mindwick::generators
