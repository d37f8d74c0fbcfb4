/*
 * Gives grown-ups, for each section of the current pack, what it measures, numbered lesson steps
 * and an activity to try at home. The functions in help_at_home do the work from a pack alone:
 * sectionsOf walks the pack and looks up the lesson and the activity by section key. HelpAtHome is
 * a thin layer for QML that keeps only a pointer to the app state and builds its answers anew on
 * each read. It passes on the app state's changed signal, which is what makes the page read them
 * again.
 */
#include "help_at_home.h"

#include <QHash>

#include "app_state.h"
#include "lessons.h"

namespace mindwick {

namespace help_at_home {

// The key must match a table entry exactly, in lower case with underscores. A key that is not
// listed is a normal case and gives no value.
std::optional<QString> activityFor(const QString& sectionKey) {
    // Built on the first call and kept for the rest of the run. Each key stands here once; in a
    // QHash a repeated key would keep only one of its texts. The texts for paper_folding and
    // spatial_visualization are the same, so a change to one probably belongs in the other.
    // Examples with numbers have to hold together for the reader: in "guess my rule", 2 → 5 and 3
    // → 7 both follow from doubling and adding one.
    static const QHash<QString, QString> activities{
        {QStringLiteral("picture_analogies"),
         QStringLiteral("Play \"goes with\": name two things that belong together (cup and saucer) "
                        "and ask why, then ask for another pair that goes together the same way.")},
        {QStringLiteral("sentence_completion"),
         QStringLiteral("At meals, ask riddles with two clues (\"I am cold and you lick me\"). Let "
                        "your child ask you some back.")},
        {QStringLiteral("picture_classification"),
         QStringLiteral("Sort toys, laundry or shopping into groups, and ask your child to name "
                        "the rule for each group.")},
        {QStringLiteral("verbal_analogies"),
         QStringLiteral("Say \"puppy is to dog as kitten is to\u2026?\" in the car. Ask your child "
                        "to explain the link out loud.")},
        {QStringLiteral("verbal_classification"),
         QStringLiteral("Name three things (apple, banana, cherry) and ask what they all are, then "
                        "which word would not fit.")},
        {QStringLiteral("following_directions"),
         QStringLiteral("Play \"Simon says\" with position words: put the spoon under the cup, the "
                        "cup next to the plate.")},
        {QStringLiteral("aural_reasoning"),
         QStringLiteral("Give clue-by-clue riddles (\"It has wheels. It is not a car. It has "
                        "pedals\") and ask your child to wait for every clue.")},
        {QStringLiteral("antonyms"), QStringLiteral("Play opposites while you walk: big, hot, "
                                                    "early, empty. Take turns choosing the word.")},
        {QStringLiteral("sentence_arrangement"),
         QStringLiteral("Write a short sentence on cards, one word per card, mix them up, and "
                        "build it back together.")},
        {QStringLiteral("inference"),
         QStringLiteral("Ask \"how do you know?\" about everyday things: the grass is wet, so what "
                        "might have happened?")},
        {QStringLiteral("logical_selection"),
         QStringLiteral("Ask \"what does every \u2026 always have?\" (every bird has feathers; not "
                        "every bird can fly).")},
        {QStringLiteral("word_letter_matrix"),
         QStringLiteral("Count forward through the alphabet together: start at C and jump two "
                        "letters each time.")},
        {QStringLiteral("number_analogies"),
         QStringLiteral("With coins or blocks: show 2 and 4, then 3 and\u2026? Talk about "
                        "\"double\", \"one more\" and \"half\".")},
        {QStringLiteral("number_puzzles"),
         QStringLiteral("Balance games: put 5 beans in one hand and 2 in the other. How many more "
                        "to make them equal?")},
        {QStringLiteral("number_series"),
         QStringLiteral("Make bead or block patterns that grow (1, 3, 5\u2026) and ask what comes "
                        "next and why.")},
        {QStringLiteral("arithmetic_reasoning"),
         QStringLiteral(
             "Turn snack time into stories: we had 6 grapes and ate 2; how many are left?")},
        {QStringLiteral("number_matrix"),
         QStringLiteral("Draw a small grid of numbers with one missing and ask your child to find "
                        "the rule across and down.")},
        {QStringLiteral("numeric_inference"),
         QStringLiteral("Play \"guess my rule\": you say 2 \u2192 5, 3 \u2192 7, and your child "
                        "guesses what you did.")},
        {QStringLiteral("figure_matrices"),
         QStringLiteral("Draw a shape, then change one thing (colour, size, turn). Ask your child "
                        "to do the same change to another shape.")},
        {QStringLiteral("figural_analogies"),
         QStringLiteral("Use paper shapes: flip or colour one, then ask your child to do the same "
                        "to a different shape.")},
        {QStringLiteral("pattern_matrix"),
         QStringLiteral("Lay out a 3\u00d73 grid of coins or buttons with one gap, and ask what "
                        "belongs in the gap.")},
        {QStringLiteral("figure_classification"),
         QStringLiteral("Sort buttons or blocks by one rule (colour, shape, holes) and let your "
                        "child guess your rule.")},
        {QStringLiteral("figural_classification"),
         QStringLiteral("Draw three shapes that share something (all striped) and ask your child "
                        "to draw one more that belongs.")},
        {QStringLiteral("figural_series"),
         QStringLiteral("Draw a shape turning a little each time, or getting one more dot, and ask "
                        "your child to draw the next.")},
        {QStringLiteral("picture_series"),
         QStringLiteral("Arrange toys in a pattern (car, car, ball, car, car\u2026) and ask what "
                        "comes next.")},
        {QStringLiteral("paper_folding"),
         QStringLiteral("Fold paper, punch or snip a hole, and ask your child to guess the pattern "
                        "before you unfold it.")},
        {QStringLiteral("pattern_completion"),
         QStringLiteral("Look for patterns in tiles, fabric or wrapping paper. Cover a small "
                        "square with a sticky note and ask what is under it.")},
        {QStringLiteral("reasoning_by_analogy"),
         QStringLiteral("Draw a shape, then change one thing (shading, size, turn). Ask your child "
                        "to make the same change to another shape.")},
        {QStringLiteral("serial_reasoning"),
         QStringLiteral("Line up shapes that change step by step (one more dot, a quarter turn) "
                        "and ask your child to draw the next one.")},
        {QStringLiteral("spatial_visualization"),
         QStringLiteral("Fold paper, punch or snip a hole, and ask your child to guess the pattern "
                        "before you unfold it.")},
    };
    // One lookup serves both the test and the value, and it adds nothing to the table when the key
    // is missing.
    const auto found = activities.constFind(sectionKey);
    // The text is wrapped in an optional by hand because the two branches of the conditional need
    // a common type, which nullopt and a plain string do not have.
    return found == activities.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

// Each section of the pack yields one entry, whether or not a lesson or an activity exists for it,
// so the page never skips a part of the test.
std::vector<Section> sectionsOf(const ContentPack& pack) {
    std::vector<Section> sections;
    for (const PackSection& section : pack.sections()) {
        QStringList steps;
        // Without a lesson the steps stay an empty list, and the section still shows its name and
        // what it measures.
        if (const std::optional<Lesson> lesson = lessonFor(section.key())) {
            // The index has the list's own size type, which avoids mixing signed and unsigned
            // numbers in the comparison.
            for (qsizetype i = 0; i < lesson->steps.size(); ++i) {
                // Counting starts at 0 and the shown number at 1, so the first step reads "1. …".
                // The number is filled in before the step's text, so a percent sign within the
                // text is not taken for a placeholder.
                steps.append(QStringLiteral("%1. %2").arg(i + 1).arg(lesson->steps.at(i)));
            }
        }
        // The values are matched to the fields of Section by position. Four of the five are
        // strings, so two of them swapped would still compile and show up in the wrong place. A
        // missing activity becomes an empty string here.
        sections.push_back(Section{section.key(), section.name(), section.measures(), steps,
                                   activityFor(section.key()).value_or(QString())});
    }
    return sections;
}

// The grade is the pack's own text, not one worked out from a child's profile.
QString headingOf(const ContentPack& pack) {
    return pack.title() + QStringLiteral(" \u00b7 ") + pack.grade();
}

}  // namespace help_at_home

// Accepts null, which leaves the page without a pack. Setting the state it already has returns
// early, so the signal below is never connected twice.
void HelpAtHome::setState(AppState* state) {
    if (state == m_state) {
        return;
    }
    // Only the connections from the old state to this object are cut; other listeners of that
    // state keep theirs.
    if (m_state) {
        disconnect(m_state, nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        // Signal to signal: nothing is stored here that would need updating, so telling QML to
        // read the properties again is enough.
        connect(m_state, &AppState::changed, this, &HelpAtHome::changed);
    }
    // Needed for null as well, so that a page showing a pack learns that it has none now.
    emit changed();
}

// The pointer is tested first, since it is null before a state is set and turns null by itself
// when the app state is destroyed. The other getters rely on this test before they dereference the
// pack.
bool HelpAtHome::hasPack() const {
    return m_state && m_state->pack();
}

// Empty without a pack; the conditional evaluates headingOf only when there is one.
QString HelpAtHome::heading() const {
    return hasPack() ? help_at_home::headingOf(*m_state->pack()) : QString();
}

QVariantList HelpAtHome::sections() const {
    QVariantList list;
    // An empty list lets QML bind to the property before a child is chosen.
    if (!hasPack()) {
        return list;
    }
    // The whole list is built again on every read, so a caller that needs several entries does
    // better to read the property once.
    for (const help_at_home::Section& section : help_at_home::sectionsOf(*m_state->pack())) {
        // These keys are the names QML uses to reach the values. Renaming one here breaks the page
        // without a compile error.
        list.append(QVariantMap{{QStringLiteral("key"), section.key},
                                {QStringLiteral("name"), section.name},
                                {QStringLiteral("measures"), section.measures},
                                {QStringLiteral("steps"), section.steps},
                                {QStringLiteral("activity"), section.activity}});
    }
    return list;
}

}  // namespace mindwick
