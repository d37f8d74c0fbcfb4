/*
 * Gives tests a complete application state on temporary folders, and packs for it to show. The
 * three pack writers build questions and sections side by side, so that each id listed in a
 * section has a record in items.json, and then write pack.json, items.json and images.json.
 * StateFixture::open writes the packaged index, opens the library and the store on the fixture's
 * folders and loads the household. addChild works on that opened state, so open() has to come
 * first. In all the packs made here the right answer is choice A, which lets a test answer without
 * reading the questions.
 */
#include "state_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "site_fixture.h"
#include "sync_wait.h"

namespace mindwick::testing {

// Writes a pack with one filled section of `count` questions and one section with none, so tests
// can also meet an empty section. The question ids count from zero: q0, q1 and so on.
void writeSectionPack(const QString& folder, const QString& slug, int count, bool reader) {
    static const char* const words[][3] = {{"Bird is to nest as bee is to ___", "hive", "tree"},
                                           {"Hot is to cold as up is to ___", "down", "over"},
                                           {"Cat is to kitten as dog is to ___", "puppy", "bone"},
                                           {"Fish is to water as bird is to ___", "air", "sand"},
                                           {"Foot is to shoe as hand is to ___", "glove", "ring"}};
    Json items = Json::array();
    Json ids = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = "q" + std::to_string(i);
        // Five texts are used in turn, and the difficulty follows the same cycle: q7 takes the
        // third text, the kitten one, and gets difficulty 1 + 7 % 5 = 3. The second column holds
        // the right word, which becomes choice A below.
        const auto& w = words[i % 5];
        ids.push_back(id);
        items.push_back(
            Json{{"id", id},
                 {"level", "9"},
                 {"subtest", "verbal_analogies"},
                 {"difficulty", 1 + i % 5},
                 {"stem", Json{{"text", w[0]}}},
                 {"choices",
                  Json::array({Json{{"id", "A"}, {"text", w[1]}}, Json{{"id", "B"}, {"text", w[2]}},
                               Json{{"id", "C"}, {"text", "cup"}}})},
                 {"answer", "A"},
                 {"explanation", Json{{"text",
                                       "The first two go together the same way as the last "
                                       "two. That is answer A."}}}});
    }
    const Json pack{
        {"slug", slug.toStdString()},
        {"title", "Practice pack"},
        {"grade", "Grade 3"},
        {"reader", reader},
        {"sections", Json::array({Json{{"key", "verbal_analogies"},
                                       {"name", "Verbal Analogies"},
                                       {"battery", "verbal"},
                                       {"directions",
                                        "Look at the first pair of words. Find the word that "
                                        "goes with the last word the same way."},
                                       {"measures", "Words and how they go together."},
                                       {"items", ids}},
                                  Json{{"key", "number_series"},
                                       {"name", "Number Series"},
                                       {"battery", "quantitative"},
                                       {"directions", "Find what comes next."},
                                       {"measures", "Patterns in numbers."},
                                       {"items", Json::array()}}})}};
    writeFile(folder + "/pack.json", QByteArray::fromStdString(pack.dump()));
    writeFile(folder + "/items.json", QByteArray::fromStdString(items.dump()));
    // These questions are text only, so the size table is an empty object, but the file is still
    // written.
    writeFile(folder + "/images.json", "{}");
}

// Writes one section for each spec, in the order given. The ids are made from the section keys, so
// two specs with the same key would produce the same ids twice.
void writeSectionsPack(const QString& folder, const QString& slug,
                       const QList<SectionSpec>& sections, bool reader, bool draft,
                       const QString& title, const QString& grade) {
    Json items = Json::array();
    Json list = Json::array();
    for (const SectionSpec& section : sections) {
        Json ids = Json::array();
        // Ids count from one here, unlike in writeSectionPack: the key number_series with two
        // questions gives number_series-1 and number_series-2, at difficulty 2 and 3. With zero
        // questions the section is kept and its list stays empty.
        for (int i = 1; i <= section.questions; ++i) {
            const std::string id = section.key.toStdString() + "-" + std::to_string(i);
            ids.push_back(id);
            items.push_back(Json{{"id", id},
                                 {"level", "9"},
                                 {"subtest", section.key.toStdString()},
                                 {"difficulty", 1 + i % 5},
                                 {"stem", Json{{"text", "Which one goes with the others?"}}},
                                 {"choices", Json::array({Json{{"id", "A"}, {"text", "cat"}},
                                                          Json{{"id", "B"}, {"text", "dog"}},
                                                          Json{{"id", "C"}, {"text", "cup"}}})},
                                 {"answer", "A"}});
        }
        list.push_back(Json{{"key", section.key.toStdString()},
                            {"name", section.name.toStdString()},
                            {"battery", section.battery.toStdString()},
                            {"directions", "Choose the best answer."},
                            {"measures", "Reasoning."},
                            {"items", ids}});
    }
    const Json pack{{"slug", slug.toStdString()},
                    {"title", title.toStdString()},
                    {"grade", grade.toStdString()},
                    {"reader", reader},
                    {"draft", draft},
                    {"sections", list}};
    writeFile(folder + "/pack.json", QByteArray::fromStdString(pack.dump()));
    writeFile(folder + "/items.json", QByteArray::fromStdString(items.dump()));
    writeFile(folder + "/images.json", "{}");
}

