/*
 * Makes short arithmetic stories as questions and later proves stored ones. A drawing routine,
 * written for readers or told for young children, picks people, things and numbers and returns a
 * Made holding the problem as data, its answer, the working and tempting wrong answers. readStory
 * turns that data into the stem text and works out the answer anew. make builds the choices, as
 * numbers or as counted pictures, and stores the problem beside them. check runs readStory on the
 * stored problem and demands the same stem, so drawing and reading must agree on the keys, the
 * limits and the word tables below.
 */
#include "arithmetic_reasoning.h"

#include <QRegularExpression>
#include <algorithm>

#include "young_numbers.h"

namespace mindwick::generators {

namespace {

// Both fields end up in the stored problem and must pass readStory: the name has to fit its
// pattern of a capital and one to fifteen small letters, and the pronoun has to be "she" or "he".
// A person who breaks either rule makes each story drawn about them unreadable.
struct Person {
    const char* name;
    const char* pronoun;
};

// Names from many cultures; the story calls each child by name and pronoun.
const std::vector<Person>& people() {
    static const std::vector<Person> list{
        {"Ana", "she"},   {"Ben", "he"},      {"Chen", "he"},  {"Dara", "she"},  {"Eli", "he"},
        {"Farah", "she"}, {"Gabriel", "he"},  {"Hana", "she"}, {"Ivan", "he"},   {"Jada", "she"},
        {"Kofi", "he"},   {"Lena", "she"},    {"Mateo", "he"}, {"Nia", "she"},   {"Omar", "he"},
        {"Priya", "she"}, {"Ravi", "he"},     {"Rosa", "she"}, {"Sami", "he"},   {"Tala", "she"},
        {"Uma", "she"},   {"Wei", "he"},      {"Yuki", "she"}, {"Zane", "he"},   {"Amara", "she"},
        {"Diego", "he"},  {"Leilani", "she"}, {"Kenji", "he"}, {"Aisha", "she"}, {"Tomas", "he"}};
    return list;
}

// Things a story counts: what they are called, and for young children the shape and colour
// they are drawn in (none: only told in words); shape "object" draws the object table's picture
// named by `fill`.
struct Thing {
    // The key is what a stored problem holds under "thing", and thingFor finds the entry by it.
    // Renaming one makes stored problems that use it unreadable.
    const char* key;
    const char* one;
    const char* many;
    const char* shape;
    const char* fill;
};

// Such a thing keeps a picture name in fill instead of a colour, so make and readStory ask this
// before they use fill.
bool drawnAsObject(const Thing& t) {
    return QLatin1String(t.shape) == u"object";
}

// The list is static, so pointers and references into it stay valid for the whole run. Keys must
// differ, because thingFor stops at the first match. An entry with a non-empty shape also becomes
// available to the picture stories of told.
const std::vector<Thing>& things() {
    static const std::vector<Thing> list{
        {"star", "star", "stars", "star", "#F5B700"},
        {"heart", "heart", "hearts", "heart", "#FF7AA2"},
        {"ball", "ball", "balls", "circle", "#E4572E"},
        {"block", "block", "blocks", "square", "#2E86DE"},
        {"bead", "bead", "beads", "bead", "#8E6CCF"},
        {"button", "button", "buttons", "dot", "#3BB273"},
        {"cookie", "cookie", "cookies", "object", "cookie"},
        {"marble", "marble", "marbles", "", ""},
        {"sticker", "sticker", "stickers", "", ""},
        {"shell", "shell", "shells", "", ""},
        {"crayon", "crayon", "crayons", "object", "crayon"},
        {"card", "card", "cards", "", ""},
        {"balloon", "balloon", "balloons", "object", "balloon"},
        {"apple", "apple", "apples", "object", "apple"},
        {"strawberry", "strawberry", "strawberries", "object", "strawberry"},
        {"cupcake", "cupcake", "cupcakes", "object", "cupcake"},
        {"flower", "flower", "flowers", "object", "tulip"}};
    return list;
}

// Gives null for an unknown key. readStory turns that into a malformed problem, while the drawing
// code dereferences the result directly and so may pass just keys from the list.
const Thing* thingFor(const QString& key) {
    for (const Thing& t : things()) {
        if (key == QLatin1String(t.key)) {
            return &t;
        }
    }
    return nullptr;
}

// There is no separate key: the singular form is also what a stored problem holds under "item".
struct Goods {
    const char* one;
    const char* many;
};

const std::vector<Goods>& goods() {
    static const std::vector<Goods> list{{"pencil", "pencils"},     {"eraser", "erasers"},
                                         {"notebook", "notebooks"}, {"ruler", "rulers"},
                                         {"bookmark", "bookmarks"}, {"apple", "apples"},
                                         {"marker", "markers"},     {"postcard", "postcards"}};
    return list;
}

// Each kind of goods has one address in the static list, so comparing the returned pointers
// compares the goods themselves.
const Goods* goodsFor(const QString& key) {
    for (const Goods& g : goods()) {
        if (key == QLatin1String(g.one)) {
            return &g;
        }
    }
    return nullptr;
}

// The base form serves after "did" and "wants to", the past form after the name or pronoun. The
// base form is also the key stored under "activity".
struct Activity {
    const char* base;
    const char* past;
};

const std::vector<Activity>& activities() {
    static const std::vector<Activity> list{{"read", "read"},
                                            {"draw", "drew"},
                                            {"practice the piano", "practiced the piano"},
                                            {"play outside", "played outside"},
                                            {"build with blocks", "built with blocks"},
                                            {"work on a puzzle", "worked on a puzzle"}};
    return list;
}

const Activity* activityFor(const QString& base) {
    for (const Activity& a : activities()) {
        if (base == QLatin1String(a.base)) {
            return &a;
        }
    }
    return nullptr;
}

// fraction draws from this list and readStory accepts just these words, so removing a colour
// invalidates stored problems that use it.
const QStringList& colours() {
    static const QStringList list{QStringLiteral("red"), QStringLiteral("blue"),
                                  QStringLiteral("green"), QStringLiteral("yellow")};
    return list;
}

// The order is the order of the day: the part of a "time" problem at index i is told with the
// words at index i. The length sets the most parts a problem may have, which readStory holds at
// three.
const QStringList& dayParts() {
    static const QStringList list{QStringLiteral("in the morning"),
                                  QStringLiteral("in the afternoon"),
                                  QStringLiteral("in the evening")};
    return list;
}

// Only the first letter changes, so "two thirds" gives "Two thirds".
QString capital(const QString& text) {
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// Only 1 takes the singular: 1 gives "1 star", while 0 and 5 give "0 stars" and "5 stars".
QString counted(long long n, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

// "one half", "two thirds", "three fourths".
QString fractionWords(long long num, long long den) {
    // The tables are indexed by the numbers themselves, so num must be 0 to 4 and den 2 to 5.
    // readStory checks its fields before calling, since nothing here guards the index.
    static const QStringList numbers{QStringLiteral("zero"), QStringLiteral("one"),
                                     QStringLiteral("two"), QStringLiteral("three"),
                                     QStringLiteral("four")};
    // Places 0 and 1 are empty so that the denominator can be the index without an offset. The
    // numerator chooses the table: 1 over 4 reads "one fourth", 3 over 4 "three fourths".
    static const QStringList one{QString(),
                                 QString(),
                                 QStringLiteral("half"),
                                 QStringLiteral("third"),
                                 QStringLiteral("fourth"),
                                 QStringLiteral("fifth")};
    static const QStringList many{QString(),
                                  QString(),
                                  QStringLiteral("halves"),
                                  QStringLiteral("thirds"),
                                  QStringLiteral("fourths"),
                                  QStringLiteral("fifths")};
    return QStringLiteral("%1 %2").arg(numbers[qsizetype(num)],
                                       num == 1 ? one[qsizetype(den)] : many[qsizetype(den)]);
}

QString among(long long groups) {
    return groups == 2 ? QStringLiteral("between") : QStringLiteral("among");
}

// Strict readers of a problem's fields: any wrong field makes the whole problem unreadable.
class Fields {
  public:
    // Holds a reference to the problem, so the Json must outlive the reader. Reading goes on after
    // a failure with 0 or an empty text in place of the bad field. The caller therefore has to ask
    // ok() before it divides by a field or uses it as an index, and once more before it returns a
    // story.
    explicit Fields(const Json& problem) : m_problem(problem) {}
    bool ok() const { return m_ok; }

    // A whole number from lo to hi; an absent optional one is 0.
    long long number(const char* key, long long lo, long long hi, bool optional = false) {
        const Json* v = json::find(m_problem, key);
        // Only an absent key counts as left out. A stored 0 is still held to the range, so with lo
        // at 1 it makes the problem malformed; the drawing code leaves the key out instead of
        // writing 0.
        if (!v && optional) {
            return 0;
        }
        // Needs an integer in the Json itself: 12 passes, while 12.0 or "12" fails. Both bounds
        // are allowed values.
        if (!v || !v->is_number_integer() || v->get<long long>() < lo || v->get<long long>() > hi) {
            m_ok = false;
            return 0;
        }
        return v->get<long long>();
    }
    QString text(const char* key) {
        const Json* v = json::find(m_problem, key);
        if (!v || !v->is_string()) {
            m_ok = false;
            return QString();
        }
        return json::toQString(*v);
    }
    // A value that is not allowed is still returned, so the caller may run on down some branch
    // with it; the failure is remembered and shows in ok().
    QString oneOf(const char* key, const QStringList& allowed) {
        const QString value = text(key);
        if (!allowed.contains(value)) {
            m_ok = false;
        }
        return value;
    }
    // Absent means false, but a value of another type, such as 1 or "true", is a failure.
    bool flag(const char* key) {
        const Json* v = json::find(m_problem, key);
        if (!v) {
            return false;
        }
        if (!v->is_boolean()) {
            m_ok = false;
            return false;
        }
        return v->get<bool>();
    }
    void fail() { m_ok = false; }

  private:
    const Json& m_problem;
    bool m_ok = true;
};

// The largest count a stored story may name. Sums of a few such numbers stay far inside long long,
// so the arithmetic below needs no overflow checks.
constexpr long long kMost = 100000;

}  // namespace

// Tells the story held in a problem and works out its answer, or gives nothing when a field is
// missing, of the wrong type, out of range or at odds with another. Branches return at once where
// going on would divide by zero, index past a table or leave a remainder; other failures are
// gathered in f and settled at the end. The wording is part of the contract with check: after a
// change here, an item whose stem has the old wording is rejected.
std::optional<Story> readStory(const Json& problem) {
    if (!problem.is_object()) {
        return std::nullopt;
    }
    Fields f(problem);
    const QString kind = f.oneOf(
        "kind", {QStringLiteral("all_but"), QStringLiteral("fraction"), QStringLiteral("money"),
                 QStringLiteral("time"), QStringLiteral("sharing"), QStringLiteral("add"),
                 QStringLiteral("take"), QStringLiteral("add_take")});
    // The name is held to a pattern and not to the list of people, so a stored problem stays
    // readable when its name is dropped from that list.
    const QString name = f.text("name");
    static const QRegularExpression aName(QStringLiteral("^[A-Z][a-z]{1,15}$"));
    if (!aName.match(name).hasMatch()) {
        f.fail();
    }
    const QString pronoun = f.oneOf("pronoun", {QStringLiteral("she"), QStringLiteral("he")});
    const QString Pronoun = capital(pronoun);
    Story story;
    const Thing* thing = nullptr;
    // The branches that count things call this first. After an unknown key thing stays null, and
    // the two helpers below then give empty text, so the branch can finish before the failure is
    // reported.
    const auto readThing = [&] {
        thing = thingFor(f.text("thing"));
        if (!thing) {
            f.fail();
        }
    };
    const auto many = [&] { return thing ? QString::fromLatin1(thing->many) : QString(); };
    const auto some = [&](long long n) {
        return thing ? counted(n, QString::fromLatin1(thing->one), QString::fromLatin1(thing->many))
                     : QString();
    };
    if (kind == u"all_but") {
        readThing();
        const long long total = f.number("total", 2, kMost);
        // Keeping at least one and fewer than the total means that some are always given away: of
        // 9, from 1 to 8 may be kept.
        const long long kept = f.number("kept", 1, std::max(1LL, total - 1));
        const long long more = f.number("more", 1, kMost, true);
        const QString ask = f.oneOf("ask", {QStringLiteral("left"), QStringLiteral("gone")});
        // The gift is asked about only in a story that ends with it, so a later find makes the
        // problem malformed.
        if (ask == u"gone" && more > 0) {
            f.fail();
        }
        // The texts go in by one call, which fills %1 to %3 together; the number then takes the
        // lowest place left, %4.
        story.text = QStringLiteral("%1 had %2. %3 gave away all but %4 of them.")
                         .arg(name, some(total), Pronoun)
                         .arg(kept);
        if (more > 0) {
            story.text += QStringLiteral(" Then %1 found %2 more.").arg(pronoun).arg(more);
        }
        story.text += ask == u"left"
                          ? QStringLiteral(" How many %1 does %2 have now?").arg(many(), name)
                          : QStringLiteral(" How many %1 did %2 give away?").arg(many(), name);
        // With 9 at first, 4 kept and 2 found later, "left" gives 4 + 2 = 6. Without the find,
        // "gone" gives 9 - 4 = 5.
        story.answer = ask == u"left" ? kept + more : total - kept;
    } else if (kind == u"fraction") {
        readThing();
        const long long total = f.number("total", 2, kMost);
        const long long den = f.number("den", 2, 5);
        const long long num = f.number("num", 1, std::max(1LL, den - 1));
        const QString colour = f.oneOf("colour", colours());
        const QString ask = f.oneOf("ask", {QStringLiteral("part"), QStringLiteral("rest")});
        const long long share = f.number("share", 2, 20, true);
        // This must come before the division and fractionWords: a failed den is 0, and a failed
        // num would reach the word table. The total must split into whole groups, and sharing
        // makes sense only for the rest.
        if (!f.ok() || total % den != 0 || (share > 0 && ask != u"rest")) {
            return std::nullopt;
        }
        // Dividing first is exact after the check above: two thirds of 12 is 12 / 3 * 2 = 8.
        const long long part = total / den * num;
        story.text = QStringLiteral("%1 has a box of %2. %3 of them are %4.")
                         .arg(name, some(total), capital(fractionWords(num, den)), colour);
        if (ask == u"part") {
            story.text += QStringLiteral(" How many %1 are %2?").arg(many(), colour);
            story.answer = part;
        } else if (share == 0) {
            story.text += QStringLiteral(" How many %1 are not %2?").arg(many(), colour);
            story.answer = total - part;
        } else {
            // Each friend must get a whole number. With 9 left over, 3 friends get 3 each, while 2
            // friends make the problem malformed.
            if ((total - part) % share != 0) {
                return std::nullopt;
            }
            story.text += QStringLiteral(
                              " %1 shares the %2 that are not %3 equally %4 %5 friends. How "
                              "many %2 does each friend get?")
                              .arg(Pronoun, many(), colour, among(share))
                              .arg(share);
            story.answer = (total - part) / share;
        }
    } else if (kind == u"money") {
        const QString unit = f.oneOf("unit", {QStringLiteral("cents"), QStringLiteral("dollars")});
        const QString unitOne =
            unit == u"cents" ? QStringLiteral("cent") : QStringLiteral("dollar");
        const Json* list = json::find(problem, "items");
        if (!list || !list->is_array() || list->empty() || list->size() > 2) {
            return std::nullopt;
        }
        QStringList prices;
        QStringList bought;
        long long cost = 0;
        const Goods* first = nullptr;
        for (const Json& entry : *list) {
            if (!entry.is_object()) {
                return std::nullopt;
            }
            // Each purchase has a reader of its own, because its failures must be known before its
            // price is added to the cost.
            Fields e(entry);
            const Goods* g = goodsFor(e.text("item"));
            const long long price = e.number("price", 1, 10000);
            const long long count = e.number("count", 1, 50);
            // A list has at most two entries, so comparing with the one before is enough to refuse
            // the same goods bought twice.
            if (!e.ok() || !g || g == first) {
                return std::nullopt;
            }
            first = g;
            const QString item = QString::fromLatin1(g->one);
            // The article goes by the first letter alone, as in "An eraser" and "A ruler". New
            // goods need a name for which spelling and sound agree.
            const bool vowel = QStringLiteral("aeiou").contains(item.front());
            prices.append(QStringLiteral("%1 %2 costs %3.")
                              .arg(vowel ? QStringLiteral("An") : QStringLiteral("A"), item,
                                   counted(price, unitOne, unit)));
            bought.append(counted(count, item, QString::fromLatin1(g->many)));
            cost += price * count;
        }
        const long long paid = f.number("paid", 1, 1000, true);
        story.text = QStringLiteral("%1 %2 buys %3.")
                         .arg(prices.join(u' '), name, bought.join(QStringLiteral(" and ")));
        if (paid > 0) {
            story.text +=
                QStringLiteral(" %1 pays with %2. How many %3 of change does %4 get?")
                    .arg(Pronoun,
                         counted(paid, QStringLiteral("dollar"), QStringLiteral("dollars")), unit,
                         pronoun);
            // The payment is in whole dollars even when prices are in cents: 1 dollar for goods of
            // 75 cents gives 100 - 75 = 25. A payment below the cost gives a negative answer,
            // which the end of the function refuses.
            story.answer = paid * (unit == u"cents" ? 100 : 1) - cost;
        } else {
            story.text += QStringLiteral(" How many %1 does %2 spend?").arg(unit, name);
            story.answer = cost;
        }
    } else if (kind == u"time") {
        const Activity* activity = activityFor(f.text("activity"));
        const Json* list = json::find(problem, "parts");
        // More than three parts would run past the end of dayParts.
        if (!activity || !list || !list->is_array() || list->empty() || list->size() > 3) {
            return std::nullopt;
        }
        QStringList spent;
        long long done = 0;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& m = (*list)[i];
            if (!m.is_number_integer() || m.get<long long>() < 1 || m.get<long long>() > 600) {
                return std::nullopt;
            }
            spent.append(QStringLiteral("%1 minutes %2")
                             .arg(m.get<long long>())
                             .arg(dayParts()[qsizetype(i)]));
            done += m.get<long long>();
        }
        // Commas come between the earlier parts and "and" before the last, so three parts read "a,
        // b and c" and two read "a and b". A single part stands alone.
        const QString parts = spent.size() == 1
                                  ? spent[0]
                                  : spent.mid(0, spent.size() - 1).join(QStringLiteral(", ")) +
                                        QStringLiteral(" and ") + spent.back();
        const long long goal = f.number("goal", 1, 1000, true);
        const bool hours = f.flag("hours");
        const QString base = QString::fromLatin1(activity->base);
        const QString past = QString::fromLatin1(activity->past);
        // Without a goal the question is the sum, so it needs at least two parts, and a request to
        // tell the goal in hours has nothing to apply to.
        if (goal == 0) {
            if (hours || spent.size() < 2) {
                return std::nullopt;
            }
            story.text = QStringLiteral("%1 %2 for %3. How many minutes did %1 %4 in all?")
                             .arg(name, past, parts, base);
            story.answer = done;
        } else {
            // Only whole hours can be told: 120 reads "2 hours", while 90 marked as hours is
            // malformed. The stored goal is in minutes either way.
            if (hours && goal % 60 != 0) {
                return std::nullopt;
            }
            const QString wanted =
                hours ? counted(goal / 60, QStringLiteral("hour"), QStringLiteral("hours"))
                      : QStringLiteral("%1 minutes").arg(goal);
            story.text = QStringLiteral(
                             "%1 wants to %2 for %3 today. %4 %5 for %6. How many more minutes "
                             "does %7 need to %2?")
                             .arg(name, base, wanted, Pronoun, past, parts, pronoun);
            story.answer = goal - done;
        }
    } else if (kind == u"sharing") {
        readThing();
        const long long total = f.number("total", 2, kMost);
        const long long kept = f.number("kept", 1, kMost, true);
        const long long groups = f.number("groups", 2, 20);
        // A failed groups is 0, so ok() is asked before the remainder is taken. At least one thing
        // must be left to share, and the shares must come out even: 19 with 4 kept among 3 is 15 /
        // 3 = 5.
        if (!f.ok() || kept >= total || (total - kept) % groups != 0) {
            return std::nullopt;
        }
        story.text = QStringLiteral("%1 has %2.").arg(name, some(total));
        story.text += kept > 0 ? QStringLiteral(
                                     " %1 keeps %2 and shares the rest equally %3 %4 "
                                     "friends.")
                                     .arg(Pronoun)
                                     .arg(kept)
                                     .arg(among(groups))
                                     .arg(groups)
                               : QStringLiteral(" %1 shares them equally %2 %3 friends.")
                                     .arg(Pronoun, among(groups))
                                     .arg(groups);
        story.text += QStringLiteral(" How many %1 does each friend get?").arg(many());
        story.answer = (total - kept) / groups;
    } else {
        // Serves "add", "take" and "add_take". An unknown kind also lands here, but f has already
        // failed by then, so its story is dropped below. The amount a kind does not use is never
        // read and counts as 0.
        readThing();
        const long long start = f.number("start", 1, kMost);
        const long long more = kind == u"take" ? 0 : f.number("more", 1, kMost);
        const long long less = kind == u"add" ? 0 : f.number("less", 1, kMost);
        story.text = QStringLiteral("%1 has %2.").arg(name, some(start));
        if (kind == u"add") {
            story.text += QStringLiteral(" %1 gets %2 more.").arg(Pronoun).arg(more);
        } else if (kind == u"take") {
            story.text += QStringLiteral(" %1 gives %2 to a friend.").arg(Pronoun).arg(less);
        } else {
            story.text += QStringLiteral(" %1 gets %2 more, then gives %3 to a friend.")
                              .arg(Pronoun)
                              .arg(more)
                              .arg(less);
        }
        story.text += QStringLiteral(" How many %1 does %2 have now?").arg(many(), name);
        story.answer = start + more - less;
    }
    // Settles the failures gathered on the way. An answer of 0 is still a readable story here;
    // make is stricter and asks for at least 1.
    if (!f.ok() || story.answer < 0) {
        return std::nullopt;
    }
    // Empty both for a story without a thing, such as money or time, and for a thing told only in
    // words. check relies on this to refuse pictures for such stories.
    story.shape = thing ? QString::fromLatin1(thing->shape) : QString();
    if (thing && drawnAsObject(*thing)) {
        story.object = QString::fromLatin1(thing->fill);
    }
    return story;
}

namespace {

// One drawn problem: the data, its answer as the generator worked it out, wrong answers to
// offer and the working for the explanation.
struct Made {
    // Holds the keys readStory expects. Left null when a draw is given up, and readStory refuses
    // that because it is not an object.
    Json problem;
    // Worked out from the drawn numbers apart from readStory, which gets its answer again from the
    // stored fields.
    long long answer = 0;
    QString working;
    // Each reason continues a sentence that begins with its number, as in "7 is one too many",
    // because make puts one of them into the explanation in that form.
    std::vector<Distractor> wrong;
};

// The three fields common to all kinds of story; the caller adds the rest.
Json base(const char* kind, const Person& person) {
    return Json{{"kind", kind}, {"name", person.name}, {"pronoun", person.pronoun}};
}

// A multiple of `step` from lo to hi.
int stepped(Rng& rng, int lo, int hi, int step) {
    // Both ends should be multiples of step, since the divisions round down: 10 to 30 by 5 is 5
    // times a draw from 2 to 6, but a lower end of 12 would also let 10 through.
    return step * rng.between(lo / step, hi / step);
}

// Needs more to be 0 when gone is set, as readStory refuses the two together. The thing comes from
// the whole list, drawable or not, so this serves the written stories alone.
Made allBut(const Person& who, Rng& rng, int total, int kept, int more, bool gone) {
    const Thing& thing = things()[std::size_t(rng.between(0, int(things().size()) - 1))];
    const QString name = QString::fromLatin1(who.name);
    Made m;
    m.problem = base("all_but", who);
    m.problem["thing"] = thing.key;
    m.problem["total"] = total;
    m.problem["kept"] = kept;
    if (more > 0) {
        m.problem["more"] = more;
    }
    m.problem["ask"] = gone ? "gone" : "left";
    if (gone) {
        m.answer = total - kept;
        m.working = QStringLiteral("All but %1 means %2 kept %1. %3 take away %1 is %4.")
                        .arg(kept)
                        .arg(name)
                        .arg(total)
                        .arg(m.answer);
        m.wrong = {{kept, QStringLiteral("is how many %1 kept").arg(name)},
                   {total, QStringLiteral("is how many there were at the start")},
                   {m.answer + 1, QStringLiteral("is one too many")},
                   {m.answer - 1, QStringLiteral("is one too few")}};
    } else {
        m.answer = kept + more;
        m.working = QStringLiteral("All but %1 means %2 gave away every one except %1.")
                        .arg(kept)
                        .arg(name);
        m.working +=
            more > 0 ? QStringLiteral(" Then %1 plus %2 is %3.").arg(kept).arg(more).arg(m.answer)
                     : QStringLiteral(" So %1 still has %2.").arg(name).arg(kept);
        // With 9 at first, 4 kept and 2 found, the answer is 6 and the wrong ones are 5 (given
        // away), 4 (the find forgotten), 11 (added to the first number) and 7.
        m.wrong = {{total - kept, QStringLiteral("is how many were given away")},
                   {more > 0 ? kept : total,
                    more > 0 ? QStringLiteral("forgets the ones found later")
                             : QStringLiteral("is how many there were at the start")},
                   {total + more, QStringLiteral("adds to the first number")},
                   {m.answer + 1, QStringLiteral("is one too many")}};
    }
    return m;
}

// The total is built as den groups of groupsOf, so the fraction always comes out whole. A share of
// 0 means no sharing, and a share above 0 needs rest to be set. For two fifths with groups of 3
// the total is 15, the part 6 and the rest 9; shared by 3 that is 3 each.
Made fraction(const Person& who, Rng& rng, int num, int den, int groupsOf, bool rest, int share) {
    // Things that come in colours and are kept in a box.
    static const std::vector<QString> boxed{QStringLiteral("marble"),  QStringLiteral("crayon"),
                                            QStringLiteral("balloon"), QStringLiteral("bead"),
                                            QStringLiteral("button"),  QStringLiteral("block"),
                                            QStringLiteral("ball"),    QStringLiteral("card")};
    // Every word in boxed must be a key in things(), because the result of the lookup is used
    // without a null check.
    const Thing& thing = *thingFor(rng.pick(boxed));
    const QString colour = rng.pick(std::vector<QString>(colours().begin(), colours().end()));
    const int total = den * groupsOf;
    const int unit = groupsOf;
    const int part = unit * num;
    Made m;
    m.problem = base("fraction", who);
    m.problem["thing"] = thing.key;
    m.problem["total"] = total;
    m.problem["num"] = num;
    m.problem["den"] = den;
    m.problem["colour"] = json::toStd(colour);
    m.problem["ask"] = rest ? "rest" : "part";
    if (share > 0) {
        m.problem["share"] = share;
    }
    const QString words = fractionWords(num, den);
    m.working = num == 1 ? QStringLiteral(
                               "Split %1 into %2 equal groups: each group has %3, so %4 "
                               "of %1 is %3.")
                               .arg(total)
                               .arg(den)
                               .arg(part)
                               .arg(words)
                         : QStringLiteral(
                               "Split %1 into %2 equal groups of %3. %4 is %5 groups, "
                               "which is %6.")
                               .arg(total)
                               .arg(den)
                               .arg(unit)
                               .arg(capital(words))
                               .arg(num)
                               .arg(part);
    if (!rest) {
        m.answer = part;
        m.wrong = {{total - part, QStringLiteral("counts the ones that are not %1").arg(colour)},
                   {den, QStringLiteral("is only the number of groups")},
                   {total, QStringLiteral("is all of them")},
                   {part + 1, QStringLiteral("is one too many")}};
        // With a numerator of 1 a single group is the answer itself, so this wrong choice is
        // offered only for larger ones. It goes to the front, ahead of the others.
        if (num > 1) {
            m.wrong.insert(m.wrong.begin(), {unit, QStringLiteral("is only one group")});
        }
        return m;
    }
    const int others = total - part;
    m.working += QStringLiteral(" The rest is %1 take away %2, which is %3.")
                     .arg(total)
                     .arg(part)
                     .arg(others);
    if (share == 0) {
        m.answer = others;
        m.wrong = {{part, QStringLiteral("is the %1 ones").arg(colour)},
                   {total - unit, QStringLiteral("takes away only one group")},
                   {total, QStringLiteral("is all of them")},
                   {others + 1, QStringLiteral("is one too many")},
                   {others - 1, QStringLiteral("is one too few")}};
        return m;
    }
    // An uneven share is rounded down here without complaint; readStory then refuses the problem,
    // so the rounded answer is not used. A rest of 9 shared by 2 gives 4 here and no story there.
    m.answer = others / share;
    m.working += QStringLiteral(" %1 shared equally %2 %3 friends is %4 each.")
                     .arg(others)
                     .arg(among(share))
                     .arg(share)
                     .arg(m.answer);
    // The second wrong answer shares the coloured part instead of the rest. When that does not
    // divide evenly, the unshared part is offered with a reason to match.
    m.wrong = {{others, QStringLiteral("is how many there are before sharing")},
               {part % share == 0 ? part / share : part,
                part % share == 0 ? QStringLiteral("shares the %1 ones").arg(colour)
                                  : QStringLiteral("is the %1 ones").arg(colour)},
               {m.answer + 1, QStringLiteral("is one too many")},
               {m.answer - 1, QStringLiteral("is one too few")}};
    return m;
}

// Points into the static goods() list, so it owns nothing and may be copied freely.
struct Purchase {
    const Goods* goods;
    int price;
    int count;
};

// Takes one or two purchases of different goods. A payment of 0 asks for the amount spent, any
// other for the change. Three pencils at 25 cents paid with 1 dollar cost 75 and give 25 in
// change; the wrong answers are then 75 spent, 75 for paying for only one pencil, and 35.
Made money(const Person& who, bool cents, const std::vector<Purchase>& bought, int paid) {
    const QString name = QString::fromLatin1(who.name);
    const QString unit = cents ? QStringLiteral("cents") : QStringLiteral("dollars");
    Made m;
    m.problem = base("money", who);
    m.problem["unit"] = json::toStd(unit);
    Json list = Json::array();
    long long cost = 0;
    QStringList costs;
    for (const Purchase& p : bought) {
        list.push_back(Json{{"item", p.goods->one}, {"price", p.price}, {"count", p.count}});
        cost += p.price * p.count;
        costs.append(p.count == 1 ? QStringLiteral("1 %1 costs %2 %3")
                                        .arg(QString::fromLatin1(p.goods->one))
                                        .arg(p.price)
                                        .arg(unit)
                                  : QStringLiteral("%1 %2 cost %1 times %3, which is %4 %5")
                                        .arg(p.count)
                                        .arg(QString::fromLatin1(p.goods->many))
                                        .arg(p.price)
                                        .arg(p.price * p.count)
                                        .arg(unit));
    }
    m.problem["items"] = std::move(list);
    m.working = costs.join(QStringLiteral(", and ")) + u'.';
    if (bought.size() > 1) {
        m.working += QStringLiteral(" Together that is %1 %2.").arg(cost).arg(unit);
    }
    // The wrong answers are built on the first purchase, also when there are two.
    const Purchase& one = bought.front();
    if (paid == 0) {
        m.answer = cost;
        m.wrong = {{one.price + one.count, QStringLiteral("adds instead of multiplying")},
                   {cost + one.price, QStringLiteral("pays for one too many")},
                   {one.price, QStringLiteral("is the price of just one")},
                   {cost - one.price, QStringLiteral("pays for one too few")}};
        return m;
    }
    m.problem["paid"] = paid;
    // Brings the payment into the unit of the prices before the cost is taken away.
    const long long money = cents ? paid * 100LL : paid;
    m.answer = money - cost;
    m.working +=
        cents
            ? QStringLiteral(" %1 is %2 cents, and %2 take away %3 is %4.")
                  .arg(capital(counted(paid, QStringLiteral("dollar"), QStringLiteral("dollars"))))
                  .arg(money)
                  .arg(cost)
                  .arg(m.answer)
            : QStringLiteral(" %1 take away %2 is %3.").arg(money).arg(cost).arg(m.answer);
    m.wrong = {{cost, QStringLiteral("is what %1 spends").arg(name)}};
    // Leaves out the second purchase: the change if only the first had been paid for.
    if (bought.size() > 1) {
        m.wrong.push_back(
            {money - one.price * one.count,
             QStringLiteral("forgets the %1")
                 .arg(QString::fromLatin1(bought[1].count == 1 ? bought[1].goods->one
                                                               : bought[1].goods->many))});
    }
    m.wrong.push_back(
        {money - one.price, QStringLiteral("pays for only one %1").arg(one.goods->one)});
    m.wrong.push_back({m.answer + (cents ? 10 : 1), cents ? QStringLiteral("is ten cents too many")
                                                          : QStringLiteral("is one too many")});
    return m;
}

// A goal of 0 asks for the sum of the parts, any other for the minutes still needed. With 25 and
// 15 towards one hour, 40 are done and the answer is 20; the wrong ones are 40 (already spent), 60
// (an hour taken as 100), 35 (the last part forgotten) and 100 (added).
Made minutes(const Person& who, Rng& rng, const std::vector<int>& parts, int goal, bool hours) {
    const Activity& activity = rng.pick(activities());
    const QString name = QString::fromLatin1(who.name);
    Made m;
    m.problem = base("time", who);
    m.problem["activity"] = activity.base;
    m.problem["parts"] = parts;
    int done = 0;
    QStringList terms;
    for (int p : parts) {
        done += p;
        terms.append(QString::number(p));
    }
    const QString adding = terms.join(QStringLiteral(" plus "));
    if (goal == 0) {
        m.answer = done;
        m.working = QStringLiteral("Add the minutes: %1 is %2.").arg(adding).arg(done);
        // Reads the first two parts, so a question without a goal must be given at least two,
        // which readStory demands as well.
        m.wrong = {{std::abs(parts[0] - parts[1]), QStringLiteral("takes away instead of adding")},
                   {done + 10, QStringLiteral("is ten minutes too many")},
                   {done - 5, QStringLiteral("is five minutes too few")}};
        return m;
    }
    m.problem["goal"] = goal;
    if (hours) {
        m.problem["hours"] = true;
    }
    m.answer = goal - done;
    m.working =
        hours
            ? QStringLiteral("%1 is %2 minutes. ")
                  .arg(capital(counted(goal / 60, QStringLiteral("hour"), QStringLiteral("hours"))))
                  .arg(goal)
            : QString();
    m.working +=
        QStringLiteral("%1 has already spent %2, which is %3 minutes. %4 take away %3 is %5.")
            .arg(name, adding)
            .arg(done)
            .arg(goal)
            .arg(m.answer);
    m.wrong = {{done, QStringLiteral("is the time already spent")}};
    if (hours) {
        m.wrong.push_back(
            {goal / 60 * 100 - done, QStringLiteral("counts an hour as 100 minutes")});
    }
    // Adding the last part back gives the result of overlooking it, and the index of that part
    // names its time of day.
    m.wrong.push_back(
        {goal - done + parts.back(),
         QStringLiteral("forgets the minutes %1").arg(dayParts()[qsizetype(parts.size() - 1)])});
    m.wrong.push_back({goal + done, QStringLiteral("adds instead of taking away")});
    return m;
}

// Works backwards from the share, so the division is always even: 3 friends with 5 each and 4 kept
// give a total of 19, of which 15 are shared.
Made sharing(const Person& who, const Thing& thing, int groups, int each, int kept) {
    const QString name = QString::fromLatin1(who.name);
    const int shared = groups * each;
    const int total = shared + kept;
    Made m;
    m.problem = base("sharing", who);
    m.problem["thing"] = thing.key;
    m.problem["total"] = total;
    if (kept > 0) {
        m.problem["kept"] = kept;
    }
    m.problem["groups"] = groups;
    m.answer = each;
    m.working = kept > 0 ? QStringLiteral("After keeping %1, %2 has %3 take away %1, which is %4. ")
                               .arg(kept)
                               .arg(name)
                               .arg(total)
                               .arg(shared)
                         : QString();
    m.working +=
        QStringLiteral("%1 shared equally %2 %3 friends is %4 each, because %3 times %4 is %1.")
            .arg(shared)
            .arg(among(groups))
            .arg(groups)
            .arg(each);
    m.wrong = {};
    if (kept > 0) {
        m.wrong.push_back({shared, QStringLiteral("is how many are shared in all")});
        // Sharing the whole total is a usable mistake only when it divides evenly: with 3 kept, 18
        // among 3 friends gives 6, but with 4 kept, 19 among 3 gives no whole number.
        if (total % groups == 0) {
            m.wrong.push_back(
                {total / groups, QStringLiteral("forgets the ones %1 keeps").arg(name)});
        }
    }
    m.wrong.push_back({groups, QStringLiteral("is the number of friends")});
    m.wrong.push_back({each + 1, QStringLiteral("is one too many")});
    m.wrong.push_back({each - 1, QStringLiteral("is one too few")});
    m.wrong.push_back({shared - groups, QStringLiteral("takes away instead of sharing")});
    return m;
}

Purchase purchase(Rng& rng, int priceLo, int priceHi, int step, int countLo, int countHi) {
    // The steps and bounds apply to the price of one piece, in the unit the caller later passes to
    // money.
    return {&rng.pick(goods()), stepped(rng, priceLo, priceHi, step),
            rng.between(countLo, countHi)};
}

// One story for a reader: the kind is drawn evenly from four, and the difficulty decides what each
// kind means and how large its numbers are. Some draws cannot be told or have no positive answer;
// they are not filtered here but refused by readStory or make.
Made written(int difficulty, Rng& rng) {
    const Person& who = rng.pick(people());
    // Used by sharing alone; allBut and fraction draw their own thing, and the other kinds have
    // none.
    const Thing& thing = rng.pick(things());
    const int kind = rng.between(0, 3);
    switch (difficulty) {
        case 1:
            switch (kind) {
                case 0:
                    return sharing(who, thing, rng.between(2, 5), rng.between(2, 6), 0);
                case 1: {
                    // The range for the number kept leaves at least two kept and two given away,
                    // for the smallest total too: of 6, from 2 to 4 are kept.
                    const int total = rng.between(6, 20);
                    return allBut(who, rng, total, rng.between(2, total - 2), 0, false);
                }
                case 2:
                    return minutes(who, rng, {stepped(rng, 10, 30, 5), stepped(rng, 10, 30, 5)}, 0,
                                   false);
                default:
                    return money(who, true, {purchase(rng, 5, 25, 5, 2, 4)}, 0);
            }
        case 2:
            switch (kind) {
                case 0:
                    return fraction(who, rng, 1, rng.between(2, 4), rng.between(2, 10), false, 0);
                case 1: {
                    const int total = rng.between(8, 30);
                    return allBut(who, rng, total, rng.between(2, total - 2), 0, true);
                }
                case 2:
                    return money(who, false, {purchase(rng, 2, 9, 1, 2, 6)}, 0);
                default:
                    return sharing(who, thing, rng.between(2, 6), rng.between(3, 9), 0);
            }
        case 3:
            switch (kind) {
                case 0:
                    return fraction(who, rng, 1, rng.between(2, 5), rng.between(2, 8), true, 0);
                case 1:
                    return sharing(who, thing, rng.between(2, 5), rng.between(2, 8),
                                   rng.between(1, 6));
                case 2:
                    // The two parts come to at most 50 minutes and the goal is at least 55, so
                    // something always remains to be done.
                    return minutes(who, rng, {stepped(rng, 10, 25, 5), stepped(rng, 10, 25, 5)},
                                   stepped(rng, 55, 90, 5), false);
                default: {
                    const Purchase p = purchase(rng, 2, 9, 1, 2, 4);
                    // Pays with the smallest of 10, 20 and 50 dollars that is more than the cost,
                    // so there is always change: a cost of 10 is paid with 20. The largest cost
                    // here is 36.
                    const int cost = p.price * p.count;
                    return money(who, false, {p}, cost < 10 ? 10 : cost < 20 ? 20 : 50);
                }
            }
        case 4:
            switch (kind) {
                case 0: {
                    const Purchase p = purchase(rng, 15, 95, 5, 2, 4);
                    // Rounding down to whole dollars and adding one or two always pays more than
                    // the cost: 270 cents is paid with 3 or 4 dollars, for 30 or 130 cents of
                    // change.
                    return money(who, true, {p}, (p.price * p.count) / 100 + rng.between(1, 2));
                }
                case 1: {
                    static const std::vector<std::pair<int, int>> parts{
                        {2, 3}, {3, 4}, {2, 5}, {3, 5}};
                    const auto& [num, den] = rng.pick(parts);
                    return fraction(who, rng, num, den, rng.between(2, 8), true, 0);
                }
                case 2:
                    // The parts can reach 90 minutes while the goal may be one hour. The answer is
                    // then zero or below and the draw is refused later.
                    return minutes(who, rng, {stepped(rng, 10, 45, 5), stepped(rng, 10, 45, 5)},
                                   60 * rng.between(1, 2), true);
                default: {
                    // The upper end for the number kept is 9, or 8 when the total is just 10.
                    const int total = rng.between(10, 30);
                    return allBut(who, rng, total, rng.between(2, std::min(9, total - 2)),
                                  rng.between(2, 9), false);
                }
            }
        default:
            switch (kind) {
                case 0: {
                    const int den = rng.between(3, 5);
                    // The rest often does not split evenly among the friends; such a draw ends in
                    // readStory.
                    return fraction(who, rng, rng.between(1, den - 1), den, rng.between(2, 10),
                                    true, rng.between(2, 4));
                }
                case 1: {
                    const Purchase first = purchase(rng, 15, 60, 5, 2, 3);
                    const Purchase second = purchase(rng, 20, 90, 5, 1, 1);
                    // readStory does not allow the same goods twice, and the explanation would
                    // name one thing with two prices.
                    if (second.goods == first.goods) {
                        return {};  // no problem: drawn again
                    }
                    const int cost = first.price * first.count + second.price * second.count;
                    return money(who, true, {first, second}, cost / 100 + rng.between(1, 2));
                }
                case 2:
                    // The three parts come to between 45 and 150 minutes against a goal of 120 or
                    // 180, so a draw that passes the goal is possible and is refused later.
                    return minutes(
                        who, rng,
                        {stepped(rng, 15, 50, 5), stepped(rng, 15, 50, 5), stepped(rng, 15, 50, 5)},
                        60 * rng.between(2, 3), true);
                default:
                    return sharing(who, thing, rng.between(3, 8), rng.between(4, 12),
                                   rng.between(2, 9));
            }
    }
}

// A story for young children, told aloud, about things they can count in the pictures.
Made told(int difficulty, Rng& rng) {
    const Person& who = rng.pick(people());
    // Only things with a shape can stand in the pictures. The pointers lead into the static list
    // and outlive this vector.
    std::vector<const Thing*> drawn;
    for (const Thing& t : things()) {
        if (*t.shape) {
            drawn.push_back(&t);
        }
    }
    const Thing& thing = *rng.pick(drawn);
    const QString name = QString::fromLatin1(who.name);
    // Builds add, take and add_take stories from one form, with 0 for the step that does not
    // happen. At least one of more and less must be above 0, and kind has to match the ones that
    // are.
    const auto story = [&](const char* kind, int start, int more, int less) {
        Made m;
        m.problem = base(kind, who);
        m.problem["thing"] = thing.key;
        m.problem["start"] = start;
        // A step of 0 is left out, because readStory takes a stored amount only from 1 upwards.
        if (more > 0) {
            m.problem["more"] = more;
        }
        if (less > 0) {
            m.problem["less"] = less;
        }
        m.answer = start + more - less;
        if (less == 0) {
            m.working =
                QStringLiteral("%1 and %2 more make %3.").arg(start).arg(more).arg(m.answer);
        } else if (more == 0) {
            m.working =
                QStringLiteral("%1 take away %2 leaves %3.").arg(start).arg(less).arg(m.answer);
        } else {
            m.working = QStringLiteral("%1 and %2 more make %3, and giving away %4 leaves %5.")
                            .arg(start)
                            .arg(more)
                            .arg(start + more)
                            .arg(less)
                            .arg(m.answer);
        }
        m.wrong = {{start, QStringLiteral("is how many %1 had at first").arg(name)}};
        // Adding instead of taking away is a clear mistake only when the story has the one step: 7
        // take away 2 tempts with 9.
        if (less > 0 && more == 0) {
            m.wrong.push_back({start + less, QStringLiteral("adds instead of taking away")});
        }
        m.wrong.push_back({m.answer + 1, QStringLiteral("is one too many")});
        m.wrong.push_back({m.answer - 1, QStringLiteral("is one too few")});
        if (more > 0) {
            m.wrong.push_back({more, QStringLiteral("counts only the new ones")});
        }
        return m;
    };
    // Keeps the problem and answer of sharing but replaces the working and the wrong answers, so
    // the explanation speaks of equal groups that can be counted.
    const auto share = [&](int groups, int each) {
        Made m = sharing(who, thing, groups, each, 0);
        m.working = QStringLiteral("%1 groups of %2 make %3, so each friend gets %2.")
                        .arg(groups)
                        .arg(each)
                        .arg(groups * each);
        m.wrong = {{groups * each, QStringLiteral("is all of them")},
                   {each + 1, QStringLiteral("is one too many")},
                   {each - 1, QStringLiteral("is one too few")}};
        return m;
    };
    const int kind = rng.between(0, 2);
    switch (difficulty) {
        case 1:
            return story("add", rng.between(1, 4), rng.between(1, 3), 0);
        case 2:
            return kind == 0 ? story("add", rng.between(2, 6), rng.between(2, 4), 0)
                             : story("take", rng.between(4, 10), 0, rng.between(1, 3));
        case 3:
            // A draw such as 3 and 1 more with 4 given away leaves nothing, and make refuses an
            // answer of 0.
            return kind == 0
                       ? share(2, rng.between(2, 6))
                       : story("add_take", rng.between(3, 8), rng.between(1, 4), rng.between(1, 4));
        case 4:
            return kind == 0 ? share(rng.between(2, 3), rng.between(2, 5))
                             : story("add_take", rng.between(5, 10), rng.between(2, 5),
                                     rng.between(2, 6));
        default:
            // Built here because allBut picks from all things, including those with no picture. A
            // total of 8 or 9 can meet an equal or larger number kept; readStory refuses that.
            if (kind == 0) {
                const int total = rng.between(8, 20);
                const int kept = rng.between(2, 9);
                Made m;
                m.problem = base("all_but", who);
                m.problem["thing"] = thing.key;
                m.problem["total"] = total;
                m.problem["kept"] = kept;
                m.problem["ask"] = "left";
                m.answer = kept;
                m.working = QStringLiteral("All but %1 means %2 kept %1.").arg(kept).arg(name);
                m.wrong = {{total - kept, QStringLiteral("is how many %1 gave away").arg(name)},
                           {kept + 1, QStringLiteral("is one too many")},
                           {kept - 1, QStringLiteral("is one too few")}};
                return m;
            }
            return kind == 1 ? share(rng.between(3, 4), rng.between(2, 5))
                             : story("add_take", rng.between(8, 15), rng.between(2, 6),
                                     rng.between(2, 8));
    }
}

}  // namespace

Json ArithmeticReasoning::make(const Request& request) const {
    // The clamped value also indexes the limit table below, which has exactly five places.
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    // Each call of the lambda is one attempt from fresh draws, and an empty result means that this
    // attempt gave no question.
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const Made m = request.reader ? written(difficulty, rng) : told(difficulty, rng);
        const std::optional<Story> story = readStory(m.problem);
        // Besides unreadable problems this drops those whose answer is 0, which readStory accepts.
        if (!story || m.answer < 1) {
            return std::nullopt;
        }
        if (request.reader) {
            // Works from the answer of the drawing code, while check goes by the one readStory
            // works out, so a slip in either calculation shows as a disagreement.
            const NumberChoices offered = numberChoices(request, m.answer, m.wrong, {}, rng);
            if (!offered.complete) {
                return std::nullopt;
            }
            Json item =
                itemRecord(*this, request, story->text, offered.choices,
                           QStringLiteral("%1 %2 %3, so it does not fit. That is answer %4.")
                               .arg(m.working, QString::number(offered.tempting.first),
                                    offered.tempting.second, letter(request.answerAt)));
            // check cannot prove the item without its problem, so both kinds of item store it.
            item["problem"] = m.problem;
            return item;
        }
        // Young children count to about ten at first, and to twenty at most.
        static const int limit[] = {10, 10, 15, 20, 20};
        // The index runs from 0 for difficulty 1. The largest answers told can draw, 7, 10, 11, 13
        // and 19 for the five levels, all lie within the limits.
        const CountChoices offered =
            countChoices(request, int(m.answer), m.wrong, {}, limit[difficulty - 1], rng);
        if (!offered.complete) {
            return std::nullopt;
        }
        // Each story from told stores a thing, and readStory has already found it in the list, so
        // neither the lookup of the key nor the pointer can fail here.
        const Thing& thing = *thingFor(json::toQString(m.problem.at("thing")));
        // Every picture gets the same largest count, whatever its own count is.
        const int most = *std::max_element(offered.counts.begin(), offered.counts.end());
        Json choices = Json::array();
        Json figures = Json::object();
        for (std::size_t i = 0; i < offered.counts.size(); ++i) {
            // The same name is the image of the choice and the key in figures, which ties each
            // choice to its drawing.
            const QString name = QStringLiteral("fig/%1-%2.svg").arg(request.id, letter(int(i)));
            choices.push_back(
                Json{{"id", json::toStd(letter(int(i)))}, {"image", json::toStd(name)}});
            const bool object = drawnAsObject(thing);
            // For an object thing fill is a picture name and not a colour, so it must not be
            // passed on as one.
            Figure set =
                setFigure(offered.counts[i], most, QString::fromLatin1(thing.shape),
                          object ? QStringLiteral("none") : QString::fromLatin1(thing.fill));
            // Each shape has to carry the picture name as its text, or check would not accept it
            // as the thing in the story.
            if (object) {
                for (Shape& s : set.shapes) {
                    s.text = QString::fromLatin1(thing.fill);
                }
            }
            figures[json::toStd(name)] = set.toJson();
        }
        Json item = itemRecord(*this, request, story->text, choices,
                               QStringLiteral("%1 %2 %3. That is answer %4.")
                                   .arg(m.working, QString::number(offered.tempting.first),
                                        offered.tempting.second, letter(request.answerAt)));
        // This layout is what tells check to count pictures instead of reading number choices.
        item["layout"] = Json{{"type", "listen"}};
        item["figures"] = std::move(figures);
        item["problem"] = m.problem;
        return item;
    });
}

