/*
 * Makes and re-solves questions about what pictures have in common, in two forms: find the one
 * that does not belong, or find the one that goes with a row of three. make() draws likenesses to
 * suit the difficulty, puts them on random motifs with give() and drops the attempt if sharedBy()
 * finds that the group has anything else in common; wrong pictures come from breakLikeness().
 * check() is not told those rules: it reads the motifs back from the item, finds what they share
 * with the same sharedBy() and wants exactly one fitting choice.
 */
#include "figure_classification.h"

namespace mindwick::generators {

namespace {

const QStringList kFills{QStringLiteral("white"), QStringLiteral("grey"), QStringLiteral("black"),
                         QStringLiteral("striped")};

// Corner numbers run clockwise from the top left, in the order of the table. The clamp keeps a
// number outside 0 to 3 from reading past its ends.
QString cornerWords(int corner) {
    static const char* names[] = {"top left", "top right", "bottom right", "bottom left"};
    return QString::fromLatin1(names[std::clamp(corner, 0, 3)]);
}

// Matches exact values without wrapping, so 0 and whatever is not listed read as "up".
QString directionWords(int turn) {
    switch (turn) {
        case 90:
            return QStringLiteral("right");
        case 180:
            return QStringLiteral("down");
        case 270:
            return QStringLiteral("left");
        default:
            return QStringLiteral("up");
    }
}

// A motif with free values, on which give() then sets the likenesses. A shape that hides its turn
// gets turn 0, so that two motifs do not differ in something nobody can see. -1 stands for no dot.
Motif randomMotif(Rng& rng) {
    Motif m;
    m.kind = motifKinds().at(rng.between(0, int(motifKinds().size()) - 1));
    m.fill = kFills.at(rng.between(0, int(kFills.size()) - 1));
    m.size = rng.between(0, 2);
    m.count = rng.between(1, 3);
    m.turn = turnShows(m.kind) ? 90 * rng.between(0, 3) : 0;
    m.dot = rng.chance(30) ? rng.between(0, 3) : -1;
    return m;
}

// Gives the motif the likeness.
void give(Motif& m, const Likeness& l, Rng& rng) {
    // Sets the property the likeness is about and leaves the others alone, except where shape and
    // turn depend on each other. Numbers are held as text in `value` and are read back with
    // toInt().
    switch (l.kind) {
        case Likeness::shape:
            m.kind = l.value;
            // The new shape may hide its turn; then the turn goes back to 0, as in randomMotif().
            m.turn = turnShows(m.kind) ? m.turn : 0;
            break;
        case Likeness::sides:
            m.kind = polygonWithSides(l.value.toInt());
            m.turn = 0;
            break;
        case Likeness::shading:
            m.fill = l.value;
            break;
        case Likeness::size:
            m.size = l.value.toInt();
            break;
        case Likeness::count:
            m.count = l.value.toInt();
            break;
        case Likeness::dot:
            m.dot = l.value.toInt();
            break;
        case Likeness::pointing:
            // Pointing means nothing on a shape that hides its turn, so such a shape is swapped
            // for an arrow or a heart before the turn is set.
            if (!turnShows(m.kind)) {
                m.kind = rng.chance(50) ? QStringLiteral("arrow") : QStringLiteral("heart");
            }
            m.turn = l.value.toInt();
            break;
    }
}

// Takes the likeness away, changing only what it is about.
void breakLikeness(Motif& m, const Likeness& l, Rng& rng) {
    // Expects a motif that already has the likeness, so give() must come first. Each case then
    // moves to a different value of the same property, and the motif's other likenesses stay,
    // which is what makes the picture a near miss.
    switch (l.kind) {
        case Likeness::shape:
        case Likeness::sides: {
            QStringList others = motifKinds();
            others.removeAll(m.kind);
            if (l.kind == Likeness::sides) {
                // Removing the shape itself is not enough here: for 4 sides, square and diamond
                // both have to go, or the new shape could still have the likeness.
                others.removeIf([&](const QString& k) { return sidesOf(k) == l.value.toInt(); });
            }
            m.kind = others.at(rng.between(0, int(others.size()) - 1));
            m.turn = turnShows(m.kind) ? m.turn : 0;
            break;
        }
        case Likeness::shading: {
            QStringList others = kFills;
            others.removeAll(m.fill);
            m.fill = others.at(rng.between(0, int(others.size()) - 1));
            break;
        }
        case Likeness::size:
            // A step of 1 or 2 around three sizes cannot end where it began: 2 becomes 0 or 1.
            m.size = (m.size + rng.between(1, 2)) % 3;
            break;
        case Likeness::count:
            // 1 becomes 2 or 3, 3 becomes 2 and 2 becomes 1, so the count stays between 1 and 3.
            m.count = m.count == 1 ? rng.between(2, 3) : m.count - 1;
            break;
        case Likeness::dot:
            // Steps of 1 to 3 around four corners do not return to the start: corner 3 becomes 0,
            // 1 or 2. This counts on a real corner in `dot`, which give() has put there.
            m.dot = (m.dot + rng.between(1, 3)) % 4;
            break;
        case Likeness::pointing:
            // Works like the corners: 270 plus 180 gives 450, and 450 % 360 = 90.
            m.turn = (m.turn + 90 * rng.between(1, 3)) % 360;
            break;
    }
}

// The likenesses a question of this difficulty is about.
std::vector<Likeness> rulesFor(int difficulty, Rng& rng) {
    // Makes a likeness of the given kind with a random value, written as text in the form that
    // give() and holdsFor() read.
    const auto one = [&](Likeness::Kind kind) {
        Likeness l;
        l.kind = kind;
        switch (kind) {
            case Likeness::shape:
                l.value = motifKinds().at(rng.between(0, int(motifKinds().size()) - 1));
                break;
            case Likeness::shading:
                l.value = kFills.at(rng.between(0, int(kFills.size()) - 1));
                break;
            case Likeness::size:
                // The middle size is left out, so a rule about size is about small or big
                // pictures.
                l.value = QString::number(rng.chance(50) ? 0 : 2);
                break;
            case Likeness::count:
                l.value = QString::number(rng.between(1, 3));
                break;
            case Likeness::dot:
                l.value = QString::number(rng.between(0, 3));
                break;
            case Likeness::pointing:
                l.value = QString::number(90 * rng.between(0, 3));
                break;
            case Likeness::sides:
                l.value = QStringLiteral("4");
                break;
        }
        return l;
    };
    switch (difficulty) {
        case 1:
            return {one(Likeness::shape)};
        case 2:
            return {one(Likeness::shading)};
        case 3:
            return {one(rng.chance(50) ? Likeness::count : Likeness::size)};
        case 4:
            return {one(rng.chance(50) ? Likeness::dot : Likeness::pointing)};
        default: {
            // These four kinds set four separate fields, so giving the second likeness cannot undo
            // the first. Shuffling and taking two makes sure they are of different kinds.
            std::vector<Likeness::Kind> kinds{Likeness::shading, Likeness::count, Likeness::size,
                                              Likeness::dot};
            rng.shuffle(kinds);
            return {one(kinds[0]), one(kinds[1])};
        }
    }
}

// Whether `shared` holds exactly the rules and what they bring with them (a shape brings its
// number of sides).
bool onlyThese(const std::vector<Likeness>& shared, const std::vector<Likeness>& rules) {
    // Checks both directions. A likeness the group shares by chance fails it: if the rule is black
    // and all three pictures also happen to be big, "big" is neither meant nor brought, and the
    // group could be read in a second way.
    for (const Likeness& l : shared) {
        const bool meant = std::find(rules.begin(), rules.end(), l) != rules.end();
        const bool brought = l.kind == Likeness::sides &&
                             std::any_of(rules.begin(), rules.end(), [](const Likeness& r) {
                                 return r.kind == Likeness::shape;
                             });
        if (!meant && !brought) {
            return false;
        }
    }
    // The other direction: each rule has to be among the likenesses that were found.
    return std::all_of(rules.begin(), rules.end(), [&](const Likeness& r) {
        return std::find(shared.begin(), shared.end(), r) != shared.end();
    });
}

// True for an empty list, since all_of finds nothing to fail. check() therefore tests for an empty
// list before it relies on this.
bool holdsAll(const std::vector<Likeness>& likenesses, const Motif& m) {
    return std::all_of(likenesses.begin(), likenesses.end(),
                       [&](const Likeness& l) { return l.holdsFor(m); });
}

QString wordsOf(const std::vector<Likeness>& likenesses, bool many) {
    // Joins the phrases of Likeness::words() with "and". Those are written for several pictures;
    // with `many` false each is reworded for a single one by looking at its first word, so a
    // phrase with a new opening needs a branch here too.
    QStringList parts;
    for (const Likeness& l : likenesses) {
        if (l.kind == Likeness::sides &&
            std::any_of(likenesses.begin(), likenesses.end(),
                        [](const Likeness& r) { return r.kind == Likeness::shape; })) {
            continue;  // said by the shape
        }
        QString w = l.words();
        if (!many) {
            // "are circles" → "is a circle", "have" → "has", "point" → "points".
            if (w.startsWith(QLatin1String("are "))) {
                // The article follows the first letter of the shape's name: "is an arrow", but "is
                // a heart".
                const bool vowel = !l.value.isEmpty() &&
                                   QStringLiteral("aeiou").contains(l.value.front().toLower());
                // A shape is built from `value`, because the phrase holds the plural: "are
                // crosses" has to become "is a cross". Other phrases just lose the four characters
                // of "are ".
                w = l.kind == Likeness::shape
                        ? (vowel ? QStringLiteral("is an ") : QStringLiteral("is a ")) + l.value
                        : QStringLiteral("is ") + w.mid(4);
            } else if (w.startsWith(QLatin1String("have "))) {
                w = QStringLiteral("has ") + w.mid(5);
            } else if (w.startsWith(QLatin1String("point "))) {
                w = QStringLiteral("points ") + w.mid(6);
            }
        }
        parts << w;
    }
    return parts.join(QStringLiteral(" and "));
}

// All or nothing: one empty name or unreadable picture gives an empty list and sets `ok` to false.
// On success the motifs keep the order of the names, which lets check() use one index for both.
// `ok` is written without a test, so it must not be null.
std::vector<Motif> cellMotifs(const Json& item, const QStringList& names, bool* ok) {
    std::vector<Motif> out;
    *ok = true;
    for (const QString& name : names) {
        const std::optional<Motif> m = name.isEmpty() ? std::nullopt : motifNamed(item, name);
        if (!m) {
            *ok = false;
            return {};
        }
        out.push_back(*m);
    }
    return out;
}

// The choices' picture names and ids.
std::optional<std::vector<std::pair<QString, QString>>> choicePictures(const Json& item) {
    // Each pair holds the id first and the picture name second. A single choice without both as
    // strings makes the whole result empty, so a caller does not go on with part of the choices.
    const Json* choices = item.is_object() ? json::find(item, "choices") : nullptr;
    if (!choices || !choices->is_array()) {
        return std::nullopt;
    }
    std::vector<std::pair<QString, QString>> out;
    for (const Json& c : *choices) {
        const Json* id = c.is_object() ? json::find(c, "id") : nullptr;
        const Json* image = c.is_object() ? json::find(c, "image") : nullptr;
        if (!id || !id->is_string() || !image || !image->is_string()) {
            return std::nullopt;
        }
        out.emplace_back(json::toQString(*id), json::toQString(*image));
    }
    return out;
}

// Compares the drawn figures and not the fields of the motifs, since what counts is whether two
// pictures look the same. False when there is nothing to compare with.
bool looksLikeAny(const Figure& f, const std::vector<Figure>& others) {
    return std::any_of(others.begin(), others.end(),
                       [&](const Figure& g) { return samePicture(f, g); });
}

}  // namespace

// Reads `value` in the form rulesFor() and sharedBy() write it: a name for shape and shading, a
// number as text for the rest.
bool Likeness::holdsFor(const Motif& m) const {
    switch (kind) {
        case shape:
            return m.kind == value;
        case sides:
            return sidesOf(m.kind) == value.toInt();
        case shading:
            return m.fill == value;
        case size:
            return m.size == value.toInt();
        case count:
            return m.count == value.toInt();
        case dot:
            return m.dot == value.toInt();
        case pointing:
            // A shape that hides its turn does not point anywhere, whatever number its `turn`
            // holds.
            return turnShows(m.kind) && m.turn == value.toInt();
    }
    return false;
}

// Phrases a likeness for several pictures, to follow words like "The others all". Each begins with
// "are ", "have " or "point ", and wordsOf() depends on these openings to make the singular.
QString Likeness::words() const {
    switch (kind) {
        case shape:
            return QStringLiteral("are %1%2")
                .arg(value, value == u"cross" ? QStringLiteral("es") : QStringLiteral("s"));
        case sides:
            return QStringLiteral("have %1 sides").arg(countWord(value.toInt()));
        case shading:
            return QStringLiteral("are %1").arg(fillWord(value));
        case size:
            return QStringLiteral("are %1").arg(value.toInt() == 0 ? QStringLiteral("small")
                                                : value.toInt() == 2
                                                    ? QStringLiteral("big")
                                                    : QStringLiteral("middle-sized"));
        case count: {
            const int n = value.toInt();
            // For 1 the wording says "just one shape", so that it reads as a likeness and also
            // keeps the singular noun.
            return n == 1 ? QStringLiteral("have just one shape")
                          : QStringLiteral("have %1 shapes").arg(countWord(n));
        }
        case dot:
            return QStringLiteral("have a dot in the %1 corner").arg(cornerWords(value.toInt()));
        case pointing:
            return QStringLiteral("point %1").arg(directionWords(value.toInt()));
    }
    return {};
}

// Finds every likeness that holds for all the motifs. A likeness common to all must hold for the
// first one too, so its properties are the only candidates, and each is then tested against the
// whole list. With a black circle and a black square of different size and number, just the
// shading is left.
std::vector<Likeness> sharedBy(const std::vector<Motif>& motifs) {
    std::vector<Likeness> shared;
    // front() must not be called on an empty list.
    if (motifs.empty()) {
        return shared;
    }
    const Motif& m = motifs.front();
    std::vector<Likeness> candidates{{Likeness::shape, m.kind},
                                     {Likeness::shading, m.fill},
                                     {Likeness::size, QString::number(m.size)},
                                     {Likeness::count, QString::number(m.count)}};
    // Having no countable sides is not a likeness, so round shapes add none here. In the same way,
    // pictures that all lack a dot do not share one.
    if (sidesOf(m.kind) > 0) {
        candidates.push_back({Likeness::sides, QString::number(sidesOf(m.kind))});
    }
    if (m.dot >= 0) {
        candidates.push_back({Likeness::dot, QString::number(m.dot)});
    }
    // For shapes that hide their turn the number would be a likeness nobody could see.
    if (turnShows(m.kind)) {
        candidates.push_back({Likeness::pointing, QString::number(m.turn)});
    }
    for (const Likeness& l : candidates) {
        if (std::all_of(motifs.begin(), motifs.end(),
                        [&](const Motif& each) { return l.holdsFor(each); })) {
            shared.push_back(l);
        }
    }
    return shared;
}

Json FigureClassification::make(const Request& request) const {
    // The lambda is one attempt and returns nothing when the pictures drawn do not make a clear
    // question. The group is built first, as both forms of the question need it.
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const std::vector<Likeness> rules = rulesFor(std::clamp(request.difficulty, 1, 5), rng);
        // For the odd one out the group fills every choice but one. Otherwise it is the row of
        // three, and the choices are drawn apart from it.
        const int alike = oddOneOut() ? request.choices - 1 : 3;
        std::vector<Motif> group;
        for (int i = 0; i < alike; ++i) {
            Motif m = randomMotif(rng);
            for (const Likeness& l : rules) {
                give(m, l, rng);
            }
            group.push_back(m);
        }
        // A further likeness in the group would let a solver argue for a different answer, so the
        // attempt is dropped.
        if (!onlyThese(sharedBy(group), rules)) {
            return std::nullopt;
        }
        std::vector<Figure> groupFigures;
        for (const Motif& m : group) {
            // Two equal pictures in the group would stand out for being the same, so each must
            // look new.
            if (looksLikeAny(motifFigure(m), groupFigures)) {
                return std::nullopt;
            }
            groupFigures.push_back(motifFigure(m));
        }
        // Wrong choices: a figure of the group with one likeness taken away (it only looks
        // alike), or another figure without it.
        const auto unlike = [&]() {
            // The likenesses are given again because a fresh motif may lack them, and
            // breakLikeness() expects them to be there. Only one is then broken: with the rules
            // "black" and "two shapes", a wrong picture may be black with one shape.
            Motif m =
                rng.chance(60) ? group[std::size_t(rng.between(0, alike - 1))] : randomMotif(rng);
            for (const Likeness& l : rules) {
                give(m, l, rng);
            }
            breakLikeness(m, rules[std::size_t(rng.between(0, int(rules.size()) - 1))], rng);
            return m;
        };
        const auto name = [&](const QString& part) {
            return QStringLiteral("fig/%1-%2.svg").arg(request.id, part);
        };
        Json figures = Json::object();
        Json choices = Json::array();
        QString explanation;
        const QString answer = letter(request.answerAt);
        if (oddOneOut()) {
            const Motif odd = unlike();
            std::vector<Motif> shown = group;
            rng.shuffle(shown);
            // The group has one picture fewer than there are choices, so putting the odd one in at
            // the answer's place fills the list and makes its index match the answer's letter.
            shown.insert(shown.begin() + request.answerAt, odd);
            for (int i = 0; i < int(shown.size()); ++i) {
                const QString picture = name(letter(i));
                figures[picture.toStdString()] = motifFigure(shown[std::size_t(i)]).toJson();
                choices.push_back(
                    Json{{"id", json::toStd(letter(i))}, {"image", json::toStd(picture)}});
            }
            // %2 appears twice in the longer text, and arg() fills both places with the answer's
            // letter.
            explanation =
                request.reader
                    ? QStringLiteral(
                          "All the other pictures %1. Choice %2 does not: it is %3. "
                          "That is answer %2.")
                          .arg(wordsOf(rules, true), answer, describe(odd))
                    : QStringLiteral("The others all %1. This one does not. That is answer %2.")
                          .arg(wordsOf(rules, true), answer);
            Json item = itemRecord(*this, request,
                                   QStringLiteral("Which picture does not belong with the others?"),
                                   choices, explanation);
            item["figures"] = std::move(figures);
            return item;
        }
        Motif right = randomMotif(rng);
        for (const Likeness& l : rules) {
            give(right, l, rng);
        }
        const Figure rightFigure = motifFigure(right);
        // The right picture must not repeat one of the row. It is held against everything the row
        // shares and not just the rules, because check() will judge it in the same way.
        if (looksLikeAny(rightFigure, groupFigures) || !holdsAll(sharedBy(group), right)) {
            return std::nullopt;
        }
        std::vector<Figure> wrong;
        // Collects wrong pictures that differ from the right one and from each other. The limit of
        // 40 tries ends the loop when too few different ones turn up, and the attempt is then
        // dropped.
        for (int tries = 0; int(wrong.size()) < request.choices - 1 && tries < 40; ++tries) {
            const Figure f = motifFigure(unlike());
            if (!samePicture(f, rightFigure) && !looksLikeAny(f, wrong)) {
                wrong.push_back(f);
            }
        }
        if (int(wrong.size()) < request.choices - 1) {
            return std::nullopt;
        }
        // Copied before the shuffle, which moves the pictures around. Its new letter is found
        // further down by comparing drawings; the wrong pictures all differ, so just one can
        // match.
        const Figure tempting = wrong.front();
        rng.shuffle(wrong);
        wrong.insert(wrong.begin() + request.answerAt, rightFigure);
        QString temptingLetter;
        // In this form the group has three pictures, and their names c1 to c3 are the ones the
        // layout cells refer to.
        for (int i = 0; i < 3; ++i) {
            figures[name(QStringLiteral("c%1").arg(i + 1)).toStdString()] =
                groupFigures[std::size_t(i)].toJson();
        }
        for (int i = 0; i < int(wrong.size()); ++i) {
            const QString picture = name(letter(i));
            figures[picture.toStdString()] = wrong[std::size_t(i)].toJson();
            choices.push_back(
                Json{{"id", json::toStd(letter(i))}, {"image", json::toStd(picture)}});
            if (i != request.answerAt && samePicture(wrong[std::size_t(i)], tempting)) {
                temptingLetter = letter(i);
            }
        }
        // The row is described in the plural and the chosen picture in the singular, as in "all
        // are black" and "is black too".
        explanation =
            request.reader
                ? QStringLiteral(
                      "The three pictures in the row all %1. Choice %2 %3 too. Choice "
                      "%4 only looks alike. That is answer %2.")
                      .arg(wordsOf(rules, true), answer, wordsOf(rules, false), temptingLetter)
                : QStringLiteral("All three %1. So does this one. That is answer %2.")
                      .arg(wordsOf(rules, true), answer);
        Json item = itemRecord(
            *this, request,
            QStringLiteral("The pictures in the row are alike in some way. Which picture goes "
                           "with them?"),
            choices, explanation);
        item["layout"] = Json{{"type", "row"},
                              {"cells", Json::array({json::toStd(name(QStringLiteral("c1"))),
                                                     json::toStd(name(QStringLiteral("c2"))),
                                                     json::toStd(name(QStringLiteral("c3")))})}};
        item["figures"] = std::move(figures);
        return item;
    });
}

