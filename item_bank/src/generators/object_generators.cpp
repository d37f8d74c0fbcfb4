/*
 * Loads a table of pictured objects, their categories and the relations between them, and makes
 * and checks two kinds of picture question from it: analogies in a two by two grid, and finding
 * the picture that belongs with a row of three. Each generator holds one constant table, and the
 * object pointers passed around here point into it. Making draws a right answer, gathers wrong
 * choices that the table rules out, and writes a record of picture paths and object names.
 * Checking turns those paths back into objects through readShown and works out the right choice
 * afresh, so the two halves must judge links and membership alike.
 */
#include "object_generators.h"

#include <algorithm>

namespace mindwick::generators {

namespace {

// Gives an empty string for a missing key, a value of another type or a parent that isn't an
// object. The loaders below rely on this and test for emptiness instead of catching errors.
QString stringAt(const Json& object, std::string_view key) {
    const Json* value = object.is_object() ? json::find(object, key) : nullptr;
    return value && value->is_string() ? json::toQString(*value) : QString();
}

// Entries that aren't strings are skipped one by one, so a bad entry doesn't cost the rest of the
// list.
QStringList stringsAt(const Json& object, std::string_view key) {
    QStringList list;
    const Json* value = object.is_object() ? json::find(object, key) : nullptr;
    if (value && value->is_array()) {
        for (const Json& entry : *value) {
            if (entry.is_string()) {
                list.append(json::toQString(entry));
            }
        }
    }
    return list;
}

// The fallback stands in for a missing or non-numeric value, not for a number outside the expected
// range; callers limit the range themselves.
int intAt(const Json& object, std::string_view key, int fallback) {
    const Json* value = object.is_object() ? json::find(object, key) : nullptr;
    return value && value->is_number() ? json::truncateToInt(*value) : fallback;
}

// Returns a reference so that callers can loop without copying. The shared empty array outlives
// each call, while a found array lives only as long as the JSON passed in.
const Json& arrayAt(const Json& object, std::string_view key) {
    static const Json empty = Json::array();
    const Json* value = object.is_object() ? json::find(object, key) : nullptr;
    return value && value->is_array() ? *value : empty;
}

// Picture choices with the right one at its asked position.
Json pictureChoices(const Request& request, const std::vector<const ObjectTable::Object*>& wrong,
                    const ObjectTable::Object* right) {
    // The position is capped at the end of the list: with three wrong pictures, 1 puts the right
    // one second and 5 would put it last. Letters are given after the insertion, so they follow
    // the order shown.
    std::vector<const ObjectTable::Object*> order = wrong;
    order.insert(
        order.begin() + std::min<std::ptrdiff_t>(request.answerAt, std::ptrdiff_t(order.size())),
        right);
    Json choices = Json::array();
    for (std::size_t i = 0; i < order.size(); ++i) {
        choices.push_back(Json{{"id", json::toStd(letter(int(i)))},
                               {"image", json::toStd(objectPicture(order[i]->name))}});
    }
    return choices;
}

// Keeps the first appearance of each name. Repeats do occur: an analogy may offer its second
// picture again as a wrong choice.
Json namesOf(const std::vector<const ObjectTable::Object*>& objects) {
    Json names = Json::array();
    QSet<QString> seen;
    for (const ObjectTable::Object* object : objects) {
        if (!seen.contains(object->name)) {
            seen.insert(object->name);
            names.push_back(json::toStd(object->name));
        }
    }
    return names;
}

// The pointer is set for each choice that readShown stores, so onlyRight can follow it without a
// test.
struct ShownChoice {
    QString id;
    const ObjectTable::Object* object = nullptr;
};

// The pictured objects of the layout's cells (null cells are kept as null) and of the choices,
// or the reason the record cannot be read. Every picture must show a known object, listed under
// "objects", and no two choices may show the same one.
struct Shown {
    std::vector<const ObjectTable::Object*> cells;
    std::vector<ShownChoice> choices;
    // Non-empty when reading stopped early. The two lists may then be partly filled, so callers
    // look at this first.
    QString problem;
};

// Reads in the order layout, listed names, cells, choices, and stops at the first problem. How
// many cells there must be, and which may be empty, is left to the two check methods.
Shown readShown(const ObjectTable& table, const Json& item, const QString& layoutType) {
    Shown shown;
    const Json* layout = item.is_object() ? json::find(item, "layout") : nullptr;
    if (!layout || stringAt(*layout, "type") != layoutType) {
        shown.problem = QStringLiteral("no %1 layout").arg(layoutType);
        return shown;
    }
    // The type test above has already shown that the layout is an object, since stringAt gives an
    // empty string for anything else.
    const Json* cells = json::find(*layout, "cells");
    if (!cells || !cells->is_array()) {
        shown.problem = QStringLiteral("the layout has no cells");
        return shown;
    }
    QSet<QString> listed;
    for (const QString& name : stringsAt(item, "objects")) {
        listed.insert(name);
    }
    // A picture has to pass two tests: its path must lead to an object of the table, and the
    // record itself must list that object by name.
    const auto known = [&](const Json& picture) -> const ObjectTable::Object* {
        const ObjectTable::Object* object =
            picture.is_string() ? table.pictured(json::toQString(picture)) : nullptr;
        return object && listed.contains(object->name) ? object : nullptr;
    };
    for (const Json& cell : *cells) {
        // A null cell and an unreadable picture both give a null pointer, so the next test goes
        // back to the cell to tell the intended gap from the error.
        const ObjectTable::Object* object = cell.is_null() ? nullptr : known(cell);
        if (!cell.is_null() && !object) {
            shown.problem = QStringLiteral("a cell shows no listed object of the table");
            return shown;
        }
        shown.cells.push_back(object);
    }
    const Json* choices = json::find(item, "choices");
    if (!choices || !choices->is_array() || choices->size() < 2) {
        shown.problem = QStringLiteral("no choices");
        return shown;
    }
    // Tracks the choices alone. A choice may show the same object as a cell, which the analogy
    // questions use as a lure.
    QSet<QString> seen;
    for (const Json& choice : *choices) {
        const Json* image = choice.is_object() ? json::find(choice, "image") : nullptr;
        const ObjectTable::Object* object = image ? known(*image) : nullptr;
        const QString id = stringAt(choice, "id");
        if (!object || id.isEmpty()) {
            shown.problem = QStringLiteral("a choice shows no listed object of the table");
            return shown;
        }
        if (seen.contains(object->name)) {
            shown.problem = QStringLiteral("two choices show the %1").arg(object->name);
            return shown;
        }
        seen.insert(object->name);
        shown.choices.push_back({id, object});
    }
    return shown;
}

// Accepts when exactly the one choice `right` marks is keyed as the answer.
Check onlyRight(const Json& item, const std::vector<ShownChoice>& choices,
                const std::function<bool(const ObjectTable::Object&)>& right, const QString& how) {
    // Gathers all the matching letters before judging, so that no match and several matches both
    // reach onlyChoice as they are.
    QStringList matching;
    for (const ShownChoice& choice : choices) {
        if (right(*choice.object)) {
            matching.append(choice.id);
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral("checker: %1; only choice %2 fits").arg(how, chosen);
    });
}

}  // namespace

QString capitalized(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

// Splits at spaces and ignores empty parts, so punctuation counts with its word: "That is answer
// B." is four words.
int wordCount(const QString& text) {
    return int(text.split(u' ', Qt::SkipEmptyParts).size());
}

QString answerSentence(const Request& request) {
    return QStringLiteral("That is answer %1.").arg(letter(request.answerAt));
}

// The sentence about the tempting choice is dropped whole when it would pass the word limit. The
// needed part and the answer are kept whatever their length, so a caller that must stay within the
// limit has to measure those two itself.
QString youngExplanation(const QString& needed, const QString& tempting, const Request& request) {
    const QString last = answerSentence(request);
    if (!tempting.isEmpty() && wordCount(needed + u' ' + tempting + u' ' + last) <= kMostWords) {
        return needed + u' ' + tempting + u' ' + last;
    }
    return needed + u' ' + last;
}

// The inverse of ObjectTable::pictured. A change to the folder or the ending has to be made in
// both, or check can no longer read the records that make writes.
QString objectPicture(const QString& name) {
    return QStringLiteral("obj/%1.svg").arg(name);
}

// The order of the four loops matters: objects are tested against the categories, and relations
// against the kinds and the objects. Entries that fail a test are left out silently, so the rest
// of the code can count on complete ones.
ObjectTable::ObjectTable(const Json& json) {
    for (const Json& entry : arrayAt(json, "categories")) {
        Category category{.name = stringAt(entry, "category"),
                          .level = intAt(entry, "level", 0),
                          .all = stringAt(entry, "all"),
                          .too = stringAt(entry, "too"),
                          .neighbours = stringsAt(entry, "neighbours"),
                          .maybe = stringsAt(entry, "maybe")};
        // Without its wording a category can't be explained to a child. Level 0 keeps it known to
        // objects and relations but bars it from being asked about.
        if (category.all.isEmpty() || category.too.isEmpty()) {
            category.level = 0;
        }
        // The first entry of a name wins. The index is taken before the push, when the size is
        // still the position the new entry will get.
        if (!category.name.isEmpty() && !m_categoryAt.contains(category.name)) {
            m_categoryAt.insert(category.name, int(categories.size()));
            categories.push_back(std::move(category));
        }
    }
    for (const Json& entry : arrayAt(json, "objects")) {
        Object object{.name = stringAt(entry, "name"),
                      .twemoji = stringAt(entry, "twemoji"),
                      .phrase = stringAt(entry, "a"),
                      .categories = {stringAt(entry, "category")},
                      .colour = stringAt(entry, "colour"),
                      .shape = stringAt(entry, "shape")};
        // The object's own category stays at the front and the extra ones follow. The code below
        // reads the front as the main category, and the test after this line requires it to be a
        // known one.
        object.categories.append(stringsAt(entry, "also"));
        if (object.name.isEmpty() || object.twemoji.isEmpty() || m_objectAt.contains(object.name) ||
            !category(object.categories.front())) {
            continue;
        }
        // Goes by the first letter, so "owl" becomes "an owl" and "bird" becomes "a bird". A name
        // whose sound differs from its spelling, such as "hour", needs its phrase given in the
        // table.
        if (object.phrase.isEmpty()) {
            const bool vowel = QStringLiteral("aeiou").contains(object.name.front());
            object.phrase = (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + object.name;
        }
        m_objectAt.insert(object.name, int(objects.size()));
        objects.push_back(std::move(object));
    }
    for (const Json& entry : arrayAt(json, "kinds")) {
        const Json* loose = entry.is_object() ? json::find(entry, "loose") : nullptr;
        Kind kind{.name = stringAt(entry, "kind"),
                  .level = std::clamp(intAt(entry, "level", 1), 1, 5),
                  .loose = json::isTrue(loose)};
        if (!kind.name.isEmpty()) {
            kinds.push_back(std::move(kind));
        }
    }
    for (const Json& entry : arrayAt(json, "relations")) {
        Relation relation{.kind = stringAt(entry, "relation"),
                          .a = stringAt(entry, "a"),
                          .b = stringAt(entry, "b"),
                          .say = stringAt(entry, "say")};
        const bool knownKind = std::any_of(kinds.begin(), kinds.end(),
                                           [&](const Kind& k) { return k.name == relation.kind; });
        // Both ends must be objects, even where the first also names a category. make can then
        // look up either end of a stored relation without testing for null.
        if (knownKind && object(relation.a) && object(relation.b) && relation.a != relation.b &&
            !relation.say.isEmpty()) {
            relations.push_back(std::move(relation));
        }
    }
}

// The map holds positions, because pointers would break as the vector grows during loading. The
// pointer returned is meant for use once the table is complete and constant.
const ObjectTable::Object* ObjectTable::object(const QString& name) const {
    const auto at = m_objectAt.constFind(name);
    return at == m_objectAt.cend() ? nullptr : &objects[std::size_t(*at)];
}

const ObjectTable::Category* ObjectTable::category(const QString& name) const {
    const auto at = m_categoryAt.constFind(name);
    return at == m_categoryAt.cend() ? nullptr : &categories[std::size_t(*at)];
}

const ObjectTable::Object* ObjectTable::pictured(const QString& picture) const {
    static const QString prefix = QStringLiteral("obj/");
    static const QString suffix = QStringLiteral(".svg");
    if (!picture.startsWith(prefix) || !picture.endsWith(suffix)) {
        return nullptr;
    }
    // Cuts off both ends: "obj/owl.svg" has 11 characters, and 11 − 4 − 4 leaves the 3 of "owl".
    // An empty or unknown name gives null.
    return object(picture.mid(prefix.size(), picture.size() - prefix.size() - suffix.size()));
}

bool ObjectTable::inCategory(const Object& object, const QString& category) const {
    return object.categories.contains(category);
}

// The doubt is recorded with the category, not the object, and is separate from membership. An
// unknown category raises no doubt.
bool ObjectTable::doubtful(const Object& object, const QString& category) const {
    const Category* c = this->category(category);
    return c && c->maybe.contains(object.name);
}

bool ObjectTable::says(const Relation& relation, const QString& a) const {
    if (relation.a == a) {
        return true;
    }
    // "A bird lives in a nest" is said of every bird: an owl or a hen lives in one too, so no
    // question may count another bird as not living in a nest.
    const Object* subject = object(a);
    return subject && category(relation.a) && inCategory(*subject, relation.a);
}

// Direction counts: only the first name may stand for a member of a wider category, and the second
// has to match exactly. With a bird and nest relation, an owl listed as a bird is linked to the
// nest, but asking from the nest to the owl finds nothing.
QSet<QString> ObjectTable::kindsBetween(const QString& a, const QString& b) const {
    QSet<QString> found;
    for (const Relation& relation : relations) {
        if (relation.b == b && says(relation, a)) {
            found.insert(relation.kind);
        }
    }
    return found;
}

// Tries both directions, unlike kindsBetween, because a picture that is related either way round
// would make a poor "unrelated" choice.
bool ObjectTable::linked(const QString& a, const QString& b) const {
    return std::any_of(relations.begin(), relations.end(), [&](const Relation& relation) {
        return (relation.b == b && says(relation, a)) || (relation.b == a && says(relation, b));
    });
}

std::vector<const ObjectTable::Object*> ObjectTable::members(const QString& category) const {
    std::vector<const Object*> found;
    for (const Object& object : objects) {
        if (inCategory(object, category)) {
            found.push_back(&object);
        }
    }
    return found;
}

// ---------------------------------------------------------------------------------------------

PictureAnalogies::PictureAnalogies(const Json& objects)
    : m_objects(objects), m_table(std::make_shared<const ObjectTable>(objects)) {}

// Picks a kind of relation, then a top and a bottom pair of that kind. The second picture of the
// bottom pair is the answer, and the wrong choices are objects that the table doesn't link to the
// third picture in the same way.
Json PictureAnalogies::make(const Request& request) const {
    const ObjectTable& table = *m_table;
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    // Difficulty 1 keeps to the plainest relations; above it, the difficulty's own level and
    // the one below, so each step brings harder relations in without losing all easy ones.
    const auto fits = [&](int level) {
        return difficulty == 1 ? level == 1 : level == difficulty || level == difficulty - 1;
    };
    std::vector<const ObjectTable::Kind*> kinds;
    for (const ObjectTable::Kind& kind : table.kinds) {
        // A question takes two pairs of one kind, so a kind with a single relation can't supply
        // one.
        const auto pairs = std::count_if(
            table.relations.begin(), table.relations.end(),
            [&](const ObjectTable::Relation& relation) { return relation.kind == kind.name; });
        if (fits(kind.level) && pairs >= 2) {
            kinds.push_back(&kind);
        }
    }
    if (kinds.empty()) {
        // Thrown before any drawing starts, since no number of fresh draws could mend a table
        // without suitable relations.
        throw std::runtime_error("the object table has no relations for this difficulty");
    }
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const ObjectTable::Kind& kind = *rng.pick(kinds);
        std::vector<const ObjectTable::Relation*> pairs;
        for (const ObjectTable::Relation& relation : table.relations) {
            if (relation.kind == kind.name) {
                pairs.push_back(&relation);
            }
        }
        const ObjectTable::Relation& top = *rng.pick(pairs);
        const ObjectTable::Relation& bottom = *rng.pick(pairs);
        // Turns down the same relation drawn twice, which leaves two names instead of three, and
        // an answer that is already in the grid. Two pairs that end in the same picture fail here
        // too.
        const QSet<QString> shownNames{top.a, top.b, bottom.a};
        if (shownNames.size() < 3 || shownNames.contains(bottom.b)) {
            return std::nullopt;
        }
        const ObjectTable::Object* a = table.object(top.a);
        const ObjectTable::Object* b = table.object(top.b);
        const ObjectTable::Object* c = table.object(bottom.a);
        const ObjectTable::Object* d = table.object(bottom.b);
        // The top pair may be linked by more kinds than the one drawn. A child could follow any of
        // them, so a wrong choice must avoid them all; check uses the same test.
        const QSet<QString> ways = table.kindsBetween(a->name, b->name);
        // Keeps the four main pictures out of the pools below, so the second picture can enter the
        // choices only through its own lure.
        QSet<QString> used{a->name, b->name, c->name, d->name};
        const auto sameWay = [&](const ObjectTable::Object& x) {
            return table.kindsBetween(c->name, x.name).intersects(ways);
        };

        // Linked to the third picture, but in another way.
        std::vector<const ObjectTable::Object*> otherWay;
        for (const ObjectTable::Relation& relation : table.relations) {
            // Takes whichever end is not the third picture. For a relation without it the name is
            // empty, and the lookup then finds no object.
            const QString other = relation.a == c->name   ? relation.b
                                  : relation.b == c->name ? relation.a
                                                          : QString();
            const ObjectTable::Object* x = table.object(other);
            // The sameWay test is still needed, because two objects can be linked by several
            // relations and one of them may be of the kind asked for.
            if (x && !used.contains(x->name) && !sameWay(*x)) {
                otherWay.push_back(x);
            }
        }
        // Of the answer's kind, but not linked to the third picture at all; left out where
        // things like the answer often fit too.
        std::vector<const ObjectTable::Object*> sameKind;
        if (!kind.loose) {
            // Goes by the answer's main category, not its extra ones.
            for (const ObjectTable::Object* x : table.members(d->categories.front())) {
                if (!used.contains(x->name) && !table.linked(c->name, x->name)) {
                    sameKind.push_back(x);
                }
            }
        }
        std::vector<const ObjectTable::Object*> unrelated;
        for (const ObjectTable::Object& x : table.objects) {
            const ObjectTable::Category* category = table.category(x.categories.front());
            // Limited to categories that may be asked about. An object linked to the third picture
            // in either direction is left out.
            if (category && category->level > 0 && !used.contains(x.name) &&
                !table.linked(c->name, x.name)) {
                unrelated.push_back(&x);
            }
        }

        enum Lure { OtherWay, CopyOfB, SameKind };
        // Each lure is tried at most once. The shuffle decides which ones get in when there are
        // fewer places than lures: three choices leave room for two.
        std::vector<Lure> lures{OtherWay, CopyOfB, SameKind};
        rng.shuffle(lures);
        std::vector<const ObjectTable::Object*> wrong;
        bool copyOffered = false;
        // Ignores null, repeats and anything beyond the number of wrong choices needed, so the
        // callers needn't test for these.
        const auto offer = [&](const ObjectTable::Object* x) {
            if (x && int(wrong.size()) < request.choices - 1 &&
                std::none_of(wrong.begin(), wrong.end(),
                             [&](const ObjectTable::Object* w) { return w->name == x->name; })) {
                wrong.push_back(x);
            }
        };
        for (Lure lure : lures) {
            if (lure == OtherWay && !otherWay.empty()) {
                offer(rng.pick(otherWay));
            } else if (lure == CopyOfB && !sameWay(*b) && int(wrong.size()) < request.choices - 1) {
                // Left out when the third picture is linked to this one in the same way, since it
                // would then be a second right answer.
                offer(b);
                // The free place was tested before the call, so this flag is true only if the
                // picture really is among the choices; the explanation names it.
                copyOffered = true;
            } else if (lure == SameKind && !sameKind.empty()) {
                offer(rng.pick(sameKind));
            }
        }
        // A pick that is already present is refused, so the limit of 50 ends the loop when the
        // pool has too few different objects. The draw is then given up.
        for (int tries = 0; int(wrong.size()) < request.choices - 1 && tries < 50; ++tries) {
            offer(rng.pick(unrelated));
        }
        if (int(wrong.size()) < request.choices - 1) {
            return std::nullopt;
        }
        // Removes any link between the kind of lure and its place among the choices.
        rng.shuffle(wrong);

        const QString stem =
            QStringLiteral(
                "Look at the top pictures. Which picture goes with the %1 in the same way?")
                .arg(c->name);
        const QString tempting = copyOffered
                                     ? QStringLiteral("The %1 goes with the %2, not the %3.")
                                           .arg(b->name, a->name, c->name)
                                     : QString();
        Json item = itemRecord(*this, request, stem, pictureChoices(request, wrong, d),
                               youngExplanation(top.say + u' ' + bottom.say, tempting, request));
        // The fourth cell is null, which is how check recognises the place to fill.
        item["layout"] = Json{
            {"type", "matrix2x2"},
            {"cells",
             Json::array({json::toStd(objectPicture(a->name)), json::toStd(objectPicture(b->name)),
                          json::toStd(objectPicture(c->name)), nullptr})}};
        // The three grid pictures come first, then the choices in the order shown, read back from
        // their paths. The answer is among those choices, so the list covers each picture that
        // readShown will look up.
        std::vector<const ObjectTable::Object*> shown{a, b, c};
        const Json choices = item["choices"];
        for (const Json& choice : choices) {
            shown.push_back(table.pictured(json::toQString(choice["image"])));
        }
        item["objects"] = namesOf(shown);
        return item;
    });
}

// Rebuilds the links from the pictures alone and ignores the wording of the stem. A choice is
// right when it shares at least one kind of link with the top pair.
Check PictureAnalogies::check(const Json& item) const {
    const ObjectTable& table = *m_table;
    const Shown shown = readShown(table, item, QStringLiteral("matrix2x2"));
    if (!shown.problem.isEmpty()) {
        return rejected(shown.problem);
    }
    if (shown.cells.size() != 4 || !shown.cells[0] || !shown.cells[1] || !shown.cells[2] ||
        shown.cells[3]) {
        return rejected(QStringLiteral("the grid needs three pictures and an empty cell"));
    }
    const ObjectTable::Object& a = *shown.cells[0];
    const ObjectTable::Object& b = *shown.cells[1];
    const ObjectTable::Object& c = *shown.cells[2];
    const QSet<QString> ways = table.kindsBetween(a.name, b.name);
    if (ways.isEmpty()) {
        return rejected(
            QStringLiteral("the %1 and the %2 are not a known pair").arg(a.name, b.name));
    }
    // A set has no fixed order, so the names are sorted to give the same message on each run.
    QStringList names(ways.begin(), ways.end());
    names.sort();
    return onlyRight(
        item, shown.choices,
        [&](const ObjectTable::Object& x) {
            return table.kindsBetween(c.name, x.name).intersects(ways);
        },
        QStringLiteral("the %1 and the %2 are linked by \"%3\"; the table links the %4 that way")
            .arg(a.name, b.name, names.join(QStringLiteral("\", \"")), c.name));
}

// ---------------------------------------------------------------------------------------------

PictureClassification::PictureClassification(const Json& objects)
    : m_objects(objects), m_table(std::make_shared<const ObjectTable>(objects)) {}

namespace {

// The groups (categories asked about) that hold every one of `objects`.
QStringList sharedGroups(const ObjectTable& table,
                         const std::vector<const ObjectTable::Object*>& objects) {
    // Three pictures may share several groups, such as a narrow one inside a wider one, and each
    // of them is a fair reading of the row. Categories of level 0 are passed over.
    QStringList groups;
    for (const ObjectTable::Category& category : table.categories) {
        if (category.level > 0 &&
            std::all_of(objects.begin(), objects.end(), [&](const ObjectTable::Object* x) {
                return table.inCategory(*x, category.name);
            })) {
            groups.append(category.name);
        }
    }
    return groups;
}

// In one of the groups, or could be taken for one of them: such a choice would be a second
// right answer.
bool inAny(const ObjectTable& table, const ObjectTable::Object& object, const QStringList& groups) {
    return std::any_of(groups.begin(), groups.end(), [&](const QString& group) {
        return table.inCategory(object, group) || table.doubtful(object, group);
    });
}

// A colour or a shape every one of `objects` has, or empty.
QString sharedLook(const std::vector<const ObjectTable::Object*>& objects,
                   QString ObjectTable::Object::*look) {
    // Needs at least one object. If the shared value is itself empty, the result is the same as
    // when the looks differ.
    const QString first = objects.front()->*look;
    const bool all = std::all_of(objects.begin(), objects.end(),
                                 [&](const ObjectTable::Object* x) { return x->*look == first; });
    return all ? first : QString();
}

}  // namespace

// Shuffles the members of one category and takes three for the row and the fourth as the answer.
// Wrong choices are then drawn one at a time, each tested against the row, the answer and those
// already taken.
Json PictureClassification::make(const Request& request) const {
    const ObjectTable& table = *m_table;
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    // The easiest difficulty keeps to level 1, the next two add level 2, the fourth takes all
    // askable levels, and the fifth drops level 1.
    const auto fits = [&](int level) {
        switch (difficulty) {
            case 1:
                return level == 1;
            case 2:
            case 3:
                return level == 1 || level == 2;
            case 4:
                return level >= 1;
            default:
                return level >= 2;
        }
    };
    std::vector<const ObjectTable::Category*> groups;
    for (const ObjectTable::Category& category : table.categories) {
        // Three members fill the row and one is the answer. The fixed positions used after the
        // shuffle depend on this minimum.
        if (category.level > 0 && fits(category.level) &&
            table.members(category.name).size() >= 4) {
            groups.push_back(&category);
        }
    }
    if (groups.empty()) {
        throw std::runtime_error("the object table has no categories for this difficulty");
    }
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const ObjectTable::Category& group = *rng.pick(groups);
        std::vector<const ObjectTable::Object*> members = table.members(group.name);
        rng.shuffle(members);
        const std::vector<const ObjectTable::Object*> row(members.begin(), members.begin() + 3);
        const ObjectTable::Object* answer = members[3];
        // Worked out from the row without the answer, as a child would see it. It contains the
        // drawn group and possibly others, and a wrong choice has to stay out of them all.
        const QStringList shared = sharedGroups(table, row);
        // A colour or shape the whole row shares would be a second rule; no wrong choice may
        // have it unless the answer does too.
        const QString colour = sharedLook(row, &ObjectTable::Object::colour);
        const QString shape = sharedLook(row, &ObjectTable::Object::shape);
        std::vector<const ObjectTable::Object*> wrong;
        // If the row is all red and the answer is green, no wrong choice may be red, or colour
        // would point to it. If the answer is red as well, red ones are allowed, since colour then
        // doesn't lead away from the answer.
        const auto usable = [&](const ObjectTable::Object& x) {
            return !inAny(table, x, shared) && x.name != answer->name &&
                   (colour.isEmpty() || x.colour != colour || answer->colour == colour) &&
                   (shape.isEmpty() || x.shape != shape || answer->shape == shape) &&
                   std::none_of(wrong.begin(), wrong.end(),
                                [&](const ObjectTable::Object* w) { return w->name == x.name; });
        };
        // A likeness to one picture of the row is enough, which makes this weaker than the shared
        // look above.
        const auto looksAlike = [&](const ObjectTable::Object& x) {
            return std::any_of(row.begin(), row.end(), [&](const ObjectTable::Object* r) {
                return x.colour == r->colour || (!x.shape.isEmpty() && x.shape == r->shape);
            });
        };
        // Membership in a category that the table names as a neighbour of the drawn group. The
        // hardest lures ask for it and the other picks avoid it.
        const auto near = [&](const ObjectTable::Object& x) {
            return std::any_of(group.neighbours.begin(), group.neighbours.end(),
                               [&](const QString& n) { return table.inCategory(x, n); });
        };
        // Adds one choice, or none when the pool is empty, so callers compare the size before and
        // after. Each pool is built afresh because usable also depends on the choices already
        // taken.
        const auto pickWhere = [&](const std::function<bool(const ObjectTable::Object&)>& want) {
            std::vector<const ObjectTable::Object*> pool;
            for (const ObjectTable::Object& x : table.objects) {
                const ObjectTable::Category* own = table.category(x.categories.front());
                if (own && own->level > 0 && usable(x) && want(x)) {
                    pool.push_back(&x);
                }
            }
            if (!pool.empty()) {
                wrong.push_back(rng.pick(pool));
            }
        };
        enum Lure { Far, LookAlike, Neighbour };
        std::vector<Lure> lures;
        switch (difficulty) {
            case 1:
            case 2:
                lures = {Far, Far, Far};
                break;
            case 3:
                lures = {LookAlike, Far, Far};
                break;
            case 4:
                lures = {Neighbour, LookAlike, Far};
                break;
            default:
                lures = {Neighbour, LookAlike, Neighbour};
                break;
        }
        // Cuts from the end or fills up with Far. At difficulty 4, three choices keep Neighbour
        // and LookAlike, while five give Neighbour, LookAlike, Far, Far.
        lures.resize(std::size_t(request.choices - 1), Far);
        QString tempting;
        for (Lure lure : lures) {
            const std::size_t before = wrong.size();
            if (lure == LookAlike) {
                pickWhere([&](const ObjectTable::Object& x) { return looksAlike(x) && !near(x); });
                // The explanation has room for one tempting picture, so the first look-alike found
                // is the one described. Colour is named before shape when both match.
                if (wrong.size() > before && tempting.isEmpty()) {
                    const ObjectTable::Object& lure = *wrong.back();
                    const bool sameColour = std::any_of(
                        row.begin(), row.end(),
                        [&](const ObjectTable::Object* r) { return r->colour == lure.colour; });
                    tempting =
                        QStringLiteral("%1 is %2 too, but it does not belong.")
                            .arg(capitalized(lure.phrase), sameColour ? lure.colour : lure.shape);
                }
            } else if (lure == Neighbour) {
                pickWhere(near);
            }
            // Far has no branch of its own and arrives here with the size unchanged. A lure that
            // found nothing comes the same way, so an empty pool costs a harder choice and not the
            // whole question.
            if (wrong.size() == before) {
                pickWhere([&](const ObjectTable::Object& x) { return !near(x); });
            }
        }
        if (int(wrong.size()) < request.choices - 1) {
            return std::nullopt;
        }
        rng.shuffle(wrong);

        const QString needed = QStringLiteral("%1, %2 and %3 are all %4. %5 %6.")
                                   .arg(capitalized(row[0]->phrase), row[1]->phrase, row[2]->phrase,
                                        group.all, capitalized(answer->phrase), group.too);
        // Measured here because youngExplanation drops only the tempting sentence. A row whose
        // phrases are too long by themselves is given up.
        if (wordCount(needed + u' ' + answerSentence(request)) > kMostWords) {
            return std::nullopt;
        }
        Json item = itemRecord(
            *this, request,
            QStringLiteral("These three pictures go together. Which picture goes with them?"),
            pictureChoices(request, wrong, answer), youngExplanation(needed, tempting, request));
        Json cells = Json::array();
        for (const ObjectTable::Object* x : row) {
            cells.push_back(json::toStd(objectPicture(x->name)));
        }
        item["layout"] = Json{{"type", "row"}, {"cells", cells}};
        std::vector<const ObjectTable::Object*> shown = row;
        const Json choices = item["choices"];
        for (const Json& choice : choices) {
            shown.push_back(table.pictured(json::toQString(choice["image"])));
        }
        item["objects"] = namesOf(shown);
        return item;
    });
}

