/*
 * Builds multiple-choice reasoning questions and checks them by working the answer out again. A
 * draft of premises, one right claim and several wrong ones is turned into sentences, and the
 * claims themselves are kept beside the text under "logic". The checker rebuilds the stem and
 * choices from those claims, so text and claims cannot drift apart, then tries the situations the
 * premises allow. Drafting and checking share judge(), which counts a claim as right when it holds
 * in all of those situations. Questions about parts skip this and are settled by the lists in
 * ReasoningFacts, which the constructors read once and the other methods leave unchanged. A draw
 * that cannot supply enough wrong choices gives no item.
 */
#include "logic_generators.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace mindwick::generators {

namespace {

// A claim belongs to one family or the other: "is" and "isNot" count as group forms although they
// name a person, because they say whether that person has a property. judge() refuses a list that
// mixes the families.
const QStringList kGroupForms{"all", "none", "some", "someNot", "is", "isNot"};
const QStringList kOrderForms{"more", "most", "least"};

// The checker compares the whole stem with one ending in this text, so a change here makes records
// written with the old wording fail.
const QString kQuestion = QStringLiteral("Which of these must be true?");

bool aboutGroups(const Claim& c) {
    return kGroupForms.contains(c.form);
}

// The OLSAT levels these questions are for, counted from 0.
int levelIndex(const QString& level) {
    // The sequence matters: levels are compared as numbers, so D (0) may be used for an E (1)
    // request but not the other way round. An unknown level gives -1, which callers test for.
    static const QStringList levels{QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    return int(levels.indexOf(level));
}

// The test for empty text is needed because front() may not be called on an empty string.
QString capitalized(const QString& text) {
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

// One of `from`: for the first few draws of a question with a known `number`, the one that
// number (times `step`) and the count of draws point at; otherwise one at random.
template <typename T>
const T& spreadPick(const std::vector<T>& from, int number, int drawn, int step, Rng& rng) {
    const long long n = (long long)from.size();
    // With 3 entries, number 5 and step 1, the first draw takes index 5 % 3 = 2, the next 6 % 3 =
    // 0, then 1. Neighbouring numbers thus start on different entries, and a failed draw moves on
    // instead of repeating. The second remainder keeps the index from being negative if `step` is.
    // `from` must not be empty, since its size is the divisor.
    return number >= 0 && drawn < 4
               ? from[std::size_t(((number * (long long)step + drawn) % n + n) % n)]
               : rng.pick(from);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<Claim> Claim::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    // A key that is absent reads as empty text and is left to the shape test below, while a key
    // holding something other than a string spoils the whole claim.
    bool ok = true;
    const auto text = [&](const char* key) {
        const Json* v = json::find(value, key);
        if (v && !v->is_string()) {
            ok = false;
        }
        return v && v->is_string() ? json::toQString(*v) : QString();
    };
    Claim c{text("form"), text("a"), text("b"), text("x"), text("y")};
    const bool groupPair =
        c.form == "all" || c.form == "none" || c.form == "some" || c.form == "someNot";
    // Each form must fill exactly the slots it uses and leave the others empty. That keeps claims
    // comparable slot by slot, and it rules out claims about a single group or person: "more" with
    // the same x and y is refused, as is "all" with equal a and b.
    const bool shaped =
        groupPair ? !c.a.isEmpty() && !c.b.isEmpty() && c.a != c.b && c.x.isEmpty() && c.y.isEmpty()
        : c.form == "is" || c.form == "isNot"
            ? !c.a.isEmpty() && c.b.isEmpty() && !c.x.isEmpty() && c.y.isEmpty()
        : c.form == "more"
            ? c.a.isEmpty() && c.b.isEmpty() && !c.x.isEmpty() && !c.y.isEmpty() && c.x != c.y
        : c.form == "most" || c.form == "least"
            ? c.a.isEmpty() && c.b.isEmpty() && !c.x.isEmpty() && c.y.isEmpty()
            : false;
    if (!ok || !shaped) {
        return std::nullopt;
    }
    return c;
}

Json Claim::toJson() const {
    Json j{{"form", json::toStd(form)}};
    // Empty slots are left out, and fromJson reads a missing key as empty, so a well-formed claim
    // survives the round trip unchanged.
    for (const auto& [key, v] : {std::pair{"a", &a}, {"b", &b}, {"x", &x}, {"y", &y}}) {
        if (!v->isEmpty()) {
            j[key] = json::toStd(*v);
        }
    }
    return j;
}

namespace {

// Tries each order of the people and sorts the claims by where they hold. With premises "A more B"
// and "A more C", the orders A, B, C and A, C, B remain: "A most" holds in both, while "B more C"
// holds in the first and is refuted by the second.
std::optional<Judgements> judgeOrder(const std::vector<Claim>& premises,
                                     const std::vector<Claim>& claims) {
    QStringList people;
    // People are gathered from the premises alone. They are numbered in order of first mention,
    // and those numbers index `place` below.
    for (const Claim& p : premises) {
        if (p.form != "more") {
            return std::nullopt;
        }
        for (const QString& who : {p.x, p.y}) {
            if (!people.contains(who)) {
                people.append(who);
            }
        }
    }
    for (const Claim& c : claims) {
        // A claim about someone no premise mentions cannot be judged. Only "more" has a second
        // person; for "most" and "least" y is empty and must not be looked up.
        if (!people.contains(c.x) || (c.form == "more" && !people.contains(c.y))) {
            return std::nullopt;
        }
    }
    const int n = int(people.size());
    // The work grows as n factorial, so six people, or 720 orders, is the limit.
    if (n < 2 || n > 6) {
        return std::nullopt;
    }
    // order[k]: the person in place k, first (tallest, oldest...) to last.
    const auto size = std::size_t(n);
    // The two arrays are inverses: `order` goes from place to person, `place` from person to
    // place. The claims need the second, so it is refilled for each order.
    std::vector<int> order(size), place(size);
    // next_permutation stops after the last arrangement in ascending sequence, so it covers them
    // all only when started from the sorted one.
    std::iota(order.begin(), order.end(), 0);
    const auto holds = [&](const Claim& c) {
        const int x = place[std::size_t(people.indexOf(c.x))];
        if (c.form == "more") {
            return x < place[std::size_t(people.indexOf(c.y))];
        }
        // Place 0 is the first and n - 1 the last, so a smaller place means "more".
        return c.form == "most" ? x == 0 : x == n - 1;
    };
    Judgements result;
    result.claims.assign(claims.size(), Judgement());
    for (Judgement& j : result.claims) {
        // `always` starts true and is withdrawn at the first order where the claim fails. With no
        // orders at all it would stay true for nothing, which is why a count of zero is turned
        // into no result at the end.
        j.always = true;
    }
    do {
        for (int k = 0; k < n; ++k) {
            place[std::size_t(order[std::size_t(k)])] = k;
        }
        if (!std::all_of(premises.begin(), premises.end(), holds)) {
            // In a do-while loop `continue` goes to the condition, so the next order is still
            // produced.
            continue;
        }
        ++result.situations;
        for (std::size_t i = 0; i < claims.size(); ++i) {
            Judgement& j = result.claims[i];
            if (holds(claims[i])) {
                j.possible = true;
                continue;
            }
            j.always = false;
            // The first order that breaks the claim is kept as the counterexample; later ones
            // would add nothing to the proof.
            if (!j.refutable) {
                QStringList named;
                for (int who : order) {
                    named.append(people[who]);
                }
                j.refutable = true;
                j.counterexample =
                    QStringLiteral("in the order %1 (first to last)").arg(named.join(", "));
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
    // No order fits when the premises contradict each other, such as "A more B" with "B more A".
    if (result.situations == 0) {
        return std::nullopt;
    }
    return result;
}

// Decides claims about groups by trying small worlds. For these forms it matters only which
// combinations of properties occur among the members, not how many members have each, so a world
// is a set of combinations plus one combination for each named person.
std::optional<Judgements> judgeGroups(const std::vector<Claim>& premises,
                                      const std::vector<Claim>& claims) {
    QStringList properties, people;
    for (const std::vector<Claim>* list : {&premises, &claims}) {
        for (const Claim& c : *list) {
            for (const QString& p : {c.a, c.b}) {
                // Claims about a person leave b empty, and the empty text must not become a
                // property of its own.
                if (!p.isEmpty() && !properties.contains(p)) {
                    properties.append(p);
                }
            }
            if (!c.x.isEmpty() && !people.contains(c.x)) {
                people.append(c.x);
            }
        }
    }
    const int count = int(properties.size());
    // The limits keep the search small: three properties give 8 kinds and 256 sets of kinds, and
    // two people give 64 ways to place them, so at most 16384 worlds are tried.
    if (count == 0 || count > 3 || people.size() > 2) {
        return std::nullopt;
    }
    // A kind of member: bit i set when it has property i. A situation: which kinds exist (a
    // bit per kind in `exist`) and each individual's kind.
    const int kinds = 1 << count;
    const auto bit = [&](const QString& p) { return 1 << properties.indexOf(p); };
    const auto holds = [&](const Claim& c, unsigned exist, const std::vector<int>& kindOf) {
        const int a = bit(c.a);
        if (c.form == "is" || c.form == "isNot") {
            const bool has = (kindOf[std::size_t(people.indexOf(c.x))] & a) != 0;
            return c.form == "is" ? has : !has;
        }
        const int b = bit(c.b);
        // The four forms about two groups need just two facts: whether some existing kind has a
        // together with b, and whether some has a without b.
        bool withB = false, withoutB = false;
        for (int k = 0; k < kinds; ++k) {
            if ((exist >> k & 1u) && (k & a)) {
                ((k & b) ? withB : withoutB) = true;
            }
        }
        if (c.form == "all") {
            // When no member has a, both flags stay false, so "all" and "none" hold and "some" and
            // "someNot" fail. The handling of named groups further down exists because of this
            // case.
            return !withoutB;
        }
        if (c.form == "none") {
            return !withB;
        }
        return c.form == "some" ? withB : withoutB;
    };
    // Groups the sentences name, both the one a sentence is about and the one it puts its
    // members in or out of: a child reading "none of the dogs at the park can sit" takes it that
    // there are dogs at the park and dogs that sit, and reads the choices the same way.
    std::vector<int> named;
    // Claims about a person are left out here, as they do not speak of a group as having members.
    for (const std::vector<Claim>* list : {&premises, &claims}) {
        for (const Claim& c : *list) {
            if (c.form != "is" && c.form != "isNot") {
                named.push_back(bit(c.a));
                named.push_back(bit(c.b));
            }
        }
    }
    const auto kindName = [&](int k) {
        QStringList has;
        for (int i = 0; i < count; ++i) {
            if (k & (1 << i)) {
                has.append(properties[i]);
            }
        }
        // A member with none of the properties still needs a name in the counterexample. Otherwise
        // the names are joined, as in "a+b".
        return has.isEmpty() ? QStringLiteral("none of them") : has.join(u'+');
    };
    Judgements result;
    result.claims.assign(claims.size(), Judgement());
    for (Judgement& j : result.claims) {
        j.always = true;
    }
    std::vector<int> kindOf(std::size_t(people.size()), 0);
    // The count starts at 0, the world without members. Once a person is named, that world drops
    // out below, because the person must be of a kind that exists.
    for (unsigned exist = 0; exist < (1u << kinds); ++exist) {
        // Every way of giving each individual an existing kind.
        long long ways = 1;
        for (qsizetype i = 0; i < people.size(); ++i) {
            // The number of kinds to the power of the number of people; with nobody named it stays
            // 1, so the loop below still runs once for each set of kinds.
            ways *= kinds;
        }
        for (long long w = 0; w < ways; ++w) {
            long long rest = w;
            bool existing = true;
            for (int& k : kindOf) {
                // `w` is read as a number in base `kinds`, one digit for each person. With 8
                // kinds, w = 13 puts the first person in kind 5 and the second in kind 1.
                k = int(rest % kinds);
                rest /= kinds;
                existing = existing && (exist >> k & 1u);
            }
            if (!existing || !std::all_of(premises.begin(), premises.end(), [&](const Claim& p) {
                    return holds(p, exist, kindOf);
                })) {
                continue;
            }
            ++result.situations;
            // True when each group in `named` has a member in this world. `always` is judged over
            // all worlds that fit, but `possible` and `refutable` count only worlds that pass this
            // test.
            const bool membersWhereNamed = std::all_of(named.begin(), named.end(), [&](int a) {
                for (int k = 0; k < kinds; ++k) {
                    if ((exist >> k & 1u) && (k & a)) {
                        return true;
                    }
                }
                return false;
            });
            for (std::size_t i = 0; i < claims.size(); ++i) {
                Judgement& j = result.claims[i];
                if (holds(claims[i], exist, kindOf)) {
                    // A claim that holds just because a group is empty is not counted as possible.
                    // Given "all A are B", the claim "none of A are B" holds only where A is
                    // empty, so it stays impossible.
                    j.possible = j.possible || membersWhereNamed;
                    continue;
                }
                // This is done whether or not the named groups have members, so a claim can end up
                // neither `always` nor `refutable`. Given "all A are B" and "all B are C", "some A
                // are C" fails only where A is empty. Callers must treat that as a third outcome.
                j.always = false;
                if (membersWhereNamed && !j.refutable) {
                    QStringList members, individuals;
                    for (int k = 0; k < kinds; ++k) {
                        if (exist >> k & 1u) {
                            members.append(kindName(k));
                        }
                    }
                    for (qsizetype p = 0; p < people.size(); ++p) {
                        individuals.append(QStringLiteral("%1 %2").arg(
                            people[p], kindName(kindOf[std::size_t(p)])));
                    }
                    j.refutable = true;
                    j.counterexample =
                        members.isEmpty()
                            ? QStringLiteral("when there are no members at all")
                            : QStringLiteral("when the members are of the kinds %1%2")
                                  .arg(members.join(", "),
                                       individuals.isEmpty()
                                           ? QString()
                                           : QStringLiteral(" (%1)").arg(individuals.join(", ")));
                }
            }
        }
    }
    // Contradictory premises leave no world, and without one each claim would wrongly keep
    // `always`.
    if (result.situations == 0) {
        return std::nullopt;
    }
    return result;
}

}  // namespace

// Both drafting and checking come through here. No result means the claims could not be judged,
// which is different from a claim being false.
std::optional<Judgements> judge(const std::vector<Claim>& premises,
                                const std::vector<Claim>& claims) {
    std::vector<Claim> all = premises;
    all.insert(all.end(), claims.begin(), claims.end());
    const auto groups = std::count_if(all.begin(), all.end(), aboutGroups);
    // Either all claims are about groups or none is, since the two searches have no common kind of
    // situation. Without premises there is nothing to conclude from.
    if (premises.empty() || (groups != 0 && groups != qsizetype(all.size()))) {
        return std::nullopt;
    }
    return groups ? judgeGroups(premises, claims) : judgeOrder(premises, claims);
}

// ---------------------------------------------------------------------------------------------

namespace {

struct Thing {
    QString name;  // "bicycle": "every bicycle"
    QString a;     // "a bicycle"
    int level = 0;
    int difficulty = 1;
    // Right choices come from `always` and wrong ones from `often`. The checker looks choices up
    // in the same two lists by exact text, so a part in neither list makes the record fail.
    QStringList always;  // parts every one has
    QStringList often;   // parts many, but not all, have
};

// Who comes before whom: "is taller than", "is the tallest", "is the shortest". Between people
// (the names list) unless `things` names what is compared ("the red box").
struct Ordering {
    QString id;
    int level = 0;
    // Phrases that follow a name: `more` stands between two names, while `most` and `least` end
    // the sentence.
    QString more, most, least;
    QStringList things;
};

// A property of a scene's members, as said of one ("has stripes") and of many ("have
// stripes"), negated, and naming the group that has it ("the marbles with stripes").
struct Property {
    QString id;
    // `one` and `many` are the verb phrases for a single member and for several, `notOne` and
    // `notMany` their negations, and `group` stands as the subject of a sentence.
    QString one, many, notOne, notMany, group;
};

// Members of one sort (children, marbles) and properties independent of each other.
// Individuals are children named from the names list, or things owned by them ("Kofi's
// marble") when `one` names the thing.
struct Scene {
    QString id;
    int level = 0;
    // `one` may be empty, which means the individuals are the children themselves.
    QString one, many;
    std::vector<Property> properties;
    // The pointer leads into `properties` and holds only while that vector is left alone. An
    // unknown id gives null, which claimText turns into no text.
    const Property* property(const QString& pid) const {
        for (const Property& p : properties) {
            if (p.id == pid) {
                return &p;
            }
        }
        return nullptr;
    }
};

}  // namespace

struct ReasoningFacts {
    QStringList names;
    // The lookups below, and byLevel, hand out pointers into these vectors. They stay valid
    // because the lists are filled in readFacts and reached as const from then on.
    std::vector<Thing> things;
    std::vector<Ordering> orderings;
    std::vector<Scene> scenes;

    const Thing* thing(const QString& name) const {
        for (const Thing& t : things) {
            if (t.name == name) {
                return &t;
            }
        }
        return nullptr;
    }
    const Ordering* ordering(const QString& id) const {
        for (const Ordering& o : orderings) {
            if (o.id == id) {
                return &o;
            }
        }
        return nullptr;
    }
    const Scene* scene(const QString& id) const {
        for (const Scene& s : scenes) {
            if (s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }
};

namespace {

// Reads and validates the lists in one go. Whatever is missing or out of range throws
// std::invalid_argument, so the generators can later index and dereference without testing again.
std::shared_ptr<const ReasoningFacts> readFacts(const Json& reasoning) {
    const auto bad = [](const char* why) { throw std::invalid_argument(why); };
    const auto text = [&](const Json& object, const char* key) {
        const Json* v = object.is_object() ? json::find(object, key) : nullptr;
        // Empty text is refused as well as missing text. Since bad() throws, the dereference after
        // it is reached only with a string present.
        if (!v || !v->is_string() || v->get_ref<const std::string&>().empty()) {
            bad("a reasoning entry lacks a text it needs");
        }
        return json::toQString(*v);
    };
    const auto texts = [&](const Json& object, const char* key) {
        QStringList list;
        const Json* v = json::find(object, key);
        // A missing list counts as empty and each caller decides whether that will do, but a value
        // of another type is an error.
        if (v && !v->is_array()) {
            bad("a reasoning entry has a list that is not a list");
        }
        for (const Json& t : v ? *v : Json::array()) {
            if (!t.is_string()) {
                bad("a reasoning list holds something other than text");
            }
            list.append(json::toQString(t));
        }
        return list;
    };
    const auto level = [&](const Json& object) {
        const int l = levelIndex(text(object, "level"));
        if (l < 0) {
            bad("a reasoning entry has an unknown level");
        }
        return l;
    };
    // Returns a reference into `reasoning`, so the explicit return type matters: without it the
    // lambda would return a copy of the whole list. Empty lists are refused, as there would be
    // nothing to draw from.
    const auto list = [&](const char* key) -> const Json& {
        const Json* v = reasoning.is_object() ? json::find(reasoning, key) : nullptr;
        if (!v || !v->is_array() || v->empty()) {
            bad("the reasoning lists lack names, things, orderings or scenes");
        }
        return *v;
    };

    auto facts = std::make_shared<ReasoningFacts>();
    for (const Json& n : list("names")) {
        if (!n.is_string()) {
            bad("a name is not text");
        }
        facts->names.append(json::toQString(n));
    }
    for (const Json& t : list("things")) {
        // A missing difficulty becomes 0, which the range test below rejects. Braced values are
        // evaluated from left to right, so text() has already refused an entry that is not an
        // object before value() is called on it.
        Thing thing{text(t, "name"),          text(t, "a"),       level(t),
                    t.value("difficulty", 0), texts(t, "always"), texts(t, "often")};
        // Four parts in `often` are enough for the wrong choices of a question with five choices.
        if (thing.always.isEmpty() || thing.often.size() < 4 || thing.difficulty < 1 ||
            thing.difficulty > 3) {
            bad("a thing needs a part it always has, four it often has, and a difficulty");
        }
        facts->things.push_back(std::move(thing));
    }
    for (const Json& o : list("orderings")) {
        facts->orderings.push_back({text(o, "id"), level(o), text(o, "more"), text(o, "most"),
                                    text(o, "least"), texts(o, "things")});
        // The largest order questions compare four items. An empty list is allowed and means that
        // people are compared.
        if (!facts->orderings.back().things.isEmpty() &&
            facts->orderings.back().things.size() < 4) {
            bad("an ordering of things needs at least four things");
        }
    }
    for (const Json& s : list("scenes")) {
        Scene scene{text(s, "id"),
                    level(s),
                    s.value("one", std::string()).empty() ? QString() : text(s, "one"),
                    text(s, "many"),
                    {}};
        // Missing properties, or properties that are not an array, are read as an empty list and
        // then fail the count below.
        const Json* properties = json::find(s, "properties");
        for (const Json& p : properties && properties->is_array() ? *properties : Json::array()) {
            Property property{text(p, "id"), text(p, "sg"), text(p, "pl"), {}, {}, {}};
            // A key that is present is used even when a rule could supply the phrase, and it must
            // then hold non-empty text.
            const auto given = [&](const char* key, const QString& otherwise) {
                return p.contains(key) ? text(p, key) : otherwise;
            };
            // Negated by rule unless the data says otherwise: "is blue" → "is not blue",
            // "has spots" → "does not have spots" (the form said of many after "does not").
            property.notOne = given("not", property.one.startsWith(QStringLiteral("is "))
                                               ? QStringLiteral("is not ") + property.one.mid(3)
                                               : QStringLiteral("does not ") + property.many);
            // The first four letters, "are ", are cut and replaced: "are blue" becomes "are not
            // blue", and "have spots" becomes "do not have spots".
            property.notMany =
                given("notMany", property.many.startsWith(QStringLiteral("are "))
                                     ? QStringLiteral("are not ") + property.many.mid(4)
                                     : QStringLiteral("do not ") + property.many);
            // For marbles that "have spots" the rule gives "the marbles that have spots"; for a
            // scene whose individuals are the children, "who" takes the place of "that".
            property.group = given("group", QStringLiteral("the %1 %2 %3")
                                                .arg(scene.many,
                                                     scene.one.isEmpty() ? QStringLiteral("who")
                                                                         : QStringLiteral("that"),
                                                     property.many));
            scene.properties.push_back(std::move(property));
        }
        // A group question assigns three different properties to A, B and C, so fewer would send
        // it past the end of the list.
        if (scene.properties.size() < 3) {
            bad("a scene needs at least three properties");
        }
        facts->scenes.push_back(std::move(scene));
    }
    return facts;
}

// The texts of claims, starting in lower case unless with a name, without the full stop; none
// when the claim names what the scene or ordering does not know.
std::optional<QString> claimText(const ReasoningFacts& facts, const Claim& c, const Scene* scene,
                                 const Ordering* ordering) {
    if (scene) {
        // Callers pass a scene or an ordering, and the form of the claim must match. An order
        // claim in a scene has no wording.
        if (!aboutGroups(c)) {
            return std::nullopt;
        }
        const Property* a = scene->property(c.a);
        if (!a) {
            return std::nullopt;
        }
        if (c.form == "is" || c.form == "isNot") {
            if (!facts.names.contains(c.x)) {
                return std::nullopt;
            }
            // A scene of children uses the bare name, a scene of things the owner's name, as in
            // "Kofi's marble".
            const QString who =
                scene->one.isEmpty() ? c.x : QStringLiteral("%1's %2").arg(c.x, scene->one);
            return QStringLiteral("%1 %2").arg(who, c.form == "is" ? a->one : a->notOne);
        }
        const Property* b = scene->property(c.b);
        if (!b) {
            return std::nullopt;
        }
        if (c.form == "all") {
            return QStringLiteral("all %1 %2").arg(a->group, b->many);
        }
        // "some" and "someNot" begin alike and differ in the verb: "some of the marbles with
        // stripes are blue" against "some of the marbles with stripes are not blue".
        return QStringLiteral("%1 of %2 %3")
            .arg(c.form == "none" ? QStringLiteral("none") : QStringLiteral("some"), a->group,
                 c.form == "someNot" ? b->notMany : b->many);
    }
    if (!ordering || aboutGroups(c)) {
        return std::nullopt;
    }
    const QStringList& who = ordering->things.isEmpty() ? facts.names : ordering->things;
    // y is looked up only for "more", because it is empty in the other two order forms.
    if (!who.contains(c.x) || (c.form == "more" && !who.contains(c.y))) {
        return std::nullopt;
    }
    if (c.form == "more") {
        return QStringLiteral("%1 %2 %3").arg(c.x, ordering->more, c.y);
    }
    return QStringLiteral("%1 %2").arg(c.x, c.form == "most" ? ordering->most : ordering->least);
}

QString sentence(const QString& text) {
    return capitalized(text) + u'.';
}

// "If a and b, then c."
QString because(const QStringList& premises, const QString& conclusion) {
    // Three premises become "a, b and c"; two or fewer need nothing but the "and" between them.
    const QString joined = premises.size() <= 2
                               ? premises.join(QStringLiteral(" and "))
                               : premises.mid(0, premises.size() - 1).join(QStringLiteral(", ")) +
                                     QStringLiteral(" and ") + premises.back();
    return QStringLiteral("If %1, then %2.").arg(joined, conclusion);
}

// Why a wrong choice is wrong, in one sentence.
enum class Wrongness { converse, impossible, unsure };
// `text` lands in the middle of a sentence here, which is why claimText gives it without a capital
// or full stop and leaves those to sentence().
QString whyWrong(Wrongness why, const QString& text) {
    switch (why) {
        case Wrongness::converse:
            return QStringLiteral(
                       "Turning a sentence around does not keep it true, so we cannot say that "
                       "%1.")
                .arg(text);
        case Wrongness::impossible:
            return QStringLiteral("It cannot be true that %1.").arg(text);
        default:
            return QStringLiteral("It could be that %1, but it does not have to be.").arg(text);
    }
}

// A question of claims before its record is written: premises, the right claim and the
// wrong ones with why the first is wrong.
struct LogicDraft {
    QString kind;   // "sets" or "order"
    QString about;  // the scene or ordering
    std::vector<Claim> premises;
    Claim answer;
    std::vector<Claim> wrong;
    // Kept as a copy because `wrong` is shuffled after it is chosen, so its position there says
    // nothing.
    Claim tempting;  // the wrong claim the explanation answers
    Wrongness temptingWhy = Wrongness::unsure;
};

// Turns a draft into the finished item. The wording and claims written here are the ones
// checkLogic rebuilds and compares, so the two must change together.
Json logicRecord(const Generator& generator, const Request& request, const ReasoningFacts& facts,
                 const LogicDraft& d) {
    const Scene* scene = d.kind == "sets" ? facts.scene(d.about) : nullptr;
    const Ordering* ordering = d.kind == "order" ? facts.ordering(d.about) : nullptr;
    // Dereferences without a test, so a draft may use only names, things and properties that the
    // facts hold for this scene or ordering.
    const auto text = [&](const Claim& c) { return *claimText(facts, c, scene, ordering); };
    QStringList premiseTexts, premiseSentences;
    Json premises = Json::array();
    for (const Claim& p : d.premises) {
        premiseTexts.append(text(p));
        premiseSentences.append(sentence(text(p)));
        premises.push_back(p.toJson());
    }
    std::vector<Claim> order = d.wrong;
    // The answer is inserted at the requested position and the wrong claims keep their sequence
    // around it: with three wrong claims and position 2, the result is wrong, wrong, answer,
    // wrong. The minimum keeps the insertion point inside the vector.
    order.insert(
        order.begin() + std::min<std::ptrdiff_t>(request.answerAt, std::ptrdiff_t(order.size())),
        d.answer);
    // The two arrays run in parallel: claim i is what choice i says. The checker pairs them by
    // index.
    Json choices = Json::array(), claims = Json::array();
    for (std::size_t i = 0; i < order.size(); ++i) {
        choices.push_back(Json{{"id", json::toStd(letter(int(i)))},
                               {"text", json::toStd(sentence(text(order[i])))}});
        claims.push_back(order[i].toJson());
    }
    const QString explanation =
        QStringLiteral("%1 %2 That is answer %3.")
            .arg(because(premiseTexts, text(d.answer)), whyWrong(d.temptingWhy, text(d.tempting)),
                 letter(request.answerAt));
    Json item = itemRecord(generator, request, premiseSentences.join(u' ') + u' ' + kQuestion,
                           choices, explanation);
    item["logic"] = Json{{"kind", json::toStd(d.kind)},
                         {d.kind == "sets" ? "scene" : "relation", json::toStd(d.about)},
                         {"premises", premises},
                         {"claims", claims}};
    return item;
}

// Those of `from` at or below `level`, the ones of the level itself first.
template <typename T>
std::vector<const T*> byLevel(const std::vector<T>& from, int level,
                              const std::function<bool(const T&)>& keep = {}) {
    // With level 2 and entries of levels 0, 2, 1, 2, the result is the second, the fourth, the
    // first and the third. Together with spreadPick this makes low question numbers start on
    // material of the requested level. The pointers lead into `from`, which must outlive them.
    std::vector<const T*> own, lower;
    for (const T& t : from) {
        // An empty `keep` accepts each entry; calling an empty std::function would throw.
        if (t.level <= level && (!keep || keep(t))) {
            (t.level == level ? own : lower).push_back(&t);
        }
    }
    own.insert(own.end(), lower.begin(), lower.end());
    return own;
}

// `count` different people for an ordering: the section's number picks the first.
QStringList peopleFor(const ReasoningFacts& facts, const Ordering& o, int count, int serial,
                      Rng& rng) {
    // Both conditions must be the same, or the two iterators would come from different lists.
    std::vector<QString> pool(o.things.isEmpty() ? facts.names.begin() : o.things.begin(),
                              o.things.isEmpty() ? facts.names.end() : o.things.end());
    QStringList chosen;
    if (serial >= 0 && o.things.isEmpty()) {
        // Picked before the shuffle, while positions still depend on the data alone. With ten
        // names, numbers 0, 1 and 2 give positions 0, 7 and 4, so neighbouring questions start
        // from different people.
        chosen.append(pool[std::size_t(serial * 7 % int(pool.size()))]);
    }
    rng.shuffle(pool);
    for (const QString& p : pool) {
        // Skips the person already chosen and any repeated name. If the pool is too small, the
        // result is shorter than `count`.
        if (chosen.size() < count && !chosen.contains(p)) {
            chosen.append(p);
        }
    }
    return chosen;
}

// Premises saying who comes before whom among `people`, from a hidden order: a chain of
// neighbours, or (not `chain`) the links of a random tree over the people, which may leave
// some pairs open. Then the right claim (one that follows and is not a premise) and wrong
// ones: with `unsureFirst`, claims that could be true but need not come first; otherwise the
// right claim turned around, then any.
std::optional<LogicDraft> orderDraft(const Ordering& o, QStringList people, bool chain,
                                     bool shuffle, bool unsureFirst, int wrongCount, Rng& rng) {
    std::vector<QString> hidden(people.begin(), people.end());
    // This order is what makes the premises consistent: each one puts an earlier person before a
    // later one, so at least this order satisfies them all.
    rng.shuffle(hidden);
    const int n = int(hidden.size());
    LogicDraft d;
    d.kind = QStringLiteral("order");
    d.about = o.id;
    if (chain) {
        for (int i = 0; i + 1 < n; ++i) {
            d.premises.push_back(
                {"more", {}, {}, hidden[std::size_t(i)], hidden[std::size_t(i + 1)]});
        }
    } else {
        // People join in random sequence, each linked to someone who has already joined. That
        // gives n - 1 links connecting everybody without a loop. With joining sequence 2, 0, 1,
        // person 0 links to 2, and person 1 may also link to 2, which leaves 0 against 1 open.
        std::vector<int> joined(hidden.size());
        std::iota(joined.begin(), joined.end(), 0);
        rng.shuffle(joined);
        for (int k = 1; k < n; ++k) {
            int u = joined[std::size_t(k)], v = joined[std::size_t(rng.between(0, k - 1))];
            // Both numbers are places in the hidden order, so the smaller must be named first or
            // the premise would contradict it.
            if (u > v) {
                std::swap(u, v);
            }
            d.premises.push_back({"more", {}, {}, hidden[std::size_t(u)], hidden[std::size_t(v)]});
        }
    }
    if (shuffle) {
        rng.shuffle(d.premises);
    }
    // All statements that can be made about these people: for three of them, six pairs plus three
    // each of "most" and "least", twelve in all, before the premises are taken out.
    std::vector<Claim> candidates;
    for (const QString& x : hidden) {
        for (const QString& y : hidden) {
            if (x != y) {
                candidates.push_back({"more", {}, {}, x, y});
            }
        }
        candidates.push_back({"most", {}, {}, x, {}});
        candidates.push_back({"least", {}, {}, x, {}});
    }
    // A premise follows trivially from itself, and the checker rejects a choice that repeats one.
    std::erase_if(candidates, [&](const Claim& c) {
        return std::find(d.premises.begin(), d.premises.end(), c) != d.premises.end();
    });
    const std::optional<Judgements> j = judge(d.premises, candidates);
    if (!j) {
        return std::nullopt;
    }
    std::vector<Claim> right, unsure, impossible;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // A claim that holds in each order could be the answer. One that holds in some is unsure,
        // and one that holds in none is impossible.
        const Judgement& v = j->claims[i];
        (v.always ? right : v.possible ? unsure : impossible).push_back(candidates[i]);
    }
    // Random links can leave nothing to conclude. From "A more B", "C more B" and "C more D",
    // either A or C may be first and either B or D last, so no claim beyond the premises follows.
    if (right.empty()) {
        return std::nullopt;
    }
    d.answer = rng.pick(right);
    rng.shuffle(unsure);
    rng.shuffle(impossible);
    if (!unsureFirst && d.answer.form == "more") {
        // The answer holds in each order, so its reverse holds in none and is already in
        // `impossible`. It is removed before being put in front, which keeps it from appearing
        // twice.
        const Claim turned{"more", {}, {}, d.answer.y, d.answer.x};
        std::erase(impossible, turned);
        impossible.insert(impossible.begin(), turned);
    }
    // The first list is used up before the second is touched, so the second merely fills the
    // remaining places.
    const std::vector<Claim>& first = unsureFirst ? unsure : impossible;
    const std::vector<Claim>& second = unsureFirst ? impossible : unsure;
    d.wrong.assign(first.begin(), first.begin() + std::min<std::ptrdiff_t>(
                                                      wrongCount, std::ptrdiff_t(first.size())));
    for (const Claim& c : second) {
        if (int(d.wrong.size()) < wrongCount) {
            d.wrong.push_back(c);
        }
    }
    if (int(d.wrong.size()) != wrongCount) {
        return std::nullopt;
    }
    // Taken before the shuffle below, while the front is still the claim from the preferred list.
    d.tempting = d.wrong.front();
    // No claim is in both lists, so a match with the front of `unsure` shows which of them the
    // tempting claim came from.
    d.temptingWhy =
        !unsure.empty() && d.tempting == unsure.front() ? Wrongness::unsure : Wrongness::impossible;
    rng.shuffle(d.wrong);
    return d;
}

// Checks a record of either kind of "logic"; `allowed` lists the kinds the section uses.
Check checkLogic(const Json& item, const ReasoningFacts& facts, const QStringList& allowed) {
    const Json* logic = item.is_object() ? json::find(item, "logic") : nullptr;
    const Json* kindValue = logic && logic->is_object() ? json::find(*logic, "kind") : nullptr;
    const QString kind =
        kindValue && kindValue->is_string() ? json::toQString(*kindValue) : QString();
    // Each generator names its own kinds, so a record made for the other section is refused here
    // unless both use that kind.
    if (!allowed.contains(kind)) {
        return rejected(QStringLiteral("the record keeps no reasoning of a known kind"));
    }
    const Json* levelValue = json::find(item, "level");
    const int level =
        levelValue && levelValue->is_string() ? levelIndex(json::toQString(*levelValue)) : -1;
    if (level < 0) {
        return rejected(QStringLiteral("unknown level"));
    }
    const std::optional<QString> stem = stemTextOf(item);
    const Json* choiceList = json::find(item, "choices");
    if (!stem || !choiceList || !choiceList->is_array() || choiceList->size() < 2) {
        return rejected(QStringLiteral("no stem or no choices"));
    }
    std::vector<std::pair<QString, QString>> choices;  // id, text
    // Choices are compared by text, because two choices reading the same could not be told apart
    // whatever their ids.
    std::set<QString> seen;
    for (const Json& choice : *choiceList) {
        const Json* id = choice.is_object() ? json::find(choice, "id") : nullptr;
        const Json* text = choice.is_object() ? json::find(choice, "text") : nullptr;
        if (!id || !id->is_string() || !text || !text->is_string()) {
            return rejected(QStringLiteral("a choice has no text"));
        }
        if (!seen.insert(json::toQString(*text)).second) {
            return rejected(QStringLiteral("two choices are the same"));
        }
        choices.emplace_back(json::toQString(*id), json::toQString(*text));
    }

    if (kind == "parts") {
        const Json* name = json::find(*logic, "thing");
        const Thing* thing =
            name && name->is_string() ? facts.thing(json::toQString(*name)) : nullptr;
        if (!thing) {
            return rejected(QStringLiteral("the thing asked about is not in the lists"));
        }
        if (thing->level > level) {
            return rejected(QStringLiteral("the thing asked about is above the level"));
        }
        // The stem is rebuilt from the thing's entry, so an item that asks about one thing and
        // records another is caught.
        if (*stem != QStringLiteral("What does %1 always have?").arg(thing->a)) {
            return rejected(
                QStringLiteral("the stem is not the question about %1").arg(thing->name));
        }
        QStringList matching;
        for (const auto& [id, text] : choices) {
            // `matching` gathers the ids of choices that are right by the lists. A part in neither
            // list stops the check, since nothing would show whether it is right or wrong.
            if (thing->always.contains(text)) {
                matching.append(id);
            } else if (!thing->often.contains(text)) {
                return rejected(
                    QStringLiteral("choice %1 is not a part the lists say every %2 has, or not "
                                   "every %2 has")
                        .arg(id, thing->name));
            }
        }
        return onlyChoice(item, matching, [&](const QString& chosen) {
            return QStringLiteral(
                       "checker: the lists say every %1 has the part in choice %2; every other "
                       "choice is a part they say not every %1 has")
                .arg(thing->name, chosen);
        });
    }

    const Json* about = json::find(*logic, kind == "sets" ? "scene" : "relation");
    const QString aboutId = about && about->is_string() ? json::toQString(*about) : QString();
    const Scene* scene = kind == "sets" ? facts.scene(aboutId) : nullptr;
    const Ordering* ordering = kind == "order" ? facts.ordering(aboutId) : nullptr;
    // At this point the kind is "sets" or "order", so at most one of the two pointers is set, and
    // both are null when the id is unknown.
    if (!scene && !ordering) {
        return rejected(QStringLiteral("the scene or ordering is not in the lists"));
    }
    if ((scene ? scene->level : ordering->level) > level) {
        return rejected(QStringLiteral("the scene or ordering is above the level"));
    }
    const auto claimsUnder = [&](const char* key) -> std::optional<std::vector<Claim>> {
        const Json* list = json::find(*logic, key);
        if (!list || !list->is_array()) {
            return std::nullopt;
        }
        std::vector<Claim> claims;
        for (const Json& c : *list) {
            std::optional<Claim> claim = Claim::fromJson(c);
            // Testing the wording here is what allows the later code to dereference claimText for
            // the same claims without a test.
            if (!claim || !claimText(facts, *claim, scene, ordering)) {
                return std::nullopt;
            }
            claims.push_back(*claim);
        }
        return claims;
    };
    const std::optional<std::vector<Claim>> premises = claimsUnder("premises");
    const std::optional<std::vector<Claim>> claims = claimsUnder("claims");
    // The two counts must agree because claims and choices are paired by index below.
    if (!premises || !claims || premises->size() < 2 || premises->size() > 3 ||
        claims->size() != choices.size()) {
        return rejected(QStringLiteral("the premises or claims are malformed"));
    }
    QStringList written;
    for (const Claim& p : *premises) {
        written.append(sentence(*claimText(facts, p, scene, ordering)));
    }
    // The premises are joined just as logicRecord joins them, sequence included, so premises
    // listed in another sequence fail too.
    if (*stem != written.join(u' ') + u' ' + kQuestion) {
        return rejected(QStringLiteral("the stem does not say the premises the record keeps"));
    }
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].second != sentence(*claimText(facts, (*claims)[i], scene, ordering))) {
            return rejected(QStringLiteral("choice %1 does not say the claim the record keeps")
                                .arg(choices[i].first));
        }
        // Repeating a premise would be a true choice that asks for no reasoning.
        if (std::find(premises->begin(), premises->end(), (*claims)[i]) != premises->end()) {
            return rejected(
                QStringLiteral("choice %1 only repeats a premise").arg(choices[i].first));
        }
    }
    const std::optional<Judgements> judged = judge(*premises, *claims);
    if (!judged) {
        return rejected(QStringLiteral("the premises cannot all be true, or cannot be judged"));
    }
    QStringList matching, failures;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const Judgement& j = judged->claims[i];
        // A choice can hold in all situations, have a counterexample, or have neither. In the last
        // case it fails only where a named group is empty, so a reader who takes the groups to
        // have members would call it right. With two defensible answers the item is refused.
        if (j.always) {
            matching.append(choices[i].first);
        } else if (!j.refutable) {
            return rejected(QStringLiteral("choice %1 holds whenever the groups named have members")
                                .arg(choices[i].first));
        } else {
            failures.append(QStringLiteral("%1 fails %2").arg(choices[i].first, j.counterexample));
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral(
                   "checker: tried every situation the premises allow (%1); only choice %2 "
                   "holds in all of them; %3")
            .arg(judged->situations)
            .arg(chosen, failures.join(QStringLiteral("; ")));
    });
}

// The sentence a claim makes in the scene or ordering `logic` names, or none.
std::optional<QString> logicSentence(const ReasoningFacts& facts, const Json& logic,
                                     const Claim& claim) {
    const Json* kind = logic.is_object() ? json::find(logic, "kind") : nullptr;
    const Json* scene = logic.is_object() ? json::find(logic, "scene") : nullptr;
    const Json* relation = logic.is_object() ? json::find(logic, "relation") : nullptr;
    // Records about parts keep no claims, so there is no sentence to give.
    if (!kind || *kind == "parts") {
        return std::nullopt;
    }
    // A kind that does not match its key leaves both pointers null, and claimText then gives
    // nothing.
    const std::optional<QString> text = claimText(
        facts, claim,
        *kind == "sets" && scene && scene->is_string() ? facts.scene(json::toQString(*scene))
                                                       : nullptr,
        *kind == "order" && relation && relation->is_string()
            ? facts.ordering(json::toQString(*relation))
            : nullptr);
    return text ? std::optional<QString>(sentence(*text)) : std::nullopt;
}

int requestLevel(const Request& request) {
    requireChoices(request);
    const int level = levelIndex(request.level);
    if (level < 0) {
        throw std::invalid_argument("reasoning questions are for OLSAT levels D to F");
    }
    return level;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

LogicalSelection::LogicalSelection(const Json& reasoning) : m_facts(readFacts(reasoning)) {}

// Difficulties 1 to 3 ask about the parts of a thing, 4 and 5 about an order of three or four.
// Values outside 1 to 5 are moved to the nearest end first.
Json LogicalSelection::make(const Request& request) const {
    const int level = requestLevel(request);
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const int serial = serialOf(request);
    const ReasoningFacts& facts = *m_facts;
    // Lives outside the lambdas and is captured by reference, so it counts draws across repeated
    // calls and each retry moves spreadPick on.
    int drawn = 0;
    if (difficulty <= 3) {
        std::vector<const Thing*> things = byLevel<Thing>(
            facts.things, level, [&](const Thing& t) { return t.difficulty == difficulty; });
        // When no thing at or below the level has this difficulty, things of other difficulties
        // are used instead.
        if (things.empty()) {
            things = byLevel<Thing>(facts.things, level);
        }
        return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
            const Thing& thing = *spreadPick(things, serial, drawn++, 1, rng);
            // resize() below must shorten the list; on a shorter one it would add empty choices.
            if (thing.often.size() < request.choices - 1) {
                return std::nullopt;
            }
            const QString right =
                rng.pick(std::vector<QString>(thing.always.begin(), thing.always.end()));
            std::vector<QString> wrong(thing.often.begin(), thing.often.end());
            rng.shuffle(wrong);
            wrong.resize(std::size_t(request.choices - 1));
            // Picked before the second shuffle, so the part named in the explanation can end up in
            // any of the wrong positions.
            const QString tempting = wrong.front();
            rng.shuffle(wrong);
            wrong.insert(wrong.begin() + std::min<std::ptrdiff_t>(request.answerAt,
                                                                  std::ptrdiff_t(wrong.size())),
                         right);
            Json choices = Json::array();
            for (std::size_t i = 0; i < wrong.size(); ++i) {
                choices.push_back(
                    Json{{"id", json::toStd(letter(int(i)))}, {"text", json::toStd(wrong[i])}});
            }
            const QString explanation =
                QStringLiteral("Every %1 has %2. Not every %1 has %3. That is answer %4.")
                    .arg(thing.name, right, tempting, letter(request.answerAt));
            Json item =
                itemRecord(*this, request, QStringLiteral("What does %1 always have?").arg(thing.a),
                           choices, explanation);
            item["logic"] = Json{{"kind", "parts"}, {"thing", json::toStd(thing.name)}};
            return item;
        });
    }
    const std::vector<const Ordering*> orderings = byLevel<Ordering>(facts.orderings, level);
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const Ordering& o = *spreadPick(orderings, serial, drawn++, 1, rng);
        const int people = difficulty == 4 ? 3 : 4;
        // The arguments ask for random links instead of a chain, premises told in mixed sequence,
        // and wrong claims that could be true placed before impossible ones.
        const std::optional<LogicDraft> d = orderDraft(o, peopleFor(facts, o, people, serial, rng),
                                                       false, true, true, request.choices - 1, rng);
        return d ? std::optional<Json>(logicRecord(*this, request, facts, *d)) : std::nullopt;
    });
}

std::optional<QString> LogicalSelection::sentenceFor(const Json& logic, const Claim& claim) const {
    return logicSentence(*m_facts, logic, claim);
}

Check LogicalSelection::check(const Json& item) const {
    return checkLogic(item, *m_facts, {QStringLiteral("parts"), QStringLiteral("order")});
}

// ---------------------------------------------------------------------------------------------

namespace {

// The arguments of inference questions about groups: A, B, C stand for three properties of a
// scene and x for one member.
enum class Pattern {
    allIs,      // all A are B; x is A ⊢ x is B
    noneIs,     // no A is B; x is A ⊢ x is not B
    allAll,     // all A are B; all B are C ⊢ all A are C
    allNotIs,   // all A are B; x is not B ⊢ x is not A
    someAll,    // some A are B; all B are C ⊢ some A are C
    allNone,    // all A are B; no B is C ⊢ no A is C
    allAllIs,   // all A are B; all B are C; x is A ⊢ x is C
    allNoneIs,  // all A are B; no B is C; x is A ⊢ x is not C
    someNone,   // some A are B; no B is C ⊢ some A are not C
    chain3,     // three people in a chain of two premises
    chain4,     // four people in a chain of three premises, told out of order
    tree4,      // four people, three premises that may leave pairs open
};

// Callers clamp the difficulty to 1 to 5, so the default branch stands for 5. The length of the
// list also sets how many questions pass before the scene changes in Inference::make.
std::vector<Pattern> patternsFor(int difficulty) {
    switch (difficulty) {
        case 1:
            return {Pattern::allIs};
        case 2:
            return {Pattern::noneIs, Pattern::chain3};
        case 3:
            return {Pattern::allAll, Pattern::allNotIs};
        case 4:
            return {Pattern::someAll, Pattern::allNone, Pattern::chain4};
        default:
            return {Pattern::allAllIs, Pattern::allNoneIs, Pattern::someNone, Pattern::tree4};
    }
}

Claim pair(const char* form, const QString& a, const QString& b) {
    return {form, a, b, {}, {}};
}
// The person comes first here as in the spoken sentence, although the claim stores the property in
// a and the person in x.
Claim of(const char* form, const QString& x, const QString& a) {
    return {form, a, {}, x, {}};
}

std::optional<LogicDraft> groupDraft(Pattern pattern, const Scene& scene, const QString& x,
                                     int wrongCount, Rng& rng) {
    std::vector<const Property*> shuffled;
    for (const Property& p : scene.properties) {
        shuffled.push_back(&p);
    }
    // Shuffling decides which property plays A, B and C. Only pointers move, so the references
    // taken on the next line lead to ids inside the scene and stay valid.
    rng.shuffle(shuffled);
    const QString &A = shuffled[0]->id, &B = shuffled[1]->id, &C = shuffled[2]->id;
    LogicDraft d;
    d.kind = QStringLiteral("sets");
    d.about = scene.id;
    // Says whether the conclusion is about the person x. If not, x appears in no claim at all and
    // claims about x are not offered as choices.
    bool aboutX = true;
    switch (pattern) {
        case Pattern::allIs:
            d.premises = {pair("all", A, B), of("is", x, A)};
            d.answer = of("is", x, B);
            break;
        case Pattern::noneIs:
            d.premises = {pair("none", A, B), of("is", x, A)};
            d.answer = of("isNot", x, B);
            break;
        case Pattern::allNotIs:
            // The argument runs backwards: if x had A, it would have B by the first premise, which
            // the second denies.
            d.premises = {pair("all", A, B), of("isNot", x, B)};
            d.answer = of("isNot", x, A);
            break;
        case Pattern::allAll:
            d.premises = {pair("all", A, B), pair("all", B, C)};
            d.answer = pair("all", A, C);
            aboutX = false;
            break;
        case Pattern::someAll:
            d.premises = {pair("some", A, B), pair("all", B, C)};
            d.answer = pair("some", A, C);
            aboutX = false;
            break;
        case Pattern::allNone:
            d.premises = {pair("all", A, B), pair("none", B, C)};
            d.answer = pair("none", A, C);
            aboutX = false;
            break;
        case Pattern::allAllIs:
            d.premises = {pair("all", A, B), pair("all", B, C), of("is", x, A)};
            d.answer = of("is", x, C);
            break;
        case Pattern::allNoneIs:
            d.premises = {pair("all", A, B), pair("none", B, C), of("is", x, A)};
            d.answer = of("isNot", x, C);
            break;
        // Reached for someNone, as Inference::make sends the three order patterns to orderDraft.
        default:
            d.premises = {pair("some", A, B), pair("none", B, C)};
            d.answer = pair("someNot", A, C);
            aboutX = false;
            break;
    }
    // Six ordered pairs of properties in four forms give 24 claims, and a question about x adds
    // six more, 30 in all, before the answer and premises are removed.
    std::vector<Claim> candidates;
    for (const QString& p : {A, B, C}) {
        for (const QString& q : {A, B, C}) {
            if (p != q) {
                for (const char* form : {"all", "none", "some", "someNot"}) {
                    candidates.push_back(pair(form, p, q));
                }
            }
        }
        if (aboutX) {
            candidates.push_back(of("is", x, p));
            candidates.push_back(of("isNot", x, p));
        }
    }
    std::erase_if(candidates, [&](const Claim& c) {
        return c == d.answer ||
               std::find(d.premises.begin(), d.premises.end(), c) != d.premises.end();
    });
    // The answer sits at index 0, so the sorting loop below starts at 1.
    std::vector<Claim> all{d.answer};
    all.insert(all.end(), candidates.begin(), candidates.end());
    // Judged together, the groups of every candidate count as having members: more than the
    // question's own choices name, so a claim that fails here fails for the checker too, and
    // one that cannot be true here cannot be for the child either (a group no sentence of the
    // question names changes nothing the question says).
    const std::optional<Judgements> j = judge(d.premises, all);
    // Confirms by search that the answer really follows from the premises, whatever the pattern
    // table says.
    if (!j || !j->claims.front().always) {
        return std::nullopt;
    }
    // The converse of an "all" premise; claims that cannot be true; claims that could be but
    // need not, those about the same member or of the answer's form first.
    std::vector<Claim> converse, impossible, unsure;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const Judgement& v = j->claims[i];
        const Claim& c = all[i];
        // Leaves out claims that would be a second right answer. After "all A are B" and "no B is
        // C", "none of C are A" says the same as the answer. Claims without a counterexample are
        // skipped because the checker would reject them.
        if (v.always || !v.refutable) {
            continue;
        }
        const Claim turned = pair("all", c.b, c.a);
        // "All B are A" counts as a converse when "all A are B" is a premise or the answer. It
        // gets its own list because its explanation differs.
        if (c.form == "all" &&
            (turned == d.answer ||
             std::find(d.premises.begin(), d.premises.end(), turned) != d.premises.end())) {
            converse.push_back(c);
        } else {
            (v.possible ? unsure : impossible).push_back(c);
        }
    }
    rng.shuffle(converse);
    rng.shuffle(impossible);
    rng.shuffle(unsure);
    // The stable version keeps the shuffled sequence within both parts, so the choice among
    // equally suitable claims stays random.
    std::stable_partition(unsure.begin(), unsure.end(), [&](const Claim& c) {
        return aboutX ? c.x == x : c.form == d.answer.form;
    });
    std::vector<std::pair<Claim, Wrongness>> wrong;
    // Moves up to `most` claims from the front of a list and stops once there are enough wrong
    // ones, so the calls below form a list of preferences.
    const auto take = [&](std::vector<Claim>& from, Wrongness why, int most) {
        for (int i = 0; i < most && !from.empty() && int(wrong.size()) < wrongCount; ++i) {
            wrong.emplace_back(from.front(), why);
            from.erase(from.begin());
        }
    };
    // With three wrong choices wanted and no list empty, this gives one converse, one impossible
    // and one unsure claim. The last two calls matter only when there are too few unsure claims.
    take(converse, Wrongness::converse, 1);
    take(impossible, Wrongness::impossible, 1);
    take(unsure, Wrongness::unsure, wrongCount);
    take(impossible, Wrongness::impossible, wrongCount);
    take(converse, Wrongness::converse, wrongCount);
    if (int(wrong.size()) != wrongCount) {
        return std::nullopt;
    }
    // The first claim taken is the one the explanation answers: a converse if there is one,
    // otherwise an impossible claim, otherwise an unsure one.
    d.tempting = wrong.front().first;
    d.temptingWhy = wrong.front().second;
    for (const auto& [c, why] : wrong) {
        d.wrong.push_back(c);
    }
    rng.shuffle(d.wrong);
    return d;
}

}  // namespace