Check ArithmeticReasoning::check(const Json& item) const {
    // An item passes when its stored problem is readable, tells exactly the stem and gives the
    // answer that the choices are then tested against. The explanation is not read here.
    const std::optional<QString> stem = stemTextOf(item);
    const Json* problem = item.is_object() ? json::find(item, "problem") : nullptr;
    if (!stem || !problem) {
        return rejected(QStringLiteral("no stem text or no stored problem"));
    }
    const std::optional<Story> story = readStory(*problem);
    if (!story) {
        return rejected(QStringLiteral("the stored problem is malformed"));
    }
    // The comparison is exact, down to spaces and full stops, so the stored data and the words
    // shown cannot drift apart.
    if (story->text != *stem) {
        return rejected(QStringLiteral("the stem does not tell the stored problem"));
    }
    const long long expected = story->answer;
    const Json* layout = json::find(item, "layout");
    const Json* type = layout && layout->is_object() ? json::find(*layout, "type") : nullptr;
    // An item with no layout, or with another type, is taken to offer numbers in its choices.
    if (!type || *type != "listen") {
        return checkNumberChoices(
            item, [&](long long n) { return n == expected; },
            QStringLiteral("the stored problem tells the stem word for word and works out to %1")
                .arg(expected));
    }
    // Without this a story about money, or about marbles, could pass with unrelated pictures,
    // since there is no drawn thing to compare them with.
    if (story->shape.isEmpty()) {
        return rejected(QStringLiteral("the story counts things that are not drawn"));
    }
    if (!figuresOf(item)) {
        return rejected(QStringLiteral("the figures are missing or malformed"));
    }
    const QString shape = story->shape;
    // Gives no count as soon as one shape is not the thing of the story, so a picture that mixes
    // in something else cannot be counted as a choice. With object pictures the kind alone is the
    // same for a cookie and an apple, so the text is compared too.
    const auto countStoryThings = [&](const Figure& figure) -> std::optional<int> {
        for (const Shape& s : figure.shapes) {
            if (s.kind != shape || (!story->object.isEmpty() && s.text != story->object)) {
                return std::nullopt;
            }
        }
        return countThings(figure);
    };
    return checkCountedChoices(
        item, countStoryThings, [&](long long n) { return n == expected; },
        QStringLiteral("the stored problem tells the stem word for word and works out to %1")
            .arg(expected));
}

}  // namespace mindwick::generators
