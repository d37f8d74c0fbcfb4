/*
 * Makes and checks picture questions that are read aloud, with a table of objects and the
 * relations between them as the source of truth. A question begins as a small JSON clue; its stem
 * is worked out from the clue and the table, never stored apart from them. One generator asks
 * "Which one ...?" or "What does ...?", the other gives a sentence to finish. Making runs from
 * sayable clues to one picked clue, to a draft with an answer and wrong choices, to a record that
 * carries the clue along. Checking runs the same clue through the same wording and fitting rules
 * again, so a change to either rule affects both new and existing records.
 */
#include "listening_generators.h"

#include <algorithm>
#include <numeric>

namespace mindwick::generators {

namespace {

using Object = ObjectTable::Object;
using Objects = std::vector<const Object*>;

// A missing key, a value that is no string and an object that is no object all give an empty
// string, so callers test isEmpty() alone and need no type checks of their own.
QString stringAt(const Json& object, std::string_view key) {
    const Json* value = object.is_object() ? json::find(object, key) : nullptr;
    return value && value->is_string() ? json::toQString(*value) : QString();
}

// One matching category anywhere in the list is enough, so something filed first as something else
// but also as a "pet" still counts as an animal.
bool isAnimal(const Object& object) {
    static const QStringList animals{QStringLiteral("farm animal"), QStringLiteral("wild animal"),
                                     QStringLiteral("sea animal"),  QStringLiteral("bird"),
                                     QStringLiteral("bug"),         QStringLiteral("pet")};
    return std::any_of(object.categories.begin(), object.categories.end(),
                       [&](const QString& c) { return animals.contains(c); });
}

// Made things a child handles: nothing here eats, lives anywhere or grows.
bool isThing(const Object& object) {
    static const QStringList things{QStringLiteral("vehicle"),     QStringLiteral("boat"),
                                    QStringLiteral("clothing"),    QStringLiteral("warm clothing"),
                                    QStringLiteral("tool"),        QStringLiteral("kitchen thing"),
                                    QStringLiteral("ball"),        QStringLiteral("toy"),
                                    QStringLiteral("music maker"), QStringLiteral("school thing")};
    // Only the first category decides here, and animals are ruled out before it is read. Food, for
    // example, is then neither animal nor thing. Every object needs at least one category, or
    // front() has nothing to return.
    return !isAnimal(object) && things.contains(object.categories.front());
}

// Animals, farm animals and pets blur into each other for a child (a bird is a wild animal
// too); clues about them never lean on another animal being outside the group.
bool blurredGroup(const QString& category) {
    return category == QStringLiteral("farm animal") || category == QStringLiteral("wild animal") ||
           category == QStringLiteral("pet");
}

// Used to keep wrong choices well away from the answer: one category in common is enough to bar an
// object.
bool shareCategory(const Object& a, const Object& b) {
    return std::any_of(a.categories.begin(), a.categories.end(),
                       [&](const QString& c) { return b.categories.contains(c); });
}

// What a category says about one thing ("is a fruit", "takes you places"), or empty.
QString categoryPredicate(const ObjectTable& table, const QString& name) {
    const ObjectTable::Category* category = table.category(name);
    static const QString too = QStringLiteral(" too");
    // The table's wording has to end in " too", because the predicate is cut out of it: "is a
    // fruit too" loses its last four characters and leaves "is a fruit". A category with another
    // ending, or with no level above zero, gives an empty string, which callers take to mean it
    // cannot be said.
    if (!category || category->level <= 0 || !category->too.endsWith(too)) {
        return {};
    }
    return category->too.chopped(too.size());
}

// A category is asked about only when its members are all animals or all not: then wrong
// choices from the other side surely fall outside it.
bool oneSided(const ObjectTable& table, const QString& category) {
    const Objects members = table.members(category);
    // This also turns away an empty group, which the front() below depends on.
    if (members.size() < 3) {
        return false;
    }
    // The first member sets the side, and a single member from the other side fails the whole
    // category.
    const bool animal = isAnimal(*members.front());
    return std::all_of(members.begin(), members.end(),
                       [&](const Object* x) { return isAnimal(*x) == animal; });
}

// The part of a relation's spoken sentence after its subject ("lives in a nest" from "A bird
// lives in a nest."), when the sentence starts with the subject and its verb fits "Which one".
QString predicateOf(const ObjectTable& table, const ObjectTable::Relation& relation) {
    const Object* a = table.object(relation.a);
    QString say = relation.say.trimmed();
    if (!a || !say.endsWith(u'.')) {
        return {};
    }
    say.chop(1);
    // The phrase is tried before the bare name, so both "A bird lives in a nest" and a sentence
    // that opens without an article can match. With the phrase "a bird" the subject takes six
    // characters, and the text from the eighth on is "lives in a nest".
    for (const QString& subject : {capitalized(a->phrase), capitalized(a->name)}) {
        if (say.startsWith(subject + u' ')) {
            const QString rest = say.mid(subject.size() + 1);
            const QString verb = rest.section(u' ', 0, 0);
            // "lives in a nest" fits after "Which one", while a plural such as "live in a nest"
            // does not, so the verb must end in s. The space test asks for something after the
            // verb.
            if (verb.endsWith(u's') && rest.contains(u' ')) {
                return rest;
            }
        }
    }
    return {};
}

// The spoken predicate for "things that are `kind` to `b`": the first sentence of the table
// that says it.
QString relationPredicate(const ObjectTable& table, const QString& kind, const QString& b) {
    // The wording depends on table order: rows whose sentence does not fit are passed over and the
    // first that fits wins. Reordering the relations can therefore change a stem, and the checker
    // compares stems exactly.
    for (const ObjectTable::Relation& relation : table.relations) {
        if (relation.kind == kind && relation.b == b) {
            const QString predicate = predicateOf(table, relation);
            if (!predicate.isEmpty()) {
                return predicate;
            }
        }
    }
    return {};
}

// Direction matters: `a` is the subject of the row and `b` its far end. The result points into the
// table and lasts as long as the table does; it is null when no such row exists.
const ObjectTable::Relation* relationOf(const ObjectTable& table, const QString& a,
                                        const QString& kind, const QString& b) {
    for (const ObjectTable::Relation& relation : table.relations) {
        if (relation.a == a && relation.kind == kind && relation.b == b) {
            return &relation;
        }
    }
    return nullptr;
}

// One clue as said after "Which one" or "It": "lives in a nest", "is a fruit and is yellow",
// "is not a fruit". Empty when the clue is malformed or the table cannot say it.
QString said(const ObjectTable& table, const Json& clue) {
    const QString kind = stringAt(clue, "kind");
    if (kind == QStringLiteral("relation")) {
        // A relation clue does not name its subject, so the sentence may come from a different
        // object than the one that ends up as the answer.
        return relationPredicate(table, stringAt(clue, "relation"), stringAt(clue, "b"));
    }
    const QString category = stringAt(clue, "category");
    const QString predicate = categoryPredicate(table, category);
    // Both remaining kinds build on this predicate, so a category that cannot be said ends the
    // matter for either.
    if (predicate.isEmpty()) {
        return {};
    }
    if (kind == QStringLiteral("category")) {
        // A missing colour means the clue is about the group alone. A colour that is present but
        // empty or not a string makes the whole clue unsayable rather than being quietly dropped.
        const Json* colour = json::find(clue, "colour");
        if (!colour) {
            return predicate;
        }
        const QString name = colour->is_string() ? json::toQString(*colour) : QString();
        return name.isEmpty() ? QString() : predicate + QStringLiteral(" and is ") + name;
    }
    // Only predicates that start with "is " can be turned round: "is a fruit" loses three
    // characters and becomes "is not a fruit". "takes you places" has no such form and falls
    // through to the empty result.
    if (kind == QStringLiteral("not") && predicate.startsWith(QStringLiteral("is "))) {
        return QStringLiteral("is not ") + predicate.mid(3);
    }
    return {};
}

// "What does a rabbit eat?": the question about what one thing is linked to.
QString askAbout(const ObjectTable& table, const Json& clue) {
    const Object* a = table.object(stringAt(clue, "a"));
    const QString kind = stringAt(clue, "relation");
    // At least one row must link `a` in this way, otherwise the question would have no answer to
    // find.
    if (!a || std::none_of(table.relations.begin(), table.relations.end(),
                           [&](const ObjectTable::Relation& r) {
                               return r.a == a->name && r.kind == kind;
                           })) {
        return {};
    }
    // A relation kind with no entry here cannot be asked about in this form, so a new kind needs
    // its question added. "goes on" and "goes in" share one wording; if a thing has both, the stem
    // test in make() keeps just the first clue.
    static const QHash<QString, QString> questions{
        {QStringLiteral("lives in"), QStringLiteral("Where does %1 live?")},
        {QStringLiteral("eats"), QStringLiteral("What does %1 eat?")},
        {QStringLiteral("goes on"), QStringLiteral("Where does %1 go?")},
        {QStringLiteral("goes in"), QStringLiteral("Where does %1 go?")},
        {QStringLiteral("part of"), QStringLiteral("What is %1 part of?")},
        {QStringLiteral("used with"), QStringLiteral("What is %1 used with?")},
        {QStringLiteral("gives us"), QStringLiteral("What does %1 give us?")},
        {QStringLiteral("turns into"), QStringLiteral("What does %1 turn into?")},
        {QStringLiteral("made from"), QStringLiteral("What is %1 made from?")}};
    const QString question = questions.value(kind);
    if (question.isEmpty()) {
        return {};
    }
    const bool some = a->phrase.startsWith(QStringLiteral("some "));
    if (some && a->name.endsWith(u's')) {
        return {};  // "some french fries": the question would need "are"
    }
    // "some" is dropped inside a question: the phrase "some milk" gives "What is milk made from?",
    // while "a rabbit" keeps its article.
    const QString subject = some ? a->name : a->phrase;
    return question.arg(subject);
}

// The question a clue makes, as read aloud; empty when the clue cannot be said.
QString stemOf(const ObjectTable& table, const Json& clue) {
    if (stringAt(clue, "kind") == QStringLiteral("of")) {
        return askAbout(table, clue);
    }
    if (stringAt(clue, "kind") == QStringLiteral("clues")) {
        const Json* clues = json::find(clue, "clues");
        // Two or three clues are accepted. A single clue has its own, shorter form further down.
        if (!clues || !clues->is_array() || clues->size() < 2 || clues->size() > 3) {
            return {};
        }
        QStringList sentences;
        for (const Json& part : *clues) {
            const QString kind = stringAt(part, "kind");
            // Parts cannot hold further groups of clues, and an "of" part has no predicate either.
            // One part that cannot be said makes the whole question unsayable, since leaving it
            // out would change which choices fit.
            const QString text = kind == QStringLiteral("clues") ? QString() : said(table, part);
            if (text.isEmpty()) {
                return {};
            }
            // Each part becomes a sentence of its own, as in "It is a bird. It lives in a nest.
            // Which one is it?"
            sentences.append(QStringLiteral("It %1.").arg(text));
        }
        return sentences.join(u' ') + QStringLiteral(" Which one is it?");
    }
    const QString text = said(table, clue);
    return text.isEmpty() ? QString() : QStringLiteral("Which one %1?").arg(text);
}

// The clue `x` fails, as said, or empty when it fits every clue. Assumes the clue can be said.
QString failed(const ObjectTable& table, const Object& x, const Json& clue) {
    // The result is a reason, so an empty string means success. An unsayable clue would also come
    // back empty at the end and read as a fit, which is why callers must first see a stem from
    // stemOf().
    const QString kind = stringAt(clue, "kind");
    if (kind == QStringLiteral("clues")) {
        // The parts must all hold. The first one that fails supplies the reason, and later parts
        // are not looked at.
        for (const Json& part : clue["clues"]) {
            const QString why = failed(table, x, part);
            if (!why.isEmpty()) {
                return why;
            }
        }
        return {};
    }
    bool fits = false;
    // Here the choice is the far end of the link, running from `a` to `x`. For a "relation" clue
    // below the choice is the subject, running from `x` to `b`. Swapping the two would accept the
    // wrong pictures.
    if (kind == QStringLiteral("of")) {
        return table.kindsBetween(stringAt(clue, "a"), x.name).contains(stringAt(clue, "relation"))
                   ? QString()
                   : QStringLiteral("is not linked to the %1 by \"%2\"")
                         .arg(stringAt(clue, "a"), stringAt(clue, "relation"));
    }
    if (kind == QStringLiteral("relation")) {
        fits = table.kindsBetween(x.name, stringAt(clue, "b")).contains(stringAt(clue, "relation"));
    } else if (kind == QStringLiteral("category")) {
        // No colour in the clue means any colour will do, including an object that has none
        // recorded.
        const QString colour = stringAt(clue, "colour");
        fits = table.inCategory(x, stringAt(clue, "category")) &&
               (colour.isEmpty() || x.colour == colour);
    } else if (kind == QStringLiteral("not")) {
        fits = !table.inCategory(x, stringAt(clue, "category"));
    }
    return fits ? QString() : said(table, clue);
}

// A choice as the child sees it: its letter and the object its picture stands for. The object is
// owned by the table.
struct ShownChoice {
    QString id;
    const Object* object = nullptr;
};

// The choices of a read-aloud question: known objects, listed under "objects", no repeats.
std::vector<ShownChoice> readChoices(const ObjectTable& table, const Json& item, QString& problem) {
    std::vector<ShownChoice> shown;
    QSet<QString> listed;
    // When the list is missing the set stays empty, and every choice is then refused below as not
    // listed.
    if (const Json* objects = json::find(item, "objects"); objects && objects->is_array()) {
        for (const Json& name : *objects) {
            if (name.is_string()) {
                listed.insert(json::toQString(name));
            }
        }
    }
    const Json* choices = json::find(item, "choices");
    // On failure the result is empty and `problem` says why. On success `problem` is left as it
    // came, so callers must pass it in empty and test it rather than the size of the result.
    if (!choices || !choices->is_array() || choices->size() < 2) {
        problem = QStringLiteral("no choices");
        return {};
    }
    QSet<QString> seen;
    for (const Json& choice : *choices) {
        const QString image = stringAt(choice, "image");
        const QString id = stringAt(choice, "id");
        // The object is found from the picture, not from a name beside it, so the check rests on
        // what is drawn.
        const Object* object = table.pictured(image);
        if (!object || !listed.contains(object->name) || id.isEmpty()) {
            problem = QStringLiteral("a choice shows no listed object of the table");
            return {};
        }
        // Repeats are judged by object, so two choices with different letters but the same thing
        // in them are refused.
        if (seen.contains(object->name)) {
            problem = QStringLiteral("two choices show the %1").arg(object->name);
            return {};
        }
        seen.insert(object->name);
        shown.push_back({id, object});
    }
    return shown;
}

// The common checker: the stem must be the clue said again, and the table must show exactly
// one choice fitting every clue, the keyed one.
Check checkClue(const ObjectTable& table, const Json& item,
                const std::function<QString(const Json& clue)>& sayClue,
                const std::function<QString(const Object&, const Json& clue)>& fails) {
    // The tests run from the outside in: shape of the record, then wording, then choices. The
    // later steps read parts of the clue without testing them, relying on the earlier ones to have
    // returned already.
    if (!item.is_object()) {
        return rejected(QStringLiteral("the record is not an object"));
    }
    const Json* layout = json::find(item, "layout");
    if (!layout || stringAt(*layout, "type") != QStringLiteral("listen")) {
        return rejected(QStringLiteral("no listen layout"));
    }
    const Json* clue = json::find(item, "clue");
    if (!clue || !clue->is_object()) {
        return rejected(QStringLiteral("no clue"));
    }
    // An empty stem stops a malformed or unknown clue here, before `fails` is called with it.
    const QString stem = sayClue(*clue);
    if (stem.isEmpty()) {
        return rejected(QStringLiteral("the clue cannot be said from the object table"));
    }
    // The comparison is exact. A record made before a wording in the table changed is refused
    // until it is made again.
    if (stemTextOf(item) != stem) {
        return rejected(QStringLiteral("the stem is not its clue said aloud: \"%1\"").arg(stem));
    }
    QString problem;
    const std::vector<ShownChoice> choices = readChoices(table, item, problem);
    if (!problem.isEmpty()) {
        return rejected(problem);
    }
    QStringList matching;
    QStringList failing;
    // The loop does not stop at the first fit, because onlyChoice needs every fitting letter to
    // tell one answer from several.
    for (const ShownChoice& choice : choices) {
        const QString why = fails(*choice.object, *clue);
        if (why.isEmpty()) {
            matching.append(choice.id);
        } else {
            // The reasons are kept for the closing explanation, which says for each other choice
            // which clue it fails.
            failing.append(QStringLiteral("%1 (the %2) fails \"%3\"")
                               .arg(choice.id, choice.object->name, why));
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral("checker: the table shows only choice %1 fits \"%2\"; %3")
            .arg(chosen, stem, failing.join(QStringLiteral("; ")));
    });
}

// The far side of a thing: animals for something that is not one, made things for an animal
// or anything eaten (an animal might eat another).
bool farSide(const Object& anchor, const Object& x, bool eaten) {
    // For a carrot as the anchor this gives animals, but made things if the carrot is being eaten.
    // For a rabbit it gives made things either way. Something that is neither animal nor made
    // thing is never on the far side.
    return (isAnimal(anchor) || eaten) ? isThing(x) : isAnimal(x);
}

// One drawn question: its clue, answer, wrong choices and the spoken reasons.
struct Draft {
    // Kept whole in the finished record, since the checker works from it.
    Json clue;
    const Object* answer = nullptr;
    Objects wrong;
    // Says why the answer is right, usually in the table's own sentence.
    QString needed;
    // Says why the closest wrong choice is wrong. It stays empty when no such choice was placed or
    // no fitting sentence can be made.
    QString tempting;
};

// Adds up to `count` wrong choices from `pool` (in random order), skipping repeats, the
// answer and anything `fits` (a wrong choice must fail the question).
void addWrong(Draft& draft, Objects pool, int count, const std::function<bool(const Object&)>& fits,
              Rng& rng) {
    // The pool was passed by value, so shuffling it leaves the caller's list in its order.
    rng.shuffle(pool);
    for (const Object* x : pool) {
        // Callers pass the number still needed, which can already be zero. If the pool runs out
        // first, fewer are added without any signal, so make() has to count the wrong choices at
        // the end.
        if (count <= 0) {
            return;
        }
        // Objects are compared by address, so every pool must hold pointers into the same table as
        // the answer does.
        const bool used = x == draft.answer ||
                          std::find(draft.wrong.begin(), draft.wrong.end(), x) != draft.wrong.end();
        if (!used && !fits(*x)) {
            draft.wrong.push_back(x);
            --count;
        }
    }
}

Objects where(const ObjectTable& table, const std::function<bool(const Object&)>& want) {
    Objects found;
    for (const Object& x : table.objects) {
        // An object takes part only when its first category is known and has a level above zero,
        // even if a later category would qualify.
        const ObjectTable::Category* own = table.category(x.categories.front());
        if (own && own->level > 0 && want(x)) {
            found.push_back(&x);
        }
    }
    return found;
}

// A record from a finished draft: choices with the answer at its asked place, the listen
// layout, every object named, and the clue.
Json record(const Generator& generator, const Request& request, const Draft& draft,
            const QString& stem, Rng& rng) {
    Objects order = draft.wrong;
    rng.shuffle(order);
    // The answer goes in after the shuffle so that its place is the one requested. A place past
    // the end is brought back to it: with three wrong choices a request for place 5 puts the
    // answer at index 3, the last box.
    order.insert(
        order.begin() + std::min<std::ptrdiff_t>(request.answerAt, std::ptrdiff_t(order.size())),
        draft.answer);
    Json choices = Json::array();
    Json names = Json::array();
    // Letters are handed out by final position, so they say nothing about which choice was drawn
    // first.
    for (std::size_t i = 0; i < order.size(); ++i) {
        choices.push_back(Json{{"id", json::toStd(letter(int(i)))},
                               {"image", json::toStd(objectPicture(order[i]->name))}});
        names.push_back(json::toStd(order[i]->name));
    }
    Json item = itemRecord(generator, request, stem, choices,
                           youngExplanation(draft.needed, draft.tempting, request));
    item["layout"] = Json{{"type", "listen"}};
    // The checker refuses a picture whose object is not named here, so this list must cover every
    // choice.
    item["objects"] = names;
    item["clue"] = draft.clue;
    return item;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

AuralReasoning::AuralReasoning(const Json& objects)
    : m_table(std::make_shared<const ObjectTable>(objects)) {}

Json AuralReasoning::make(const Request& request) const {
    requireChoices(request);
    const ObjectTable& table = *m_table;
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const auto kindLevel = [&](const QString& name) {
        for (const ObjectTable::Kind& kind : table.kinds) {
            if (kind.name == name) {
                return kind.level;
            }
        }
        // A kind the table does not define gets a number above every difficulty, so it matches
        // none of the tests below that want its level to equal the difficulty.
        return 9;
    };
    const auto kindLoose = [&](const QString& name) {
        return std::any_of(table.kinds.begin(), table.kinds.end(),
                           [&](const ObjectTable::Kind& k) { return k.name == name && k.loose; });
    };

    // Every question the difficulty allows, as clues; one is picked evenly so that a pack
    // rarely hears the same question twice.
    std::vector<Json> clues;
    QSet<QString> seenStems;
    // Clues are told apart by their wording. Several animals that live in a nest all give the same
    // clue, and it enters the pool once instead of once per animal. Dropping unsayable clues here
    // also meets what failed() assumes later.
    const auto offer = [&](const Json& clue) {
        const QString stem = stemOf(table, clue);
        if (!stem.isEmpty() && !seenStems.contains(stem)) {
            seenStems.insert(stem);
            clues.push_back(clue);
        }
    };
    const auto relationClue = [](const ObjectTable::Relation& r) {
        return Json{
            {"kind", "relation"}, {"relation", json::toStd(r.kind)}, {"b", json::toStd(r.b)}};
    };
    for (const ObjectTable::Relation& r : table.relations) {
        const int level = kindLevel(r.kind);
        // At difficulties 1 to 3 a relation of the same level is asked both ways round: from its
        // subject ("of") and from its far end ("relation"). At 4 and 5 only the "of" form is asked
        // alone.
        const bool single = (difficulty == 1 && level == 1) || (difficulty == 2 && level == 2) ||
                            (difficulty == 3 && level == 3);
        if (single || (difficulty >= 4 && level == difficulty)) {
            offer(Json{{"kind", "of"}, {"a", json::toStd(r.a)}, {"relation", json::toStd(r.kind)}});
        }
        if (single) {
            offer(relationClue(r));
        }
        // Pairs of clues begin at difficulty 4, where the relation comes from levels 1 to 3, so
        // the extra load is the second clue. At 5 the relation itself is of level 4 or above.
        if (difficulty >= 4 && (difficulty == 4 ? level <= 3 : level >= 4)) {
            for (const QString& category : table.object(r.a)->categories) {
                if (oneSided(table, category)) {
                    // The group must come first and the relation second: the drafting code below
                    // reads them by position.
                    offer(Json{{"kind", "clues"},
                               {"clues", Json::array({Json{{"kind", "category"},
                                                           {"category", json::toStd(category)}},
                                                      relationClue(r)})}});
                }
            }
        }
    }
    for (const ObjectTable::Category& category : table.categories) {
        if (category.level <= 0 || !oneSided(table, category.name)) {
            continue;
        }
        const Json name = json::toStd(category.name);
        if (category.level == difficulty) {
            offer(Json{{"kind", "category"}, {"category", name}});
        }
        // A colour makes an easier group harder: difficulty 2 uses groups of level 1, difficulty 3
        // those of level 2 and difficulty 4 those of level 3.
        if (difficulty >= 2 && difficulty <= 4 && category.level == std::min(difficulty - 1, 3)) {
            // Colours are taken from the group's own members, so each such clue has at least one
            // object that fits. Two yellow members give the same stem, and the second is dropped.
            for (const Object* x : table.members(category.name)) {
                if (!x->colour.isEmpty()) {
                    offer(Json{{"kind", "category"},
                               {"category", name},
                               {"colour", json::toStd(x->colour)}});
                }
            }
        }
        // Groups whose wording cannot be negated are offered here too, but have no stem and so
        // never reach the pool.
        if ((difficulty == 3 && category.level <= 2) || (difficulty == 4 && category.level == 3)) {
            offer(Json{{"kind", "not"}, {"category", name}});
        }
    }
    // Everything below picks from the pool and needs it to hold at least one clue.
    if (clues.empty()) {
        throw std::runtime_error("the object table has no clues for this difficulty");
    }

    // Counts attempts across calls of the lambda, so it must live outside it. Attempts 0 to 9 ask
    // for spread 0, 10 to 19 for spread 1, and so on up to spread 3 for 30 to 39; after that the
    // clue is random.
    int tries = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        // Keep to the pack's spread while it works; a clue that keeps failing gives way to
        // another spread of the pool, and only then to a random clue.
        const std::optional<int> spread =
            tries < 40 ? spreadPick(request, int(clues.size()), quint64(tries++ / 10))
                       : std::nullopt;
        Draft draft;
        draft.clue = spread ? clues[std::size_t(*spread)] : rng.pick(clues);
        const Json& clue = draft.clue;
        const QString kind = stringAt(clue, "kind");
        // This is the same test the checker uses, so a wrong choice that gets past it here will
        // also fail the clue there.
        const auto fits = [&](const Object& x) { return failed(table, x, clue).isEmpty(); };
        const int need = request.choices - 1;
        // Wrong choices from the far side: things for an animal, animals for anything else.
        const auto farFrom = [&](const Object& anchor, const QString& linkedTo,
                                 bool eaten = false) {
            // Three fences keep these choices plainly wrong: the other side of the table, no
            // category in common with the anchor, and no link to the named thing. An empty
            // `linkedTo` skips the last one.
            return where(table, [&](const Object& x) {
                return farSide(anchor, x, eaten) && !shareCategory(x, anchor) &&
                       (linkedTo.isEmpty() || !table.linked(x.name, linkedTo));
            });
        };

        if (kind == QStringLiteral("of")) {
            const QString a = stringAt(clue, "a");
            const QString relationKind = stringAt(clue, "relation");
            // One subject may have several right answers. One is drawn, and `fits` keeps the
            // others from turning up as wrong choices.
            Objects answers;
            for (const ObjectTable::Relation& r : table.relations) {
                if (r.a == a && r.kind == relationKind) {
                    answers.push_back(table.object(r.b));
                }
            }
            draft.answer = rng.pick(answers);
            // The row is certain to exist, because the answer was drawn from rows with this very
            // subject and kind.
            draft.needed = relationOf(table, a, relationKind, draft.answer->name)->say;
            const Object& subject = *table.object(a);
            // Linked to the thing asked about, but in another way.
            Objects otherWay;
            for (const ObjectTable::Relation& r : table.relations) {
                // The subject may stand at either end of a row, so this takes whichever end is the
                // other one. Rows that do not mention it give an empty name.
                const QString name = r.a == a ? r.b : r.b == a ? r.a : QString();
                if (const Object* x = table.object(name);
                    x && r.kind != relationKind && !shareCategory(*x, *draft.answer)) {
                    otherWay.push_back(x);
                }
            }
            if (difficulty >= 2) {
                addWrong(draft, otherWay, 1, fits, rng);
            }
            // The far side is measured from the answer, not from the subject. When a rabbit eats a
            // carrot the others are made things, since an animal on the page might be taken for
            // food.
            Objects far = farFrom(*draft.answer, a, relationKind == QStringLiteral("eats"));
            // What resembles the subject is dropped as well, as it could seem to belong with it.
            std::erase_if(far, [&](const Object* x) { return shareCategory(*x, subject); });
            addWrong(draft, far, need - int(draft.wrong.size()), fits, rng);
        } else if (kind == QStringLiteral("relation") || kind == QStringLiteral("clues")) {
            const Json& relation = kind == QStringLiteral("clues") ? clue["clues"][1] : clue;
            const Json* groupClue = kind == QStringLiteral("clues") ? &clue["clues"][0] : nullptr;
            const QString group = groupClue ? stringAt(*groupClue, "category") : QString();
            const QString relationKind = stringAt(relation, "relation");
            const QString b = stringAt(relation, "b");
            Objects answers;
            // This walks the whole table rather than using where(), so an answer may have a first
            // category without a level.
            for (const Object& x : table.objects) {
                if (fits(x)) {
                    answers.push_back(&x);
                }
            }
            if (answers.empty()) {
                return std::nullopt;
            }
            draft.answer = rng.pick(answers);
            // This local hides the function said() for the rest of the branch.
            const ObjectTable::Relation* said =
                relationOf(table, draft.answer->name, relationKind, b);
            // The spoken reason is the row's own sentence, so an answer with no row in this
            // direction gives up the attempt.
            if (!said) {
                return std::nullopt;
            }
            if (groupClue) {
                draft.needed = QStringLiteral("%1 %2. %3")
                                   .arg(capitalized(draft.answer->phrase),
                                        categoryPredicate(table, group), said->say);
                // Fits the relation but not the group: the wrong choice the two clues are for.
                const Objects lures = where(table, [&](const Object& x) {
                    // A lure must fit the second clue and clearly fail the first. For a blurred
                    // group such as pets, other animals are held back, because a child could
                    // fairly call them pets too.
                    return table.kindsBetween(x.name, b).contains(relationKind) &&
                           !table.inCategory(x, group) && !(blurredGroup(group) && isAnimal(x));
                });
                addWrong(draft, lures, 1, fits, rng);
                const QString predicate = categoryPredicate(table, group);
                // `wrong` was empty before the lures were added, so its first entry is the lure.
                // With the predicate "is a fruit" the last words come out as "but it is not a
                // fruit."; other predicates get no such sentence.
                if (!draft.wrong.empty() && predicate.startsWith(QStringLiteral("is "))) {
                    draft.tempting =
                        QStringLiteral("%1 %2 too, but it is not %3.")
                            .arg(capitalized(draft.wrong.front()->phrase),
                                 relationPredicate(table, relationKind, b), predicate.mid(3));
                }
                // In the group but not linked: only where the relation is clear cut.
                if (!kindLoose(relationKind) && relationKind != QStringLiteral("lives in")) {
                    const Objects members = where(table, [&](const Object& x) {
                        return table.inCategory(x, group) && !table.linked(x.name, b);
                    });
                    addWrong(draft, members, 1, fits, rng);
                }
            } else {
                draft.needed = said->say;
                // Linked to the named thing in another way.
                const bool strict = relationKind == QStringLiteral("part of") ||
                                    relationKind == QStringLiteral("made from");
                const Objects lures = where(table, [&](const Object& x) {
                    if (x.name == b || !table.linked(x.name, b) ||
                        shareCategory(x, *draft.answer) ||
                        (isAnimal(*draft.answer) && isAnimal(x))) {
                        return false;
                    }
                    // A link may be written with either object first, so the ways are gathered in
                    // both directions before they are judged.
                    QSet<QString> ways = table.kindsBetween(x.name, b);
                    ways.unite(table.kindsBetween(b, x.name));
                    return !strict || !(ways.contains(QStringLiteral("part of")) ||
                                        ways.contains(QStringLiteral("made from")) ||
                                        ways.contains(QStringLiteral("gives us")));
                });
                if (difficulty >= 2) {
                    addWrong(draft, lures, 1, fits, rng);
                }
            }
            // Whatever the lures left open is filled from the far side, so a question with no good
            // lure can still be completed.
            addWrong(draft, farFrom(*draft.answer, b), need - int(draft.wrong.size()), fits, rng);
        } else if (kind == QStringLiteral("category")) {
            const QString group = stringAt(clue, "category");
            const QString colour = stringAt(clue, "colour");
            const Objects answers = where(table, fits);
            if (answers.empty()) {
                return std::nullopt;
            }
            draft.answer = rng.pick(answers);
            const QString predicate = categoryPredicate(table, group);
            if (colour.isEmpty()) {
                draft.needed =
                    QStringLiteral("%1 %2.").arg(capitalized(draft.answer->phrase), predicate);
            } else {
                draft.needed = QStringLiteral("%1 %2 and it is %3.")
                                   .arg(capitalized(draft.answer->phrase), predicate, colour);
                // The asked colour is not ruled out in this pool; `fits` does that in addWrong(),
                // because a member of that colour would be a right answer.
                const Objects otherColour = where(table, [&](const Object& x) {
                    return table.inCategory(x, group) && !x.colour.isEmpty();
                });
                addWrong(draft, otherColour, 1, fits, rng);
                // The first wrong choice is the group member of another colour, so its colour is
                // the reason it fails: for a yellow fruit, "A strawberry is red."
                if (!draft.wrong.empty()) {
                    draft.tempting = QStringLiteral("%1 is %2.")
                                         .arg(capitalized(draft.wrong.front()->phrase),
                                              draft.wrong.front()->colour);
                }
                // The mirror of the choice above: the right colour but the wrong group, so that
                // neither half of the clue is enough alone.
                Objects sameColour = farFrom(*draft.answer, QString());
                std::erase_if(sameColour, [&](const Object* x) { return x->colour != colour; });
                addWrong(draft, sameColour, 1, fits, rng);
            }
            addWrong(draft, farFrom(*draft.answer, QString()), need - int(draft.wrong.size()), fits,
                     rng);
        } else {
            const QString group = stringAt(clue, "category");
            const Objects members = table.members(group);
            // One member can stand for the whole group, since a clue is only offered when all its
            // members are on one side and there are at least three. Sharing no category with that
            // member also keeps the answer out of the group.
            const Objects answers = farFrom(*members.front(), QString());
            if (answers.empty()) {
                return std::nullopt;
            }
            draft.answer = rng.pick(answers);
            // Here the roles are turned round: the wrong choices are the group's members, and the
            // answer is the one outside it.
            addWrong(draft, members, need, fits, rng);
            const ObjectTable::Category* category = table.category(group);
            draft.needed =
                QStringLiteral("The others are all %1. %2 %3.")
                    .arg(category->all, capitalized(draft.answer->phrase), said(table, clue));
        }
        // The pools may have run short. Giving up here keeps a question with too few choices from
        // being recorded.
        if (int(draft.wrong.size()) != need) {
            return std::nullopt;
        }
        return record(*this, request, draft, stemOf(table, clue), rng);
    });
}

namespace {

// The categories a clue asks about, its parts' included.
void cluedCategories(const Json& clue, QStringList& into) {
    // The clue comes from the record under check and has not been tested yet, so parts of any
    // other type are simply passed over.
    if (!clue.is_object()) {
        return;
    }
    if (const QString category = stringAt(clue, "category"); !category.isEmpty()) {
        into.append(category);
    }
    if (const Json* parts = json::find(clue, "clues"); parts && parts->is_array()) {
        for (const Json& part : *parts) {
            cluedCategories(part, into);
        }
    }
}

}  // namespace

Check AuralReasoning::check(const Json& item) const {
    const ObjectTable& table = *m_table;
    // A choice that could be taken either way for a group the clue names (is a hen something
    // that can fly?) leaves the child guessing, whichever way it is keyed.
    if (const Json* clue = item.is_object() ? json::find(item, "clue") : nullptr) {
        QStringList categories;
        cluedCategories(*clue, categories);
        // The problem is not reported here. A faulty list gives no choices, the loop does nothing,
        // and checkClue() reads the list again and refuses it with the reason.
        QString problem;
        for (const ShownChoice& choice : readChoices(table, item, problem)) {
            for (const QString& category : categories) {
                // Every choice is tested against every group named, the keyed answer included,
                // because doubt about a right answer confuses as much as doubt about a wrong one.
                if (choice.object && table.doubtful(*choice.object, category)) {
                    return rejected(QStringLiteral("the %1 could be taken either way for \"%2\"")
                                        .arg(choice.object->name, category));
                }
            }
        }
    }
    return checkClue(
        table, item, [&](const Json& clue) { return stemOf(table, clue); },
        [&](const Object& x, const Json& clue) { return failed(table, x, clue); });
}

// ---------------------------------------------------------------------------------------------

namespace {

// The start of a relation's spoken sentence up to its last thing ("A bird lives in a" from
// "A bird lives in a nest."), or empty when the sentence does not end with that thing.
QString sentenceStart(const ObjectTable::Relation& relation) {
    QString say = relation.say.trimmed();
    if (!say.endsWith(u'.')) {
        return {};
    }
    say.chop(1);
    const QString lower = say.toLower();
    // The last match counts, in case the thing is named earlier too. For "A bird lives in a nest"
    // and "nest" the match begins at index 17, nothing follows it, and the first 17 characters
    // give "A bird lives in a".
    qsizetype at = lower.lastIndexOf(u' ' + relation.b.toLower());
    if (at < 0) {
        return {};
    }
    const QString tail = lower.mid(at + 1 + relation.b.size());
    // A plain plural may close the sentence: "apple" also matches "apples", and "box" matches
    // "boxes". Any other ending means a longer word was hit or more words follow, so the blank
    // would not be the last thing said.
    if (!(tail.isEmpty() || tail == QStringLiteral("s") || tail == QStringLiteral("es"))) {
        return {};
    }
    return say.left(at).trimmed();
}

// The sentence to finish for "`a` is `kind` to what?": the first one the table says.
QString finishStem(const ObjectTable& table, const Json& clue) {
    if (stringAt(clue, "kind") != QStringLiteral("finish")) {
        return {};
    }
    const QString a = stringAt(clue, "a");
    const QString kind = stringAt(clue, "relation");
    for (const ObjectTable::Relation& relation : table.relations) {
        if (relation.a == a && relation.kind == kind) {
            const QString start = sentenceStart(relation);
            // A start of a single word, or none at all, is passed over and the next row is tried.
            if (start.contains(u' ')) {
                return start + QStringLiteral("... what? Which picture finishes it?");
            }
        }
    }
    return {};
}

}  // namespace

// The table is built once and held as const; make() and check() only read it.
SentenceCompletionYoung::SentenceCompletionYoung(const Json& objects)
    : m_table(std::make_shared<const ObjectTable>(objects)) {}

Json SentenceCompletionYoung::make(const Request& request) const {
    requireChoices(request);
    const ObjectTable& table = *m_table;
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    // Each difficulty has its own kinds of relation, so a pack's questions never overlap
    // between difficulties.
    std::vector<Json> clues;
    QSet<QString> seenStems;
    for (const ObjectTable::Relation& relation : table.relations) {
        const auto kind =
            std::find_if(table.kinds.begin(), table.kinds.end(),
                         [&](const ObjectTable::Kind& k) { return k.name == relation.kind; });
        const Json clue{{"kind", "finish"},
                        {"a", json::toStd(relation.a)},
                        {"relation", json::toStd(relation.kind)}};
        const QString stem = finishStem(table, clue);
        // Rows with the same subject and kind give the same stem, so a bird with two homes is
        // offered once. Which home is asked for is settled later, when the answer is drawn.
        if (kind != table.kinds.end() && kind->level == difficulty && !stem.isEmpty() &&
            !seenStems.contains(stem)) {
            seenStems.insert(stem);
            clues.push_back(clue);
        }
    }
    if (clues.empty()) {
        throw std::runtime_error("the object table has no sentences for this difficulty");
    }
    int tries = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const std::optional<int> spread =
            tries < 40 ? spreadPick(request, int(clues.size()), quint64(tries++ / 10))
                       : std::nullopt;
        const Json& clue = spread ? clues[std::size_t(*spread)] : rng.pick(clues);
        // Never empty, as each clue in the pool was built from a row with this subject and kind.
        std::vector<const ObjectTable::Relation*> answers;
        for (const ObjectTable::Relation& r : table.relations) {
            if (r.a == stringAt(clue, "a") && r.kind == stringAt(clue, "relation")) {
                answers.push_back(&r);
            }
        }
        const ObjectTable::Relation& relation = *rng.pick(answers);
        const bool loose = std::any_of(
            table.kinds.begin(), table.kinds.end(),
            [&](const ObjectTable::Kind& k) { return k.name == relation.kind && k.loose; });
        Draft draft;
        draft.clue = clue;
        // The stem is worked out from the clue, not from the drawn row, because the checker has
        // only the clue to go by. The two rows can differ, and then the reason is worded from the
        // drawn one.
        const QString stem = finishStem(table, clue);
        draft.answer = table.object(relation.b);
        draft.needed = relation.say;
        const QString a = relation.a;
        const auto fits = [&](const Object& x) {
            return table.kindsBetween(a, x.name).contains(relation.kind);
        };
        // Linked to the subject, but in another way.
        Objects otherWay;
        // Unlike the "of" questions above, a lure here may share a category with the answer, and
        // one is tried at every difficulty.
        for (const ObjectTable::Relation& other : table.relations) {
            const QString name = other.a == a ? other.b : other.b == a ? other.a : QString();
            if (const Object* x = table.object(name); x && other.kind != relation.kind) {
                otherWay.push_back(x);
            }
        }
        addWrong(draft, otherWay, 1, fits, rng);
        if (!draft.wrong.empty()) {
            const Object& lure = *draft.wrong.front();
            draft.tempting = QStringLiteral("The %1 goes with the %2 in another way.")
                                 .arg(lure.name, table.object(a)->name);
        }
        // Of the answer's kind, not linked: only where the relation is clear cut.
        if (!loose && relation.kind != QStringLiteral("turns into")) {
            // For a loose relation, the lack of a row does not prove that a similar thing is
            // wrong, so this closer kind of wrong choice is left out.
            Objects sameKind;
            for (const Object* x : table.members(draft.answer->categories.front())) {
                if (!table.linked(a, x->name) && x->name != a) {
                    sameKind.push_back(x);
                }
            }
            addWrong(draft, sameKind, 1, fits, rng);
        }
        const Object& subject = *table.object(a);
        // These must be far from both ends of the sentence: on the other side from the answer,
        // sharing no category with it or the subject, and not linked to the subject.
        const Objects far = where(table, [&](const Object& x) {
            return farSide(*draft.answer, x, relation.kind == QStringLiteral("eats")) &&
                   !shareCategory(x, *draft.answer) && !shareCategory(x, subject) &&
                   !table.linked(x.name, a);
        });
        addWrong(draft, far, request.choices - 1 - int(draft.wrong.size()), fits, rng);
        if (int(draft.wrong.size()) != request.choices - 1) {
            return std::nullopt;
        }
        return record(*this, request, draft, stem, rng);
    });
}

// A clue to finish a sentence names no category, so there is no test for doubtful membership here.
Check SentenceCompletionYoung::check(const Json& item) const {
    const ObjectTable& table = *m_table;
    return checkClue(
        table, item, [&](const Json& clue) { return finishStem(table, clue); },
        [&](const Object& x, const Json& clue) {
            // The same rule as `fits` in make(): the link must run from the subject to the choice
            // and be of the kind the clue names. Change one and the other must follow.
            return table.kindsBetween(stringAt(clue, "a"), x.name)
                           .contains(stringAt(clue, "relation"))
                       ? QString()
                       : QStringLiteral("is not linked to the %1 by \"%2\"")
                             .arg(stringAt(clue, "a"), stringAt(clue, "relation"));
        });
}

}  // namespace mindwick::generators
