#include <qcoro/qcorotask.h>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <functional>

#include "content_pack.h"
#include "pack_fixture.h"
#include "pack_path.h"
#include "wait.h"

using namespace mindwick;
using mindwick::testing::PackFixture;

using Change = std::function<void(PackFixture&)>;
Q_DECLARE_METATYPE(Change)

namespace {

PackPtr readFixture(const PackFixture& fixture) {
    fixture.write();
    return ContentPack::read(fixture.source());
}

QStringList idsOf(const std::vector<const Item*>& items) {
    QStringList ids;
    for (const Item* item : items) {
        ids << item->id;
    }
    return ids;
}

}  // namespace

class TestContentPack : public QObject {
    Q_OBJECT

  private slots:
    void readsTheWholePack() {
        PackFixture fixture;
        fixture.write();
        const auto source = fixture.source();
        const PackPtr pack = ContentPack::read(source);
        QCOMPARE(pack->source(), std::shared_ptr<const PackSource>(source));
        QCOMPARE(pack->slug(), QStringLiteral("cogat-l7"));
        QCOMPARE(pack->title(), QStringLiteral("CogAT Level 7"));
        QCOMPARE(pack->grade(), QStringLiteral("Grade 1"));
        QCOMPARE(pack->locale(), QStringLiteral("en-US"));
        QVERIFY(!pack->reader());
        QVERIFY(!pack->draft());
        QCOMPARE(pack->minutesPerSection(), std::optional<int>(10));
        QCOMPARE(pack->sections().size(), std::size_t(2));
        const PackSection& second = pack->sections()[1];
        QCOMPARE(second.key(), QStringLiteral("number_series"));
        QCOMPARE(second.name(), QStringLiteral("Number Puzzles"));
        QCOMPARE(second.battery(), QStringLiteral("quantitative"));
        QCOMPARE(second.directions(), QStringLiteral("Find the next one."));
        QCOMPARE(second.measures(), QStringLiteral("Patterns in numbers."));
        QCOMPARE(idsOf(pack->itemsOf(second)), QStringList{QStringLiteral("q3")});
        QCOMPARE(pack->items().size(), std::size_t(3));
        QCOMPARE(pack->clips().value(QStringLiteral("Look at the pictures.")),
                 QStringLiteral("audio/directions.mp3"));
        QCOMPARE(pack->photos(), QSet<QString>{QStringLiteral("cat")});
        QCOMPARE(pack->sizeOf(QStringLiteral("obj/cat.svg")), QSizeF(200, 150.5));
    }

    void loadFailures_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        // Every change leaves the folder written.
        auto edit = [](std::function<void(PackFixture&)> fn) {
            return Change([=](PackFixture& f) {
                fn(f);
                f.write();
            });
        };
        auto set = [=](const char* key, Json value) {
            return edit([=](PackFixture& f) { f.pack[key] = value; });
        };
        auto erase = [=](const char* key) {
            return edit([=](PackFixture& f) { f.pack.erase(key); });
        };
        auto section = [=](const char* key, Json value) {
            return edit([=](PackFixture& f) {
                if (value.is_null()) {
                    f.pack["sections"][0].erase(key);
                } else {
                    f.pack["sections"][0][key] = value;
                }
            });
        };
        auto raw = [](const char* file, QByteArray bytes) {
            return Change([=](PackFixture& f) {
                f.write();
                f.writeFile(QString::fromLatin1(file), bytes);
            });
        };
        auto missing = [](const char* file) {
            return Change([=](PackFixture& f) {
                f.write();
                f.removeFile(QString::fromLatin1(file));
            });
        };

