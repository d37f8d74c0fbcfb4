#pragma once

#include <memory>

#include "generator.h"
#include "object_generators.h"

namespace mindwick::generators {

// Questions read aloud to children who do not read yet: the child hears one or two clues and
// picks the picture that fits. Clues come from the object table only: a relation ("Which one
// lives in a nest?", "What does a rabbit eat?"), a category ("Which one is a fruit?"), a category
// and a colour at 3, the one that is not in a category at 3 and up, and at 4 and 5 two clues
// together ("It is a bird. It lives in a nest. Which one is it?"). The record keeps the clue in
// "clue"; the checker says the clue again, requires it to be the stem word for word, and accepts
// only when the table shows exactly one choice fitting every clue, naming the clue each other
// choice fails.
class AuralReasoning : public Generator {
  public:
    explicit AuralReasoning(const Json& objects);
    QString key() const override { return QStringLiteral("aural_reasoning"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    std::shared_ptr<const ObjectTable> m_table;
};

// Sentences to finish, read aloud: "A bird lives in a... what? Which picture finishes it?",
// built from the table's spoken relation sentences, with harder kinds of relation at higher
// difficulty. Wrong choices: something linked to the sentence's subject in another way, a
// thing of the answer's kind that is not linked to it, and unrelated things. The checker says
// the sentence again from the record's clue and accepts only when exactly one choice is linked
// to the subject in the sentence's way.
class SentenceCompletionYoung : public Generator {
  public:
    explicit SentenceCompletionYoung(const Json& objects);
    QString key() const override { return QStringLiteral("sentence_completion"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    std::shared_ptr<const ObjectTable> m_table;
};

}  // namespace mindwick::generators
