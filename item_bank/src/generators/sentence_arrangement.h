#pragma once

#include <memory>
#include <vector>

#include "generator.h"

namespace mindwick::generators {

// Sentence arrangement for readers: the words of a short sentence in jumbled order; the child
// puts them in order, finds the word in a named place ("the last word", "the third word") and
// answers with its first letter. The choices are letters (four at OLSAT D, five at E and F).
//
// The sentences come from the word lists under "sentences" in content/reasoning.json: every
// word has one part of speech, nouns name the kinds they belong to ("person", "animal",
// "fruit", ...), adjectives the kinds or nouns they describe naturally ("fits": ripe for fruit,
// yellow for a banana or a ball, never a robin) and under "could" those a reader would still
// accept (a red seed, a soft kite), and verbs the kinds their subject and objects may be
// (munched: an animal, eating feed or fruit). The lists' grammar is small and strict:
//     sentence    = noun phrase, verb, then none, one or two noun phrases (what; or whom, what)
//     noun phrase = a name | [the | some] adjective... noun
// where a noun without a determiner, or after "some", must be a mass noun (hay, milk), every
// adjective must fit its noun, and the subject and objects must fit the verb. Words that
// English lets move about (adverbs, phrases with "in" or "on") are not in the lists, so every
// order a reader could call sensible is one this grammar accepts. Easy questions have four
// words and ask for the first or last; the hardest have eight and ask for a middle word.
//
// The checker reads the words from the stem and tries every order of them, which puts every
// adjective before every noun and the two objects of a verb such as "gave" either way round.
// It accepts only when exactly one order makes a sentence a reader could accept, with each
// adjective on a noun it could describe, and that sentence reads naturally, each adjective on
// a noun it fits. So no two words could swap (two nouns that could both be the subject, an
// adjective a reader could put on another noun) and no odd phrase ("nutritious water") is the
// key; the named place then fixes the word, and exactly one choice may be its first letter.
class SentenceArrangement : public Generator {
  public:
    // Throws std::invalid_argument when the lists are not in the expected shape.
    explicit SentenceArrangement(const Json& reasoning);
    QString key() const override { return QStringLiteral("sentence_arrangement"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    // Every order of `words` that makes a sentence of the grammar a reader could accept, each
    // once; none when a word is not in the lists.
    std::vector<QStringList> sentencesFrom(const QStringList& words) const;

    // True when `sentence`, in this order, is a sentence of the grammar whose adjectives all
    // fit their nouns naturally.
    bool natural(const QStringList& sentence) const;

  private:
    struct Lexicon;
    std::shared_ptr<const Lexicon> m_lexicon;
};

}  // namespace mindwick::generators
