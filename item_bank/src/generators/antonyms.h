#pragma once

#include <array>
#include <map>
#include <set>
#include <vector>

#include "word_generators.h"

namespace mindwick::generators {

// Antonyms for readers: "Which word means the opposite of early?" with word choices (four at
// OLSAT D, five at E and F). Easy questions ask about the commonest opposites of the first
// list; harder ones about words higher in the level's lists, and at 4 and 5 the first wrong
// choice is a word of like meaning (start for begin) when the lists have one. The other wrong
// choices each fail in one named way: a word tied to the asked word by another relation, the
// opposite of the answer's other sense (heavy for dark), the opposite of another word of the
// same kind, or a word that only looks alike.
//
// Words of one meaning are those joined by synonyms or by degree (cool, cold), through any
// chain. The checker reads the asked word from the stem and accepts only when exactly one
// choice means its opposite by the lists (a listed opposite, or one through words of one
// meaning on either side), that one is a listed opposite of the word itself and is keyed, and
// every word shown is in the lists up to the level.
class Antonyms : public Generator {
  public:
    // Throws std::invalid_argument when the word lists are not in the expected shape.
    explicit Antonyms(const Json& words);
    QString key() const override { return QStringLiteral("antonyms"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    bool sameMeaning(const QString& a, const QString& b) const;
    // True when the lists make b an opposite of a, directly or through words of one meaning.
    bool meansOpposite(const QString& a, const QString& b) const;

  private:
    // One question of a section: the word asked about and its opposite.
    struct Asked {
        QString word;
        QString answer;
    };

    QString meaningOf(const QString& word) const;
    bool hasSynonym(const QString& word, int level) const;
    std::array<std::vector<Asked>, 5> bandsFor(int level) const;

    WordBank m_bank;
    std::map<QString, QString> m_meaning;  // word → the first word of its meaning
    std::set<std::pair<QString, QString>> m_opposed;
    std::map<QString, int> m_position;  // place in the lists, easiest first
    // For each vocabulary level, the questions of each difficulty: disjoint, easiest first.
    std::vector<std::array<std::vector<Asked>, 5>> m_bands;
};

}  // namespace mindwick::generators
