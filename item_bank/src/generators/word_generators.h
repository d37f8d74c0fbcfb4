#pragma once

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "generator.h"

namespace mindwick::generators {

// The word lists the verbal questions draw from (content/words.json): words graded by reading
// level, pairs of words linked by a named relation ("opposite", "young of", ...), and word
// groups with a name ("fruit": apple, pear, ...). A group also gives the relation
// "category member" from its name to each member.
class WordBank {
  public:
    struct Pair {
        QString kind;
        QString a;
        QString b;
    };
    struct Category {
        QString name;   // one word naming the group, itself a word of the lists
        QString group;  // how an explanation names the members ("kinds of fruit")
        QStringList near;
        QStringList members;
    };

    // Throws std::invalid_argument when the lists are not in the expected shape.
    explicit WordBank(const Json& words);

    // The vocabulary level of a request or record ("9" .. "13-14", OLSAT "D", "E", "F"), counted
    // from 0 for the easiest list; -1 when unknown.
    static int levelIndex(const QString& level);
    // The list a word first appears in, from 0; -1 for a word not in the lists.
    int levelOf(const QString& word) const;
    int levelCount() const { return m_levelCount; }
    // Every word, easiest list first.
    const std::vector<QString>& words() const { return m_words; }

    // Opposites and synonyms go both ways; every other relation goes from a to b only.
    static bool symmetric(const QString& kind);
    bool linked(const QString& kind, const QString& a, const QString& b) const;
    // The relations that lead from a to b.
    QStringList kindsLinking(const QString& a, const QString& b) const;
    // True when any relation links the words, either way round.
    bool related(const QString& a, const QString& b) const;
    // Every pair, with the category pairs, symmetric pairs listed once as written.
    const std::vector<Pair>& pairs() const { return m_pairs; }

    const std::vector<Category>& categories() const { return m_categories; }
    // The groups that hold every one of the words.
    std::vector<const Category*> categoriesWithAll(const QStringList& words) const;

  private:
    int m_levelCount = 0;
    std::map<QString, int> m_level;
    std::vector<QString> m_words;
    std::vector<Pair> m_pairs;
    std::set<std::tuple<QString, QString, QString>> m_links;
    std::vector<Category> m_categories;
};

// Verbal analogies for readers: "hot → cold : tall → ?" with word choices. Easy questions use
// opposites and groups with words of the first list; then young animals, homes, parts, uses,
// materials and workers' tools; the hardest use degree, synonyms, makers and order with words
// from the top of the level's list. The checker finds every relation that links the first pair
// and accepts only when exactly one choice is linked to the third word by one of them.
class VerbalAnalogies : public Generator {
  public:
    explicit VerbalAnalogies(const Json& words) : m_bank(words) {}
    QString key() const override { return QStringLiteral("verbal_analogies"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    WordBank m_bank;
};

// Verbal classification for readers: "Which word goes with: apple, pear, plum?" Exactly one
// choice belongs to a group holding all three words; the others are the group's own name, a
// member of a neighbouring group, or a word that looks alike. The checker finds every group
// that holds the three words and accepts only when exactly one choice is in one of them.
class VerbalClassification : public Generator {
  public:
    explicit VerbalClassification(const Json& words) : m_bank(words) {}
    QString key() const override { return QStringLiteral("verbal_classification"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    WordBank m_bank;
};

// Sentence completion for readers: a sentence with one blank written from a relation of the
// word lists ("A baby dog is called a ___."). The record keeps the sentence's frame under
// "frame" (relation, subject word, template number and the article before the blank); the
// checker writes the sentence again from the frame, requires the same text and every choice to
// take that article, and accepts only when exactly one choice completes the relation.
class SentenceCompletion : public Generator {
  public:
    explicit SentenceCompletion(const Json& words) : m_bank(words) {}
    QString key() const override { return QStringLiteral("sentence_completion"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    // The sentence of a frame, or none for an unknown relation or template.
    static std::optional<QString> render(const QString& kind, const QString& subject,
                                         int templateNumber, const QString& article);

  private:
    WordBank m_bank;
};

}  // namespace mindwick::generators