namespace {

// A picture of an object: a shape in its own colour, at twice its natural size.
void writeShape(const QString& file, const QString& shape, QColor color, QSize size) {
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.darker(140), 8));
    painter.setBrush(color);
    // The inset keeps the outline inside the picture, as half of the 8 pixel pen falls outside the
    // shape. A size of 120 x 120 makes a 240 pixel image and a box 192 pixels wide.
    const QRectF box = QRectF(image.rect()).adjusted(24, 24, -24, -24);
    if (shape == QLatin1String("circle")) {
        painter.drawEllipse(box);
    } else if (shape == QLatin1String("square")) {
        painter.drawRoundedRect(box, 16, 16);
    } else if (shape == QLatin1String("triangle")) {
        painter.drawPolygon(
            QPolygonF({QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()}));
    } else {
        // Any name other than the three above draws a star. Its ten corners lie 36 degrees apart
        // and alternate between the outer radius and 0.4 of it: 96 and 38.4 pixels for a box 192
        // wide. The angle starts at minus 90 degrees, which is the top because y grows downwards.
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 ? 0.4 : 1.0) * box.width() / 2;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << box.center() + QPointF(r * std::cos(a), r * std::sin(a));
        }
        painter.drawPolygon(star);
    }
    // Painting is ended before the image is saved, so that the file gets the finished drawing.
    painter.end();
    // QImage::save does not make folders, so the first picture of each folder needs this. The
    // suffix of the file name then decides between PNG and JPEG.
    QDir().mkpath(QFileInfo(file).path());
    image.save(file);
}

Json choiceOf(const char* id, const char* picture) {
    return Json{{"id", id}, {"image", picture}};
}

}  // namespace

