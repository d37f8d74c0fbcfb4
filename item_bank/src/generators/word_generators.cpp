/*
 * Builds three sorts of multiple-choice word question from graded word lists, linked pairs and
 * named groups: analogies, a fourth word for a group of three, and sentences with a blank.
 * WordBank reads and indexes the JSON once; the three generators then only look things up in it. A
 * make() first narrows the pairs or groups by level and difficulty, then gives provenQuestion a
 * lambda that draws one candidate or returns nothing to drop that draw. Wrong words are gathered
 * in ranked kinds with their reasons, thinned by takeWrong and placed by wordChoices. A check()
 * recovers the words from the finished record and asks the bank again, so the stem wording and the
 * pattern or frame that reads it must change together.
 */
#include "word_generators.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace mindwick::generators {

namespace {

// The constructor gives this kind to pairs it builds from the categories. In such a pair the
// group's name is `a` and the member is `b`, for example ("fruit", "apple").
const QString kCategoryMember = QStringLiteral("category member");

// The position in this list is the level's number, and levels are compared by size, so the order
// must run from easiest to hardest. levelIndex also returns fixed positions (0, 2 and 4), which a
// new or moved entry would shift.
const QStringList kLevels{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                          QStringLiteral("12"), QStringLiteral("13-14")};

// Raises the first letter and keeps the rest as it is. The test for empty text comes first because
// front() needs at least one character.
QString capitalized(const QString& text) {
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

// Words said without "a" or "an": things counted as an amount, colors, games, weather and
// feelings, and pairs like scissors.
bool massNoun(const QString& word) {
    // Matched exactly, in lower case. An entry here changes more than the wording: sentence
    // completion compares articles to decide which choices may stand after the same blank, so
    // "milk" and "cup" can't be offered together there.
    static const std::set<QString> mass{
        "bread",      "flour",  "glass",      "wax",       "snow",   "water",   "milk",
        "cheese",     "rubber", "clay",       "wood",      "paper",  "metal",   "corn",
        "popcorn",    "cocoa",  "chocolate",  "yarn",      "wool",   "sand",    "cider",
        "honey",      "silk",   "cloth",      "pottery",   "ice",    "soap",    "scissors",
        "pliers",     "music",  "tofu",       "steel",     "bronze", "copper",  "iron",
        "gold",       "silver", "cotton",     "denim",     "linen",  "velvet",  "rice",
        "wheat",      "oats",   "barley",     "rye",       "millet", "juice",   "tea",
        "lemonade",   "red",    "blue",       "green",     "yellow", "purple",  "brown",
        "pink",       "gray",   "black",      "white",     "soccer", "tennis",  "baseball",
        "basketball", "hockey", "volleyball", "badminton", "rain",   "hail",    "sleet",
        "fog",        "mist",   "drizzle",    "joy",       "anger",  "sadness", "surprise",
        "pride",      "wonder"};
    return mass.contains(word);
}

// "a", "an", or nothing for a name or an amount.
QString articleOf(const QString& word) {
    // A capital first letter marks a name, so a word has to come here before it is capitalized:
    // "cat" gives "a", while "Cat" would give nothing. The empty test must stay first, as front()
    // needs a character.
    if (word.isEmpty() || word.front().isUpper() || massNoun(word)) {
        return {};
    }
    // Exceptions where the sound and the first letter disagree: "hour" starts with a consonant
    // letter but takes "an", "unit" starts with a vowel but takes "a". Other words go by their
    // letter, so "umbrella" gets "an" without being listed.
    static const std::set<QString> an{"hour", "honest"};
    static const std::set<QString> a{"unit", "uniform", "unicorn", "usual", "one"};
    if (an.contains(word)) {
        return QStringLiteral("an");
    }
    if (a.contains(word)) {
        return QStringLiteral("a");
    }
    return QStringLiteral("aeiou").contains(word.front()) ? QStringLiteral("an")
                                                          : QStringLiteral("a");
}

QString withArticle(const QString& word) {
    const QString article = articleOf(word);
    return article.isEmpty() ? word : article + u' ' + word;
}

// One plain sentence saying that the relation links a to b.
QString statement(const QString& kind, const QString& a, const QString& b) {
    // `a` and `b` must come in the pair's stored order, because most kinds read in one direction.
    // Both words are filled in by one arg() call, so a percent sign inside the first could not be
    // taken for the second's place.
    QString s;
    if (kind == "opposite") {
        s = QStringLiteral("%1 is the opposite of %2.").arg(a, b);
    } else if (kind == "synonym") {
        s = QStringLiteral("%1 means the same as %2.").arg(a, b);
    } else if (kind == "degree") {
        // A degree pair runs from the weaker word to the stronger, so the second is named first:
        // ("warm", "hot") gives "Hot means more than warm."
        s = QStringLiteral("%1 means more than %2.").arg(b, a);
    } else if (kind == "young of") {
        s = QStringLiteral("%1 is a young %2.").arg(withArticle(a), b);
    } else if (kind == "lives in") {
        s = QStringLiteral("%1 lives in %2.").arg(withArticle(a), withArticle(b));
    } else if (kind == "part of") {
        s = QStringLiteral("%1 is part of %2.").arg(withArticle(a), withArticle(b));
    } else if (kind == "used for") {
        s = QStringLiteral("You use %1 to %2.").arg(withArticle(a), b);
    } else if (kind == "made of") {
        s = QStringLiteral("%1 is made from %2.").arg(withArticle(a), withArticle(b));
    } else if (kind == "worker and tool") {
        s = QStringLiteral("%1 works with %2.").arg(withArticle(a), withArticle(b));
    } else if (kind == "maker and product") {
        s = QStringLiteral("%1 makes %2.").arg(withArticle(a), withArticle(b));
    } else if (kind == "sequence") {
        // A sequence pair holds the earlier word first: ("Monday", "Tuesday") gives "Tuesday comes
        // right after Monday."
        s = QStringLiteral("%1 comes right after %2.").arg(b, a);
    } else if (kind == kCategoryMember) {
        // The member is `b`, so it leads the sentence and the group's name follows without an
        // article: ("fruit", "apple") gives "An apple is a kind of fruit."
        s = QStringLiteral("%1 is a kind of %2.").arg(withArticle(b), a);
    } else {
        s = QStringLiteral("%1 goes with %2.").arg(a, b);
    }
    // The capital is put on last. Raising the word earlier would make articleOf read it as a name
    // and drop its article.
    return capitalized(s);
}

// A wrong word offered as a choice and the sentence that says why it is wrong.
struct Wrong {
    QString word;
    QString why;
};

// The choices: the right word at the asked position, the wrong ones around it in random order.
Json wordChoices(const Request& request, const QString& answer, std::vector<Wrong> wrong,
                 Rng& rng) {
    // `wrong` is a copy, so this shuffle leaves the caller's list in the order takeWrong gave it.
    // The explanations rely on that order when they quote the first wrong word.
    rng.shuffle(wrong);
    std::vector<QString> words;
    for (const Wrong& w : wrong) {
        words.push_back(w.word);
    }
    return textChoices(request, answer, words);
}

// The vocabulary level a request asks for, or an exception.
int requestLevel(const Request& request) {
    requireChoices(request);
    const int level = WordBank::levelIndex(request.level);
    // A negative level has to stop here. Passed on, it would make the `l <= level` tests refuse
    // each listed word, and the question would fail as if the lists had no words for it.
    if (level < 0) {
        throw std::invalid_argument("unknown level for word questions");
    }
    return level;
}

// Collects wrong words in turns: first one of each kind of wrong answer (in the order given),
// then the rest, skipping any word `allowed` refuses or already taken.
std::vector<Wrong> takeWrong(std::vector<std::vector<Wrong>> kinds, int count,
                             const std::function<bool(const QString&)>& allowed, Rng& rng) {
    // Works on its own copies of the kinds and uses them up. With kinds {a1, a2} and {b1} and a
    // count of 3, it takes one a, then b1, then the other a. The result can be shorter than
    // `count` when the kinds run out, so callers compare the size before they use it.
    std::vector<Wrong> taken;
    std::set<QString> used;
    for (auto& kind : kinds) {
        rng.shuffle(kind);
    }
    // `more` tells whether the last round took a word. A round that takes none has emptied the
    // kinds, so the loop ends even when the count isn't reached.
    for (bool more = true; more && int(taken.size()) < count;) {
        more = false;
        for (auto& kind : kinds) {
            // Goes on through one kind until a word is accepted, then the break passes the turn to
            // the next kind. A refused or repeated word is popped too, so it isn't tried again and
            // costs its kind no turn.
            while (!kind.empty() && int(taken.size()) < count) {
                const Wrong w = kind.back();
                kind.pop_back();
                if (!used.contains(w.word) && allowed(w.word)) {
                    used.insert(w.word);
                    taken.push_back(w);
                    more = true;
                    break;
                }
            }
        }
    }
    return taken;
}

// Checks the word choices of a record: a known level, distinct known words from the level's
// lists (and the stem's words too), none repeating a stem word, exactly one `right`, and that
// one keyed as the answer.
Check checkWordChoices(const Json& item, const WordBank& bank, const QStringList& stemWords,
                       const std::function<bool(const QString&)>& right, const QString& how) {
    const Json* levelValue = json::find(item, "level");
    // A level that is missing or not text becomes -1 and is rejected together with an unknown
    // name.
    const int level = levelValue && levelValue->is_string()
                          ? WordBank::levelIndex(json::toQString(*levelValue))
                          : -1;
    if (level < 0) {
        return rejected(QStringLiteral("unknown level"));
    }
    const Json* choices = json::find(item, "choices");
    if (!choices || !choices->is_array() || choices->size() < 2) {
        return rejected(QStringLiteral("no choices"));
    }
    std::vector<std::pair<QString, QString>> shown;  // id, word
    for (const Json& choice : *choices) {
        const Json* id = choice.is_object() ? json::find(choice, "id") : nullptr;
        const Json* text = choice.is_object() ? json::find(choice, "text") : nullptr;
        if (!id || !id->is_string() || !text || !text->is_string()) {
            return rejected(QStringLiteral("a choice has no word"));
        }
        shown.emplace_back(json::toQString(*id), json::toQString(*text));
    }
    // Starting from the stem words puts them through the same level test as the choices below.
    QStringList all = stemWords;
    std::set<QString> seen;
    for (const auto& [id, word] : shown) {
        if (!seen.insert(word).second) {
            return rejected(QStringLiteral("two choices are the same word"));
        }
        if (stemWords.contains(word)) {
            return rejected(QStringLiteral("a choice repeats a word of the question"));
        }
        all.append(word);
    }
    for (const QString& word : all) {
        // levelOf gives -1 for an unlisted word, which would pass the `> level` test, so that case
        // is turned down first. A word that occurs in a relation but in no level list is refused
        // here as well.
        const int wordLevel = bank.levelOf(word);
        if (wordLevel < 0) {
            return rejected(QStringLiteral("\"%1\" is not in the word lists").arg(word));
        }
        if (wordLevel > level) {
            return rejected(QStringLiteral("\"%1\" is above the level").arg(word));
        }
    }
    // Gathers the ids of the choices that fit, however many there are. onlyChoice gets the whole
    // list, so a second fitting choice comes to light and isn't hidden behind the first.
    QStringList matching;
    for (const auto& [id, word] : shown) {
        if (right(word)) {
            matching.append(id);
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral(
                   "checker: %1; only choice %2 fits, and every word is in the lists up to the "
                   "level")
            .arg(how, chosen);
    });
}

// The words a stem shows, matched by `pattern`'s groups, or none.
std::optional<QStringList> stemWords(const Json& item, const QRegularExpression& pattern) {
    // A record that is not an object, one without stem text and one whose stem has another form
    // all give nothing, so callers have one case to handle.
    const std::optional<QString> text = item.is_object() ? stemTextOf(item) : std::nullopt;
    if (!text) {
        return std::nullopt;
    }
    const QRegularExpressionMatch match = pattern.match(*text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QStringList words;
    // Group 0 is the whole match, so the words start at 1. The result has one entry per group of
    // the pattern, which is what lets the callers index the three words directly.
    for (int i = 1; i <= pattern.captureCount(); ++i) {
        words.append(match.captured(i));
    }
    return words;
}

// One of `from`: for the first few draws of a question with a known `number` (its place in
// the section, not below 0), the one that number (times `step`) and the count of draws point
// at; otherwise one at random.
template <typename T>
const T& spreadPick(const std::vector<T>& from, int number, int drawn, int step, Rng& rng) {
    // `from` must not be empty, since its size is the divisor. With 5 entries, number 7 and step
    // 1, the first draw takes 7 % 5 = 2 and the next takes 3. With step -1 the first gives -7 % 5
    // = -2, and adding n before the second remainder turns that into 3. The product is taken as
    // long long so a large number can't overflow int. The result refers into `from`, which must
    // outlive it.
    const long long n = (long long)from.size();
    return number >= 0 && drawn < 4
               ? from[std::size_t(((number * (long long)step + drawn) % n + n) % n)]
               : rng.pick(from);
}

// Words that look alike: the same first three letters, or at most two letters changed.
bool looksAlike(const QString& a, const QString& b) {
    // Equal words don't count as look-alikes, and very short ones have too little to compare.
    // "plane" and "plant" match by their first three letters, "boat" and "goat" by one changed
    // letter. "cat" and "hat" do not match: their starts differ and the second test needs four
    // letters.
    if (a == b || a.size() < 3 || b.size() < 3) {
        return false;
    }
    return a.left(3).compare(b.left(3), Qt::CaseInsensitive) == 0 ||
           (a.size() >= 4 && editDistance(a.toLower(), b.toLower()) <= 2);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

WordBank::WordBank(const Json& words) {
    // bad() throws and so does not come back. The lines after each test can therefore use the
    // pointer or value that was tested.
    const auto bad = [](const char* why) { throw std::invalid_argument(why); };
    const Json* levels = words.is_object() ? json::find(words, "levels") : nullptr;
    if (!levels || !levels->is_object()) {
        bad("the word lists have no levels");
    }
    // The lists are read in the order of kLevels, not in the order of the JSON, so the number
    // stored for a word can be compared with what levelIndex returns. All five lists must be
    // present, though a list may be empty.
    for (const QString& name : kLevels) {
        const Json* list = json::find(*levels, json::toStd(name));
        if (!list || !list->is_array()) {
            bad("a level of the word lists is missing");
        }
        for (const Json& word : *list) {
            if (!word.is_string()) {
                bad("a word is not text");
            }
            const QString w = json::toQString(word);
            // A word found in several lists keeps the first, easiest one. It also enters m_words
            // once, so a random pick from there doesn't favor repeated words.
            if (!m_level.contains(w)) {
                m_level[w] = m_levelCount;
                m_words.push_back(w);
            }
        }
        ++m_levelCount;
    }
    const Json* relations = json::find(words, "relations");
    if (!relations || !relations->is_array()) {
        bad("the word lists have no relations");
    }
    for (const Json& r : *relations) {
        // value() with an empty default gives null for a missing key, so a missing field and a
        // field of the wrong type fail the same test.
        if (!r.is_object() || !r.value("relation", Json()).is_string() ||
            !r.value("a", Json()).is_string() || !r.value("b", Json()).is_string()) {
            bad("a relation is not in the expected shape");
        }
        m_pairs.push_back(
            {json::toQString(r["relation"]), json::toQString(r["a"]), json::toQString(r["b"])});
    }
    const Json* categories = json::find(words, "categories");
    if (!categories || !categories->is_array()) {
        bad("the word lists have no categories");
    }
    for (const Json& c : *categories) {
        if (!c.is_object() || !c.value("name", Json()).is_string() ||
            !c.value("members", Json()).is_array()) {
            bad("a category is not in the expected shape");
        }
        Category category;
        category.name = json::toQString(c["name"]);
        // `group` is the wording used in sentences such as "are all %4"; without one the name
        // serves. `near` is optional too and holds the names of other categories, which
        // classification compares with their `name`.
        category.group = json::toQString(c.value("group", c["name"]));
        for (const Json& n : c.value("near", Json::array())) {
            category.near.append(json::toQString(n));
        }
        for (const Json& m : c["members"]) {
            if (!m.is_string()) {
                bad("a category member is not text");
            }
            category.members.append(json::toQString(m));
            // Membership also becomes a pair, so analogies can ask about it like a listed
            // relation. The member has to be appended first, because back() reads it from the
            // list.
            m_pairs.push_back({kCategoryMember, category.name, category.members.back()});
        }
        m_categories.push_back(std::move(category));
    }
    // Builds the index that linked() and kindsLinking() read, after the pairs from both sources
    // are in. Symmetric kinds go in both ways round: a listed ("hot", "cold") also links cold to
    // hot. The others keep their direction, so kitten is the young of cat but not the reverse.
    // m_pairs itself keeps the single listed direction.
    for (const Pair& p : m_pairs) {
        m_links.insert({p.kind, p.a, p.b});
        if (symmetric(p.kind)) {
            m_links.insert({p.kind, p.b, p.a});
        }
    }
}

// The result is a ceiling, as the generators take words from that list and the easier ones: "E"
// gives 2 and so admits the lists "9", "10" and "11". A list's own name gives its position, so
// "12" is 3, and an unknown name gives -1.
int WordBank::levelIndex(const QString& level) {
    if (level == "D") {
        return 0;
    }
    if (level == "E") {
        return 2;
    }
    // The top level is written "13/14" in the packs and "13-14" in the word lists.
    if (level == "F" || level == "13" || level == "14" || level == "13/14") {
        return 4;
    }
    return int(kLevels.indexOf(level));
}

// Gives -1 for a word in no list. Since -1 is below every real level, callers must test for it
// before they compare with `<=`.
int WordBank::levelOf(const QString& word) const {
    const auto found = m_level.find(word);
    return found == m_level.end() ? -1 : found->second;
}

// Decides three things at once: whether a link is indexed both ways, whether a pair may be turned
// round for a question, and whether analogies offer reversed pairs as wrong answers. A kind added
// here must be true in both directions.
bool WordBank::symmetric(const QString& kind) {
    return kind == "opposite" || kind == "synonym";
}

bool WordBank::linked(const QString& kind, const QString& a, const QString& b) const {
    return m_links.contains({kind, a, b});
}

// Two words may be linked by several kinds, and the analogies need them all. Only links from `a`
// to `b` count, so the order of the arguments matters. This walks the whole index, while linked()
// looks up one entry.
QStringList WordBank::kindsLinking(const QString& a, const QString& b) const {
    QStringList kinds;
    for (const auto& [kind, from, to] : m_links) {
        if (from == a && to == b && !kinds.contains(kind)) {
            kinds.append(kind);
        }
    }
    return kinds;
}

// Covers both directions and all kinds, group membership included. An apple is thus related to
// "fruit", but two fruits are not related just by sharing the group.
bool WordBank::related(const QString& a, const QString& b) const {
    return !kindsLinking(a, b).isEmpty() || !kindsLinking(b, a).isEmpty();
}

// An empty word list would match every category, because all_of is true for nothing. The pointers
// lead into m_categories and hold as long as the bank does.
std::vector<const WordBank::Category*> WordBank::categoriesWithAll(const QStringList& words) const {
    std::vector<const Category*> found;
    for (const Category& c : m_categories) {
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString& w) { return c.members.contains(w); })) {
            found.push_back(&c);
        }
    }
    return found;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Each word must be free of spaces: a two-word entry would not match, and check() would turn its
// question down. The arrows, colon and spaces have to agree with the stem that make() writes.
const QRegularExpression kAnalogyStem(QStringLiteral("^(\\S+) → (\\S+) : (\\S+) → \\?$"));

// Each difficulty from 3 up has relations of its own, so the questions of one section spread
// over different pools.
QStringList analogyKinds(int difficulty) {
    switch (difficulty) {
        case 1:
        case 2:
            return {"opposite", kCategoryMember};
        case 3:
            return {"part of", "used for", "made of", "young of", "lives in"};
        case 4:
            return {"synonym", "worker and tool", "sequence"};
        default:
            return {"degree", "maker and product"};
    }
}

}  // namespace

Json VerbalAnalogies::make(const Request& request) const {
    const int level = requestLevel(request);
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    // The lower bound matters, because levelOf gives -1 for an unlisted word and that alone would
    // count as below the level.
    const auto within = [&](const QString& w) {
        const int l = m_bank.levelOf(w);
        return l >= 0 && l <= level;
    };
    // A map keeps the kinds in sorted order, so a question's number points at the same kind
    // whenever the lists are the same.
    std::map<QString, std::vector<WordBank::Pair>> byKind;
    for (const WordBank::Pair& p : m_bank.pairs()) {
        if (analogyKinds(difficulty).contains(p.kind) && within(p.a) && within(p.b)) {
            byKind[p.kind].push_back(p);
        }
    }
    std::vector<QString> kinds;
    for (const auto& [kind, pairs] : byKind) {
        // An analogy needs two pairs of one kind, one to show and one to ask about.
        if (pairs.size() >= 2) {
            kinds.push_back(kind);
        }
    }
    if (kinds.empty()) {
        throw std::runtime_error("no word pairs for this level and difficulty");
    }
    // Kept outside the lambda so that it counts the draws of this one question. It moves
    // spreadPick on after a failed draw, and from the fifth draw on the picks are random.
    int drawn = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const int serial = serialOf(request);
        const QString& kind = spreadPick(kinds, serial, drawn, 1, rng);
        // How often this relation came round in the section so far (difficulties sharing a
        // relation start at different places).
        const int round = serial >= 0 ? serial / int(kinds.size()) + 7 * difficulty : -1;
        const std::vector<WordBank::Pair>& pairs = byKind.at(kind);
        // Easy questions keep to the first list; hard ones ask about words at the top of the
        // level's list.
        std::vector<WordBank::Pair> preferred;
        for (const WordBank::Pair& p : pairs) {
            // The harder of the two words decides, so a top of 0 means that both are in the first
            // list. Difficulty 3 accepts each pair of the kind.
            const int top = std::max(m_bank.levelOf(p.a), m_bank.levelOf(p.b));
            if ((difficulty <= 2 && top == 0) || (difficulty >= 4 && top == level) ||
                difficulty == 3) {
                preferred.push_back(p);
            }
        }
        // The shown pair runs backward through the list and the asked pair forward, so they meet
        // in changing combinations. With 10 pairs, all preferred, and round 3, the first draw
        // takes places 7 and 3, the next 8 and 5. A redraw moves the first by one and the second
        // by two: with equal moves a clash between them would come back on each redraw.
        WordBank::Pair first = spreadPick(pairs, round, drawn, -1, rng);
        WordBank::Pair second = spreadPick(preferred.empty() ? pairs : preferred,
                                           round >= 0 ? round + drawn : -1, drawn, 1, rng);
        // Counted before the first way out below, so a dropped draw still moves the next one on.
        ++drawn;
        // Only symmetric kinds may be turned round, and the two pairs are turned independently.
        // For the other kinds a swap would make the relation false.
        if (WordBank::symmetric(kind)) {
            if (rng.chance(50)) {
                std::swap(first.a, first.b);
            }
            if (rng.chance(50)) {
                std::swap(second.a, second.b);
            }
        }
        const QString &a = first.a, &b = first.b, &c = second.a, &x = second.b;
        // Drops a draw that picked the same pair twice or two pairs sharing a word, as in hot →
        // cold : cold → ?, where the answer would already be in the stem.
        if (std::set<QString>{a, b, c, x}.size() != 4) {
            return std::nullopt;
        }
        // Takes each kind that links the shown words, not just the one drawn. If two words are
        // linked by two kinds, a choice that fits c by either is a right answer to the reader and
        // to check(), so it can't serve as a wrong one.
        const QStringList links = m_bank.kindsLinking(a, b);
        const auto fits = [&](const QString& y) {
            return std::any_of(links.begin(), links.end(),
                               [&](const QString& k) { return m_bank.linked(k, c, y); });
        };
        std::vector<Wrong> otherLink, reversed, likeAnswer, random;
        for (const WordBank::Pair& p : m_bank.pairs()) {
            // Words tied to c by another kind, from whichever side c stands on. The reason states
            // the pair in its stored order, so it reads correctly in both cases.
            if (p.kind != kind && (p.a == c || p.b == c)) {
                otherLink.push_back(
                    {p.a == c ? p.b : p.a,
                     statement(p.kind, p.a, p.b) + QStringLiteral(" That is a different link.")});
            }
            // Pairs in which c stands second: when the sequence question asks what follows
            // Tuesday, this offers Monday. For symmetric kinds such a word would be a right
            // answer, so they are left out.
            if (p.kind == kind && p.b == c && !WordBank::symmetric(kind)) {
                reversed.push_back({p.a, statement(kind, p.a, p.b) +
                                             QStringLiteral(" That goes the other way round.")});
            }
            if (p.kind == kind && p.a != c) {
                likeAnswer.push_back(
                    {p.b, statement(kind, p.a, p.b) +
                              QStringLiteral(" But it does not go with %1 that way.").arg(c)});
            }
        }
        // Words from the same groups as the answer. The answer itself is among them, and the
        // filter passed to takeWrong removes it.
        for (const WordBank::Category* category : m_bank.categoriesWithAll({x})) {
            for (const QString& mate : category->members) {
                likeAnswer.push_back(
                    {mate, QStringLiteral("%1 is like %2, but it does not go with %3 that way.")
                               .arg(capitalized(mate), x, c)});
            }
        }
        // A fixed number of tries keeps this short even when few words are unrelated. Words
        // related to c or to the answer are passed over, so that the plain reason given holds.
        for (int i = 0; i < 12; ++i) {
            const QString& w = rng.pick(m_bank.words());
            if (!m_bank.related(w, c) && !m_bank.related(w, x)) {
                random.push_back(
                    {w, QStringLiteral("%1 does not go with %2 that way.").arg(capitalized(w), c)});
            }
        }
        const std::vector<Wrong> wrong = takeWrong(
            {otherLink, reversed, likeAnswer, random}, request.choices - 1,
            [&](const QString& y) {
                // The lists above are gathered loosely, and this is where unsuitable words drop
                // out: those above the level, those already in the question, further right
                // answers, and synonyms of the answer, which a reader could defend.
                return within(y) && y != a && y != b && y != c && y != x && !fits(y) &&
                       !m_bank.linked("synonym", x, y);
            },
            rng);
        // Too few wrong words for the requested number of choices, so this draw is given up and
        // another pair may do better.
        if (int(wrong.size()) != request.choices - 1) {
            return std::nullopt;
        }
        // Quotes the first wrong word, which comes from the highest-ranked kind that had an
        // acceptable one.
        const QString explanation = QStringLiteral("%1 %2 %3 That is answer %4.")
                                        .arg(statement(kind, a, b), statement(kind, c, x),
                                             wrong.front().why, letter(request.answerAt));
        return itemRecord(*this, request, QStringLiteral("%1 → %2 : %3 → ?").arg(a, b, c),
                          wordChoices(request, x, wrong, rng), explanation);
    });
}

