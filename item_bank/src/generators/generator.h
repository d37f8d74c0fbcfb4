#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "figure.h"
#include "json_read.h"

// Question generators: each makes questions of one section kind at a chosen difficulty, and
// checks a question independently of how it was made (recomputing the answer from what the
// question shows). A question is approved only when its checker proves the answer.
namespace mindwick::generators {

// A seeded random source: the same seed gives the same questions on every machine (the
// standard engines are fully specified; the distributions are not, so none is used).
class Rng {
  public:
    explicit Rng(quint64 seed) : m_engine(seed) {}
    // A whole number from lo to hi, both included.
    int between(int lo, int hi);
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T>
    const T& pick(const std::vector<T>& from) {
        return from[std::size_t(between(0, int(from.size()) - 1))];
    }
    template <typename T>
    void shuffle(std::vector<T>& values) {
        for (int i = int(values.size()) - 1; i > 0; --i) {
            std::swap(values[std::size_t(i)], values[std::size_t(between(0, i))]);
        }
    }

  private:
    std::mt19937_64 m_engine;
};

// What a generator is asked for.
struct Request {
    QString id;          // the item id
    QString level;       // the test level ("9", "D", ...)
    bool reader = true;  // false: the child does not read yet (pictures, read aloud)
    int difficulty = 3;  // 1 to 5
    int choices = 5;     // how many choices, lettered A, B, ...
    int answerAt = 0;    // the right answer's position among the choices, from 0
    quint64 seed = 0;
};

// The verdict of a checker: the answer it computed and how, or what is wrong.
struct Check {
    bool proven = false;
    QString answer;   // the letter of the only right choice
    QString note;     // how the answer was proven, for the review record
    QString problem;  // why the question is rejected
};

// A verdict that rejects the question for `problem`.
inline Check rejected(const QString& problem) {
    Check check;
    check.problem = problem;
    return check;
}

class Generator {
  public:
    virtual ~Generator() = default;
    // The section key the questions are for, and the generator's version (bumped whenever its
    // questions change, so stored provenance says which rules made an item).
    virtual QString key() const = 0;
    virtual int version() const = 0;
    // One question record (the item JSON), with its provenance, review and ai flags.
    virtual Json make(const Request& request) const = 0;
    // Checks a question record without knowing how it was made.
    virtual Check check(const Json& item) const = 0;
};

// Numbers a checker accepts from a record: anything larger is not a question for children, and
// refusing it keeps the checkers' arithmetic far from overflow.
inline bool reasonable(long long n) {
    return n >= -1'000'000 && n <= 1'000'000;
}

// Throws std::invalid_argument unless the request asks for at least two choices.
void requireChoices(const Request& request);

// A wrong answer and why it is wrong ("is one too many").
using Distractor = std::pair<long long, QString>;

// The choices of a number question: the first fitting candidates (zero or more, not the answer,
// not one that another fitting rule gives, no repeats), topped up with near misses, in random
// places around the answer at its asked position. `complete` is false when too few were found.
struct NumberChoices {
    Json choices = Json::array();
    Distractor tempting;  // the first wrong answer, for the explanation
    bool complete = false;
};
NumberChoices numberChoices(const Request& request, long long answer,
                            const std::vector<Distractor>& candidates,
                            const std::set<long long>& predicted, Rng& rng);

// One drawn number question before its choices are made: what it shows, its answer, wrong
// answers to offer, the values other fitting rules would give (never offered), and its
// explanation given the tempting wrong answer that was offered.
struct NumberDraft {
    QString stem;
    long long answer = 0;
    std::vector<Distractor> candidates;
    std::set<long long> predicted;
    std::function<QString(const Distractor& tempting)> explain;
};

// Draws drafts (none: draw again, e.g. a number below zero) until the generator's own checker
// proves one; after 50 tries the last is kept as a draft for people to look at.
Json provenNumberQuestion(const Generator& generator, const Request& request,
                          const std::function<std::optional<NumberDraft>(Rng&)>& draw);

// The stem's text, or none.
std::optional<QString> stemTextOf(const Json& item);

// Checks the choices of a number question: distinct whole numbers of reasonable size, exactly
// one of them `right`, and that one keyed as the answer. `how` says how rightness was decided
// and begins the proof note.
Check checkNumberChoices(const Json& item, const std::function<bool(long long)>& right,
                         const QString& how);

// Draws whole question records (none: draw again) until the generator's own checker proves
// one; after 50 unproven tries the last is kept as a draft for people to look at.
Json provenQuestion(const Generator& generator, const Request& request,
                    const std::function<std::optional<Json>(Rng&)>& draw);

// Checks the choices of a picture question against the picture the rule gives: every choice
// has an image with a figure in the record, no two choices look the same, exactly one looks
// like `expected`, and that one is keyed as the answer. `how` begins the proof note.
Check checkPictureChoices(const Json& item, const Figure& expected, const QString& how);

// The verdict once a checker knows which choices are right: proven when exactly one is and it
// is the keyed answer, with `note` (given its letter) as the proof note; else why not.
Check onlyChoice(const Json& item, const QStringList& matching,
                 const std::function<QString(const QString& right)>& note);

// The question's number within its section (the digits ending its id, "...-007"), or -1.
// Successive questions of a section take successive entries of a pool, so a section does not
// ask the same thing twice while the pool lasts.
int serialOf(const Request& request);

// The questions of a pack are numbered and neighbouring numbers share a difficulty: stepping
// through `count` choices by a step that shares no factor with it (from a start set by the rest
// of the id and `salt`) never gives two numbers closer than `count` the same choice. None when
// the id carries no number.
std::optional<int> spreadPick(const Request& request, int count, quint64 salt = 0);

// The choices of a word question, lettered from A: the wrong words in the order given, with the
// answer put at the request's position.
Json textChoices(const Request& request, const QString& answer, const std::vector<QString>& wrong);

// How many letters must be changed, added or taken away to turn one word into the other.
int editDistance(const QString& a, const QString& b);

// The letter of choice i (0 is "A").
QString letter(int i);

// The common part of a generated record: id, level, subtest, difficulty, stem, choices,
// answer, explanation; then the generator's provenance, the checker's review and honest ai
// flags (nothing here is made by a language model).
Json itemRecord(const Generator& generator, const Request& request, const QString& stem,
                const Json& choices, const QString& explanation);

// Marks a record approved when its checker proves the answer (with the checker's note), else
// draft with the problem as the note.
void review(Json& item, const Check& check);

}  // namespace mindwick::generators
