#pragma once

#include <QHash>
#include <QString>
#include <memory>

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
// then left out of the pack).
const Generator* generatorFor(const QString& key, const PackPlan& plan);

// A generated pack: the three JSON files of its folder and the pictures to paint into it.
struct BuiltPack {
    QString slug;
    Json pack;
    Json items = Json::array();
    Json images = Json::object();
    // Picture name ("fig/....svg") → what it shows; painted to the ".png" of the same name.
    std::vector<std::pair<QString, Figure>> pictures;
    bool draft = false;
    int sections() const { return int(pack["sections"].size()); }
};

// Builds a pack from its plan: `perSection` questions for every section that has a generator,
// spread evenly over the five difficulties and the answer positions, each with its own seed
// derived from the pack, section and number (so builds are byte-identical). A pack is draft
// when any of its questions is. The questions' figures move out of the records into
// `pictures`, with their natural sizes in `images`.
BuiltPack buildPack(const PackPlan& plan, const QHash<QString, SectionTexts>& texts,
                    int perSection = 40);

// The file a picture name is painted to: "fig/a.svg" → "fig/a.png".
QString pictureFile(const QString& name);

// A stable 64-bit hash (FNV-1a) of a text: seeds must not change between Qt versions.
quint64 stableHash(const QString& text);

}  // namespace mindwick::generators