// Tests the row, then shared looks, then doubtful choices, and counts the right ones last.
Check PictureClassification::check(const Json& item) const {
    const ObjectTable& table = *m_table;
    const Shown shown = readShown(table, item, QStringLiteral("row"));
    if (!shown.problem.isEmpty()) {
        return rejected(shown.problem);
    }
    if (shown.cells.size() != 3 ||
        std::any_of(shown.cells.begin(), shown.cells.end(), [](auto* x) { return !x; })) {
        return rejected(QStringLiteral("the row needs three pictures"));
    }
    const QStringList shared = sharedGroups(table, shown.cells);
    if (shared.isEmpty()) {
        return rejected(QStringLiteral("the three pictures share no category"));
    }
    // A colour or shape all three share must not single out another choice.
    for (auto look : {&ObjectTable::Object::colour, &ObjectTable::Object::shape}) {
        // Runs once for colour and once for shape; an empty result means that the row has no such
        // second rule.
        const QString value = sharedLook(shown.cells, look);
        if (value.isEmpty()) {
            continue;
        }
        QStringList alike;
        for (const ShownChoice& choice : shown.choices) {
            if (choice.object->*look == value) {
                alike.append(choice.id);
            }
        }
        // With an all red row and B as the only red choice, the record is turned down unless B is
        // the keyed answer. Two or more red choices single nothing out and are let through.
        if (alike.size() == 1 && alike.front() != stringAt(item, "answer")) {
            return rejected(QStringLiteral("all three are %1, and so is only choice %2")
                                .arg(value, alike.front()));
        }
    }
    // Covers the keyed choice as well. It has to come before the final count, because inAny treats
    // a doubtful object as a match and would accept it as the answer.
    for (const ShownChoice& choice : shown.choices) {
        for (const QString& group : shared) {
            if (table.doubtful(*choice.object, group)) {
                return rejected(QStringLiteral("the %1 could be taken either way for \"%2\"")
                                    .arg(choice.object->name, group));
            }
        }
    }
    // No doubtful choice is left by now, so inAny comes down to plain membership. Belonging to one
    // of the shared groups is enough.
    return onlyRight(
        item, shown.choices, [&](const ObjectTable::Object& x) { return inAny(table, x, shared); },
        QStringLiteral("the three pictures are all in \"%1\"")
            .arg(shared.join(QStringLiteral("\", \""))));
}

}  // namespace mindwick::generators