        QTest::newRow("no pack.json") << missing("pack.json") << "pack.json: file not found";
        QTest::newRow("no items.json") << missing("items.json") << "items.json: file not found";
        QTest::newRow("no images.json") << missing("images.json") << "images.json: file not";
        QTest::newRow("pack.json not JSON") << raw("pack.json", "{\"slug\":") << "not valid JSON";
        QTest::newRow("pack.json bad UTF-8")
            << raw("pack.json", "{\"slug\": \"\xff\"}") << "not valid JSON";
        QTest::newRow("pack.json an array") << raw("pack.json", "[]") << "must be a JSON object";
        QTest::newRow("items.json an object") << raw("items.json", "{}") << "must be a JSON array";
        QTest::newRow("images.json an array") << raw("images.json", "[]") << "a JSON object";
        QTest::newRow("nested too deeply")
            << raw("items.json", "[{\"id\": \"q1\", \"x\": " + QByteArray(100000, '[') + "]}]")
            << "nested too deeply";
        QTest::newRow("number out of range")
            << raw("images.json", "{\"a\": [1e400, 1]}") << "not valid JSON";
        QTest::newRow("size not numbers") << edit([](PackFixture& f) {
            f.images["obj/cat.svg"] = Json::array({"a", 1});
        }) << "\"obj/cat.svg\" must be [width, height]";
        QTest::newRow("size too short")
            << edit([](PackFixture& f) { f.images["obj/cat.svg"] = Json::array({1}); })
            << "must be [width, height]";
        QTest::newRow("item not an object")
            << edit([](PackFixture& f) { f.items.push_back("q4"); }) << "string \"id\"";
        QTest::newRow("item without id")
            << edit([](PackFixture& f) { f.items[0].erase("id"); }) << "string \"id\"";
        QTest::newRow("item id a number")
            << edit([](PackFixture& f) { f.items[0]["id"] = 1; }) << "string \"id\"";
        QTest::newRow("item record bad") << edit([](PackFixture& f) { f.items[1].erase("answer"); })
                                         << "item \"q2\": \"answer\" is missing";
        QTest::newRow("choice names its item")
            << edit([](PackFixture& f) { f.items[2]["choices"][1].erase("id"); })
            << "item \"q3\": choice: \"id\" is missing";
        QTest::newRow("no slug") << erase("slug") << "\"slug\" is missing";
        QTest::newRow("no title") << erase("title") << "\"title\" is missing";
        QTest::newRow("grade a number") << set("grade", 1) << "\"grade\" must be a string";
        QTest::newRow("no sections") << erase("sections") << "\"sections\" is missing";
        QTest::newRow("sections an object") << set("sections", Json::object()) << "\"sections\"";
        QTest::newRow("section not an object")
            << set("sections", Json::array({"verbal"})) << "each section must be an object";
        QTest::newRow("section without measures") << section("measures", nullptr) << "measures";
        QTest::newRow("section items not array") << section("items", "q1") << "\"items\"";
        QTest::newRow("section battery number") << section("battery", 2) << "\"battery\"";
        QTest::newRow("minutes as text") << set("minutesPerSection", "10") << "minutesPerSection";
        QTest::newRow("locale as number") << set("locale", 5) << "\"locale\"";
        QTest::newRow("photos not array") << set("photos", "cat") << "\"photos\"";
        QTest::newRow("photo not text")
            << set("photos", Json::array({"cat", 3})) << "\"photos\" must be an array of strings";
    }

    void loadFailures() {
        QFETCH(Change, change);
        QFETCH(QString, message);
        PackFixture fixture;
        change(fixture);
        try {
            ContentPack::read(fixture.source());
            QFAIL("loaded a broken pack");
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(message), qPrintable(text));
        }
    }

    void lenientDescription_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("reader");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<int>("minutes");  // -1: none
        QTest::addColumn<QString>("locale");
        QTest::newRow("reader literal true")
            << Change([](PackFixture& f) { f.pack["reader"] = true; }) << true << false << 10
            << "en-US";
        QTest::newRow("reader yes, draft 1") << Change([](PackFixture& f) {
            f.pack["reader"] = "yes";
            f.pack["draft"] = 1;
        }) << false << false << 10 << "en-US";
        QTest::newRow("draft literal true")
            << Change([](PackFixture& f) { f.pack["draft"] = true; }) << false << true << 10
            << "en-US";
        QTest::newRow("minutes truncated")
            << Change([](PackFixture& f) { f.pack["minutesPerSection"] = 7.9; }) << false << false
            << 7 << "en-US";
        QTest::newRow("minutes absent")
            << Change([](PackFixture& f) { f.pack.erase("minutesPerSection"); }) << false << false
            << -1 << "en-US";
        QTest::newRow("minutes null")
            << Change([](PackFixture& f) { f.pack["minutesPerSection"] = nullptr; }) << false
            << false << -1 << "en-US";
        QTest::newRow("locale given") << Change([](PackFixture& f) { f.pack["locale"] = "es-US"; })
                                      << false << false << 10 << "es-US";
        QTest::newRow("unknown keys ignored")
            << Change([](PackFixture& f) { f.pack["publisher"] = Json::array(); }) << false << false
            << 10 << "en-US";
    }

    void lenientDescription() {
        QFETCH(Change, change);
        QFETCH(bool, reader);
        QFETCH(bool, draft);
        QFETCH(int, minutes);
        QFETCH(QString, locale);
        PackFixture fixture;
        change(fixture);
        const PackPtr pack = readFixture(fixture);
        QCOMPARE(pack->reader(), reader);
        QCOMPARE(pack->draft(), draft);
        QCOMPARE(pack->minutesPerSection(),
                 minutes < 0 ? std::nullopt : std::optional<int>(minutes));
        QCOMPARE(pack->locale(), locale);
    }

    void clipTableNeverFailsTheLoad_data() {
        QTest::addColumn<QByteArray>("audio");  // empty: no audio.json
        QTest::addColumn<int>("clips");
        QTest::newRow("no file") << QByteArray() << 0;
        QTest::newRow("not JSON") << QByteArray("{clips") << 0;
        QTest::newRow("an array") << QByteArray("[]") << 0;
        QTest::newRow("no clips key") << QByteArray(R"({"clip": {}})") << 0;
        QTest::newRow("clips an array") << QByteArray(R"({"clips": ["a"]})") << 0;
        QTest::newRow("clip path a number")
            << QByteArray(R"({"clips": {"a": "x.mp3", "b": 2}})") << 0;
        QTest::newRow("two clips") << QByteArray(R"({"clips": {"a": "x.mp3", "b": "y.mp3"}})") << 2;
    }

    void clipTableNeverFailsTheLoad() {
        QFETCH(QByteArray, audio);
        QFETCH(int, clips);
        PackFixture fixture;
        fixture.audio = nullptr;
        fixture.write();
        if (!audio.isEmpty()) {
            fixture.writeFile(QStringLiteral("audio.json"), audio);
        }
        QCOMPARE(ContentPack::read(fixture.source())->clips().size(), clips);
    }

    void repeatedIdReplacesInPlace() {
        PackFixture fixture;
        Json replacement = PackFixture::item(QStringLiteral("q1"));
        replacement["difficulty"] = 5;
        fixture.items.push_back(replacement);
        const PackPtr pack = readFixture(fixture);
        QCOMPARE(pack->items().size(), std::size_t(3));
        QCOMPARE(pack->items().front()->id, QStringLiteral("q1"));
        QCOMPARE(pack->items().front()->difficulty, 5);
        QCOMPARE(pack->item(QStringLiteral("q1"))->difficulty, 5);
    }

    void itemsOfSkipsUnknownIds() {
        PackFixture fixture;
        fixture.pack["sections"][0]["items"] = Json::array({"q1", "q9", "q2"});
        const PackPtr pack = readFixture(fixture);
        QCOMPARE(idsOf(pack->itemsOf(pack->sections()[0])),
                 (QStringList{QStringLiteral("q1"), QStringLiteral("q2")}));
        QVERIFY(!pack->item(QStringLiteral("q9")));
    }

    void nonTextSectionIdFailsOnlyWhenListed() {
        PackFixture fixture;
        fixture.pack["sections"][0]["items"] = Json::array({"q1", 2});
        const PackPtr pack = readFixture(fixture);
        QCOMPARE(idsOf(pack->itemsOf(pack->sections()[1])), QStringList{QStringLiteral("q3")});
        QVERIFY_THROWS_EXCEPTION(FormatError, pack->itemsOf(pack->sections()[0]));
    }

    void sizeOfDefaultsTo120() {
        PackFixture fixture;
        const PackPtr pack = readFixture(fixture);
        QCOMPARE(pack->sizeOf(QStringLiteral("obj/dog.svg")), QSizeF(120, 120));
        QCOMPARE(pack->sizeOf(QStringLiteral("art/q1-stem.svg")), QSizeF(320, 240));
    }

    void pictureNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("svg becomes png") << "obj/cat.svg"
                                         << "obj/cat.png";
        QTest::newRow("only the last ending") << "obj/cat.svg.svg"
                                              << "obj/cat.svg.png";
        QTest::newRow("png unchanged") << "cat.png"
                                       << "cat.png";
        QTest::newRow("svg inside the name") << "svg/cat.svgz"
                                             << "svg/cat.svgz";
    }

    void pictureNames() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        PackFixture fixture;
        fixture.writePicture(file);
        const PackPtr pack = readFixture(fixture);
        QCOMPARE(pack->describe(name), fixture.folder() + u'/' + file);
        QString error;
        const QImage image = pack->image(name, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), QSize(4, 3));
    }

    void missingOrRefusedPictureFailsWhenDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "obj/dog.svg";
        QTest::newRow("parent folder") << "../outside.svg";
        QTest::newRow("absolute") << "/tmp/outside.svg";
        QTest::newRow("link out of the pack") << "obj/link.svg";
    }

    void missingOrRefusedPictureFailsWhenDrawn() {
        QFETCH(QString, name);
        QTemporaryDir outside;
        PackFixture fixture;
        fixture.write();
        QImage(2, 2, QImage::Format_RGB32).save(outside.filePath("secret.png"));
        QDir(fixture.folder()).mkpath("obj");
        QFile::link(outside.filePath("secret.png"), fixture.folder() + "/obj/link.png");
        const PackPtr pack = ContentPack::read(fixture.source());
        QString error;
        QVERIFY(pack->image(name, &error).isNull());
        QCOMPARE(error, QStringLiteral("file not found"));
    }

    void undecodablePictureReportsWhy() {
        PackFixture fixture;
        fixture.write();
        fixture.writeFile(QStringLiteral("obj/cat.png"), "not a png");
        QString error;
        QVERIFY(ContentPack::read(fixture.source())
                    ->image(QStringLiteral("obj/cat.svg"), &error)
                    .isNull());
        QVERIFY(!error.isEmpty());
    }

    void photoNames_data() {
        QTest::addColumn<QStringList>("photos");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("photo");  // empty: none
        const QStringList cat{QStringLiteral("cat")};
        QTest::newRow("object with photo") << cat << "obj/cat.svg"
                                           << "photo/cat.jpg";
        QTest::newRow("object without photo") << cat << "obj/dog.svg"
                                              << "";
        QTest::newRow("sub folder needs its path") << cat << "obj/sub/cat.svg"
                                                   << "";
        QTest::newRow("sub folder listed")
            << QStringList{QStringLiteral("sub/cat")} << "obj/sub/cat.svg"
            << "photo/sub/cat.jpg";
        QTest::newRow("not an object picture") << cat << "art/cat.svg"
                                               << "";
        QTest::newRow("prefix must start the name") << cat << "x/obj/cat.svg"
                                                    << "";
        QTest::newRow("ending must end the name") << cat << "obj/cat.svg.png"
                                                  << "";
        QTest::newRow("empty capture") << QStringList{QString()} << "obj/.svg"
                                       << "";
    }

    void photoNames() {
        QFETCH(QStringList, photos);
        QFETCH(QString, name);
        QFETCH(QString, photo);
        PackFixture fixture;
        fixture.pack["photos"] = Json::array();
        for (const QString& p : photos) {
            fixture.pack["photos"].push_back(p.toStdString());
        }
        const PackPtr pack = readFixture(fixture);
        QCOMPARE(pack->photoNameFor(name).value_or(QString()), photo);
        QCOMPARE(pack->photoFor(name).has_value(), !photo.isEmpty());
    }

    void photoIsReadFromThePack() {
        PackFixture fixture;
        fixture.writePicture(QStringLiteral("photo/cat.jpg"));
        const PackPtr pack = readFixture(fixture);
        const std::optional<QImage> photo = pack->photoFor(QStringLiteral("obj/cat.svg"));
        QVERIFY(photo && !photo->isNull());
    }

    void allPhotos_data() {
        QTest::addColumn<QStringList>("names");  // "-" stands for none
        QTest::addColumn<bool>("all");
        QTest::newRow("empty list") << QStringList{} << false;
        QTest::newRow("only none") << QStringList{"-", "-"} << false;
        QTest::newRow("one with photo") << QStringList{"obj/cat.svg"} << true;
        QTest::newRow("photo and none") << QStringList{"-", "obj/cat.svg"} << true;
        QTest::newRow("one without") << QStringList{"obj/cat.svg", "obj/dog.svg"} << false;
        QTest::newRow("drawing only") << QStringList{"art/cat.svg"} << false;
    }

    void allPhotos() {
        QFETCH(QStringList, names);
        QFETCH(bool, all);
        PackFixture fixture;
        const PackPtr pack = readFixture(fixture);
        std::vector<std::optional<QString>> list;
        for (const QString& n : names) {
            list.push_back(n == u"-" ? std::nullopt : std::optional<QString>(n));
        }
        QCOMPARE(pack->allPhotos(list), all);
    }

    void packNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "obj/cat.png" << true;
        QTest::newRow("dots inside a name") << "obj/a..b.png" << true;
        QTest::newRow("unicode") << "obj/café.png" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << "../pack.json" << false;
        QTest::newRow("parent inside") << "obj/../../x.png" << false;
        QTest::newRow("parent at end") << "obj/.." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive letter") << "C:/Windows/win.ini" << false;
        QTest::newRow("drive relative") << "c:cat.png" << false;
        QTest::newRow("backslash") << "obj\\cat.png" << false;
        QTest::newRow("colon") << "obj/cat:stream.png" << false;
        QTest::newRow("newline") << "obj/ca\nt.png" << false;
        QTest::newRow("nul") << QString::fromUtf16(u"obj/c\0at.png", 12) << false;
        QTest::newRow("delete") << "obj/\x7f.png" << false;
        QTest::newRow("C1 control") << QString::fromUtf16(u"obj/\u0085.png") << false;
    }

    void packNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafePackName(name), safe);
    }

    void refusedFileCannotBeRead() {
        QTemporaryDir outside;
        PackFixture fixture;
        fixture.write();
        QFile::rename(fixture.folder() + "/pack.json", outside.filePath("pack.json"));
        QFile::link(outside.filePath("pack.json"), fixture.folder() + "/pack.json");
        QVERIFY_THROWS_EXCEPTION(PackFileError, ContentPack::read(fixture.source()));
        QVERIFY_THROWS_EXCEPTION(PackFileError,
                                 fixture.source()->bytes(QStringLiteral("../pack.json")));
    }

    void slugMustMatchWhereThePackIsStored() {
        PackFixture fixture;
        fixture.write();
        QVERIFY(ContentPack::read(fixture.source(), QStringLiteral("cogat-l7")));
        try {
            ContentPack::read(fixture.source(), QStringLiteral("olsat-a"));
            QFAIL("loaded a pack stored under another slug");
        } catch (const FormatError& e) {
            QVERIFY2(e.message().contains(
                         "the pack says its slug is \"cogat-l7\" but it is stored as \"olsat-a\""),
                     qPrintable(e.message()));
        }
    }

    void loadReadsOffTheCallingThread() {
        // A source that notes the thread it is read on.
        class Recording final : public PackSource {
          public:
            explicit Recording(QString folder) : m_files(std::move(folder)) {}
            QByteArray bytes(const QString& name) const override {
                threads.append(QThread::currentThread());
                return m_files.bytes(name);
            }
            QString describe(const QString& name) const override { return m_files.describe(name); }
            std::optional<QString> pathOf(const QString& name) const override {
                return m_files.pathOf(name);
            }
            mutable QList<QThread*> threads;

          private:
            FilePackSource m_files;
        };
        PackFixture fixture;
        fixture.write();
        auto source = std::make_shared<const Recording>(fixture.folder());
        testing::wait(ContentPack::load(source));
        QVERIFY(!source->threads.isEmpty());
        QVERIFY(!source->threads.contains(QThread::currentThread()));
    }

    void loadRunsAsynchronously() {
        PackFixture fixture;
        fixture.write();
        const PackPtr pack = testing::wait(ContentPack::load(fixture.source()));
        QCOMPARE(pack->slug(), QStringLiteral("cogat-l7"));

        fixture.removeFile(QStringLiteral("items.json"));
        QVERIFY_THROWS_EXCEPTION(PackFileError, testing::wait(ContentPack::load(fixture.source())));
        fixture.write();
        fixture.writeFile(QStringLiteral("items.json"), "{}");
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::wait(ContentPack::load(fixture.source())));
    }

    void bundledPackReadsPackagedAssets() {
        QTemporaryDir data;
        PackFixture fixture;
        fixture.writePicture(QStringLiteral("obj/cat.png"));
        fixture.write();
        QDir().mkpath(data.filePath("assets/packs"));
        for (const QString& folder : {QStringLiteral("cogat-l7"), QStringLiteral("olsat-a")}) {
            QDir().mkpath(data.filePath("assets/packs/" + folder + "/obj"));
            for (const char* file : {"pack.json", "items.json", "images.json", "obj/cat.png"}) {
                QVERIFY(QFile::copy(fixture.folder() + "/" + file,
                                    data.filePath("assets/packs/" + folder + "/" + file)));
            }
        }
        const AssetReader assets(data.path());
        const PackPtr pack =
            testing::wait(ContentPack::bundled(assets, QStringLiteral("cogat-l7")));
        QCOMPARE(pack->slug(), QStringLiteral("cogat-l7"));
        QCOMPARE(pack->describe(QStringLiteral("obj/cat.svg")),
                 QStringLiteral("assets/packs/cogat-l7/obj/cat.png"));
        QVERIFY(!pack->image(QStringLiteral("obj/cat.svg")).isNull());
        QVERIFY(pack->clips().isEmpty());

        QVERIFY_THROWS_EXCEPTION(
            FormatError, testing::wait(ContentPack::bundled(assets, QStringLiteral("olsat-a"))));
        QVERIFY_THROWS_EXCEPTION(
            PackFileError, testing::wait(ContentPack::bundled(assets, QStringLiteral("nnat-b"))));
    }
};

QTEST_GUILESS_MAIN(TestContentPack)
#include "test_content_pack.moc"
