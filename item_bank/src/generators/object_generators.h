#pragma once

#include <QHash>
#include <QSet>
#include <memory>
#include <vector>

#include "generator.h"

namespace mindwick::generators {

// The object table (content/objects.json): things a young child knows, each drawn by a Twemoji
// picture, sorted into categories, with the relations between them ("a bird lives in a nest").
// Reading is lenient: malformed entries are left out, so a checker never trusts a record's
// names beyond what the table knows.
struct ObjectTable {
    struct Object {
        QString name;
        QString twemoji;
        QString phrase;          // how it is said in a sentence: "an apple", "some milk"
        QStringList categories;  // its own category first, then any others it also belongs to
        QString colour;
        QString shape;
    };
    struct Category {
        QString name;
        int level = 0;  // 1 plainest to 3 hardest; 0: not a group to ask about
        QString all;    // "farm animals" in "are all farm animals"
        QString too;    // "is a farm animal too"
        QStringList neighbours;
        // Things outside the category that people could still count in it (socks keep you warm
        // too, a soccer ball is a toy): never offered as a wrong choice for it.
        QStringList maybe;
    };
    struct Kind {
        QString name;
        int level = 1;       // 1 plainest to 5 hardest
        bool loose = false;  // true when things like the answer often fit too ("eats")
    };
    struct Relation {
        QString kind;
        QString a;
        QString b;
        QString say;  // "A bird lives in a nest."
    };

    explicit ObjectTable(const Json& json);

    const Object* object(const QString& name) const;
    const Category* category(const QString& name) const;
    // The object a picture name ("obj/{name}.svg") shows, or none.
    const Object* pictured(const QString& picture) const;
    bool inCategory(const Object& object, const QString& category) const;
    // True when the object could be taken either way: listed as "maybe" for the category.
    bool doubtful(const Object& object, const QString& category) const;
    // The kinds of relation that lead from a to b. A relation said of a thing that also names a
    // category ("a bird lives in a nest") holds for every member of that category.
    QSet<QString> kindsBetween(const QString& a, const QString& b) const;
    // True when a and b are related in either direction by any kind.
    bool linked(const QString& a, const QString& b) const;
    // The members of a category, in table order.
    std::vector<const Object*> members(const QString& category) const;

    std::vector<Object> objects;
    std::vector<Category> categories;
    std::vector<Kind> kinds;
    std::vector<Relation> relations;

  private:
    // Whether a relation is said of `a`: of a itself, or of a category a belongs to.
    bool says(const Relation& relation, const QString& a) const;
    QHash<QString, int> m_objectAt;
    QHash<QString, int> m_categoryAt;
};

// The picture name of an object: "obj/{name}.svg".
QString objectPicture(const QString& name);

// Picture analogies for young children: a two by two grid shows a related pair on top (a bird
// and its nest) and a third picture below; the child picks the picture that goes with the third
// in the same way. Plain relations (lives in, eats) at difficulty 1, then what goes on or is
// part of something, containers and tools, what animals give us, and at 5 what things turn into
// or are made from. Wrong choices: something linked to the third picture in another way, a copy
// of the top right picture, and a thing of the answer's kind that is not linked. The checker
// finds, from the table, the kinds of relation that link the top pair and accepts only when
// exactly one choice is linked to the third picture in one of those kinds.
// Spoken texts for children who do not read yet: explanations stay within kMostWords words.
inline constexpr int kMostWords = 25;
QString capitalized(QString text);
int wordCount(const QString& text);
// "That is answer B."
QString answerSentence(const Request& request);
// The needed sentences, the tempting one only when it still fits, then the answer's letter.
QString youngExplanation(const QString& needed, const QString& tempting, const Request& request);

class PictureAnalogies : public Generator {
  public:
    explicit PictureAnalogies(const Json& objects);
    QString key() const override { return QStringLiteral("picture_analogies"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    Json m_objects;
    std::shared_ptr<const ObjectTable> m_table;
};

// Picture classification the way CogAT asks it: three pictures that go together in a row, and
// the child picks the one choice that belongs with them. Plain categories (fruit, farm animals)
// with unrelated wrong choices at difficulty 1; then wrong choices that share a colour or shape
// with the row or come from a neighbouring category; at 5 categories by use (things that fly,
// things that make music). The checker takes every category holding all three pictures and
// accepts only when exactly one choice is in one of them, and no colour or shape the three share
// points to a different choice.
class PictureClassification : public Generator {
  public:
    explicit PictureClassification(const Json& objects);
    QString key() const override { return QStringLiteral("picture_classification"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

  private:
    Json m_objects;
    std::shared_ptr<const ObjectTable> m_table;
};

}  // namespace mindwick::generators
