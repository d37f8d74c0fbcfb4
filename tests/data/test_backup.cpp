/*
 * Checks that a household's progress survives export and import, and that a refused import leaves
 * the store as it was. Data goes from a filled LocalStore through exportHousehold to JSON text, in
 * some tests through an edit of the parsed JSON, and then through importHousehold into the same
 * store or a second one. Refusals are checked by comparing snapshots of the preferences taken
 * before and after, so a partial write shows up. The last tests pick and save files through a fake
 * chooser whose answer stands for the user's choice. Stores live in temporary folders opened by
 * each test, so no state passes between tests.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "backup.h"
#include "backup_files.h"
#include "fake_file_chooser.h"
#include "household_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

using Edit = std::function<void(Json&)>;
// QTest keeps table cells as QVariant, so the function type must be registered before a column can
// hold it. The macro specialises a Qt template and so stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

namespace {

// Every preferences key and value, to show that a refused import changed nothing.
QList<std::pair<QString, QString>> snapshot(const LocalStore& store) {
    QList<std::pair<QString, QString>> out;
    // Pairs keep the order of keys(), so two snapshots are equal only when keys, values and order
    // all agree.
    for (const QString& key : store.prefs().keys()) {
        out.append({key, *store.prefs().get(key)});
    }
    return out;
}

// Malformed text throws here, so a broken export ends the test instead of passing as an empty
// value.
Json parse(const QString& text) {
    return Json::parse(text.toStdString());
}

// A household of two children with answers, a test and saved questions.
void fill(LocalStore& store) {
    const ChildProfile ada = child("Ada"), ben = child("Ben");
    store.saveChild(ada);
    store.saveChild(ben);
    // Answers alternate between the children: Ada q1, Ben q2, Ada q3. An export grouped by child
    // gives q1, q3, q2, which can be told apart from plain insertion order.
    store.addAttempts({attempt(ada.id, "q1"), attempt(ben.id, "q2"), attempt(ada.id, "q3")});
    store.addTestResult(testResult(ben.id));
    // Ben gets no saved list, so the export test can check how a child without one is written.
    store.setSaved(ada.id, {"q1", "q3"});
}

}  // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot it is named after, which then runs once per row.
class TestBackup : public QObject {
    Q_OBJECT

  private slots:
    void emptyHouseholdExport() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        // Passing the time in keeps the text the same on every run; 1741132800000000 microseconds
        // is midnight UTC at the start of 5 March 2025.
        const QString text = exportHousehold(*store, Timestamp::fromMicros(1741132800000000));
        // Comparing the whole text pins the key order, the one-space indent and the rule that
        // empty lists are still written.
        QCOMPARE(text,
                 QStringLiteral("{\n \"kind\": \"mindwick-progress\",\n \"schemaVersion\": 1,\n"
                                " \"exported_at\": \"2025-03-05T00:00:00.000Z\",\n"
                                " \"children\": [],\n \"attempts\": [],\n \"tests\": [],\n"
                                " \"saved\": {}\n}"));
    }

    void exportHoldsEverythingChildByChild() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        fill(*store);
        const Json file = parse(exportHousehold(*store));
        const auto children = store->children();
        QCOMPARE(file["children"].size(), std::size_t(2));
        QStringList order;
        for (const Json& a : file["attempts"]) {
            order << QString::fromStdString(a["item_id"].get<std::string>());
        }
        QCOMPARE(order, (QStringList{"q1", "q3", "q2"}));
        QCOMPARE(file["tests"].size(), std::size_t(1));
        QVERIFY(file["saved"][children[0].id.toStdString()] == Json::array({"q1", "q3"}));
        // A child with nothing saved still has an entry, an empty array.
        QVERIFY(file["saved"][children[1].id.toStdString()] == Json::array());
    }

    void reimportOnTheSameDeviceAddsNothing() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        fill(*store);
        const auto before = snapshot(*store);
        const ImportResult result = importHousehold(*store, exportHousehold(*store));
        // Both children are already stored, so they count as updated even though their data is the
        // same; known attempts and tests count as nothing.
        QCOMPARE(result, (ImportResult{.added = 0, .updated = 2, .attempts = 0, .tests = 0}));
        QCOMPARE(snapshot(*store), before);
    }

    void importTwiceOnANewDevice() {
        QTemporaryDir from, to;
        auto source = LocalStore::openIn(from.path());
        fill(*source);
        const QString text = exportHousehold(*source);
        auto store = LocalStore::openIn(to.path());
        QCOMPARE(importHousehold(*store, text),
                 (ImportResult{.added = 2, .updated = 0, .attempts = 3, .tests = 1}));
        QCOMPARE(importHousehold(*store, text),
                 (ImportResult{.added = 0, .updated = 2, .attempts = 0, .tests = 0}));
        const auto children = store->children();
        QCOMPARE(store->attempts(children[0].id).size(), std::size_t(2));
        QCOMPARE(store->saved(children[0].id), (QStringList{"q1", "q3"}));
        // Both exports get the same time, so a difference can only come from the stored data.
        QCOMPARE(exportHousehold(*store, Timestamp()), exportHousehold(*source, Timestamp()));
    }

    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        const QString notOurs = BackupFormatException::kNotProgressFile;
        const QString newer = BackupFormatException::kNewerVersion;
        const QString damaged = BackupFormatException::kDamaged;
        const QByteArray good = R"({"kind": "mindwick-progress", "schemaVersion": 1})";
        QTest::newRow("not JSON") << QByteArray("hello") << notOurs;
        // The first 30 bytes end just after the comma behind the kind. The right kind is readable
        // there, but the text as a whole is not JSON, so it is still not a progress file.
        QTest::newRow("truncated") << good.left(30) << notOurs;
        QTest::newRow("empty") << QByteArray() << notOurs;
        QTest::newRow("array") << QByteArray("[]") << notOurs;
        QTest::newRow("other kind")
            << QByteArray(R"({"kind": "other", "schemaVersion": 1})") << notOurs;
        QTest::newRow("no kind") << QByteArray(R"({"schemaVersion": 1})") << notOurs;
        // This makes 5001 opening brackets with none closed. The reader has to answer with its
        // normal exception; running out of stack would end the whole test run.
        QTest::newRow("deeply nested") << "[" + QByteArray(5000, '[') << notOurs;
        // From here on the kind is right, so the version decides. The text "1", the fractional
        // form 1.0 and a missing version all get the same message as version 2.
        QTest::newRow("version 2")
            << QByteArray(R"({"kind": "mindwick-progress", "schemaVersion": 2})") << newer;
        QTest::newRow("version text")
            << QByteArray(R"({"kind": "mindwick-progress", "schemaVersion": "1"})") << newer;
        QTest::newRow("version fractional")
            << QByteArray(R"({"kind": "mindwick-progress", "schemaVersion": 1.0})") << newer;
        QTest::newRow("no version") << QByteArray(R"({"kind": "mindwick-progress"})") << newer;
        // Kind and version both pass in these rows, so a part with the wrong JSON type is reported
        // as damage.
        QTest::newRow("children an object")
            << QByteArray(R"({"kind": "mindwick-progress", "schemaVersion": 1, "children": {}})")
            << damaged;
        QTest::newRow("attempts text")
            << QByteArray(R"({"kind": "mindwick-progress", "schemaVersion": 1, "attempts": "x"})")
            << damaged;
        QTest::newRow("saved an array")
            << QByteArray(R"({"kind": "mindwick-progress", "schemaVersion": 1, "saved": []})")
            << damaged;
    }

    void refusedFilesChangeNothing() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        // The store needs content first, or the comparison could not show that existing data is
        // kept.
        fill(*store);
        const auto before = snapshot(*store);
        try {
            importHousehold(*store, QString::fromUtf8(text));
            QFAIL("imported a file that should be refused");
        } catch (const BackupFormatException& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(snapshot(*store), before);
    }

    void damagedContentRefusesTheWholeFile_data() {
        QTest::addColumn<Edit>("edit");
        // Builds an edit that overwrites one field of the second child. The first child stays
        // valid, so an import that wrote children one by one before checking them all would leave
        // that child behind and fail the snapshot. The lambda copies its captures because it runs
        // later, in the test itself.
        auto onChild = [](const char* key, Json value) {
            return Edit([=](Json& file) { file["children"][1][key] = value; });
        };
        QTest::newRow("avatar outside the list") << onChild("avatar", "unicorn");
        QTest::newRow("grade 9") << onChild("grade", "9");
        QTest::newRow("test outside the four") << onChild("test", "sat");
        QTest::newRow("nickname of 21") << onChild("nickname", std::string(21, 'a'));
        QTest::newRow("nickname with digits") << onChild("nickname", "Ada2015");
        QTest::newRow("photo one over the limit") << onChild("photo", std::string(200001, 'A'));
        QTest::newRow("photo outside Base64") << onChild("photo", "abc$");
        QTest::newRow("photo with padding inside") << onChild("photo", "ab=c");
        // A pattern that ends in $ would accept this, since $ also matches before a final newline.
        QTest::newRow("photo with a newline") << onChild("photo", "abcd\n");
        QTest::newRow("id not made by us") << onChild("id", "../../etc");
        // The shape is that of a valid id; only the capitals make it unacceptable.
        QTest::newRow("id in capitals") << onChild("id", "0B5E3F4A-1C2D-4E5F-8A9B-0C1D2E3F4A5B");
        QTest::newRow("created_at not a time") << onChild("created_at", "yesterday");
        QTest::newRow("child not an object")
            << Edit([](Json& file) { file["children"].push_back(7); });
        QTest::newRow("attempt missing a key")
            << Edit([](Json& file) { file["attempts"][0].erase("ms"); });
        QTest::newRow("attempt not an object")
            << Edit([](Json& file) { file["attempts"].push_back("x"); });
        QTest::newRow("test sections wrong")
            << Edit([](Json& file) { file["tests"][0]["sections"] = Json::array(); });
        QTest::newRow("saved id not text") << Edit([](Json& file) {
            // Using a real child's id makes the number in the list the only thing wrong.
            const std::string id = file["children"][0]["id"];
            file["saved"][id] = Json::array({1});
        });
    }

    void damagedContentRefusesTheWholeFile() {
        QFETCH(Edit, edit);
        QTemporaryDir from, to;
        auto source = LocalStore::openIn(from.path());
        fill(*source);
        Json file = parse(exportHousehold(*source));
        edit(file);
        auto store = LocalStore::openIn(to.path());
        // Cal is not in the file, so the snapshot shows both that nobody was added and that the
        // child already here is untouched.
        store->saveChild(child("Cal"));
        const auto before = snapshot(*store);
        try {
            importHousehold(*store, QString::fromStdString(file.dump()));
            QFAIL("imported a damaged file");
        } catch (const BackupFormatException& e) {
            QCOMPARE(e.message(), BackupFormatException::kDamaged);
        }
        QCOMPARE(snapshot(*store), before);
    }

    void acceptedDetails() {
        QTemporaryDir from, to;
        auto source = LocalStore::openIn(from.path());
        const ChildProfile ada = child("  Ada  ");
        source->saveChild(ada);
        const QString stranger = newId();  // a child only on the device
        source->addAttempts({attempt(ada.id, "q1"), attempt(stranger, "q9")});
        source->setSaved(ada.id, {"q5", "q1"});
        Json file = parse(exportHousehold(*source));
        // This answer is put in by hand, for a child the file does not list. The import counts one
        // attempt, Ada's q1.
        file["attempts"].push_back(attempt(stranger, "q8").toJson());
        // Padding is fine at the end: these 20 characters are five groups of four, the last one
        // being AQ==.
        file["children"][0]["photo"] = "/9j/4AAQSkZJRgABAQ==";

        auto store = LocalStore::openIn(to.path());
        store->saveChild(child("Stranger", stranger));
        // Ada has saved questions here before her profile exists, so she still counts as added.
        // Her stored q1, q2 meet q5, q1 from the file: q1 is known and q5 is appended, giving q1,
        // q2, q5.
        store->setSaved(ada.id, {"q1", "q2"});
        const ImportResult result = importHousehold(*store, QString::fromStdString(file.dump()));
        QCOMPARE(result, (ImportResult{.added = 1, .updated = 0, .attempts = 1, .tests = 0}));
        const auto children = store->children();
        QCOMPARE(children.size(), std::size_t(2));
        // The stranger was stored first, so Ada comes second, and her nickname has lost its outer
        // spaces.
        QCOMPARE(children[1].nickname, QStringLiteral("Ada"));
        QCOMPARE(children[1].photo, std::optional<QString>("/9j/4AAQSkZJRgABAQ=="));
        // Attempts of a child that is not in the file are ignored, even for a child on the device.
        QVERIFY(store->attempts(stranger).empty());
        // New saved ids come after the stored ones.
        QCOMPARE(store->saved(ada.id), (QStringList{"q1", "q2", "q5"}));

        // An empty saved list in a file changes nothing.
        file["saved"][ada.id.toStdString()] = Json::array();
        importHousehold(*store, QString::fromStdString(file.dump()));
        QCOMPARE(store->saved(ada.id), (QStringList{"q1", "q2", "q5"}));
    }

    void suggestedFileName() {
        QCOMPARE(backupFileName(QDate(2025, 3, 5)),
                 QStringLiteral("mindwick-progress-2025-03-05.json"));
    }

    void pickingAFile() {
        QTemporaryDir dir;
        FakeFileChooser chooser;
        // With no answer set the chooser acts as if the user cancelled, which gives an empty
        // optional and no error.
        QCOMPARE(testing::wait(pickBackupFile(chooser)), std::optional<QString>());
        QCOMPARE(chooser.lastTypes.label, QStringLiteral("Mindwick progress"));
        QCOMPARE(chooser.lastTypes.mimeTypes, QStringList{"application/json"});
        QCOMPARE(chooser.lastTypes.uniformTypeIdentifiers, QStringList{"public.json"});
        QCOMPARE(chooser.lastTypes.extensions, QStringList{"json"});

        // Malformed UTF-8 is replaced, then the import judges the text.
        const QString path = dir.filePath("backup.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The byte 0xFF never occurs in valid UTF-8. It becomes the replacement character inside
        // the kind, so the text is still valid JSON but its kind no longer matches.
        file.write("{\"kind\": \"mindwick-progress\xff\"}");
        file.close();
        chooser.answer = path;
        const std::optional<QString> text = testing::wait(pickBackupFile(chooser));
        QVERIFY(text && text->contains(QChar::ReplacementCharacter));
        auto store = LocalStore::openIn(dir.path());
        QVERIFY_THROWS_EXCEPTION(BackupFormatException, importHousehold(*store, *text));
    }

    void savingAFile() {
        QTemporaryDir dir;
        FakeFileChooser chooser;
        // Cancelling gives false; a failed write, checked at the end, throws instead.
        QVERIFY(!testing::wait(saveBackupFile(chooser, "{}", "mindwick-progress-2025-03-05.json")));
        QCOMPARE(chooser.lastSuggestedName, QStringLiteral("mindwick-progress-2025-03-05.json"));

        const QString path = dir.filePath("backup.json");
        chooser.answer = path;
        QVERIFY(testing::wait(saveBackupFile(chooser, "first", "x.json")));
        // Saving again replaces the old content. "zoë" takes 4 bytes in UTF-8 and "first" takes 5,
        // so writing over the file without shortening it would leave a stray "t".
        QVERIFY(testing::wait(saveBackupFile(chooser, "zoë", "x.json")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("zoë"));
        // No second file, such as one used while writing, may stay beside the backup.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"backup.json"});

        chooser.answer = dir.filePath("missing-folder/backup.json");
        QVERIFY_THROWS_EXCEPTION(BackupFileError, testing::wait(saveBackupFile(chooser, "x", "x")));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