Check VerbalAnalogies::check(const Json& item) const {
    const std::optional<QStringList> words = stemWords(item, kAnalogyStem);
    if (!words) {
        return rejected(QStringLiteral("the stem is not an analogy of words"));
    }
    const QString &a = (*words)[0], &b = (*words)[1], &c = (*words)[2];
    // The relation is worked out from the shown pair alone. For hot → cold : up → ? the link is
    // "opposite", so "down" is right because the bank links up to down by it. If several kinds
    // link the shown pair, a choice may fit by any of them.
    const QStringList links = m_bank.kindsLinking(a, b);
    if (links.isEmpty()) {
        return rejected(QStringLiteral("no relation of the word lists links %1 to %2").arg(a, b));
    }
    return checkWordChoices(
        item, m_bank, *words,
        [&](const QString& y) {
            return std::any_of(links.begin(), links.end(),
                               [&](const QString& k) { return m_bank.linked(k, c, y); });
        },
        QStringLiteral("%1 is linked to %2 by %3; the same link was looked for from %4")
            .arg(a, b, links.join(QStringLiteral(" or ")), c));
}

// ---------------------------------------------------------------------------------------------

namespace {

// \S+ can take in punctuation, but the literal commas and question mark make it give them back, so
// "apple, pear, plum?" yields the bare words. make() must join the words with a comma and one
// space for this to match.
const QRegularExpression kClassificationStem(
    QStringLiteral("^Which word goes with: (\\S+), (\\S+), (\\S+)\\?$"));

}  // namespace