// Writes the pictures first and gathers their sizes on the way, then the questions that use them,
// then the sections that list the questions. The questions and the size table name pictures as
// .svg, while the files on disk are .png with the same base name. A picture added to a question
// needs both a file and a size entry.
void writePicturePack(const QString& folder, const QString& slug, bool reader, int matrices) {
    struct Shape {
        const char* name;
        const char* shape;
        QColor color;
    };
    const Shape shapes[] = {{"sun", "circle", QColor(0xF2, 0xB1, 0x2A)},
                            {"moon", "circle", QColor(0x8E, 0x9A, 0xB8)},
                            {"star", "star", QColor(0xF0, 0x7A, 0x3A)},
                            {"heart", "star", QColor(0xD9, 0x3B, 0x4B)},
                            {"tree", "triangle", QColor(0x3E, 0x9A, 0x5A)},
                            {"fish", "circle", QColor(0x3A, 0x7B, 0xD0)},
                            {"house", "square", QColor(0xC7, 0x6B, 0x3A)},
                            {"leaf", "triangle", QColor(0x7C, 0xB3, 0x42)}};
    Json sizes = Json::object();
    for (const Shape& s : shapes) {
        const QString name = QStringLiteral("obj/%1.svg").arg(QLatin1String(s.name));
        writeShape(folder + QStringLiteral("/obj/%1.png").arg(QLatin1String(s.name)),
                   QLatin1String(s.shape), s.color, QSize(120, 120));
        // The table holds the natural size, 120 x 120, although the PNG has twice as many pixels
        // each way.
        sizes[name.toStdString()] = Json::array({120, 120});
    }
    // Photographs: the shapes again, as JPEG, for all but the house and the leaf.
    for (const Shape& s : shapes) {
        // The six shapes that pass are the ones listed under "photos" in the pack below; the two
        // lists have to change together.
        if (QLatin1String(s.name) != QLatin1String("house") &&
            QLatin1String(s.name) != QLatin1String("leaf")) {
            writeShape(folder + QStringLiteral("/photo/%1.jpg").arg(QLatin1String(s.name)),
                       QLatin1String(s.shape), s.color.darker(115), QSize(160, 120));
        }
    }
    // The three steps are the same plain square under different names. The paper folding question
    // lists them in this order as its assets.
    for (int step = 1; step <= 3; ++step) {
        const QString name = QStringLiteral("fig/fold-step%1.svg").arg(step);
        writeShape(folder + QStringLiteral("/fig/fold-step%1.png").arg(step),
                   QStringLiteral("square"), QColor(0xE8, 0xE0, 0xCC), QSize(120, 120));
        sizes[name.toStdString()] = Json::array({120, 120});
    }
    writeShape(folder + QStringLiteral("/fig/pair-stem.png"), QStringLiteral("star"),
               QColor(0x5B, 0x8C, 0x5A), QSize(240, 120));
    sizes["fig/pair-stem.svg"] = Json::array({240, 120});

    // Four picture choices shared by the matrix, classification, folding and pair questions. Each
    // record gets its own copy.
    const Json abc = Json::array({choiceOf("A", "obj/sun.svg"), choiceOf("B", "obj/moon.svg"),
                                  choiceOf("C", "obj/fish.svg"), choiceOf("D", "obj/heart.svg")});
    // Children who do not read yet are at a level whose questions are read aloud.
    const std::string level = reader ? "9" : "7";
    // Makes a record from the parts all questions share, then lays `extra` over it. The level is
    // captured by reference, which holds because the lambda is used only inside this function.
    const auto item = [&level](const char* id, const char* subtest, const char* stem, Json choices,
                               Json extra) {
        Json record{
            {"id", id},
            {"level", level},
            {"subtest", subtest},
            {"difficulty", 3},
            {"stem", Json{{"text", stem}}},
            {"choices", std::move(choices)},
            {"answer", "A"},
            {"explanation", Json{{"text", "Look at how the pictures change. That is answer A."}}}};
        // A key in `extra` that the record already has replaces the common value, and a new key
        // such as "layout" or "assets" is added. An empty object leaves the record as it is.
        for (auto& [key, value] : extra.items()) {
            record[key] = value;
        }
        return record;
    };
    // One question for each way of showing one: a 2 x 2 grid, a row, a list of asset pictures, a
    // single pair picture, plain words and a listening question. A null cell is the empty place
    // the answer belongs in. The ids must be a section key followed by -1, because the section
    // list below builds them that way.
    Json items = Json::array(
        {item("figure_matrices-1", "figure_matrices", "Which picture goes in the empty box?", abc,
              Json{{"layout", Json{{"type", "matrix2x2"},
                                   {"cells", Json::array({"obj/star.svg", "obj/tree.svg",
                                                          "obj/moon.svg", nullptr})}}}}),
         item("figure_classification-1", "figure_classification",
              "Which picture belongs with the others?", abc,
              Json{{"layout", Json{{"type", "row"},
                                   {"cells", Json::array({"obj/house.svg", "obj/star.svg",
                                                          "obj/tree.svg", nullptr})}}}}),
         item("paper_folding-1", "paper_folding",
              "The paper is folded and a hole is punched. What does it look like unfolded?", abc,
              Json{{"assets", Json::array({"fig/fold-step1.svg", "fig/fold-step2.svg",
                                           "fig/fold-step3.svg"})}}),
         item("picture_analogies-1", "picture_analogies", "Which picture fits the pair?", abc,
              Json{{"assets", Json::array({"fig/pair-stem.svg"})}}),
         item("verbal_classification-1", "verbal_classification",
              "Which word goes with: apple, pear, plum?",
              Json::array({Json{{"id", "A"}, {"text", "peach"}},
                           Json{{"id", "B"}, {"text", "chair"}},
                           Json{{"id", "C"}, {"text", "river"}}}),
              Json::object()),
         item("sentence_completion-1", "sentence_completion",
              "Which one can fly: the fish, the leaf or the sun?",
              Json::array({choiceOf("A", "obj/leaf.svg"), choiceOf("B", "obj/fish.svg"),
                           choiceOf("C", "obj/house.svg")}),
              Json{{"layout", Json{{"type", "listen"}}}})});
    // More matrices: the same pictures turned around.
    static const char* const turned[] = {"obj/star.svg", "obj/tree.svg", "obj/moon.svg",
                                         "obj/heart.svg", "obj/fish.svg"};
    // Starts at 2 because the first matrix is already in the list, so `matrices` of 1 or less adds
    // nothing. The three filled cells move along the five pictures: number 2 shows moon, heart and
    // fish, number 4 shows fish, star and tree, and number 7 repeats number 2.
    for (int n = 2; n <= matrices; ++n) {
        items.push_back(
            item(("figure_matrices-" + std::to_string(n)).c_str(), "figure_matrices",
                 "Which picture goes in the empty box?", abc,
                 Json{{"layout", Json{{"type", "matrix2x2"},
                                      {"cells", Json::array({turned[n % 5], turned[(n + 1) % 5],
                                                             turned[(n + 2) % 5], nullptr})}}}}));
    }
    // Matched by position with kLayoutSections, so a section added or moved there needs the same
    // change here. There must be at least as many names as sections.
    const char* const names[] = {"Figure Matrices",       "Figure Classification",
                                 "Paper Folding",         "Picture Analogies",
                                 "Verbal Classification", "Sentence Completion"};
    Json sections = Json::array();
    for (int i = 0; i < kLayoutSections.size(); ++i) {
        const std::string key = kLayoutSections[i].toStdString();
        Json ids = Json::array({key + "-1"});
        // Only the first section gets the extra matrices, which requires figure_matrices to be
        // first in kLayoutSections. With `matrices` at 3 its list is figure_matrices-1, -2 and -3;
        // each other section has just its -1 question.
        for (int n = 2; i == 0 && n <= matrices; ++n) {
            ids.push_back(key + "-" + std::to_string(n));
        }
        sections.push_back(Json{{"key", key},
                                {"name", names[i]},
                                {"battery", "nonverbal"},
                                {"directions", "Look at the pictures and find the one that fits."},
                                {"measures", "Seeing patterns."},
                                {"items", ids}});
    }
    const Json pack{{"slug", slug.toStdString()},
                    {"title", "Picture pack"},
                    {"grade", "Grade 3"},
                    {"reader", reader},
                    {"photos", Json::array({"sun", "moon", "star", "heart", "tree", "fish"})},
                    {"sections", sections}};
    writeFile(folder + "/pack.json", QByteArray::fromStdString(pack.dump()));
    writeFile(folder + "/items.json", QByteArray::fromStdString(items.dump()));
    writeFile(folder + "/images.json", QByteArray::fromStdString(sizes.dump()));
}