Inference::Inference(const Json& reasoning) : m_facts(readFacts(reasoning)) {}

Json Inference::make(const Request& request) const {
    const int level = requestLevel(request);
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const int serial = serialOf(request);
    const ReasoningFacts& facts = *m_facts;
    const std::vector<Pattern> patterns = patternsFor(difficulty);
    const std::vector<const Scene*> scenes = byLevel<Scene>(facts.scenes, level);
    const std::vector<const Ordering*> orderings = byLevel<Ordering>(facts.orderings, level);
    // spreadPick works on a vector, so the names are copied once here and not at each draw.
    const std::vector<QString> names(facts.names.begin(), facts.names.end());
    int drawn = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const Pattern pattern = spreadPick(patterns, serial, drawn, 1, rng);
        // The scene or ordering advances once all patterns have had a turn. With four patterns,
        // numbers 4 to 7 use patterns 0 to 3 in round 1, so material and pattern do not move in
        // step. A negative number passes on as -1, which means random picks.
        const int round = serial >= 0 ? serial / int(patterns.size()) : -1;
        std::optional<LogicDraft> d;
        if (pattern == Pattern::chain3 || pattern == Pattern::chain4 || pattern == Pattern::tree4) {
            const Ordering& o = *spreadPick(orderings, round, drawn, 1, rng);
            const int people = pattern == Pattern::chain3 ? 3 : 4;
            // A chain of three is told in sequence and the larger ones are mixed. The false before
            // the count puts impossible claims first, led by the answer turned around when the
            // answer is a "more" claim.
            d = orderDraft(o, peopleFor(facts, o, people, serial, rng), pattern != Pattern::tree4,
                           pattern != Pattern::chain3, false, request.choices - 1, rng);
        } else {
            const Scene& scene = *spreadPick(scenes, round, drawn, 1, rng);
            // Steps of 11 through the names keep questions with neighbouring numbers from
            // featuring neighbours in the list.
            const QString& x = spreadPick(names, serial >= 0 ? serial * 11 : -1, drawn, 1, rng);
            d = groupDraft(pattern, scene, x, request.choices - 1, rng);
        }
        // Raised after all picks, so the pattern, the material and the name of one draw share the
        // same count.
        ++drawn;
        return d ? std::optional<Json>(logicRecord(*this, request, facts, *d)) : std::nullopt;
    });
}

std::optional<QString> Inference::sentenceFor(const Json& logic, const Claim& claim) const {
    return logicSentence(*m_facts, logic, claim);
}

Check Inference::check(const Json& item) const {
    // Here "sets" takes the place of "parts", while order records are accepted by both generators.
    return checkLogic(item, *m_facts, {QStringLiteral("sets"), QStringLiteral("order")});
}

}  // namespace mindwick::generators