Json VerbalClassification::make(const Request& request) const {
    const int level = requestLevel(request);
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const auto within = [&](const QString& w) {
        const int l = m_bank.levelOf(w);
        return l >= 0 && l <= level;
    };
    // The members a question may use: the first list only for easy questions; hard ones use
    // at least one word from the top two lists of the level.
    struct Usable {
        const WordBank::Category* category;
        std::vector<QString> members;
    };
    std::vector<Usable> usable;
    for (const WordBank::Category& c : m_bank.categories()) {
        Usable u{&c, {}};
        bool top = false;
        for (const QString& m : c.members) {
            const int l = m_bank.levelOf(m);
            // Easy questions use list 0 whatever the level; the others go up to the level. At
            // level 4, difficulty 2 has a ceiling of 0 and difficulty 3 a ceiling of 4.
            if (l >= 0 && l <= (difficulty <= 2 ? 0 : level)) {
                u.members.push_back(m);
                top = top || l >= level - 1;
            }
        }
        // Four members are the least that will do: three to show and one to be the answer. The
        // picking below relies on this when it takes four places in a row.
        if (u.members.size() >= 4 && (difficulty < 4 || top || level == 0)) {
            usable.push_back(std::move(u));
        }
    }
    // When no group meets the difficulty's rule, the rule is dropped, but the level and the four
    // members still hold. The question may then be easier or harder than asked for.
    if (usable.empty()) {
        for (const WordBank::Category& c : m_bank.categories()) {
            Usable u{&c, {}};
            std::copy_if(c.members.begin(), c.members.end(), std::back_inserter(u.members), within);
            if (u.members.size() >= 4) {
                usable.push_back(std::move(u));
            }
        }
    }
    if (usable.empty()) {
        throw std::runtime_error("no word groups for this level");
    }
    int drawn = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        const int serial = serialOf(request);
        const Usable& u = spreadPick(usable, serial, drawn, 1, rng);
        // Four members in a row (three shown, the fourth the answer) from a place that moves
        // on with the question's number, so a group that comes round again shows other words.
        const int m = int(u.members.size());
        const int band = difficulty <= 2 ? 0 : difficulty == 3 ? 1 : 2;
        // With 10 usable groups, question 23 takes group 3 for the third time: in a group of 9 at
        // difficulty 3 it starts at 2 * 3 + 1 = 7 and uses places 7, 8, 0 and 1. The band shifts
        // the start between difficulties, so equal numbers there don't show the same words.
        const int start =
            serial >= 0 && drawn < 4
                ? (serial / int(usable.size()) * std::max(1, m / 3) + band + drawn) % m
                : rng.between(0, m - 1);
        ++drawn;
        std::vector<QString> members;
        for (int i = 0; i < 4; ++i) {
            members.push_back(u.members[std::size_t((start + i) % m)]);
        }
        // The three in one of their six orders, chosen by the number when it is known.
        const int order = serial >= 0 ? serial % 6 : rng.between(0, 5);
        std::rotate(members.begin(), members.begin() + order % 3, members.begin() + 3);
        if (order >= 3) {
            std::swap(members[0], members[2]);
        }
        const QStringList stem{members[0], members[1], members[2]};
        // Hard questions ask for a word from the top of the level's lists.
        if (difficulty >= 4 && std::none_of(members.begin(), members.end(), [&](const QString& w) {
                return m_bank.levelOf(w) >= level - 1;
            })) {
            for (const QString& w : u.members) {
                if (m_bank.levelOf(w) >= level - 1 &&
                    !std::count(members.begin(), members.end(), w)) {
                    members[3] = w;
                    break;
                }
            }
        }
        const QString& x = members[3];
        // Each group that holds the three shown words, not just the one drawn. If the three are
        // both fruits and foods, another food would be a right answer too, and check() would count
        // it as one.
        const std::vector<const WordBank::Category*> groups = m_bank.categoriesWithAll(stem);
        const auto inGroup = [&](const QString& w) {
            return std::any_of(groups.begin(), groups.end(),
                               [&](const auto* g) { return g->members.contains(w); });
        };
        // Young animals and other names for a member belong with the group too.
        const auto nearMember = [&](const QString& w) {
            for (const auto* g : groups) {
                for (const QString& m : g->members) {
                    if (m_bank.related(w, m) &&
                        (m_bank.linked("young of", w, m) || m_bank.linked("synonym", w, m))) {
                        return true;
                    }
                }
            }
            return false;
        };
        const QString& group = u.category->group;
        std::vector<Wrong> name, near, alike, other;
        // The group's own name tempts a child who has seen the link but not the task. It is the
        // one entry of the first-ranked kind, so whenever the filter lets it through it is also
        // the wrong word the explanation quotes.
        name.push_back({u.category->name, QStringLiteral("%1 is the name of the group, not one "
                                                         "more of them.")
                                              .arg(capitalized(u.category->name))});
        for (const WordBank::Category& c : m_bank.categories()) {
            // Groups marked as near come before the rest from difficulty 2 on; at difficulty 1
            // their words wait in the last-ranked list with the others. The drawn group's own
            // members pass through here too and are removed by inGroup.
            const bool isNear = u.category->near.contains(c.name) && difficulty >= 2;
            for (const QString& m : c.members) {
                (isNear ? near : other)
                    .push_back({m, isNear ? QStringLiteral("%1 belongs with the %2 instead.")
                                                .arg(capitalized(m), c.group)
                                          : QStringLiteral("%1 is not one of the %2.")
                                                .arg(capitalized(m), group)});
            }
        }
        for (const QString& w : m_bank.words()) {
            // Compares with the answer as well as the three shown words, and stops at the first
            // likeness so that a word enters once with one reason.
            for (const QString& shown : {stem[0], stem[1], stem[2], x}) {
                if (looksAlike(w, shown)) {
                    alike.push_back({w, QStringLiteral("%1 looks a little like %2, but it is "
                                                       "not one of the %3.")
                                            .arg(capitalized(w), shown, group)});
                    break;
                }
            }
        }
        const std::vector<Wrong> wrong = takeWrong(
            {name, near, alike, other}, request.choices - 1,
            [&](const QString& y) {
                // Keeps the wrong words wrong: a word of a shared group, or a close relative of a
                // member, would leave the question with two answers.
                return within(y) && !stem.contains(y) && y != x && !inGroup(y) && !nearMember(y);
            },
            rng);
        if (int(wrong.size()) != request.choices - 1) {
            return std::nullopt;
        }
        const QString explanation =
            QStringLiteral("%1, %2 and %3 are all %4. %5 is one too. %6 That is answer %7.")
                .arg(capitalized(stem[0]), stem[1], stem[2], group, capitalized(x),
                     wrong.front().why, letter(request.answerAt));
        return itemRecord(*this, request,
                          QStringLiteral("Which word goes with: %1?").arg(stem.join(", ")),
                          wordChoices(request, x, wrong, rng), explanation);
    });
}

