/*
 * Builds pack folders for loading tests, a small one held in memory and a large one of any size.
 * The PackFixture constructor only fills the JSON parts; nothing is on disk until write() turns
 * them into files, so a test can break a part first and write it afterwards. source() then reads
 * the same temporary folder. writeLargePack is separate: it makes its JSON in one go and writes it
 * to a folder the caller owns. Both go through writeBytes, which throws when a file cannot be
 * written.
 */
#include "pack_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <stdexcept>

namespace mindwick::testing {

namespace {

// Replaces the whole file and makes its folders first, so names with a subfolder work. A short
// write throws too, which stops a test from running on half a file.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QByteArray dump(const Json& value) {
    return QByteArray::fromStdString(value.dump(2));
}

}  // namespace

PackFixture::PackFixture() {
    pack = Json::parse(R"({
      "slug": "cogat-l7",
      "title": "CogAT Level 7",
      "grade": "Grade 1",
      "reader": false,
      "minutesPerSection": 10,
      "sections": [
        {"key": "verbal_analogies", "name": "Picture Analogies", "battery": "verbal",
         "directions": "Look at the pictures.", "measures": "Seeing how things go together.",
         "items": ["q1", "q2"]},
        {"key": "number_series", "name": "Number Puzzles", "battery": "quantitative",
         "directions": "Find the next one.", "measures": "Patterns in numbers.",
         "items": ["q3"]}
      ],
      "photos": ["cat"]
    })");
    // The ids and subtests must agree with the sections above: q1 and q2 take the default subtest,
    // verbal_analogies, while q3 is listed under number_series and has to name it.
    items = Json::array({item(QStringLiteral("q1")), item(QStringLiteral("q2")),
                         item(QStringLiteral("q3"), QStringLiteral("number_series"))});
    images = Json::parse(R"({"obj/cat.svg": [200, 150.5], "art/q1-stem.svg": [320, 240]})");
    audio = Json::parse(R"({"clips": {"Look at the pictures.": "audio/directions.mp3"}})");
}

// Each call makes a new source on the same folder. The folder is removed with the fixture, so the
// fixture has to outlive any reading through the source.
std::shared_ptr<const FilePackSource> PackFixture::source() const {
    return std::make_shared<const FilePackSource>(folder());
}

// Writes all the parts again, changed or not. Raw bytes put over one of these files with
// writeFile() are lost here, so a test that wants them calls writeFile() after write().
void PackFixture::write() const {
    writeFile(QStringLiteral("pack.json"), dump(pack));
    writeFile(QStringLiteral("items.json"), dump(items));
    writeFile(QStringLiteral("images.json"), dump(images));
    // A file left by an earlier write() has to go, or a test that sets audio to null would still
    // load the old clips. On a first write there is nothing to remove, which does no harm.
    if (audio.is_null()) {
        removeFile(QStringLiteral("audio.json"));
    } else {
        writeFile(QStringLiteral("audio.json"), dump(audio));
    }
}

void PackFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    writeBytes(m_dir.filePath(name), bytes);
}

void PackFixture::removeFile(const QString& name) const {
    QFile::remove(m_dir.filePath(name));
}

void PackFixture::writePicture(const QString& name) const {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The format is passed explicitly, so the suffix does not choose it: any name that does not
    // end in lower-case .jpg gets PNG data.
    if (!image.save(path, name.endsWith(QStringLiteral(".jpg")) ? "JPG" : "PNG")) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

// The answer must be the id of one of the choices; a test that replaces the choices has to keep an
// A or change the answer too.
Json PackFixture::item(const QString& id, const QString& subtest) {
    return Json{{"id", id.toStdString()},
                {"level", "7"},
                {"subtest", subtest.toStdString()},
                {"choices", Json::array({Json{{"id", "A"}, {"text", "cat"}},
                                         Json{{"id", "B"}, {"text", "dog"}}})},
                {"answer", "A"}};
}

void writeLargePack(const QString& folder, int itemCount, int pictureCount) {
    const char* sectionKeys[] = {"verbal_analogies", "verbal_classification", "sentence_completion",
                                 "number_analogies", "number_series",         "figure_matrices"};
    Json sections = Json::array();
    for (const char* key : sectionKeys) {
        sections.push_back(Json{{"key", key},
                                {"name", key},
                                {"battery", "verbal"},
                                {"directions", "Choose the best answer."},
                                {"measures", "Reasoning."},
                                {"items", Json::array()}});
    }
    Json items = Json::array();
    for (int i = 0; i < itemCount; ++i) {
        const std::string id = "item-" + std::to_string(i);
        // Items are dealt to the six sections in turn: item-0 goes to the first, item-5 to the
        // last and item-6 to the first again. The reference stays valid because no section is
        // added during this loop.
        Json& section = sections[std::size_t(i) % std::size(sectionKeys)];
        section["items"].push_back(id);
        Json choices = Json::array();
        for (const char* letter : {"A", "B", "C", "D", "E"}) {
            // pictureCount is a divisor here, so it must not be zero when there are items.
            choices.push_back(Json{{"id", letter},
                                   {"image", "obj/p" + std::to_string((i * 5) % pictureCount) +
                                                 std::string(letter) + ".svg"}});
        }
        items.push_back(Json{
            {"layout", "matrix2x2"},
            {"schemaVersion", 1},
            {"id", id},
            {"tests", Json::array({"cogat"})},
            {"level", "9"},
            {"locale", "en-US"},
            {"battery", "nonverbal"},
            {"subtest", section["key"]},
            {"difficulty", 1 + i % 5},
            {"skills", Json::array({"analogy", "relations"})},
            {"stem", Json{{"text", "Which picture goes with the others? Look carefully at each."}}},
            {"choices", std::move(choices)},
            {"answer", "C"},
            {"explanation",
             Json{{"text", "The first two pictures go together the same way as the last two."}}},
            {"assets", Json::array({"obj/stem" + std::to_string(i) + ".svg"})},
            {"generator", Json{{"id", "bench"}, {"version", 1}, {"seed", i}}},
            {"review", Json{{"status", "approved"}, {"note", "checked by the solver"}}},
            {"ai", Json{{"text", false}, {"images", false}, {"audio", false}}},
        });
    }
    Json images = Json::object();
    for (int i = 0; i < pictureCount; ++i) {
        images["obj/picture-" + std::to_string(i) + ".svg"] = Json::array({120, 96.5});
    }
    Json photos = Json::array();
    for (int i = 0; i < 50; ++i) {
        photos.push_back("picture-" + std::to_string(i));
    }
    // Built after the loop because the sections are copied into the pack: ids added to them later
    // would not reach pack.json.
    const Json pack{{"slug", "cogat-l9"}, {"title", "CogAT Level 9"}, {"grade", "Grade 3"},
                    {"reader", true},     {"minutesPerSection", 12},  {"sections", sections},
                    {"photos", photos}};
    writeBytes(folder + "/pack.json", dump(pack));
    writeBytes(folder + "/items.json", dump(items));
    writeBytes(folder + "/images.json", dump(images));
}

}  // namespace mindwick::testing
