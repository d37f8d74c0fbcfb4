/*
 * Turns fixed tables into the list of packs, built once on the first call to packPlans and shared
 * by reference after that. Three builders do the work, one of them called twice because two tests
 * share its structure. Each loops over its levels, fills in a PackPlan and appends the sections
 * that level has. The tables are tied together by position: the index of a level picks its grade
 * and the index of a section picks its count, so a row or column moved in one table must move in
 * its partners. Packs come out test by test, with levels in rising order.
 */
#include "blueprints.h"

#include <array>

#include "specs.h"

namespace mindwick::generators {

namespace {

using B = Battery;

// CogAT form 7 and CCAT 7 share their structure. Levels 5/6 to 8 are all pictures and untimed;
// from level 9 children read and each subtest has 10 minutes.
std::vector<PackPlan> cogatLike(TestId test) {
    struct Level {
        const char* level;
        const char* grade;
        // One count for each entry of `keys` below, in the same order. A section added or moved
        // there needs the same change in every row here.
        std::array<int, 9> counts;
    };
    static const Level levels[] = {
        {"5/6", "Kindergarten", {14, 14, 14, 14, 10, 14, 14, 10, 14}},
        {"7", "Grade 1", {16, 16, 16, 16, 12, 16, 16, 12, 16}},
        {"8", "Grade 2", {18, 18, 18, 18, 14, 18, 18, 14, 18}},
        {"9", "Grade 3", {22, 20, 20, 18, 16, 18, 20, 16, 20}},
        {"10", "Grade 4", {24, 20, 20, 18, 16, 18, 22, 16, 22}},
        {"11", "Grade 5", {24, 20, 20, 18, 16, 18, 22, 16, 22}},
        {"12", "Grade 6", {24, 20, 20, 18, 16, 18, 22, 16, 22}},
        {"13/14", "Grades 7 and 8", {24, 20, 20, 18, 16, 18, 22, 16, 22}}};
    const QString name = test == TestId::ccat ? QStringLiteral("CCAT") : QStringLiteral("CogAT");
    std::vector<PackPlan> plans;
    for (const Level& l : levels) {
        PackPlan p;
        p.test = test;
        p.level = QString::fromLatin1(l.level);
        p.slug = packSlug(test, p.level);
        p.title = name + QStringLiteral(" Level ") + p.level;
        p.grade = QString::fromLatin1(l.grade);
        // The level's label decides whether the pack is for young children, so these strings must
        // match the table. A label changed only there would turn its pack into a timed one for
        // readers with five choices.
        const bool young = p.level == QLatin1String("5/6") || p.level == QLatin1String("7") ||
                           p.level == QLatin1String("8");
        p.reader = !young;
        // For young levels the optional stays empty, which is how an untimed pack is told apart
        // from a timed one.
        if (!young) {
            p.minutesPerSection = 10;
        }
        p.locale = test == TestId::ccat ? QStringLiteral("en-CA") : QStringLiteral("en-US");
        // Three choices at levels 5/6 and 7, four at 8 and five from 9 on.
        p.choices = young ? (p.level == QLatin1String("8") ? 4 : 3) : 5;
        // Young levels swap the two word-based sections for picture ones. Sentence completion
        // keeps its key at all levels.
        const char* verbal[] = {young ? "picture_analogies" : "verbal_analogies",
                                "sentence_completion",
                                young ? "picture_classification" : "verbal_classification"};
        const char* keys[] = {verbal[0],          verbal[1],        verbal[2],
                              "number_analogies", "number_puzzles", "number_series",
                              "figure_matrices",  "paper_folding",  "figure_classification"};
        // Runs parallel to `keys`: three sections for each battery.
        const Battery batteries[] = {B::verbal,       B::verbal,       B::verbal,
                                     B::quantitative, B::quantitative, B::quantitative,
                                     B::nonverbal,    B::nonverbal,    B::nonverbal};
        // Joins the three parallel arrays. At level 9, i = 4 gives "number_puzzles", quantitative,
        // with a count of 16.
        for (int i = 0; i < 9; ++i) {
            p.sections.push_back(
                {QString::fromLatin1(keys[i]), batteries[i], l.counts[std::size_t(i)]});
        }
        plans.push_back(std::move(p));
    }
    return plans;
}

// OLSAT: levels A to C are read aloud and untimed; numbers start at D. Sections count toward
// the verbal or the nonverbal score.
std::vector<PackPlan> olsat() {
    struct Section {
        const char* key;
        Battery battery;
        // Used as a set of letters, one character for each level, so a level's name here has to
        // stay a single letter.
        const char* levels;  // the levels that have it
    };
    // Row order is the order of sections inside a pack, since the loop below keeps it while
    // skipping rows. Level A ends up with ten sections, from following_directions to
    // figural_series.
    static const Section sections[] = {{"following_directions", B::verbal, "ABC"},
                                       {"antonyms", B::verbal, "DEF"},
                                       {"sentence_completion", B::verbal, "DEF"},
                                       {"sentence_arrangement", B::verbal, "DEF"},
                                       {"aural_reasoning", B::verbal, "ABC"},
                                       {"arithmetic_reasoning", B::verbal, "ABCDEF"},
                                       {"logical_selection", B::verbal, "DEF"},
                                       {"word_letter_matrix", B::verbal, "DEF"},
                                       {"verbal_analogies", B::verbal, "DEF"},
                                       {"verbal_classification", B::verbal, "DEF"},
                                       {"inference", B::verbal, "EF"},
                                       {"picture_classification", B::nonverbal, "ABC"},
                                       {"picture_analogies", B::nonverbal, "ABC"},
                                       {"picture_series", B::nonverbal, "A"},
                                       {"figural_classification", B::nonverbal, "ABCD"},
                                       {"figural_analogies", B::nonverbal, "ABCDEF"},
                                       {"pattern_matrix", B::nonverbal, "ABCDEF"},
                                       {"figural_series", B::nonverbal, "ABCDEF"},
                                       {"number_series", B::nonverbal, "DEF"},
                                       {"numeric_inference", B::nonverbal, "DEF"},
                                       {"number_matrix", B::nonverbal, "DEF"}};
    // Indexed by the position of the level's letter in `levels`, so both need the same length and
    // order.
    static const char* const grades[] = {"Kindergarten", "Grade 1",        "Grade 2",
                                         "Grade 3",      "Grades 4 and 5", "Grades 6 to 8"};
    std::vector<PackPlan> plans;
    const QString levels = QStringLiteral("ABCDEF");
    for (int i = 0; i < levels.size(); ++i) {
        const QChar level = levels[i];
        PackPlan p;
        p.test = TestId::olsat;
        p.level = QString(level);
        p.slug = packSlug(TestId::olsat, p.level);
        p.title = QStringLiteral("OLSAT Level ") + p.level;
        p.grade = QString::fromLatin1(grades[i]);
        // Index 3 is level D, the first one whose children read.
        p.reader = i >= 3;
        // Levels A to C match neither branch and keep no time limit.
        if (level == u'D') {
            p.minutesPerSection = 15;
        } else if (level == u'E' || level == u'F') {
            p.minutesPerSection = 16;
        }
        p.locale = QStringLiteral("en-US");
        // Five choices at levels E and F, four at A to D.
        p.choices = i >= 4 ? 5 : 4;
        for (const Section& s : sections) {
            if (QString::fromLatin1(s.levels).contains(level)) {
                // The zero marks the real number of questions as unknown; it does not mean an
                // empty section.
                p.sections.push_back({QString::fromLatin1(s.key), s.battery, 0});
            }
        }
        plans.push_back(std::move(p));
    }
    return plans;
}

// NNAT: figures only, every section nonverbal, 30 minutes for 48 questions. The counts are an
// older edition's weights per level.
std::vector<PackPlan> nnat() {
    static const char* const keys[] = {"pattern_completion", "reasoning_by_analogy",
                                       "serial_reasoning", "spatial_visualization"};
    // Rows are levels A to F and columns follow `keys`. A zero means the level does not have that
    // section at all.
    static const int counts[6][4] = {{30, 8, 0, 0},  {19, 13, 6, 0}, {10, 12, 11, 5},
                                     {6, 10, 8, 14}, {5, 6, 8, 19},  {0, 10, 8, 18}};
    static const char* const grades[] = {"Kindergarten",   "Grade 1",        "Grade 2",
                                         "Grades 3 and 4", "Grades 5 and 6", "Grades 7 and 8"};
    std::vector<PackPlan> plans;
    const QString levels = QStringLiteral("ABCDEF");
    for (int i = 0; i < levels.size(); ++i) {
        PackPlan p;
        p.test = TestId::nnat;
        p.level = QString(levels[i]);
        p.slug = packSlug(TestId::nnat, p.level);
        p.title = QStringLiteral("NNAT Level ") + p.level;
        p.grade = QString::fromLatin1(grades[i]);
        p.reader = i >= 3;
        p.minutesPerSection = 12;
        p.locale = QStringLiteral("en-US");
        p.choices = 5;
        for (int k = 0; k < 4; ++k) {
            // Leaves out sections with no weight, so packs differ in length: level A gets two
            // sections (30 and 8), while level F has no pattern_completion and gets the other
            // three.
            if (counts[i][k] > 0) {
                p.sections.push_back({QString::fromLatin1(keys[k]), B::nonverbal, counts[i][k]});
            }
        }
        plans.push_back(std::move(p));
    }
    return plans;
}

}  // namespace

const std::vector<PackPlan>& packPlans() {
    // A local static is initialised once, even when several threads make the first call, and lives
    // until the program ends. Callers may therefore keep the reference or pointers into the list.
    static const std::vector<PackPlan> plans = [] {
        std::vector<PackPlan> all;
        // Elements of a braced list are const, so each part is taken by value; that copy is what
        // the inner loop can move packs out of. The order of the calls is the order of the tests
        // in the final list.
        for (auto part : {cogatLike(TestId::cogat), cogatLike(TestId::ccat), olsat(), nnat()}) {
            for (PackPlan& p : part) {
                all.push_back(std::move(p));
            }
        }
        return all;
    }();
    return plans;
}

}  // namespace mindwick::generators