Check VerbalClassification::check(const Json& item) const {
    const std::optional<QStringList> words = stemWords(item, kClassificationStem);
    if (!words) {
        return rejected(QStringLiteral("the stem does not show three words"));
    }
    // With a repeated word just two would define the group, and more groups could hold them.
    if (QSet<QString>(words->begin(), words->end()).size() != 3) {
        return rejected(QStringLiteral("the stem repeats a word"));
    }
    const std::vector<const WordBank::Category*> groups = m_bank.categoriesWithAll(*words);
    if (groups.empty()) {
        return rejected(QStringLiteral("no group of the word lists holds the three words"));
    }
    QStringList names;
    for (const auto* g : groups) {
        names.append(g->name);
    }
    return checkWordChoices(
        item, m_bank, *words,
        [&](const QString& y) {
            // A choice is right when it belongs to any group shared by the three, even one that
            // make() did not have in mind. A question with two such choices fails for that reason.
            return std::any_of(groups.begin(), groups.end(),
                               [&](const auto* g) { return g->members.contains(y); });
        },
        QStringLiteral("the three words are all in the group %1").arg(names.join(" and ")));
}

// ---------------------------------------------------------------------------------------------

namespace {

// A relation a sentence can ask about: the subject is one word of a pair and the blank the
// other; `answerIsA` when the blank takes the pair's first word.
struct FrameKind {
    QString kind;
    // Tells which side of the pair the sentence names. For "young of" the pair is ("kitten",
    // "cat"): the sentence names cat and the blank takes kitten, the first word, so this is true.
    bool answerIsA = false;
    bool noun = true;  // the blank is a thing, so it may take "a" or "an"
    // A finished question stores the position of its template in this list. Moving or rewording an
    // entry would make check() rebuild another sentence and reject the questions already made.
    QStringList templates;
    QString asks;  // what the blank needs, for the explanation
};

// In templates, {Subj}/{subj} is the subject with its article, {Word}/{word} the bare subject,
// and {blank} the article and the blank.
const std::vector<FrameKind>& frameKinds() {
    // Covers the kinds a sentence can ask about. Degree pairs and group membership have no entry,
    // so frameKind gives null for them.
    static const std::vector<FrameKind> kinds{
        {"opposite",
         false,
         false,
         {"The opposite of {word} is {blank}.", "{Word} is the opposite of {blank}."},
         "the opposite of {word}"},
        {"synonym",
         false,
         false,
         {"Another word for {word} is {blank}.", "{Word} means almost the same as {blank}."},
         "a word that means the same as {word}"},
        {"young of",
         true,
         true,
         {"A baby {word} is called {blank}.", "When {subj} is very young, it is called {blank}."},
         "the name of a young {word}"},
        {"lives in",
         false,
         true,
         {"{Subj} lives in {blank}.", "{Subj} makes its home in {blank}."},
         "the home of {subj}"},
        {"part of",
         false,
         true,
         {"{Subj} is part of {blank}.", "You can find {subj} as one part of {blank}."},
         "the thing that {subj} is part of"},
        {"used for",
         false,
         false,
         {"You use {subj} to {blank}.", "People use {subj} when they want to {blank}."},
         "what you do with {subj}"},
        {"made of",
         false,
         true,
         {"{Subj} is made from {blank}.", "{Subj} is made mostly of {blank}."},
         "what {subj} is made from"},
        {"worker and tool",
         false,
         true,
         // Both name a tool, so a part of the body or a helper never fits the blank too.
         {"The tool that {subj} works with is {blank}.",
          "{Subj}'s most important tool is {blank}."},
         "the tool that {subj} uses"},
        {"maker and product",
         false,
         true,
         {"{Subj} makes {blank}.", "{Subj} is known for making {blank}."},
         "what {subj} makes"},
        {"sequence",
         false,
         false,
         {"Right after {word} comes {blank}.", "{Word} comes just before {blank}."},
         "what comes right after {word}"},
    };
    return kinds;
}

// The result points into a static table and stays valid for the whole run. Callers have to handle
// null unless they know that the kind has a frame.
const FrameKind* frameKind(const QString& kind) {
    for (const FrameKind& f : frameKinds()) {
        if (f.kind == kind) {
            return &f;
        }
    }
    return nullptr;
}

// The replacement is case-sensitive, so {Subj} and {subj} stay apart. For the subject "owl",
// {Subj} becomes "An owl" and {Word} becomes "Owl"; a blank with the article "a" becomes "a ___".
QString fillIn(QString text, const QString& subject, const QString& article) {
    text.replace(QStringLiteral("{Subj}"), capitalized(withArticle(subject)));
    text.replace(QStringLiteral("{subj}"), withArticle(subject));
    text.replace(QStringLiteral("{Word}"), capitalized(subject));
    text.replace(QStringLiteral("{word}"), subject);
    text.replace(QStringLiteral("{blank}"),
                 article.isEmpty() ? QStringLiteral("___") : article + QStringLiteral(" ___"));
    return text;
}

// Each difficulty has relations of its own, so the questions of one section spread over
// different pools.
QStringList completionKinds(int difficulty) {
    switch (difficulty) {
        case 1:
            return {"opposite"};
        case 2:
            return {"young of", "lives in"};
        case 3:
            return {"used for", "part of", "made of"};
        case 4:
            return {"synonym", "sequence"};
        default:
            return {"worker and tool", "maker and product"};
    }
}

}  // namespace