// Only keeps the voice factory; no state exists until open() is called, and each open() passes the
// factory on again.
StateFixture::StateFixture(VoiceFactory voices) : m_voices(std::move(voices)) {}

// Opens the state with a catalogue that lists `slugs`, each at version 1. The entries describe no
// real zip, so they serve for listing packs and not for downloading them. The index is written
// before the library is opened on the same data folder.
AppState& StateFixture::open(const QStringList& slugs) {
    QList<QByteArray> entries;
    for (const QString& slug : slugs) {
        entries.append(catalogueEntry(slug, QStringLiteral("1")));
    }
    writeFile(data() + QStringLiteral("/assets/packs/index.json"), catalogueOf(entries));
    // Succeeds when the folder is already there, so a second open() uses the same support folder
    // as the first.
    QDir().mkpath(m_dir.filePath(QStringLiteral("support")));
    // A test's own updater is moved into the state, so it serves one open() only; a later call
    // falls back to NoUpdater unless the test sets it again. On a repeated call the new state is
    // built before the old one is let go, so for a moment both exist on the same folders.
    state = std::make_unique<AppState>(
        PackLibrary::open(AssetReader(data()), std::nullopt,
                          m_dir.filePath(QStringLiteral("installed")), site),
        LocalStore::openIn(m_dir.filePath(QStringLiteral("support"))),
        std::make_unique<AppUpdates>(updater ? std::move(updater) : std::make_unique<NoUpdater>()),
        std::make_unique<NoReminders>(), m_voices, nullptr);
    // Waited for here, so a test gets a state whose household is already loaded.
    syncWait(state->loadHousehold());
    return *state;
}

// Adds a child with a fresh id and returns the profile, so a test can refer to the child by that
// id. The photo and the test date are left unset.
ChildProfile StateFixture::addChild(const QString& nickname, const QString& test,
                                    const QString& grade) {
    const ChildProfile profile{.id = newId(),
                               .nickname = nickname,
                               .avatar = QStringLiteral("owl"),
                               .photo = std::nullopt,
                               .grade = grade,
                               .test = test,
                               .testDate = std::nullopt,
                               .createdAt = Timestamp::now()};
    // The child is saved through the store and not through the state, so the household is loaded
    // again to make the state take in the new child.
    state->store().saveChild(profile);
    syncWait(state->loadHousehold());
    return profile;
}

}  // namespace mindwick::testing
