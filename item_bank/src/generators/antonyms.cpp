/*
 * Makes and checks multiple-choice questions that ask for the opposite of a word, using the word
 * lists in m_bank. The constructor groups words of like meaning, records which groups are opposed
 * and sorts the opposite pairs of each level into five difficulty bands. make() takes a pair from
 * a band, gathers wrong words with a reason for each, and filters out those that might pass for an
 * opposite. check() judges an item from its JSON and the word lists, without the bands. Both rely
 * on m_opposed and on the question wording that kStem matches.
 */
#include "antonyms.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace mindwick::generators {

namespace {

// These are compared with the kind of each pair in the word lists, so they must be spelled exactly
// as the lists spell them; a different spelling would match no pair at all.
const QString kOpposite = QStringLiteral("opposite");
const QString kSynonym = QStringLiteral("synonym");

// Has to stay in step with the question text built at the end of make(), or check() rejects what
// make() produces. The asked word is captured as one run without spaces, so an entry of two words
// would not match.
const QRegularExpression kStem(QStringLiteral("^Which word means the opposite of (\\S+)\\?$"));

QString capitalized(const QString& text) {
    // front() must not be called on an empty string, hence the test. Only the first letter
    // changes; the rest keeps its case.
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

// What a word means, in a child's words and in the sense its opposite in the lists asks about
// (light as in bright, since its opposite here is dark). The explanation opens with it.
const std::map<QString, QString>& meanings() {
    // Each text is placed after "<Word> means " and is followed by a period, so it starts in lower
    // case and has no final period of its own: "Light means bright, so you can see well." A word
    // without an entry still gets a question, only without this opening sentence. The table has no
    // part in choosing or checking answers.
    static const std::map<QString, QString> m{
        {"above", "higher than something else"},
        {"absent", "away, not here"},
        {"accept", "to take something that is offered"},
        {"add", "to put numbers or things together"},
        {"admit", "to say that something is true"},
        {"afraid", "feeling scared"},
        {"after", "later than something else"},
        {"agree", "to think the same way as someone"},
        {"always", "every time"},
        {"ancient", "very, very old"},
        {"answer", "what you say when someone asks you something"},
        {"apart", "away from each other"},
        {"appear", "to come into sight"},
        {"arrival", "coming to a place"},
        {"ascend", "to go up"},
        {"asleep", "sleeping"},
        {"attack", "to go after someone to fight"},
        {"awake", "not sleeping"},
        {"back", "the part behind"},
        {"backward", "toward the back"},
        {"bad", "not pleasant, or not done well"},
        {"before", "earlier than something else"},
        {"begin", "to do the first part of something"},
        {"below", "lower than something else"},
        {"big", "large in size"},
        {"blame", "to say someone did something wrong"},
        {"bold", "not afraid to speak up or try new things"},
        {"borrow", "to take something that you will give back"},
        {"bottom", "the lowest part"},
        {"brave", "ready to do something hard or scary"},
        {"break", "to crack or smash something into pieces"},
        {"bright", "full of light"},
        {"buy", "to pay money to get something"},
        {"capture", "to catch and hold"},
        {"careful", "paying close attention so nothing goes wrong"},
        {"careless", "not paying attention to what you do"},
        {"cautious", "very careful to stay away from danger"},
        {"ceiling", "the top inside part of a room"},
        {"cheap", "costing little money"},
        {"clean", "free of dirt"},
        {"closed", "shut, so nothing can go through"},
        {"cloudy", "full of clouds"},
        {"cold", "having a low temperature, like ice"},
        {"come", "to move toward here"},
        {"common", "found or seen often"},
        {"conceal", "to hide"},
        {"contract", "to get smaller"},
        {"cooked", "heated and made ready to eat"},
        {"cry", "to have tears come from your eyes"},
        {"dangerous", "able to hurt you"},
        {"dark", "like the sky at night"},
        {"day", "the time when the sun is up"},
        {"decrease", "to get smaller in number or size"},
        {"deep", "going a long way down"},
        {"defeat", "losing a game or a fight"},
        {"defend", "to keep safe from an attack"},
        {"deny", "to say that something is not true"},
        {"departure", "leaving a place"},
        {"descend", "to go down"},
        {"different", "not alike"},
        {"dim", "giving only a little light"},
        {"dirty", "covered with dirt"},
        {"disagree", "to think differently"},
        {"divide", "to split into equal parts"},
        {"down", "toward a lower place"},
        {"dry", "with no water on it"},
        {"dull", "blunt, not able to cut well"},
        {"early", "before the usual time"},
        {"east", "the direction where the sun comes up"},
        {"empty", "with nothing inside"},
        {"end", "to come to a stop"},
        {"entrance", "the way in"},
        {"exclude", "to leave out"},
        {"exhale", "to breathe out"},
        {"exit", "the way out"},
        {"expand", "to get bigger"},
        {"expensive", "costing a lot of money"},
        {"export", "to send goods to another country to sell"},
        {"exterior", "the outside of something"},
        {"extraordinary", "very unusual and special"},
        {"false", "made up or wrong"},
        {"far", "a long way away"},
        {"fast", "moving quickly"},
        {"few", "only a small number"},
        {"finish", "to do the last part of something"},
        {"first", "before all the others"},
        {"flexible", "able to bend easily"},
        {"float", "to stay on top of water"},
        {"floor", "the part of a room you walk on"},
        {"follow", "to go after someone"},
        {"forbid", "to say that someone must not do something"},
        {"forget", "to lose something from your mind"},
        {"forward", "toward the front"},
        {"fragile", "easy to break"},
        {"freeze", "to turn hard from the cold"},
        {"front", "the part that faces forward"},
        {"frown", "to make a face that shows you are unhappy"},
        {"full", "holding as much as it can"},
        {"gather", "to bring things together into one place"},
        {"generous", "happy to give and share"},
        {"give", "to hand something to someone"},
        {"go", "to move away from here"},
        {"good", "nice, or done well"},
        {"grow", "to get bigger"},
        {"happy", "feeling good and cheerful"},
        {"hard", "firm, not easy to press in"},
        {"healthy", "well and strong"},
        {"hide", "to put out of sight"},
        {"high", "far up from the ground"},
        {"horizontal", "lying flat from side to side"},
        {"hot", "having a high temperature, like a fire"},
        {"humble", "not boasting about yourself"},
        {"import", "to bring in goods from another country"},
        {"impossible", "not able to happen"},
        {"in", "inside something"},
        {"include", "to make something part of a group"},
        {"increase", "to get bigger in number or size"},
        {"inhale", "to breathe in"},
        {"inside", "within something, like a toy in a box"},
        {"interior", "the inside of something"},
        {"invisible", "not able to be seen"},
        {"join", "to put or come together"},
        {"last", "after all the others"},
        {"late", "after the usual time"},
        {"laugh", "to make the sounds that show something is funny"},
        {"lead", "to go first and show the way"},
        {"left", "the side where a line of writing starts"},
        {"lend", "to let someone use something for a while"},
        {"less", "a smaller amount"},
        {"light", "bright, so you can see well"},
        {"liquid", "something that flows, like water"},
        {"loose", "hanging free, not held closely"},
        {"lose", "to come out behind in a game"},
        {"loud", "making a lot of sound"},
        {"low", "close to the ground"},
        {"major", "big and important"},
        {"majority", "more than half of a group"},
        {"many", "a large number"},
        {"maximum", "the most there can be"},
        {"melt", "to turn from solid to liquid, like ice in the sun"},
        {"mend", "to fix something"},
        {"messy", "untidy, with things all over the place"},
        {"minimum", "the least there can be"},
        {"minor", "small and not very important"},
        {"minority", "less than half of a group"},
        {"minus", "the sign for taking away"},
        {"modern", "new and up to date"},
        {"more", "a larger amount"},
        {"multiply", "to add a number to itself again and again"},
        {"narrow", "thin from side to side"},
        {"neat", "clean and in order"},
        {"negative", "less than zero"},
        {"never", "not at any time"},
        {"new", "just made or bought"},
        {"night", "the time when it is dark outside"},
        {"north", "the direction toward the top of a map"},
        {"occupied", "being used, with someone in it"},
        {"old", "having been around a long time"},
        {"open", "letting things go in or out"},
        {"optimistic", "expecting good things to happen"},
        {"ordinary", "plain and usual"},
        {"out", "away from a place"},
        {"outside", "out of a building, in the open air"},
        {"over", "higher than something"},
        {"part", "a piece of something"},
        {"permanent", "lasting for always"},
        {"permit", "to allow"},
        {"pessimistic", "expecting bad things to happen"},
        {"plentiful", "more than enough"},
        {"plus", "the sign for adding"},
        {"polite", "having good manners"},
        {"poor", "having very little money"},
        {"positive", "more than zero"},
        {"possible", "able to happen"},
        {"praise", "to say that someone did well"},
        {"present", "here, not away"},
        {"private", "only for one person or a few people"},
        {"proud", "feeling very pleased about yourself"},
        {"public", "open to everyone"},
        {"pull", "to move something toward you"},
        {"push", "to press something away from you"},
        {"question", "something you ask"},
        {"quiet", "making little or no sound"},
        {"rare", "not found often"},
        {"raw", "fresh, before any heating"},
        {"reckless", "not caring about danger"},
        {"refuse", "to say no"},
        {"release", "to let go"},
        {"remember", "to keep something in your mind"},
        {"reveal", "to show something that was hidden"},
        {"rich", "having a lot of money"},
        {"right", "the side where a line of writing ends"},
        {"rough", "bumpy and uneven"},
        {"rude", "having bad manners"},
        {"sad", "feeling down, like you might cry"},
        {"safe", "free from danger"},
        {"same", "just alike"},
        {"scarce", "hard to find because there is so little"},
        {"scatter", "to spread things all around"},
        {"selfish", "caring only about yourself"},
        {"sell", "to give something for money"},
        {"separate", "to move apart"},
        {"shallow", "with the bottom close to the top, like a puddle"},
        {"sharp", "with an edge or point that cuts easily"},
        {"short", "little from bottom to top"},
        {"shout", "to speak very loudly"},
        {"show", "to let someone see"},
        {"shrink", "to get smaller"},
        {"shy", "quiet and a bit nervous around new people"},
        {"sick", "feeling unwell"},
        {"sink", "to go down under water"},
        {"slow", "taking a long time to move"},
        {"small", "little in size"},
        {"smile", "to show with your mouth that you are happy"},
        {"smooth", "flat and even, with no bumps"},
        {"soft", "easy to press in"},
        {"solid", "firm, with a shape of its own, like ice"},
        {"sour", "tasting sharp, like a lemon"},
        {"south", "the direction toward the bottom of a map"},
        {"start", "to get something going"},
        {"stiff", "hard to bend"},
        {"strong", "having a lot of power"},
        {"sturdy", "strong and hard to break"},
        {"subtract", "to take away"},
        {"summer", "the warmest season of the year"},
        {"sunny", "full of sunshine"},
        {"sunrise", "the time the sun comes up"},
        {"sunset", "the time the sun goes down"},
        {"sweet", "tasting like sugar"},
        {"take", "to get or hold something"},
        {"tall", "high from bottom to top"},
        {"tame", "gentle and used to people"},
        {"temporary", "lasting only a short time"},
        {"thick", "big from one side to the other, like a fat book"},
        {"thin", "small from one side to the other, like a sheet of paper"},
        {"tight", "fitting closely, with no room to spare"},
        {"together", "with each other"},
        {"top", "the highest part"},
        {"true", "right, not made up"},
        {"under", "lower than something"},
        {"unusual", "strange, not seen every day"},
        {"up", "toward a higher place"},
        {"usual", "what happens most of the time"},
        {"vacant", "empty, with no one in it"},
        {"vanish", "to go out of sight all at once"},
        {"vertical", "standing straight up and down"},
        {"victory", "winning"},
        {"visible", "able to be seen"},
        {"weak", "having little power"},
        {"west", "the direction where the sun goes down"},
        {"wet", "covered with water"},
        {"whisper", "to speak very softly"},
        {"whole", "all of something"},
        {"wide", "big from side to side"},
        {"wild", "living free in nature"},
        {"win", "to come first in a game"},
        {"winter", "the coldest season of the year"},
    };
    return m;
}

// Families of opposites close enough in meaning that one pair's words could pass for the
// other's opposites (up and below). A word of the asked word's family is never offered as a
// wrong choice unless the lists tie it to the asked word itself.
const std::vector<std::set<QString>>& families() {
    // A word may stand in several families when it has several senses: "light" is listed with
    // "dark" and also with "heavy", and "short" both with "high" and with "long". Families are not
    // joined through such shared words, so "dark" and "heavy" stay unrelated here.
    static const std::vector<std::set<QString>> f{
        {"up",       "down",       "high",  "low",    "top",     "bottom",  "above",
         "below",    "over",       "under", "ascend", "descend", "ceiling", "floor",
         "vertical", "horizontal", "tall",  "short",  "rise",    "climb"},
        {"in", "out", "inside", "outside", "interior", "exterior", "entrance", "exit", "import",
         "export", "include", "exclude", "open", "closed", "shut", "close"},
        {"front", "back", "forward", "backward", "lead",  "follow", "before",  "after",
         "first", "last", "begin",   "end",      "start", "finish", "arrival", "departure",
         "come",  "go",   "early",   "late",     "past",  "future"},
        {"more",     "less",    "many",      "few",    "increase", "decrease", "expand",
         "contract", "grow",    "shrink",    "major",  "minor",    "majority", "minority",
         "maximum",  "minimum", "plentiful", "scarce", "abundant", "big",      "small",
         "large",    "little",  "huge",      "tiny",   "whole",    "part",     "full",
         "empty",    "vacant",  "occupied",  "add",    "subtract", "plus",     "minus",
         "multiply", "divide"},
        {"light", "dark", "bright", "dim", "day", "night", "sunny", "cloudy", "sunrise", "sunset",
         "visible", "invisible"},
        {"hot", "cold", "cool", "warm", "summer", "winter", "melt", "freeze"},
        {"thick", "thin", "wide", "narrow", "long", "short", "tall"},
        {"strong", "weak", "hard", "soft", "stiff", "flexible", "fragile", "sturdy", "rough",
         "smooth", "sharp", "dull", "tight", "loose", "gentle", "heavy", "light", "delicate",
         "easy"},
        {"old", "new", "young", "ancient", "modern", "temporary", "permanent"},
        {"true", "false", "right", "wrong", "correct", "admit", "deny", "positive", "negative"},
        {"happy", "sad", "laugh", "cry", "smile", "frown", "optimistic", "pessimistic", "glad",
         "unhappy", "positive", "negative"},
        {"give", "take", "lend", "borrow", "buy", "sell", "import", "export", "accept", "refuse",
         "capture", "release", "gather", "scatter", "push", "pull", "win", "lose"},
        {"appear", "vanish", "disappear", "reveal", "conceal", "show", "hide", "visible",
         "invisible", "open", "closed"},
        {"together", "apart", "join", "separate", "include", "exclude", "gather", "scatter",
         "whole", "part"},
        {"loud", "quiet", "whisper", "shout", "noisy", "silent"},
        {"clean", "dirty", "neat", "messy", "tidy"},
        {"fast", "slow", "quick", "early", "late"},
        {"polite",   "rude",     "generous", "selfish",   "humble", "proud",  "gentle", "rough",
         "cautious", "reckless", "careful",  "careless",  "brave",  "afraid", "shy",    "bold",
         "tame",     "wild",     "safe",     "dangerous", "good",   "bad"},
        {"cheap", "expensive", "rich", "poor"},
        {"always", "never", "usual", "unusual", "rare", "common", "ordinary", "extraordinary",
         "same", "different"},
        {"absent", "present"},
        {"permit", "forbid", "allow", "agree", "disagree", "accept", "refuse"},
        {"win", "lose", "victory", "defeat", "attack", "defend"},
        {"sick", "healthy", "ill", "good", "bad"},
        {"good", "bad", "praise", "blame"},
        {"north", "south", "east", "west", "left", "right"},
        {"wet", "dry", "liquid", "solid", "melt", "freeze"},
        {"asleep", "awake"},
        {"remember", "forget"},
        {"question", "answer"},
        {"float", "sink"},
        {"raw", "cooked"},
        {"sweet", "sour"},
        {"inhale", "exhale"},
        {"public", "private"},
        {"possible", "impossible"},
        {"near", "far"},
        {"mend", "break"},
    };
    return f;
}

bool sameFamily(const QString& a, const QString& b) {
    // One family that holds both words is enough. A word in no family is never related to anything
    // here, not even to itself, so a word added to the lists gets this protection only once it is
    // entered in families().
    return std::any_of(families().begin(), families().end(),
                       [&](const auto& f) { return f.contains(a) && f.contains(b); });
}

// What part a word plays in a sentence, so the opposite of another word offered as a wrong
// choice is the same kind of word as the answer (a doing word for a doing word).
enum class WordKind { describing, doing, naming };

// Sorts by two fixed sets and treats whatever is in neither as describing. A new doing or naming
// word in the lists therefore has to be added here too; otherwise it would be offered beside
// describing words and left out beside words of its own kind.
WordKind kindOf(const QString& word) {
    static const std::set<QString> doing{
        "push",     "pull",    "give",        "take",     "win",      "lose",     "start",
        "finish",   "laugh",   "cry",         "float",    "sink",     "come",     "go",
        "remember", "forget",  "whisper",     "shout",    "begin",    "end",      "smile",
        "frown",    "add",     "subtract",    "borrow",   "lend",     "multiply", "divide",
        "lead",     "follow",  "join",        "separate", "agree",    "disagree", "melt",
        "freeze",   "buy",     "sell",        "accept",   "refuse",   "admit",    "deny",
        "praise",   "blame",   "capture",     "release",  "appear",   "vanish",   "ascend",
        "descend",  "inhale",  "exhale",      "expand",   "contract", "increase", "decrease",
        "include",  "exclude", "attack",      "defend",   "reveal",   "conceal",  "import",
        "export",   "permit",  "forbid",      "grow",     "shrink",   "mend",     "break",
        "gather",   "scatter", "show",        "hide",     "climb",    "giggle",   "disappear",
        "allow",    "yell",    "jump",        "leap",     "hurry",    "rush",     "repair",
        "choose",   "select",  "collect",     "assist",   "help",     "purchase", "reply",
        "observe",  "watch",   "demonstrate", "consume",  "eat"};
    static const std::set<QString> naming{
        "day",      "night", "top",      "bottom",  "question", "answer",   "front",   "back",
        "entrance", "exit",  "ceiling",  "floor",   "sunrise",  "sunset",   "summer",  "winter",
        "north",    "south", "east",     "west",    "victory",  "defeat",   "arrival", "departure",
        "liquid",   "solid", "minimum",  "maximum", "majority", "minority", "whole",   "part",
        "plus",     "minus", "interior", "exterior"};
    return doing.contains(word)    ? WordKind::doing
           : naming.contains(word) ? WordKind::naming
                                   : WordKind::describing;
}

// Words that look alike: the same first three letters, one letter changed, added or taken
// away, or two for long words.
bool looksAlike(const QString& a, const QString& b) {
    // Identical words are not a look-alike pair, and with fewer than three letters nearly any two
    // words would be within a small distance of each other.
    if (a == b || a.size() < 3 || b.size() < 3) {
        return false;
    }
    // Both words are lowered first, so a capital does not count as a changed letter.
    const int changed = editDistance(a.toLower(), b.toLower());
    // Any one of three tests is enough. "light" and "night" pass with one changed letter, "sharp"
    // and "shape" by their first three letters, and "sweet" and "sleep" with two changes because
    // both have five letters. "cold" and "wolf" also differ in two letters but are too short for
    // the last test.
    return a.left(3).compare(b.left(3), Qt::CaseInsensitive) == 0 || changed <= 1 ||
           (a.size() >= 5 && b.size() >= 5 && changed <= 2);
}

// A wrong word offered as a choice and the sentence that says why it is wrong.
struct Wrong {
    QString word;
    // A full sentence, ready for the explanation. The same word can be gathered several times with
    // different reasons, and the reason shown is that of the entry takeWrong() happens to take.
    QString why;
};

// Wrong words taken in turns, one of each kind (in the order given) and round again, skipping
// any word `allowed` refuses or already taken. Each kind is shuffled; `preferred`
// words go first within their kind.
std::vector<Wrong> takeWrong(std::vector<std::vector<Wrong>> kinds, int count,
                             const std::function<bool(const QString&)>& allowed,
                             const std::function<bool(const QString&)>& preferred, Rng& rng) {
    for (auto& kind : kinds) {
        // The shuffle has to come before the partition. stable_partition keeps the shuffled order
        // inside both groups, while a shuffle afterwards would mix the preferred words back in.
        rng.shuffle(kind);
        // Taken from the back: the preferred words go last.
        std::stable_partition(kind.begin(), kind.end(),
                              [&](const Wrong& w) { return !preferred(w.word); });
    }
    std::vector<Wrong> taken;
    std::set<QString> used;
    // Each round takes at most one word from each kind, and a round that takes nothing ends the
    // loop. With one usable word in the first kind, three in the second and a count of 3, round
    // one takes one from each and round two takes another from the second. The result may be
    // shorter than count, so the caller has to test its size.
    for (bool more = true; more && int(taken.size()) < count;) {
        more = false;
        for (std::size_t k = 0; k < kinds.size() && int(taken.size()) < count; ++k) {
            auto& kind = kinds[k];
            while (!kind.empty()) {
                const Wrong w = kind.back();
                // The entry is removed before it is tested, so a refused word is not looked at
                // again and the inner loop ends when the kind is used up.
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
    // The order matters to make(): the first entry comes from the earliest kind that had a usable
    // word, and its reason is the one the child reads.
    return taken;
}

}  // namespace

Antonyms::Antonyms(const Json& words) : m_bank(words) {
    for (const QString& w : m_bank.words()) {
        // The size is read before the insertion, so positions run 0, 1, 2 in list order. A
        // repeated word is not inserted again and keeps its first position. bandsFor() reads a
        // lower position as a commoner word.
        m_position.emplace(w, int(m_position.size()));
        // Each word starts as a group of its own, named after itself; the merging below joins
        // these groups.
        m_meaning.emplace(w, w);
    }
    // Words joined by synonyms or degree, through any chain, take the name of the first.
    for (bool merged = true; merged;) {
        // Passes repeat until one of them merges nothing. Each merge removes one group name, which
        // is what brings the loop to an end, and that depends on the words of these pairs having
        // an entry in m_meaning: a name without an entry could not be replaced.
        merged = false;
        for (const WordBank::Pair& p : m_bank.pairs()) {
            if (p.kind != kSynonym && p.kind != u"degree") {
                continue;
            }
            // These are copies, which matters because the loop below rewrites the names stored in
            // m_meaning while kept and dropped still refer to a and b.
            const QString a = meaningOf(p.a);
            const QString b = meaningOf(p.b);
            if (a == b) {
                continue;
            }
            // The name that sorts first is kept, so the result does not depend on the order of the
            // pairs. With big-large and large-huge linked, the first merge names two words "big",
            // and the second compares "big" with "huge" and gives all three the name "big".
            const QString& kept = std::min(a, b);
            const QString& dropped = std::max(a, b);
            // The whole group is renamed, not just the word in the pair, so words joined earlier
            // move along with it.
            for (auto& [word, meaning] : m_meaning) {
                if (meaning == dropped) {
                    meaning = kept;
                }
            }
            merged = true;
        }
    }
    // Must follow the merging, because it stores group names and a later merge would leave old
    // names in the set. Both directions are stored, so meansOpposite() needs only one lookup
    // whichever word is given first.
    for (const WordBank::Pair& p : m_bank.pairs()) {
        if (p.kind == kOpposite) {
            m_opposed.insert({meaningOf(p.a), meaningOf(p.b)});
            m_opposed.insert({meaningOf(p.b), meaningOf(p.a)});
        }
    }
    // The bands come last since bandsFor() looks up m_position. They are worked out once for each
    // level, and make() only reads them afterwards.
    for (int level = 0; level < m_bank.levelCount(); ++level) {
        m_bands.push_back(bandsFor(level));
    }
}

QString Antonyms::meaningOf(const QString& word) const {
    const auto found = m_meaning.find(word);
    // A word that is not in the lists stands for itself, so a comparison with it is true only for
    // the same word.
    return found == m_meaning.end() ? word : found->second;
}

bool Antonyms::sameMeaning(const QString& a, const QString& b) const {
    return meaningOf(a) == meaningOf(b);
}

bool Antonyms::meansOpposite(const QString& a, const QString& b) const {
    // Compares groups rather than words. If the lists oppose hot and cold and call chilly a
    // synonym of cold, then hot and chilly count as opposites too. make() uses this wide reading
    // to refuse second right answers, and check() uses it to count them.
    return m_opposed.contains({meaningOf(a), meaningOf(b)});
}

bool Antonyms::hasSynonym(const QString& word, int level) const {
    return std::any_of(m_bank.pairs().begin(), m_bank.pairs().end(), [&](const auto& p) {
        // For a pair without the word, other is simply p.a and means nothing; the membership test
        // in the return value discards that case. A negative level marks a word missing from the
        // lists, hence the lower bound.
        const QString& other = p.a == word ? p.b : p.a;
        const int l = m_bank.levelOf(other);
        return p.kind == kSynonym && (p.a == word || p.b == word) && l >= 0 && l <= level;
    });
}

// Builds the five bands of one level in three steps: collect the usable opposite pairs, order them
// from common to rare while dropping those that reuse a word, then cut the row into fifths and
// decide for each pair which word is asked.
std::array<std::vector<Antonyms::Asked>, 5> Antonyms::bandsFor(int level) const {
    const auto within = [&](const QString& w) {
        const int l = m_bank.levelOf(w);
        // Levels add up: a word from a lower list is allowed at every higher level. Words with a
        // capital first letter are left out. The level test comes first, so front() is only
        // reached for a listed word.
        return l >= 0 && l <= level && !w.front().isUpper();
    };
    std::vector<const WordBank::Pair*> pairs;
    for (const WordBank::Pair& p : m_bank.pairs()) {
        if (p.kind == kOpposite && within(p.a) && within(p.b)) {
            pairs.push_back(&p);
        }
    }
    // Commonest first: a pair is as common as its rarer word.
    const auto rank = [&](const WordBank::Pair* p) {
        return std::max(m_position.at(p->a), m_position.at(p->b));
    };
    // The sort is stable, so pairs of equal rank keep their list order and the bands come out the
    // same on every run.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const auto* x, const auto* y) { return rank(x) < rank(y); });
    // No word in two questions of a section: a word with two opposites (old: new, young)
    // keeps the commoner pair.
    std::set<QString> used;
    std::vector<const WordBank::Pair*> kept;
    for (const auto* p : pairs) {
        // The pairs are visited from common to rare, so the first pair to claim a word keeps it.
        // If old-new ranks before old-young, the second is dropped, and young can be asked only
        // through some other pair.
        if (!used.contains(p->a) && !used.contains(p->b)) {
            used.insert(p->a);
            used.insert(p->b);
            kept.push_back(p);
        }
    }
    std::array<std::vector<Asked>, 5> bands;
    const std::size_t n = kept.size();
    for (std::size_t d = 0; d < 5; ++d) {
        auto& band = bands[d];
        // Multiplying before dividing spreads the remainder over the bands and leaves no gap or
        // overlap. Twelve pairs give the bounds 0, 2, 4, 7, 9, 12 and so bands of 2, 2, 3, 2 and
        // 3. With fewer than five pairs some bands are empty, which make() reports as an error.
        for (std::size_t i = n * d / 5; i < n * (d + 1) / 5; ++i) {
            const WordBank::Pair& p = *kept[i];
            const bool aFirst = m_position.at(p.a) <= m_position.at(p.b);
            const QString& easier = aFirst ? p.a : p.b;
            const QString& harder = aFirst ? p.b : p.a;
            if (d >= 3) {
                // Hard questions ask about the rarer word, or about the one that has a word
                // of like meaning to offer as a wrong choice.
                const bool turn = hasSynonym(easier, level) && !hasSynonym(harder, level);
                // The commoner word is asked only if it alone has a synonym within the level. If
                // both have one or neither has, the rarer word is asked.
                band.push_back(turn ? Asked{easier, harder} : Asked{harder, easier});
            } else {
                // The three easier bands alternate between asking the commoner and the rarer word.
                // i counts through the whole row of pairs, so the alternation carries on from one
                // band to the next.
                band.push_back(i % 2 == 0 ? Asked{easier, harder} : Asked{harder, easier});
            }
        }
        if (d >= 3) {
            // The front of a hard band is what a section asks: words from the top two lists
            // of the level first, and among them those with a word of like meaning.
            const auto top = [&](const Asked& a) {
                // One of the two words in the upper lists is enough. At level 0 the bound is -1,
                // so there each pair counts as top.
                return std::max(m_bank.levelOf(a.word), m_bank.levelOf(a.answer)) >= level - 1;
            };
            std::stable_partition(band.begin(), band.end(),
                                  [&](const Asked& a) { return hasSynonym(a.word, level); });
            // The order of the two partitions gives this one the greater weight. The band ends up
            // as top pairs with a synonym, top pairs without, other pairs with one, and other
            // pairs without. Swapping the calls would put synonyms ahead of level.
            std::stable_partition(band.begin(), band.end(), top);
        }
    }
    return bands;
}

// An unknown level raises invalid_argument and an empty band runtime_error, while a difficulty
// outside 1 to 5 is moved to the nearest end, so 0 becomes 1 and 9 becomes 5.
Json Antonyms::make(const Request& request) const {
    requireChoices(request);
    const int level = WordBank::levelIndex(request.level);
    if (level < 0 || level >= int(m_bands.size())) {
        throw std::invalid_argument("unknown level for word questions");
    }
    const int difficulty = std::clamp(request.difficulty, 1, 5);
    const std::vector<Asked>& band = m_bands[std::size_t(level)][std::size_t(difficulty - 1)];
    if (band.empty()) {
        throw std::runtime_error("no opposites for this level and difficulty");
    }
    const auto within = [&](const QString& w) {
        const int l = m_bank.levelOf(w);
        // The same rule as in bandsFor(), applied here to the wrong words. check() rejects an item
        // with a word above its level, so a looser rule here would give items that fail.
        return l >= 0 && l <= level && !w.front().isUpper();
    };
    // A section of forty gives each difficulty eight questions in a row; counting from the
    // first of them starts every difficulty at the front of its band, and successive
    // questions take successive pairs, so a section never asks about a word twice.
    const int serial = serialOf(request);
    // Signed on purpose: with the unsigned size, a negative offset in the next line would turn
    // into a huge number.
    const long long n = (long long)band.size();
    // At difficulty 3, serial 17 gives 17 - 1 - 16 = 0, the front of the band, and 18 gives 1.
    // Adding n and taking the remainder again handles serials before the start: at difficulty 2,
    // serial 3 gives -6, and with five pairs -6 % 5 is -1, which becomes 4. Without a serial the
    // place is -1, which stands for a random pick.
    const long long place = serial >= 0 ? ((serial - 1 - 8LL * (difficulty - 1)) % n + n) % n : -1;
    return provenQuestion(*this, request, [&](Rng& rng) -> std::optional<Json> {
        // With a place the pair is fixed for the request, and rng affects only the wrong words and
        // their order. Without one, the pair is drawn by rng as well.
        const Asked& asked = place >= 0 ? band[std::size_t(place)] : rng.pick(band);
        const QString& word = asked.word;
        const QString& answer = asked.answer;
        // The kinds of wrong words, in the order they are listed here.
        std::vector<Wrong> alike, tied, otherSense, otherOpposite, looks;
        // One pass over the pairs sorts the candidates by how they relate to the asked pair.
        // Nothing is filtered yet, so the lists may hold the asked word, the answer, repeats and
        // words above the level; the test passed to takeWrong() and its record of used words deal
        // with those.
        for (const WordBank::Pair& p : m_bank.pairs()) {
            const bool hasWord = p.a == word || p.b == word;
            const QString& other = p.a == word ? p.b : p.a;
            if (p.kind == kOpposite) {
                if (p.a == answer || p.b == answer) {
                    const QString& o = p.a == answer ? p.b : p.a;
                    // Other opposites of the answer. If young is asked and the answer is old, a
                    // listed old-new pair supplies "New is the opposite of old, not of young." The
                    // asked pair itself lands here too and puts in the asked word, which is
                    // refused later.
                    otherSense.push_back({o, QStringLiteral("%1 is the opposite of %2, not of %3.")
                                                 .arg(capitalized(o), answer, word)});
                } else if (!hasWord) {
                    // Either side of an unrelated pair may serve, each with its own partner in the
                    // reason. An opposite pair that holds the asked word but not the answer adds
                    // nothing, since its other word would be a second right answer.
                    for (const auto& [w, partner] : {std::pair{p.a, p.b}, std::pair{p.b, p.a}}) {
                        if (kindOf(w) == kindOf(answer)) {
                            otherOpposite.push_back(
                                {w, QStringLiteral("%1 is the opposite of %2, not of %3.")
                                        .arg(capitalized(w), partner, word)});
                        }
                    }
                }
            } else if (hasWord && p.kind == kSynonym) {
                alike.push_back({other, QStringLiteral("%1 means almost the same as %2, not the "
                                                       "opposite.")
                                            .arg(capitalized(other), word)});
            } else if (hasWord && p.kind == u"degree") {
                tied.push_back({other, QStringLiteral("%1 is close in meaning to %2, so it is not "
                                                      "the opposite.")
                                           .arg(capitalized(other), word)});
            } else if (hasWord) {
                // Takes the links of the asked word that are of any kind other than opposite,
                // synonym and degree.
                tied.push_back({other, QStringLiteral("%1 goes with %2, but it is not the "
                                                      "opposite.")
                                           .arg(capitalized(other), word)});
            }
        }
        for (const WordBank::Category* c : m_bank.categoriesWithAll({word})) {
            // The members can include the asked word and even its answer, as opposites may share a
            // category; both are refused later.
            for (const QString& mate : c->members) {
                tied.push_back({mate, QStringLiteral("%1 and %2 are both %3, but they are not "
                                                     "opposites.")
                                          .arg(capitalized(mate), word, c->group)});
            }
        }
        for (const QString& w : m_bank.words()) {
            for (const QString& shown : {word, answer}) {
                if (looksAlike(w, shown)) {
                    looks.push_back({w, QStringLiteral("%1 only looks a little like %2, and it "
                                                       "does not mean the opposite of %3.")
                                            .arg(capitalized(w), shown, word)});
                    // One reason for each word is enough. The asked word is compared first, so a
                    // word that resembles both is explained by its likeness to the asked word.
                    break;
                }
            }
        }
        std::vector<std::vector<Wrong>> kinds;
        // The order of the kinds sets how hard the question is, because takeWrong() starts with
        // the first. Difficulty 1 uses only opposites of unrelated words and look-alikes, while 4
        // and 5 begin with synonyms of the asked word. With three wrong words to find at
        // difficulty 4, they are one from each of alike, otherSense and tied, if those have usable
        // words.
        switch (difficulty) {
            case 1:
                kinds = {otherOpposite, looks};
                break;
            case 2:
                kinds = {otherSense, otherOpposite, looks, tied};
                break;
            case 3:
                kinds = {tied, otherSense, otherOpposite, looks};
                break;
            default:
                kinds = {alike, otherSense, tied, looks, otherOpposite};
                break;
        }
        // The first test decides whether a word may be offered at all, the second only which words
        // of a kind are tried first.
        const std::vector<Wrong> wrong = takeWrong(
            kinds, request.choices - 1,
            [&](const QString& y) {
                // meansOpposite() also refuses opposites through a synonym. Without it a question
                // could have two right answers, and check() would count both.
                if (!within(y) || y == word || y == answer || meansOpposite(word, y)) {
                    return false;
                }
                // A word of like meaning is the hardest wrong choice: kept for hard questions.
                if (difficulty < 4 && m_bank.linked(kSynonym, y, word)) {
                    // Leaving the synonyms out of the kinds above is not enough, since the same
                    // word can also arrive as a look-alike or from an unrelated opposite pair.
                    return false;
                }
                // A word the lists tie to the asked word is safe to offer; any other word
                // near the pair in meaning might pass for an opposite.
                const bool tiedToAsked = m_bank.related(y, word) || sameMeaning(y, word) ||
                                         m_bank.linked(kOpposite, y, answer);
                // With up asked and down as the answer, low shares a family with both and is
                // refused, unless the lists link it to up, group it with up or name it as an
                // opposite of down.
                return tiedToAsked || (!sameFamily(y, word) && !sameFamily(y, answer));
            },
            [&](const QString& y) {
                // Below difficulty 4 nothing is preferred and the shuffle alone decides. Above
                // that, words from the asked level and the one beneath it are tried first in their
                // kind; easier words still fill in when those run out.
                return difficulty >= 4 && m_bank.levelOf(y) >= std::max(0, level - 1);
            },
            rng);
        // Too few words survived the filter. Returning nullopt tells provenQuestion() that this
        // draw gave no question, rather than building one with fewer choices.
        if (int(wrong.size()) != request.choices - 1) {
            return std::nullopt;
        }
        std::vector<QString> order;
        {
            // A copy is shuffled so that wrong keeps its order for the explanation below, while
            // the places of the choices give no hint of the kind each word came from.
            std::vector<Wrong> shuffled = wrong;
            rng.shuffle(shuffled);
            for (const Wrong& w : shuffled) {
                order.push_back(w.word);
            }
        }
        const Json choices = textChoices(request, answer, order);
        const auto meaning = meanings().find(word);
        // The text ends in a space, or is empty, so the explanation can put it directly before
        // "The opposite" in both cases.
        const QString defined =
            meaning == meanings().end()
                ? QString()
                : QStringLiteral("%1 means %2. ").arg(capitalized(word), meaning->second);
        // Only the first wrong word is explained, the one from the earliest kind. The letter is
        // taken from request.answerAt, so the sentence is right only if textChoices() puts the
        // answer in that place.
        const QString explanation =
            QStringLiteral("%1The opposite of %2 is %3. %4 That is answer %5.")
                .arg(defined, word, answer, wrong.front().why, letter(request.answerAt));
        // The wording must match kStem, from which check() gets the asked word back.
        return itemRecord(*this, request,
                          QStringLiteral("Which word means the opposite of %1?").arg(word), choices,
                          explanation);
    });
}

// Works from the item's JSON and the word lists, not from the pair make() chose, so it can also
// judge an item from elsewhere. The form is tested first, then the level of every word, and the
// meaning last, because the later steps rely on the earlier ones.
Check Antonyms::check(const Json& item) const {
    const std::optional<QString> text = item.is_object() ? stemTextOf(item) : std::nullopt;
    // A missing text gives an empty match, so an item without a stem and one with a different
    // question end in the same rejection.
    const QRegularExpressionMatch match = text ? kStem.match(*text) : QRegularExpressionMatch();
    if (!match.hasMatch()) {
        return rejected(QStringLiteral("the stem does not ask for the opposite of a word"));
    }
    const QString word = match.captured(1);
    const Json* levelValue = json::find(item, "level");
    // A level that is missing or not a text becomes -1 and is rejected below like an unknown name.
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
    std::set<QString> seen;
    for (const Json& choice : *choices) {
        const Json* id = choice.is_object() ? json::find(choice, "id") : nullptr;
        const Json* label = choice.is_object() ? json::find(choice, "text") : nullptr;
        if (!id || !id->is_string() || !label || !label->is_string()) {
            return rejected(QStringLiteral("a choice has no word"));
        }
        const QString w = json::toQString(*label);
        // insert() reports false when the word is already there. The comparison is exact, so two
        // words that differ only in case count as different here.
        if (!seen.insert(w).second) {
            return rejected(QStringLiteral("two choices are the same word"));
        }
        if (w == word) {
            return rejected(QStringLiteral("a choice repeats the word of the question"));
        }
        shown.emplace_back(json::toQString(*id), w);
    }
    // The asked word goes through the same level test as the choices.
    QStringList all{word};
    for (const auto& [id, w] : shown) {
        all.append(w);
    }
    for (const QString& w : all) {
        const int l = m_bank.levelOf(w);
        // Tested before the upper bound, because a missing word has a negative level and would
        // otherwise pass as an easy one.
        if (l < 0) {
            return rejected(QStringLiteral("\"%1\" is not in the word lists").arg(w));
        }
        if (l > level) {
            return rejected(QStringLiteral("\"%1\" is above the level").arg(w));
        }
    }
    QStringList matching;
    QString opposite;
    for (const auto& [id, w] : shown) {
        if (meansOpposite(word, w)) {
            matching.append(id);
            // Holds the last match, so it names the answer only when there is exactly one. The
            // test below makes sure of that before using it; the count itself is passed on to
            // onlyChoice().
            opposite = w;
        }
    }
    // A single match by groups must also be a listed pair. If the lists have hot-cold and call
    // chilly a synonym of cold, then chilly as the only match for hot is turned down, since the
    // lists do not oppose the two words directly.
    if (matching.size() == 1 && !m_bank.linked(kOpposite, word, opposite)) {
        return rejected(
            QStringLiteral("%1 is an opposite of %2 only through a word of like meaning")
                .arg(opposite, word));
    }
    // Receives the ids of all matches, so the case of none or several is settled there. The text
    // is built by a function because it names the chosen id.
    return onlyChoice(item, matching, [&](const QString& chosen) {
        return QStringLiteral(
                   "checker: only choice %1 (%2) means the opposite of %3 by the word lists, "
                   "directly or through words of like meaning, and it is a listed opposite; "
                   "every word is in the lists up to the level")
            .arg(chosen, opposite, word);
    });
}

}  // namespace mindwick::generators
