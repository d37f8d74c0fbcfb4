#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "blueprints.h"
#include "generator.h"

namespace mindwick::generators {

// What a section shows before its round and tells grown-ups (content/sections.json).
struct SectionTexts {
    QString name;
    QString directions;       // for children who read
    QString directionsYoung;  // read aloud to children who do not read yet
    QString measures;
};

// Reads the section texts; throws FormatError naming the file and key when one is malformed.
QHash<QString, SectionTexts> readSectionTexts(const QByteArray& json, const QString& where);

// The generator that fills a section of a pack, or nullptr while that section has none (it is
// then left out of the pack). Only the generators that need no data.
const Generator* generatorFor(const QString& key, const PackPlan& plan);

// The generators' data in content/: the word lists, the object table and the sentences and facts
// of the reasoning questions (each empty when its file is not there).
struct ContentData {
    Json words = Json::object();
    Json objects = Json::object();
    Json reasoning = Json::object();
    // Throws FormatError naming the file when one is not a JSON object.
    static ContentData read(const QString& folder);
};

// Every generator, those that draw on the data made with it.
class GeneratorSet {
  public:
    explicit GeneratorSet(const ContentData& content = {});
    ~GeneratorSet();
    GeneratorSet(const GeneratorSet&) = delete;
    GeneratorSet& operator=(const GeneratorSet&) = delete;
    const Generator* forSection(const QString& key, const PackPlan& plan) const;

  private:
    // With whether it is for children who read (true), who do not (false), or both (none).
    std::vector<std::pair<std::unique_ptr<Generator>, std::optional<bool>>> m_withData;
};

// A generated pack: the three JSON files of its folder and the pictures to paint into it.
struct BuiltPack {
    QString slug;
    Json pack;
    Json items = Json::array();
    Json images = Json::object();
    // Picture name ("fig/....svg") → what it shows; painted to the ".png" of the same name.
    std::vector<std::pair<QString, Figure>> pictures;
    // The object pictures the questions show ("apple" for "obj/apple.svg"), in order met.
    QStringList objects;
    bool draft = false;
    int sections() const { return int(pack["sections"].size()); }
};

// Builds a pack from its plan: `perSection` questions for every section that has a generator,
// spread evenly over the five difficulties and the answer positions, each with its own seed
// derived from the pack, section and number (so builds are byte-identical). A pack is draft
// when any of its questions is. The questions' figures move out of the records into
// `pictures`, with their natural sizes in `images`.
BuiltPack buildPack(const PackPlan& plan, const QHash<QString, SectionTexts>& texts,
                    int perSection = 40, const GeneratorSet* generators = nullptr);

// The file a picture name is painted to: "fig/a.svg" → "fig/a.png".
QString pictureFile(const QString& name);

// A stable 64-bit hash (FNV-1a) of a text: seeds must not change between Qt versions.
quint64 stableHash(const QString& text);

}  // namespace mindwick::generators
