#pragma once

#include <array>
#include <optional>
#include <vector>

#include "word_generators.h"

namespace mindwick::generators {

// A 3x3 grid of capital letters, letter groups or words, row by row; "?" marks the blank.
using LetterGrid = std::array<std::array<QString, 3>, 3>;

// A rule every row (or every column) of a letter grid follows, read first to third. The
// alphabet never wraps round: a step past Z (or before A) breaks the rule.
//   steps:  every line moves the same number of letters at each place of its boxes (C E G,
//           D F H; or AB CD EF);
//   even:   each line moves evenly, at its own pace;
//   add:    each word is the one before it with one letter added (AT, CAT, CART);
//   remove: each word is the one before it with one letter taken away.
struct LetterRule {
    enum class Kind { steps, even, add, remove };
    bool rows = true;
    Kind kind = Kind::steps;

    // "rows-steps", "columns-add", ...
    QString key() const;
    static std::optional<LetterRule> fromKey(const QString& key);
    bool operator==(const LetterRule&) const = default;
};

// Every rule of the library, rows first.
const std::vector<LetterRule>& letterRules();

// Whether every line of a grid with no blank follows the rule.
bool letterGridFollows(const LetterGrid& grid, const LetterRule& rule);

// Letter grids for children who read: a 3x3 grid drawn as a picture with one box showing "?".
// At difficulty 1 each row moves one letter forward; at 2, two; at 3 the rows and the columns
// both move; at 4 the steps are larger or go backward; at 5 the boxes hold pairs of letters, or
// words that grow or shrink by one letter along each row (words of the lists up to the level).
// The record keeps the grid under "grid" and the rules it claims under "solution". The checker
// reads the grid off the picture and requires it to match, tries every choice in the blank
// against every rule of the library, and accepts only when exactly one choice makes some rule
// hold on every line, every claimed rule holds with it, and it is the keyed answer; a grid of
// words must use words of the lists up to the level only.
class WordLetterMatrix : public Generator {
  public:
    // Throws std::invalid_argument when the word lists are not in the expected shape.
    explicit WordLetterMatrix(const Json& words);
    QString key() const override { return QStringLiteral("word_letter_matrix"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    // Three words of the lists, each the one before with one letter added, in capitals.
    struct Chain {
        std::array<QString, 3> words;
        int level = 0;
    };

    WordBank m_bank;
    std::vector<Chain> m_chains;  // easiest first
};

}  // namespace mindwick::generators
