#include "sentence_arrangement.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace mindwick::generators {

namespace {

enum class WordClass { determiner, name, adjective, noun, verb };

bool overlap(const std::set<QString>& a, const std::set<QString>& b) {
    return std::any_of(a.begin(), a.end(), [&](const QString& k) { return b.contains(k); });
}

// One word of the lists. For a noun, `kinds` are the kinds it belongs to, its own word among
// them; for an adjective, the kinds (or nouns) it describes naturally, and in `readable` those
// it describes in a phrase a reader would still accept ("the soft kite", "crunchy red seeds"),
// these among them. `mass`: a noun said without "a" (hay, milk), or the determiner "some",
// which goes only before such nouns.
struct Word {
    QString text;
    WordClass part = WordClass::noun;
    int level = 0;
    bool mass = false;
    std::set<QString> kinds, readable;
    // A verb's subject kinds; with one object, its kinds; with two, whom (`to`) and what
    // (`thing`). `alone`: the verb also makes a sentence without an object.
    std::set<QString> subject, object, to, thing;
    bool alone = false;
    // A verb of eating or feeding: "subject" when the subject eats the object, "to" when whom
    // the verb is done for eats what is given. What an eater eats is in `eats` (kinds of food).
    QString eater;
    std::set<QString> eats;
};

// Food, feed and drink: what an eater's `eats` must allow.
bool edible(const Word& noun) {
    static const std::set<QString> kinds{"food", "feed", "drink"};
    return std::any_of(noun.kinds.begin(), noun.kinds.end(),
                       [](const QString& k) { return kinds.contains(k); });
}

// The OLSAT levels these questions are for, counted from 0.
int levelIndex(const QString& level) {
    static const QStringList levels{QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    return int(levels.indexOf(level));
}

QString capitalized(const QString& text) {
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

// One of `from`: for the first few draws of a question with a known `number`, the one that
// number (times `step`) and the count of draws point at; otherwise one at random.
template <typename T>
const T& spreadPick(const std::vector<T>& from, int number, int drawn, int step, Rng& rng) {
    const long long n = (long long)from.size();
    return number >= 0 && drawn < 4
               ? from[std::size_t(((number * (long long)step + drawn) % n + n) % n)]
               : rng.pick(from);
}

const QStringList kOrdinals{"first", "second", "third",   "fourth",
                            "fifth", "sixth",  "seventh", "eighth"};

const QString kStemStart = QStringLiteral("Put these words in order to make a sentence: ");

const QRegularExpression kStem(
    QStringLiteral("^Put these words in order to make a sentence: (.+)\\. Which letter does the "
                   "(\\w+) word begin with\\?$"));

// The places a question of each difficulty may ask about, in a sentence of `n` words.
std::vector<int> placesFor(int difficulty, int n) {
    switch (difficulty) {
        case 1:
            return {0, n - 1};
        case 2:
            return {0, 1, n - 1};
        case 3:
            return {1, 2, 3};
        case 4:
            return {2, 3, 4};
        default:
            return {3, 4, 5, 6};
    }
}

QString placeName(int place, int n) {
    return place == n - 1 ? QStringLiteral("last") : kOrdinals[place];
}

// The place a name gives in a sentence of `n` words, or -1.
int placeNamed(const QString& name, int n) {
    if (name == "last") {
        return n - 1;
    }
    const int place = int(kOrdinals.indexOf(name));
    return place < n ? place : -1;
}

QChar initial(const QString& word) {
    return word.isEmpty() ? QChar() : word.front().toUpper();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct SentenceArrangement::Lexicon {
    std::vector<Word> words;
    std::map<QString, int> index;
    // The sentence shapes the questions use: slots such as "S.the", "S.adj", "S.noun",
    // "S.name", "V", and the same for R (whom) and O (what).
    std::vector<QStringList> templates;

    const Word* find(const QString& text) const {
        const auto it = index.find(text);
        return it == index.end() ? nullptr : &words[std::size_t(it->second)];
    }

    // Reads one noun phrase starting at `at`: the noun's (or name's) word, with `at` moved past
    // the phrase, or -1. `natural`: every adjective describes its noun naturally, not only in a
    // way a reader would accept.
    int nounPhrase(const std::vector<int>& order, std::size_t& at, bool natural) const {
        std::size_t i = at;
        if (i < order.size() && words[std::size_t(order[i])].part == WordClass::name) {
            at = i + 1;
            return order[i];
        }
        const Word* determiner = nullptr;
        if (i < order.size() && words[std::size_t(order[i])].part == WordClass::determiner) {
            determiner = &words[std::size_t(order[i++])];
        }
        std::vector<const Word*> adjectives;
        while (i < order.size() && words[std::size_t(order[i])].part == WordClass::adjective) {
            adjectives.push_back(&words[std::size_t(order[i++])]);
        }
        if (i >= order.size() || words[std::size_t(order[i])].part != WordClass::noun) {
            return -1;
        }
        const Word& noun = words[std::size_t(order[i])];
        if ((!determiner || determiner->mass) && !noun.mass) {
            return -1;
        }
        for (const Word* adjective : adjectives) {
            if (!overlap(natural ? adjective->kinds : adjective->readable, noun.kinds)) {
                return -1;
            }
        }
        at = i + 1;
        return order[i];
    }

    // True when the words in this order make a sentence of the grammar, one a reader would
    // accept or (`natural`) one the lists say reads naturally.
    bool sentence(const std::vector<int>& order, bool natural) const {
        std::size_t at = 0;
        const int subject = nounPhrase(order, at, natural);
        if (subject < 0 || at >= order.size() ||
            words[std::size_t(order[at])].part != WordClass::verb) {
            return false;
        }
        const Word& verb = words[std::size_t(order[at++])];
        std::vector<const Word*> objects;
        while (at < order.size()) {
            const int object = nounPhrase(order, at, natural);
            if (object < 0) {
                return false;
            }
            objects.push_back(&words[std::size_t(object)]);
        }
        const Word& doer = words[std::size_t(subject)];
        if (!overlap(verb.subject, doer.kinds)) {
            return false;
        }
        switch (objects.size()) {
            case 0:
                return verb.alone;
            case 1:
                return overlap(verb.object, objects[0]->kinds) &&
                       (verb.eater != "subject" || eats(doer, *objects[0]));
            case 2:
                return overlap(verb.to, objects[0]->kinds) &&
                       overlap(verb.thing, objects[1]->kinds) &&
                       (verb.eater != "to" || eats(*objects[0], *objects[1]));
            default:
                return false;
        }
    }

    // True unless `food` is something to eat or drink that `eater` does not take.
    static bool eats(const Word& eater, const Word& food) {
        return !edible(food) || overlap(eater.eats, food.kinds);
    }
};

namespace {

std::set<QString> stringSet(const Json& entry, const char* key) {
    std::set<QString> values;
    const Json* list = json::find(entry, key);
    if (!list) {
        return values;
    }
    if (!list->is_array()) {
        throw std::invalid_argument("a word's kinds are not a list");
    }
    for (const Json& v : *list) {
        if (!v.is_string()) {
            throw std::invalid_argument("a word's kind is not text");
        }
        values.insert(json::toQString(v));
    }
    return values;
}

}  // namespace

SentenceArrangement::SentenceArrangement(const Json& reasoning) {
    const auto bad = [](const char* why) { throw std::invalid_argument(why); };
    auto lexicon = std::make_shared<Lexicon>();
    const Json* lists = reasoning.is_object() ? json::find(reasoning, "sentences") : nullptr;
    const Json* names = reasoning.is_object() ? json::find(reasoning, "names") : nullptr;
    if (!lists || !lists->is_object() || !names || !names->is_array()) {
        bad("the reasoning lists have no sentence words or names");
    }
    const auto add = [&](Word word) {
        if (word.text.isEmpty() || word.text.contains(u' ') || word.text.contains(u',') ||
            !lexicon->index.emplace(word.text, int(lexicon->words.size())).second) {
            bad("a sentence word is empty, has a space or comma, or is listed twice");
        }
        lexicon->words.push_back(std::move(word));
    };
    const Json* peopleEat = json::find(*lists, "people eat");
    std::set<QString> peopleFood;
    for (const Json& k : peopleEat && peopleEat->is_array() ? *peopleEat : Json::array()) {
        if (!k.is_string()) {
            bad("what people eat is not a list of kinds");
        }
        peopleFood.insert(json::toQString(k));
    }
    for (const Json& name : *names) {
        if (!name.is_string()) {
            bad("a name is not text");
        }
        Word word;
        word.text = json::toQString(name);
        word.part = WordClass::name;
        word.kinds = {QStringLiteral("person")};
        word.eats = peopleFood;
        add(std::move(word));
    }
    const std::pair<const char*, WordClass> parts[] = {{"determiners", WordClass::determiner},
                                                       {"adjectives", WordClass::adjective},
                                                       {"nouns", WordClass::noun},
                                                       {"verbs", WordClass::verb}};
    for (const auto& [key, part] : parts) {
        const Json* list = json::find(*lists, key);
        if (!list || !list->is_array()) {
            bad("a part of speech is missing from the sentence words");
        }
        for (const Json& entry : *list) {
            if (!entry.is_object() || !entry.value("word", Json()).is_string()) {
                bad("a sentence word is not in the expected shape");
            }
            Word word;
            word.text = json::toQString(entry["word"]);
            word.part = part;
            word.level = levelIndex(json::toQString(entry.value("level", Json("D"))));
            if (word.level < 0) {
                bad("a sentence word has an unknown level");
            }
            word.mass = entry.value("mass", false);
            word.kinds = stringSet(entry, part == WordClass::adjective ? "fits" : "kinds");
            if ((part == WordClass::noun || part == WordClass::adjective) && word.kinds.empty()) {
                bad("a noun or adjective has no kinds");
            }
            if (part == WordClass::noun) {
                // So an adjective can name the very nouns it fits ("yellow": "banana").
                word.kinds.insert(word.text);
            }
            word.readable = word.kinds;
            word.readable.merge(stringSet(entry, "could"));
            word.subject = stringSet(entry, "subject");
            word.object = stringSet(entry, "object");
            word.to = stringSet(entry, "to");
            word.thing = stringSet(entry, "thing");
            word.alone = entry.value("alone", false) || (word.object.empty() && word.to.empty());
            word.eater = json::toQString(entry.value("eater", Json("")));
            word.eats = word.kinds.contains("person") ? peopleFood : stringSet(entry, "eats");
            if (part == WordClass::verb &&
                (word.subject.empty() || word.to.empty() != word.thing.empty() ||
                 !(word.eater.isEmpty() || word.eater == "subject" || word.eater == "to"))) {
                bad("a verb has no subject, only half of two objects, or an unknown eater");
            }
            add(std::move(word));
        }
    }
    const Json* templates = json::find(*lists, "templates");
    if (!templates || !templates->is_array()) {
        bad("the sentence words have no templates");
    }
    static const QStringList known{"S.name", "S.the",  "S.adj", "S.noun", "V",     "R.the",
                                   "R.adj",  "R.noun", "O.the", "O.some", "O.adj", "O.noun"};
    for (const Json& t : *templates) {
        QStringList shape;
        for (const Json& slot : t.is_array() ? t : Json::array()) {
            if (!slot.is_string() || !known.contains(json::toQString(slot))) {
                bad("a template slot is unknown");
            }
            shape.append(json::toQString(slot));
        }
        if (shape.count(QStringLiteral("V")) != 1 || shape.size() < 4 || shape.size() > 8) {
            bad("a template needs one verb and four to eight words");
        }
        lexicon->templates.push_back(shape);
    }
    m_lexicon = std::move(lexicon);
}

namespace {

// The lexicon's numbers of `words`, or none when a word is not in the lists.
std::optional<std::vector<int>> wordNumbers(const std::map<QString, int>& index,
                                            const QStringList& words) {
    std::vector<int> order;
    for (const QString& w : words) {
        const auto it = index.find(w);
        if (it == index.end()) {
            return std::nullopt;
        }
        order.push_back(it->second);
    }
    return order;
}

}  // namespace

bool SentenceArrangement::natural(const QStringList& sentence) const {
    const std::optional<std::vector<int>> order = wordNumbers(m_lexicon->index, sentence);
    return order && m_lexicon->sentence(*order, true);
}

std::vector<QStringList> SentenceArrangement::sentencesFrom(const QStringList& words) const {
    std::optional<std::vector<int>> numbers = wordNumbers(m_lexicon->index, words);
    if (!numbers) {
        return {};
    }
    std::vector<int>& order = *numbers;
    // Every distinct order (repeated words, such as two "the", are not told apart).
    std::sort(order.begin(), order.end());
    std::vector<QStringList> found;
    do {
        if (m_lexicon->sentence(order, false)) {
            QStringList sentence;
            for (int i : order) {
                sentence.append(m_lexicon->words[std::size_t(i)].text);
            }
            found.push_back(sentence);
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return found;
}

Json SentenceArrangement::make(const Request& request) const {
    requireChoices(request);
    const int level = levelIndex(request.level);
    if (level < 0) {
        throw std::invalid_argument("sentence arrangement is for OLSAT levels D to F");
    }
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const Lexicon& lx = *m_lexicon;
    std::vector<const QStringList*> shapes;
    for (const QStringList& t : lx.templates) {
        if (t.size() == difficulty + 3) {
            shapes.push_back(&t);
        }
    }
    if (shapes.empty()) {
        throw std::runtime_error("no sentence template for this difficulty");
    }
    const int serial = serialOf(request);
    int drawn = 0;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        // Each draw counts, also those given up, so a pick that cannot be completed is not
        // made again.
        const int attempt = drawn++;
        const QStringList& shape = *spreadPick(shapes, serial, attempt, 1, rng);
        const int round = serial >= 0 ? serial / int(shapes.size()) : -1;
        const auto has = [&](const char* slot) { return shape.contains(QLatin1String(slot)); };
        const bool hasR = has("R.noun"), hasO = has("O.noun");
        // Words within the level; now and then only those new at the level, so higher levels
        // show their own words.
        const bool ownLevel = level > 0 && rng.chance(50);
        const auto usable = [&](const Word& w, WordClass part) {
            return w.part == part && w.level <= level;
        };
        const auto choose = [&](std::vector<const Word*> from, int number) -> const Word* {
            if (from.empty()) {
                return nullptr;
            }
            std::vector<const Word*> own;
            std::copy_if(from.begin(), from.end(), std::back_inserter(own),
                         [&](const Word* w) { return w->level == level; });
            return spreadPick(ownLevel && !own.empty() ? own : from, number, attempt, 1, rng);
        };

        std::vector<const Word*> verbs;
        for (const Word& w : lx.words) {
            if (usable(w, WordClass::verb) &&
                (hasR   ? !w.to.empty()
                 : hasO ? !w.object.empty()
                        : w.alone) &&
                (!has("S.name") || w.subject.contains("person"))) {
                verbs.push_back(&w);
            }
        }
        const Word* verb = choose(verbs, round);
        if (!verb) {
            return std::nullopt;
        }
        // A noun of the kinds wanted and not yet used: a mass noun (hay, milk) where it has no
        // determiner or "some", and one `eater` takes when it is food or drink.
        std::vector<const Word*> used;
        const auto noun = [&](const std::set<QString>& kinds, bool mass,
                              const Word* eater) -> const Word* {
            std::vector<const Word*> fitting;
            for (const Word& w : lx.words) {
                if (usable(w, WordClass::noun) && overlap(w.kinds, kinds) && (!mass || w.mass) &&
                    (!eater || Lexicon::eats(*eater, w)) &&
                    std::find(used.begin(), used.end(), &w) == used.end()) {
                    fitting.push_back(&w);
                }
            }
            const Word* picked = fitting.empty() ? nullptr : rng.pick(fitting);
            if (picked) {
                used.push_back(picked);
            }
            return picked;
        };
        std::vector<const Word*> names;
        for (const Word& w : lx.words) {
            if (w.part == WordClass::name) {
                names.push_back(&w);
            }
        }
        const Word* subject = has("S.name") ? choose(names, serial >= 0 ? serial * 7 : -1)
                                            : noun(verb->subject, false, nullptr);
        if (subject && has("S.name")) {
            used.push_back(subject);
        }
        const Word* whom = hasR ? noun(verb->to, false, nullptr) : nullptr;
        const Word* eater = verb->eater == "subject" && !hasR ? subject
                            : verb->eater == "to" && hasR     ? whom
                                                              : nullptr;
        const Word* what =
            hasO ? noun(hasR ? verb->thing : verb->object, !has("O.the"), eater) : nullptr;
        if (!subject || (hasR && !whom) || (hasO && !what)) {
            return std::nullopt;
        }
        // An adjective that describes its noun naturally and that a reader could not take for
        // any other noun of the sentence, so it cannot move (a name takes no adjective).
        const auto adjective = [&](const Word* forNoun) -> const Word* {
            std::vector<const Word*> fitting;
            for (const Word& w : lx.words) {
                if (usable(w, WordClass::adjective) && overlap(w.kinds, forNoun->kinds) &&
                    std::none_of(used.begin(), used.end(), [&](const Word* other) {
                        return other != forNoun && other->part != WordClass::name &&
                               overlap(w.readable, other->kinds);
                    })) {
                    fitting.push_back(&w);
                }
            }
            return fitting.empty() ? nullptr : rng.pick(fitting);
        };
        QStringList words;
        for (const QString& slot : shape) {
            const Word* of = slot.startsWith(u'S') ? subject : slot.startsWith(u'R') ? whom : what;
            const QString part = slot.mid(2);
            if (slot == "V") {
                words.append(verb->text);
            } else if (part == "the" || part == "some") {
                words.append(part);
            } else if (part == "adj") {
                const Word* a = adjective(of);
                if (!a || words.contains(a->text)) {
                    return std::nullopt;
                }
                words.append(a->text);
            } else {
                words.append(of->text);
            }
        }
        const std::vector<QStringList> orders = sentencesFrom(words);
        if (orders.size() != 1 || orders.front() != words || !natural(words)) {
            return std::nullopt;
        }

        // The place asked about: not "the" or "some", and best a word whose first letter no
        // other word of the sentence shares.
        const int n = int(words.size());
        std::vector<int> places, distinctive;
        for (int place : placesFor(difficulty, n)) {
            // Not "the" or "some", and not a name in first place, which its capital gives away.
            if (place >= n) {
                continue;
            }
            const WordClass part = lx.find(words[place])->part;
            if (part == WordClass::determiner || (place == 0 && part == WordClass::name)) {
                continue;
            }
            places.push_back(place);
            const QChar first = initial(words[place]);
            if (std::count_if(words.begin(), words.end(),
                              [&](const QString& w) { return initial(w) == first; }) == 1) {
                distinctive.push_back(place);
            }
        }
        if (places.empty()) {
            return std::nullopt;
        }
        const int place = rng.pick(distinctive.empty() ? places : distinctive);
        const QString& asked = words[place];
        const QChar answer = initial(asked);

        // Jumbled: not the sentence itself, and the asked word away from its place.
        QStringList jumbled = words;
        for (int tries = 0; tries < 30 && (jumbled == words || jumbled[place] == asked); ++tries) {
            std::vector<QString> shuffled(jumbled.begin(), jumbled.end());
            rng.shuffle(shuffled);
            jumbled = QStringList(shuffled.begin(), shuffled.end());
        }
        if (jumbled == words || jumbled[place] == asked) {
            return std::nullopt;
        }

        // Wrong letters, most tempting first: the word standing in the asked place of the
        // jumble, the asked word's neighbours in the sentence, the other words, then letters
        // that begin none of the words.
        std::vector<QChar> wrong;
        const auto offer = [&](QChar c) {
            if (c != answer && std::find(wrong.begin(), wrong.end(), c) == wrong.end()) {
                wrong.push_back(c);
            }
        };
        offer(initial(jumbled[place]));
        for (int near : {place - 1, place + 1}) {
            if (near >= 0 && near < n) {
                offer(initial(words[near]));
            }
        }
        std::vector<QString> others(words.begin(), words.end());
        rng.shuffle(others);
        for (const QString& w : others) {
            offer(initial(w));
        }
        std::vector<QChar> unused;
        for (QChar c : QStringLiteral("BCDFGHKLMNPRSTW")) {
            if (std::none_of(words.begin(), words.end(),
                             [&](const QString& w) { return initial(w) == c; })) {
                unused.push_back(c);
            }
        }
        rng.shuffle(unused);
        for (QChar c : unused) {
            offer(c);
        }
        wrong.resize(std::size_t(request.choices - 1));
        rng.shuffle(wrong);
        wrong.insert(wrong.begin() +
                         std::min<std::ptrdiff_t>(request.answerAt, std::ptrdiff_t(wrong.size())),
                     answer);
        Json choices = Json::array();
        for (std::size_t i = 0; i < wrong.size(); ++i) {
            choices.push_back(Json{{"id", json::toStd(letter(int(i)))},
                                   {"text", json::toStd(QString(wrong[i]))}});
        }
        const QString stem =
            kStemStart + jumbled.join(QStringLiteral(", ")) +
            QStringLiteral(". Which letter does the %1 word begin with?").arg(placeName(place, n));
        const QString explanation =
            QStringLiteral(
                "The sentence is: %1. The %2 word is %3. It begins with %4. That is "
                "answer %5.")
                .arg(capitalized(words.join(u' ')), placeName(place, n), asked, QString(answer),
                     letter(request.answerAt));
        return itemRecord(*this, request, stem, choices, explanation);
    });
}

Check SentenceArrangement::check(const Json& item) const {
    const std::optional<QString> stem = item.is_object() ? stemTextOf(item) : std::nullopt;
    const QRegularExpressionMatch match = stem ? kStem.match(*stem) : QRegularExpressionMatch();
    if (!match.hasMatch()) {
        return rejected(QStringLiteral("the stem does not show jumbled words and a place"));
    }
    const QStringList words = match.captured(1).split(QStringLiteral(", "));
    const Json* levelValue = json::find(item, "level");
    const int level =
        levelValue && levelValue->is_string() ? levelIndex(json::toQString(*levelValue)) : -1;
    if (level < 0) {
        return rejected(QStringLiteral("unknown level"));
    }
    for (const QString& w : words) {
        const Word* known = m_lexicon->find(w);
        if (!known) {
            return rejected(QStringLiteral("\"%1\" is not in the sentence word lists").arg(w));
        }
        if (known->level > level) {
            return rejected(QStringLiteral("\"%1\" is above the level").arg(w));
        }
    }
    const std::vector<QStringList> orders = sentencesFrom(words);
    if (orders.empty()) {
        return rejected(QStringLiteral("no order of the words makes a sentence"));
    }
    if (orders.size() > 1) {
        return rejected(QStringLiteral("more than one order makes a sentence: \"%1\" and \"%2\"")
                            .arg(orders[0].join(u' '), orders[1].join(u' ')));
    }
    const QStringList& sentence = orders.front();
    if (!natural(sentence)) {
        return rejected(
            QStringLiteral("\"%1\" is the only order, but the lists do not say its words go "
                           "together naturally")
                .arg(sentence.join(u' ')));
    }
    const int place = placeNamed(match.captured(2), int(sentence.size()));
    if (place < 0) {
        return rejected(QStringLiteral("the sentence has no %1 word").arg(match.captured(2)));
    }
    const QChar first = initial(sentence[place]);
    const Json* choices = json::find(item, "choices");
    if (!choices || !choices->is_array() || choices->size() < 2) {
        return rejected(QStringLiteral("no choices"));
    }
    std::set<QString> seen;
    QStringList matching;
    static const QRegularExpression oneLetter(QStringLiteral("^[A-Z]$"));
    for (const Json& choice : *choices) {
        const Json* id = choice.is_object() ? json::find(choice, "id") : nullptr;
        const Json* text = choice.is_object() ? json::find(choice, "text") : nullptr;
        if (!id || !id->is_string() || !text || !text->is_string() ||
            !oneLetter.match(json::toQString(*text)).hasMatch()) {
            return rejected(QStringLiteral("a choice is not one capital letter"));
        }
        if (!seen.insert(json::toQString(*text)).second) {
            return rejected(QStringLiteral("two choices are the same letter"));
        }
        if (json::toQString(*text) == QString(first)) {
            matching.append(json::toQString(*id));
        }
    }
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral(
                   "checker: every order of the words was tried, every adjective with every "
                   "noun and both orders of two objects, and only \"%1\" makes a sentence a "
                   "reader could accept, one whose words go together naturally; its %2 word is "
                   "%3, which begins with %4, the letter of choice %5 alone")
            .arg(sentence.join(u' '), match.captured(2), sentence[place], QString(first), chosen);
    });
}

}  // namespace mindwick::generators