Check FigureClassification::check(const Json& item) const {
    // Solves the question again from the pictures in the item, in the form this generator asks
    // for, and collects the index of each choice that would be a right answer.
    const auto pictures = choicePictures(item);
    if (!pictures || pictures->size() < 2) {
        return rejected(QStringLiteral("no picture choices"));
    }
    QStringList names;
    for (const auto& [id, image] : *pictures) {
        names << image;
    }
    bool ok = false;
    const std::vector<Motif> choices = cellMotifs(item, names, &ok);
    if (!ok) {
        return rejected(QStringLiteral("a choice's picture is not a figure of the section"));
    }
    std::vector<int> fitting;
    QString how;
    if (oddOneOut()) {
        // The odd one: the others share something it lacks.
        for (int i = 0; i < int(choices.size()); ++i) {
            // Leaves out one choice at a time. With three black pictures and a white one that have
            // nothing else in common, leaving out the white one shows that the others share black,
            // which it lacks. Leaving out a black one leaves a mixed set that shares nothing, so
            // that choice does not fit.
            std::vector<Motif> others = choices;
            others.erase(others.begin() + i);
            const std::vector<Likeness> shared = sharedBy(others);
            if (!shared.empty() && !holdsAll(shared, choices[std::size_t(i)])) {
                fitting.push_back(i);
            }
        }
        how = QStringLiteral(
            "for each choice, found what the others share and whether it "
            "lacks it");
    } else {
        const std::optional<QStringList> cells = layoutCells(item);
        // Unlike the two by two grid, the row has no empty box, so each of its three cells must
        // name a picture.
        if (!cells || cells->size() != 3 || cells->contains(QString())) {
            return rejected(QStringLiteral("not a row of three pictures"));
        }
        // `ok` can be used a second time, since cellMotifs() sets it to true before it starts.
        const std::vector<Motif> group = cellMotifs(item, *cells, &ok);
        if (!ok) {
            return rejected(QStringLiteral("a cell's picture is not a figure of the section"));
        }
        const std::vector<Likeness> shared = sharedBy(group);
        // With nothing shared, holdsAll() would be true for every choice.
        if (shared.empty()) {
            return rejected(QStringLiteral("the row's pictures share nothing"));
        }
        for (int i = 0; i < int(choices.size()); ++i) {
            if (holdsAll(shared, choices[std::size_t(i)])) {
                fitting.push_back(i);
            }
        }
        how = QStringLiteral(
            "found everything the row's pictures share and which choices "
            "share all of it");
    }
    // Two fitting choices are as bad as none: the question must have one answer that can be
    // defended.
    if (fitting.size() != 1) {
        return rejected(fitting.empty() ? QStringLiteral("no choice fits")
                                        : QStringLiteral("several choices fit"));
    }
    // The fitting picture is handed on as the expected answer, with `how` telling in words how it
    // was found.
    return checkPictureChoices(item, motifFigure(choices[std::size_t(fitting.front())]), how);
}

}  // namespace mindwick::generators