// make() writes the stem with this and check() writes it again to compare, so both get the same
// text from the same four values. It gives nothing for values that fit no sentence: an unknown
// kind, a template number out of range, an article before a blank that is not a thing, or an
// article other than "a" and "an".
std::optional<QString> SentenceCompletion::render(const QString& kind, const QString& subject,
                                                  int templateNumber, const QString& article) {
    const FrameKind* f = frameKind(kind);
    if (!f || templateNumber < 0 || templateNumber >= f->templates.size() ||
        (!f->noun && !article.isEmpty()) ||
        !(article.isEmpty() || article == "a" || article == "an")) {
        return std::nullopt;
    }
    return fillIn(f->templates[templateNumber], subject, article);
}

Json SentenceCompletion::make(const Request& request) const {
    const int level = requestLevel(request);
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const auto within = [&](const QString& w) {
        const int l = m_bank.levelOf(w);
        return l >= 0 && l <= level;
    };
    // The difficulty's own relations. The lowest levels know few pairs of the harder ones;
    // those borrow opposites, the largest pool, after their own pairs (so they rarely meet the
    // easy questions that ask for the first opposites).
    // One pair per sentence: a plumber works with a wrench and with pliers, and either answers
    // "The tool that a plumber works with is ___", so the sentence is asked once.
    std::vector<WordBank::Pair> pairs;
    std::set<std::pair<QString, QString>> sentences;
    // The second round borrows opposites and is skipped once the difficulty's own kinds have given
    // eight pairs. Own pairs go in first, so the lower places in the list are theirs.
    for (const QStringList& kinds : {completionKinds(difficulty), completionKinds(1)}) {
        if (pairs.size() >= 8) {
            break;
        }
        for (const WordBank::Pair& p : m_bank.pairs()) {
            const FrameKind* f = frameKind(p.kind);
            // Kinds without a frame get a subject here as well, but the next test drops them.
            // Every kind that completionKinds names has a frame, which is why the lambda below can
            // use frameKind's result directly.
            const QString subject = f && f->answerIsA ? p.b : p.a;
            // The insert must stay last in this condition: a pair refused for its kind or level
            // must not use up the sentence for a later one. With (plumber, wrench) in, (plumber,
            // pliers) finds its sentence taken. Symmetric pairs are exempt, since either of their
            // words may become the subject.
            if (kinds.contains(p.kind) && within(p.a) && within(p.b) &&
                (WordBank::symmetric(p.kind) || sentences.insert({p.kind, subject}).second)) {
                pairs.push_back(p);
            }
        }
    }
    if (pairs.empty()) {
        throw std::runtime_error("no word pairs for this level and difficulty");
    }
    int drawn = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        WordBank::Pair p = spreadPick(pairs, serialOf(request), drawn++, 1, rng);
        const FrameKind& f = *frameKind(p.kind);
        if (WordBank::symmetric(p.kind) && rng.chance(50)) {
            std::swap(p.a, p.b);
        }
        const QString subject = f.answerIsA ? p.b : p.a;
        const QString answer = f.answerIsA ? p.a : p.b;
        // The article before the blank comes from the answer, so it would give the answer away if
        // the choices differed in theirs. The filter below and check() both hold the choices to
        // this one article.
        const QString article = f.noun ? articleOf(answer) : QString();
        const int templateNumber = rng.between(0, int(f.templates.size()) - 1);
        // The blank may stand on either side of the link, so the lookup turns round with
        // answerIsA. This is the same test that check() uses to find the right choice.
        const auto fits = [&](const QString& y) {
            return f.answerIsA ? m_bank.linked(p.kind, y, subject)
                               : m_bank.linked(p.kind, subject, y);
        };
        // Wrong answers: what the same sentence says about other words, and words tied to the
        // subject in another way.
        std::vector<Wrong> sameKind, otherLink, otherThing;
        for (const WordBank::Pair& q : m_bank.pairs()) {
            const FrameKind* qf = frameKind(q.kind);
            // Words that fill the blank in sentences of other kinds, taken when the blank needs a
            // thing. Those related to the subject in some way are left out, so that "does not fit"
            // needs no further reason.
            if (f.noun && q.kind != p.kind && qf && qf->noun) {
                const QString thing = qf->answerIsA ? q.a : q.b;
                if (!m_bank.related(thing, subject)) {
                    otherThing.push_back(
                        {thing,
                         QStringLiteral("%1 does not fit the sentence.").arg(capitalized(thing))});
                }
            }
            const QString other = f.answerIsA ? q.a : q.b;
            // Words that would fill this same sentence for another subject. The reason quotes the
            // pair they do belong to, in its stored order.
            if (q.kind == p.kind && (f.answerIsA ? q.b : q.a) != subject) {
                sameKind.push_back(
                    {other, QStringLiteral("%1 does not fit. %2")
                                .arg(capitalized(other), statement(q.kind, q.a, q.b))});
            }
            // Words tied to the subject by some other relation, the most tempting kind, so
            // takeWrong gets them first. Group links are left out, so the name of the subject's
            // group doesn't come in this way.
            if (q.kind != p.kind && (q.a == subject || q.b == subject) &&
                q.kind != kCategoryMember) {
                const QString linked = q.a == subject ? q.b : q.a;
                otherLink.push_back(
                    {linked, QStringLiteral("%1 goes with %2, but it does not fit the sentence.")
                                 .arg(capitalized(linked), subject)});
            }
        }
        const std::vector<Wrong> wrong = takeWrong(
            {otherLink, sameKind, otherThing}, request.choices - 1,
            [&](const QString& y) {
                // Besides the level and further right answers, this refuses words with another
                // article and synonyms of the answer. If the answer takes "an", a word that takes
                // "a" is dropped even when it is otherwise a good distractor.
                return within(y) && y != subject && y != answer && !fits(y) &&
                       (!f.noun || articleOf(y) == article) && !m_bank.linked("synonym", answer, y);
            },
            rng);
        if (int(wrong.size()) != request.choices - 1) {
            return std::nullopt;
        }
        // render() can't come back empty here: the kind has a frame, the number was drawn within
        // its templates, and the article is one that articleOf gives, or empty where the blank is
        // not a thing.
        const QString stem = *render(p.kind, subject, templateNumber, article);
        // Puts the two words back in the pair's order, which statement() needs: for "young of" the
        // answer, kitten, has to come first.
        const QString relation =
            f.answerIsA ? statement(p.kind, answer, subject) : statement(p.kind, subject, answer);
        const QString explanation = QStringLiteral("The blank needs %1. %2 %3 That is answer %4.")
                                        .arg(fillIn(f.asks, subject, QString()), relation,
                                             wrong.front().why, letter(request.answerAt));
        Json item =
            itemRecord(*this, request, stem, wordChoices(request, answer, wrong, rng), explanation);
        // Stores the values render() needs, because the relation can't be read back reliably from
        // the finished sentence. check() starts from these and not from the stem text.
        item["frame"] = Json{{"kind", json::toStd(p.kind)},
                             {"subject", json::toStd(subject)},
                             {"template", templateNumber},
                             {"article", json::toStd(article)}};
        return item;
    });
}

