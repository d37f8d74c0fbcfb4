/*
 * Looks up fixed teaching texts, a hint and three steps, by the key of a question kind. All the
 * text sits in one constant table; lessonFor walks it for a single key and lessonKeys lists the
 * keys in table order. No state changes between calls, and Qt strings are made only when a
 * function is called. A new kind therefore needs one new row and no other edit here, and each key
 * that lessonKeys returns finds a lesson.
 */
#include "lessons.h"

#include <array>

namespace mindwick {

namespace {

// Plain pointers to string literals keep the row a literal type, so the table can be constexpr and
// needs no setup at program start. The literals last for the whole run, so the pointers never
// dangle. Rows are filled by position, so the order of the members must match the order of the
// texts in the table.
struct Row {
    // Must be unique: with two rows of the same key, lessonFor would return the first and never
    // reach the second, while lessonKeys would list the key twice. Plain ASCII is expected, since
    // both functions read it as Latin-1.
    const char* key;
    // Converted as UTF-8, like the steps, so these texts may hold accented letters or typographic
    // signs, which the key may not.
    const char* hint;
    // A fourth step does not compile, but a row with fewer than three does, and leaves null
    // pointers at the end. A forgotten comma between two steps has that effect, because adjacent
    // literals join into one: the first step of "numeric_inference" uses this on purpose to span
    // two lines, and the comma after "arrow." is what ends it.
    std::array<const char*, 3> steps;
};

// Every kind of question with its hint and three steps; paper folding and spatial
// visualization share one lesson.
constexpr Row kLessons[] = {
    {"picture_analogies",
     "Make a sentence about the top two pictures. Then say it again with the bottom picture.",
     {"First, look at the two pictures on top.",
      "Say how they go together, in a little sentence. Like: a bird lives in a nest.",
      "Now use the same sentence with the bottom picture, and find the answer that fits."}},
    {"sentence_completion",
     "Listen to the question again, and say what it is asking in your own words.",
     {"Listen to the whole question first. Don't choose yet.",
      "Think about what the question is really asking.",
      "Look at every answer, then choose the one that fits best."}},
    {"picture_classification",
     "Say one word that is true for every picture in the top row.",
     {"Look at the pictures in the top row.",
      "Ask yourself: how are they all alike? Are they all animals, or all things we eat?",
      "Find the answer that is alike in the same way."}},
    {"verbal_analogies",
     "Make a sentence with the first two words, then try it with each answer.",
     {"Read the first pair of words.", "Make a sentence that shows how they go together.",
      "Try the same sentence with each answer. Only one will make sense."}},
    {"verbal_classification",
     "What is true for every word in the group? Try to be exact.",
     {"Read all the words in the group.", "Find what they have in common. Be as exact as you can.",
      "Choose the answer that belongs in the same group."}},
    {"following_directions",
     "Listen again and find the position word, like above or inside.",
     {"Listen to the whole sentence before you look.",
      "Listen for small words like above, below, inside and next to.",
      "Find the picture that matches every part of the sentence."}},
    {"aural_reasoning",
     "Listen again. How many clues are there? The answer must match all of them.",
     {"Listen carefully to the whole question.",
      "Some questions have two clues. Remember both of them.",
      "Choose the picture that matches every clue."}},
    {"antonyms",
     "Say the opposite in your own words first, then look at the answers.",
     {"Read the word carefully.", "Think of a word that means the opposite.",
      "Find the answer that is closest to your opposite word."}},
    {"sentence_arrangement",
     "Find who or what the sentence is about. That usually comes first.",
     {"Read all the words. They are mixed up.",
      "Find the word that starts the sentence, then put the others in order.",
      "Read your sentence. Choose the word that comes in the place they ask about."}},
    {"inference",
     "Which answer has to be true, from only what you read?",
     {"Read what you are told. Believe only what it says.",
      "Ask: what must be true if this is true?",
      "Choose the answer that must be true, not one that might be true."}},
    {"logical_selection",
     "Look for the answer that is true every time, not only sometimes.",
     {"Read what the question is about.", "Ask: what is always part of it, every single time?",
      "Choose the answer that is always true, not just sometimes."}},
    {"word_letter_matrix",
     "Say the alphabet. How many letters forward does each step move?",
     {"Look across each row of letters, and down each column.",
      "Count how many places in the alphabet each letter moves.",
      "Move the same way to find the missing letter."}},
    {"number_analogies",
     "What happened between the first two? Was it more, fewer, double or half?",
     {"Look at the first pair. Count or read each one.",
      "Find what happened: more, fewer, double or half?",
      "Do the same thing to the last one, and find that answer."}},
    {"number_puzzles",
     "Try one answer in the puzzle. Do both sides come out the same?",
     {"Look at the puzzle and find what is missing.", "Both sides have to come out the same.",
      "Try each answer in the puzzle and check which one works."}},
    {"number_series",
     "How much does it change from one to the next?",
     {"Look at the first few. Count or read each one.",
      "Find the rule. How does it change each time?",
      "Use the same rule one more time to find what comes next."}},
    {"arithmetic_reasoning",
     "Do things get added, taken away, or shared? Work that out first.",
     {"Listen to the whole story first.",
      "Find the numbers, and what happens to them. Do they get more, or fewer?",
      "Work it out, then find the picture that shows your answer."}},
    {"number_matrix",
     "Check the first row. How do its numbers go together?",
     {"Look across each row of numbers, and down each column.",
      "Find the rule that works every time.", "Use that rule to find the missing number."}},
    {"numeric_inference",
     "Try a rule on the first row, then check that it works on the next row too.",
     {"Look at the rows that are finished. Each pair of numbers turns into the number after the "
      "arrow.",
      "Find one rule that works for every finished row.",
      "Use the same rule on the last row to find the missing number."}},
    {"figure_matrices",
     "Look at the top two. What is different? Shape, size, colour or direction?",
     {"Look at the two pictures on top.",
      "Find what changed: the shape, the size, the colour, or the way it points.",
      "Make the same change to the bottom picture."}},
    {"figural_analogies",
     "What changed in the first pair? Shape, size, colour or direction?",
     {"Look at the first two pictures.",
      "Find what changed: the shape, the size, the colour, or the way it points.",
      "Make the same change to the next picture."}},
    {"pattern_matrix",
     "Look across the bottom row. What is it missing?",
     {"Look across each row, and down each column.", "Find what stays the same and what changes.",
      "Choose the picture that follows the pattern in the empty box."}},
    {"figure_classification",
     "Find one thing that is the same in every top shape.",
     {"Look at the shapes in the top row.",
      "Find what they all share: the shape, the colour, the number of sides, or something inside.",
      "Choose the answer that shares the same thing."}},
    {"figural_classification",
     "Find one thing that is the same in every top picture.",
     {"Look at the pictures in the top row.",
      "Find what they all share: big or small, striped or plain, the shape, or the way it points.",
      "Choose the answer that shares the same thing."}},
    {"figural_series",
     "Look at the first two. What changed? Now do it again.",
     {"Look at the shapes from left to right.",
      "Find what changes each time. Does it turn, grow, or add something?",
      "Make that change one more time to find what comes next."}},
    {"picture_series",
     "What changes from one picture to the next?",
     {"Look at the pictures from left to right.", "Find what changes each time.",
      "Choose the picture that comes next."}},
    {"paper_folding",
     "How many layers are there? A hole goes through every layer.",
     {"Watch how the paper is folded.", "Every hole goes through all the folded layers.",
      "Unfold it in your mind. Each hole makes a matching hole on the other side of the fold."}},
    {"pattern_completion",
     "Look at the squares next to the empty space. What would come next there?",
     {"Look at the whole design, not just the empty space.",
      "Find how it repeats: across the rows, down the columns, or on a slant.",
      "Keep the pattern going into the empty space, then find the piece that matches every "
      "square."}},
    {"reasoning_by_analogy",
     "Look at the top two. What is different? Shape, size, shading or direction?",
     {"Look at the two pictures on top.",
      "Find what changed: the shape, the size, the shading, or the way it points.",
      "Make the same change to the bottom picture."}},
    {"serial_reasoning",
     "Look at the first two. What changed? Now do it again.",
     {"Look at the shapes from left to right.",
      "Find what changes each time. Does it turn, grow, switch, or add something?",
      "Make that change one more time to find what comes next."}},
    {"spatial_visualization",
     "How many layers are there? A hole goes through every layer.",
     {"Watch how the paper is folded.", "Every hole goes through all the folded layers.",
      "Unfold it in your mind. Each hole makes a matching hole on the other side of the fold."}},
};

}  // namespace

// Compares the key with each row from the top and stops at the first match. "antonyms" is found at
// the eighth row; "Antonyms" passes all thirty and gives nullopt, because the comparison is exact,
// with no trimming and no change of case. A linear walk is enough for a table of this size, and it
// leaves the rows free to stand in any order. The caller must handle the empty result for a key
// that has no row.
std::optional<Lesson> lessonFor(const QString& key) {
    for (const Row& row : kLessons) {
        // QLatin1String only wraps the row's pointer, so rows that do not match cost no allocation
        // or conversion.
        if (key == QLatin1String(row.key)) {
            // The texts are copied into new strings, so the result does not depend on the table.
            // The three steps are picked by fixed index and stay in teaching order; if the array
            // in Row changes its size, this expression has to change with it. For "picture_series"
            // the hint asks what changes from one picture to the next, and the steps run from
            // looking left to right to choosing the next picture.
            return Lesson{QString::fromUtf8(row.hint),
                          {QString::fromUtf8(row.steps[0]), QString::fromUtf8(row.steps[1]),
                           QString::fromUtf8(row.steps[2])}};
        }
    }
    // An unknown key is an ordinary result and not an error: nothing is thrown, and no general
    // lesson takes its place.
    return std::nullopt;
}

// Builds a new list on every call, so a caller may sort or change its copy without touching the
// table. Kinds that share the same lesson text, such as "paper_folding" and
// "spatial_visualization", appear separately, because each has its own row; a change to their
// common wording has to be made in both.
QStringList lessonKeys() {
    QStringList keys;
    for (const Row& row : kLessons) {
        // Latin-1 here matches the comparison in lessonFor, so a listed key passed back compares
        // equal to its own row.
        keys.append(QString::fromLatin1(row.key));
    }
    return keys;
}

}  // namespace mindwick
