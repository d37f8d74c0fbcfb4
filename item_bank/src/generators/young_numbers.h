#pragma once

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "generator.h"

// Number questions for children who do not read yet: everything is a picture of things to
// count, and the short stem is read aloud. The checkers count what the pictures show (beads,
// dots, things) instead of trusting how the generator meant them.
namespace mindwick::generators {

// A rule that counts follow, and the count it gives next.
struct CountRule {
    QString name;  // "adds 2", "takes away 1", "repeats two", "jumps grow by one", ...
    long long next = 0;
};

// The rules of the bead-series library that explain every step of `counts` (four or more):
// adding or taking away the same number, repeating two counts, and jumps that grow by one.
std::vector<CountRule> beadRulesFitting(const std::vector<long long>& counts);

// The rules of the set-analogy library that turn a set of `a` things into one of `b` (adding,
// taking away, doubling), each with what it makes of a set of `c`.
std::vector<CountRule> setRulesFitting(long long a, long long b, long long c);

// The things young sets are made of, and what a child calls them ("stars").
const std::vector<QString>& thingKinds();
QString thingWord(const QString& kind);

// A picture of `count` things of `kind` in neat rows (dice-like rows of three for small sets,
// rows of five for larger ones), sized for sets of up to `most` things so that every picture of
// one question draws its things alike.
Figure setFigure(int count, int most, const QString& kind, const QString& fill);

// How many things a set picture shows; none when it shows anything but things, two things
// overlap or a thing sticks out of the picture.
std::optional<int> countThings(const Figure& figure);

// Bead frames (short rods holding beads in rows of five) from left to right: how many beads
// each holds and whether it shows "?". None when a bead is outside every frame or in two, or
// beads overlap.
struct BeadFrame {
    int beads = 0;
    bool question = false;
};
std::optional<std::vector<BeadFrame>> beadFrames(const Figure& figure);

// Train cars (kind "car") in the rows they stand in, top to bottom, each row left to right: how
// many dots each carries and whether it shows "?". None when a dot is outside every car or in
// two, dots overlap, or a car shows any other text.
struct TrainCar {
    int dots = 0;
    bool question = false;
};
std::optional<std::vector<std::vector<TrainCar>>> trainCars(const Figure& figure);

// Checks the choices of a counting question: every choice has a drawn picture that `count`
// can count, no two choices show the same number or look the same, exactly one shows a number
// that is `right`, and that one is keyed as the answer. `how` begins the proof note.
Check checkCountedChoices(const Json& item,
                          const std::function<std::optional<int>(const Figure&)>& count,
                          const std::function<bool(long long)>& right, const QString& how);

// The counts of a counting question's choices: the wrong ones from `candidates` (from 1 to
// `most`, no repeats, never the answer or a value in `avoid`) topped up with near misses, in
// random order around the answer at its asked position.
struct CountChoices {
    std::vector<int> counts;
    Distractor tempting;  // the first wrong count offered, for the explanation
    bool complete = false;
};
CountChoices countChoices(const Request& request, int answer,
                          const std::vector<Distractor>& candidates,
                          const std::set<long long>& avoid, int most, Rng& rng);

// Bead series: frames of beads that follow a rule (one more each time, two more, one less, two
// counts taking turns, jumps that grow) and an empty frame to fill; the choices are frames.
class YoungNumberSeries : public Generator {
  public:
    QString key() const override { return QStringLiteral("number_series"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

// Two trains of cars carrying dots; the bottom train misses its last car, and the child picks
// the car that makes both trains carry the same number of dots.
class YoungNumberPuzzles : public Generator {
  public:
    QString key() const override { return QStringLiteral("number_puzzles"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

// Pictured sets in a 2x2 grid: a set becomes another (more, fewer, twice as many), and the
// child finds what the third set becomes.
class YoungNumberAnalogies : public Generator {
  public:
    QString key() const override { return QStringLiteral("number_analogies"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;
};

}  // namespace mindwick::generators