Check SentenceCompletion::check(const Json& item) const {
    const Json* frame = item.is_object() ? json::find(item, "frame") : nullptr;
    if (!frame || !frame->is_object() || !frame->value("kind", Json()).is_string() ||
        !frame->value("subject", Json()).is_string() ||
        !frame->value("template", Json()).is_number_integer() ||
        !frame->value("article", Json()).is_string()) {
        return rejected(QStringLiteral("no sentence frame"));
    }
    const QString kind = json::toQString((*frame)["kind"]);
    const QString subject = json::toQString((*frame)["subject"]);
    const QString article = json::toQString((*frame)["article"]);
    const std::optional<QString> text =
        render(kind, subject, json::truncateToInt((*frame)["template"]), article);
    if (!text) {
        return rejected(QStringLiteral("the frame names no known sentence"));
    }
    // Ties the frame to what the child sees: a changed sentence, or a missing stem, differs from
    // the rebuilt text and is rejected.
    if (stemTextOf(item) != text) {
        return rejected(QStringLiteral("the sentence is not the one its frame gives"));
    }
    // render() has just succeeded for this kind, so its frame exists.
    const FrameKind& f = *frameKind(kind);
    if (f.noun) {
        const Json* choices = json::find(item, "choices");
        // Looks only at articles. A missing list or a malformed choice is passed over here, and
        // checkWordChoices below reports it.
        for (const Json& choice : choices && choices->is_array() ? *choices : Json::array()) {
            const Json* word = choice.is_object() ? json::find(choice, "text") : nullptr;
            if (word && word->is_string() && articleOf(json::toQString(*word)) != article) {
                return rejected(
                    QStringLiteral("a choice does not fit the words before the "
                                   "blank"));
            }
        }
    }
    // The subject alone goes in as a stem word. The sentence's other words are fixed template text
    // and need not be in the word lists.
    return checkWordChoices(
        item, m_bank, {subject},
        [&](const QString& y) {
            return f.answerIsA ? m_bank.linked(kind, y, subject) : m_bank.linked(kind, subject, y);
        },
        QStringLiteral("the sentence asks for %1 (%2)").arg(fillIn(f.asks, subject, {}), kind));
}

}  // namespace mindwick::generators
