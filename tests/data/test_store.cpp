#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "household_fixture.h"
#include "store.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

Json safeCopyOf(const LocalStore& store) {
    const QByteArray bytes = readAll(*store.safeCopyPath());
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

// The safe copy holds exactly the preferences' household keys and values.
bool safeCopyMatches(const LocalStore& store) {
    const Json copy = safeCopyOf(store);
    QStringList keys;
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        keys << key;
        if (QByteArray::fromStdString(it.value().get<std::string>()) != store.prefs().get(key)) {
            return false;
        }
    }
    return keys == store.prefs().keys();
}

QStringList ids(const std::vector<ChildProfile>& children) {
    QStringList out;
    for (const ChildProfile& c : children) {
        out << c.id;
    }
    return out;
}

QStringList itemIds(const std::vector<Attempt>& attempts) {
    QStringList out;
    for (const Attempt& a : attempts) {
        out << a.itemId;
    }
    return out;
}

}  // namespace

class TestStore : public QObject {
    Q_OBJECT

  private slots:
    void freshDeviceIsEmpty() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        QVERIFY(store->children().empty());
        QVERIFY(store->settings() == Json::object());
        QVERIFY(store->attempts(newId()).empty());
        QVERIFY(store->saved(newId()).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(LocalStore::kSafeCopyFile)));
    }

    void everyChangeRefreshesTheSafeCopy() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        const ChildProfile ada = child("Ada");
        store->saveChild(ada);
        store->saveSettings(Json{{"speechRate", 0.45}, {"autoSay", true}});
        store->addAttempt(attempt(ada.id, "q1"));

        const Json copy = safeCopyOf(*store);
        QCOMPARE(copy.size(), std::size_t(3));
        for (const QString& key : store->prefs().keys()) {
            QCOMPARE(QByteArray::fromStdString(copy[key.toStdString()].get<std::string>()),
                     *store->prefs().get(key));
        }
        QVERIFY(!QFile::exists(*store->safeCopyPath() + ".tmp"));
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files), QStringList());
    }

    void keysKeepTheirFirstPlace() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        store->saveSettings(Json::object());
        store->saveChild(child("Ada"));
        store->saveSettings(Json{{"theme", "dark"}});
        QCOMPARE(store->prefs().keys(),
                 (QStringList{LocalStore::kSettingsKey, LocalStore::kChildrenKey}));
        // The order survives reopening.
        store.reset();
        QCOMPARE(LocalStore::openIn(dir.path())->prefs().keys(),
                 (QStringList{LocalStore::kSettingsKey, LocalStore::kChildrenKey}));
    }

    void savedChildKeepsItsPlace() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        const ChildProfile ada = child("Ada"), ben = child("Ben"), cal = child("Cal");
        store->saveChild(ada);
        store->saveChild(ben);
        store->saveChild(cal);
        store->saveChild(ben.copyWith("Benji"));
        const auto children = store->children();
        QCOMPARE(ids(children), (QStringList{ada.id, ben.id, cal.id}));
        QCOMPARE(children[1].nickname, QStringLiteral("Benji"));
        QVERIFY(children[0] == ada);
    }

    void deleteChildRemovesItsHistoryOnly() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        const ChildProfile ada = child("Ada"), ben = child("Ben");
        for (const ChildProfile& c : {ada, ben}) {
            store->saveChild(c);
            store->addAttempt(attempt(c.id, "q1"));
            store->addTestResult(testResult(c.id));
            store->setSaved(c.id, {"q1"});
        }
        store->deleteChild(ada.id);
        QCOMPARE(ids(store->children()), QStringList{ben.id});
        for (const QString& key : {LocalStore::attemptsKey(ada.id), LocalStore::testsKey(ada.id),
                                   LocalStore::savedKey(ada.id)}) {
            QVERIFY2(!store->prefs().contains(key), qPrintable(key));
        }
        QCOMPARE(store->attempts(ben.id).size(), std::size_t(1));
        QCOMPARE(store->testResults(ben.id).size(), std::size_t(1));
        QCOMPARE(store->saved(ben.id), QStringList{"q1"});
        QVERIFY(!safeCopyOf(*store).contains(LocalStore::attemptsKey(ada.id).toStdString()));
    }

    void attemptsAppendPerChildInOrder() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        const QString a = newId(), b = newId();
        store->addAttempt(attempt(a, "a0"));
        store->addAttempts(
            {attempt(b, "b1"), attempt(a, "a1"), attempt(b, "b2"), attempt(a, "a2")});
        QCOMPARE(itemIds(store->attempts(a)), (QStringList{"a0", "a1", "a2"}));
        QCOMPARE(itemIds(store->attempts(b)), (QStringList{"b1", "b2"}));
        // Texts that need escaping in the safe copy, appended one after another.
        const QString awkward =
            QString::fromUtf8("quote\" back\\ line\n tab\t bell\x01 é ☃ 🦉");
        store->addAttempt(attempt(b, awkward));
        store->addAttempt(attempt(b, awkward + awkward));
        QVERIFY(safeCopyMatches(*store));
        QCOMPARE(store->attempts(b).back().itemId, awkward + awkward);
        store->addAttempts({attempt(b, "b5")});
        QVERIFY(safeCopyMatches(*store));
        // Nothing is de-duplicated, and the stored text is one valid array.
        const Attempt again = store->attempts(a).front();
        store->addAttempt(again);
        QCOMPARE(store->attempts(a).size(), std::size_t(4));
        store.reset();
        auto reopened = LocalStore::openIn(dir.path());
        QCOMPARE(itemIds(reopened->attempts(a)), (QStringList{"a0", "a1", "a2", "a0"}));
        QCOMPARE(reopened->attempts(b).size(), std::size_t(5));
        QVERIFY(reopened->attempts(a).back() == again);
    }

    void appendKeepsValidJsonWhateverTheStoredSpacing() {
        QTemporaryDir dir;
        const QString a = newId();
        const Attempt first = attempt(a, "q1");
        {
            auto prefs = PrefsStore::open(dir.filePath(LocalStore::kPrefsFile));
            prefs->set(LocalStore::attemptsKey(a),
                       "[ \n" + QByteArray::fromStdString(first.toJson().dump(2)) + " \n]\n");
        }
        auto store = LocalStore::openIn(dir.path());
        store->addAttempt(attempt(a, "q2"));
        const QByteArray text = *store->prefs().get(LocalStore::attemptsKey(a));
        QVERIFY(Json::accept(text.constBegin(), text.constEnd()));
        QCOMPARE(itemIds(store->attempts(a)), (QStringList{"q1", "q2"}));
    }

    // Long histories are read by a faster parser than single records; both must accept and
    // refuse the same records.
    void historyReadsLikeSingleRecords_data() {
        QTest::addColumn<QByteArray>("record");
        const Json base =
            attempt(QStringLiteral("0b5e3f4a-1c2d-4e5f-8a9b-0c1d2e3f4a5b"), "q1").toJson();
        auto with = [&](const char* key, const Json& value) {
            Json r = base;
            r[key] = value;
            return QByteArray::fromStdString(r.dump());
        };
        auto without = [&](const char* key) {
            Json r = base;
            r.erase(key);
            return QByteArray::fromStdString(r.dump());
        };
        QTest::newRow("as written") << QByteArray::fromStdString(base.dump());
        QTest::newRow("fractional ms") << with("ms", 12.9);
        QTest::newRow("negative fractional ms") << with("ms", -3.5);
        QTest::newRow("huge ms") << with("ms", 1e30);
        QTest::newRow("largest unsigned ms") << with("ms", std::uint64_t(-1));
        QTest::newRow("ms as text") << with("ms", "12");
        QTest::newRow("correct as 1") << with("correct", 1);
        QTest::newRow("no chosen") << without("chosen");
        QTest::newRow("null id") << with("id", nullptr);
        QTest::newRow("offset time") << with("answered_at", "2025-03-03T10:00:00+02:00");
        QTest::newRow("local time") << with("answered_at", "2025-03-03 10:00");
        QTest::newRow("not a time") << with("answered_at", "soon");
        QTest::newRow("unicode text") << with("item_id", "zoë ☃ 🦉");
        QTest::newRow("extra key") << with("mood", "happy");
    }

    void historyReadsLikeSingleRecords() {
        QFETCH(QByteArray, record);
        std::optional<Attempt> single;
        QString singleError;
        try {
            single.emplace(Attempt::fromJson(Json::parse(record.toStdString())));
        } catch (const FormatError& e) {
            singleError = e.message();
        }
        QTemporaryDir dir;
        const QString childId = newId();
        {
            auto prefs = PrefsStore::open(dir.filePath(LocalStore::kPrefsFile));
            prefs->set(LocalStore::attemptsKey(childId), "[" + record + "]");
        }
        auto store = LocalStore::openIn(dir.path());
        try {
            const auto history = store->attempts(childId);
            QVERIFY2(single, qPrintable(singleError));
            QCOMPARE(history.size(), std::size_t(1));
            QVERIFY(history.front() == *single);
        } catch (const FormatError& e) {
            QVERIFY2(!single, qPrintable(e.message()));
            QCOMPARE(e.message(), singleError);
        }
    }

    void testResultsAndSavedSets() {
        QTemporaryDir dir;
        auto store = LocalStore::openIn(dir.path());
        const QString a = newId();
        const TestResult result = testResult(a);
        store->addTestResult(result);
        QCOMPARE(store->testResults(a).size(), std::size_t(1));
        QVERIFY(store->testResults(a).front() == result);

        QCOMPARE(store->saved(a), QStringList());
        store->setSaved(a, {});
        QCOMPARE(*store->prefs().get(LocalStore::savedKey(a)), QByteArray("[]"));
        store->setSaved(a, {"q2", "q1", "q2"});
        QCOMPARE(*store->prefs().get(LocalStore::savedKey(a)), QByteArray(R"(["q2","q1"])"));
        QCOMPARE(store->saved(a), (QStringList{"q2", "q1"}));
    }

    void damagedValuesAreReportedNotRepaired_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("not JSON") << QByteArray("[{\"id\":");
        QTest::newRow("an object") << QByteArray("{}");
        QTest::newRow("element not an object") << QByteArray("[1]");
        QTest::newRow("record missing a key") << QByteArray("[{\"id\": \"x\"}]");
    }

    void damagedValuesAreReportedNotRepaired() {
        QFETCH(QByteArray, stored);
        QTemporaryDir dir;
        const QString a = newId();
        {
            auto prefs = PrefsStore::open(dir.filePath(LocalStore::kPrefsFile));
            prefs->set(LocalStore::attemptsKey(a), stored);
            prefs->set(LocalStore::kChildrenKey, stored);
            prefs->set(LocalStore::testsKey(a), stored);
        }
        auto store = LocalStore::openIn(dir.path());
        QVERIFY_THROWS_EXCEPTION(FormatError, store->attempts(a));
        QVERIFY_THROWS_EXCEPTION(FormatError, store->addAttempt(attempt(a, "q1")));
        QVERIFY_THROWS_EXCEPTION(FormatError, store->children());
        QVERIFY_THROWS_EXCEPTION(FormatError, store->saveChild(child("Ada")));
        QVERIFY_THROWS_EXCEPTION(FormatError, store->addTestResult(testResult(a)));
        QCOMPARE(*store->prefs().get(LocalStore::attemptsKey(a)), stored);
        QCOMPARE(*store->prefs().get(LocalStore::kChildrenKey), stored);
    }

    void deleteAllLeavesNothingToRecover() {
        QTemporaryDir dir;
        {
            auto store = LocalStore::openIn(dir.path());
            const ChildProfile ada = child("Ada");
            store->saveChild(ada);
            store->addAttempt(attempt(ada.id, "q1"));
            store->saveSettings(Json{{"theme", "dark"}});
            store->deleteAll();
            QVERIFY(store->prefs().keys().isEmpty());
            QVERIFY(safeCopyOf(*store) == Json::object());
        }
        QFile::remove(dir.filePath(LocalStore::kPrefsFile));
        QVERIFY(LocalStore::openIn(dir.path())->prefs().keys().isEmpty());
    }

    void recovery_data() {
        QTest::addColumn<QByteArray>("safeCopy");
        QTest::addColumn<QStringList>("keptKeys");  // already in the preferences
        QTest::addColumn<QStringList>("restored");  // keys present after open
        QTest::newRow("restores mw. strings only")
            << QByteArray(
                   "{\"mw.settings.v1\": \"{\\\"theme\\\":\\\"dark\\\"}\", \"mw.saved.v1.x\": "
                   "[\"q1\"], \"other\": \"x\", \"mw.children.v1\": \"[]\"}")
            << QStringList{} << QStringList{"mw.settings.v1", "mw.children.v1"};
        QTest::newRow("not read when one mw. key remains")
            << QByteArray("{\"mw.children.v1\": \"[]\"}") << QStringList{"mw.settings.v1"}
            << QStringList{"mw.settings.v1"};
        QTest::newRow("foreign keys do not count")
            << QByteArray("{\"mw.children.v1\": \"[]\"}") << QStringList{"flutter.x"}
            << QStringList{"flutter.x", "mw.children.v1"};
        QTest::newRow("not JSON") << QByteArray("{\"mw.children.v1\": ") << QStringList{}
                                  << QStringList{};
        QTest::newRow("not an object")
            << QByteArray("[\"mw.children.v1\"]") << QStringList{} << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{};
    }

    void recovery() {
        QFETCH(QByteArray, safeCopy);
        QFETCH(QStringList, keptKeys);
        QFETCH(QStringList, restored);
        QTemporaryDir dir;
        writeAll(dir.filePath(LocalStore::kSafeCopyFile), safeCopy);
        {
            auto prefs = PrefsStore::open(dir.filePath(LocalStore::kPrefsFile));
            for (const QString& key : keptKeys) {
                prefs->set(key, QByteArray("{}"));
            }
        }
        auto store = LocalStore::openIn(dir.path());
        QCOMPARE(store->prefs().keys(), restored);
        // Recovery itself does not rewrite the safe copy.
        QCOMPARE(readAll(dir.filePath(LocalStore::kSafeCopyFile)), safeCopy);
    }

    void householdSurvivesLosingItsPreferences_data() {
        QTest::addColumn<QByteArray>("replacement");  // empty: the file is deleted
        QTest::newRow("deleted") << QByteArray();
        QTest::newRow("garbage") << QByteArray("this is not a database at all").repeated(200);
        QTest::newRow("truncated database") << QByteArray("SQLite format 3\0", 16);
    }

    void householdSurvivesLosingItsPreferences() {
        QFETCH(QByteArray, replacement);
        QTemporaryDir dir;
        const ChildProfile ada = child("Ada");
        {
            auto store = LocalStore::openIn(dir.path());
            store->saveChild(ada);
            store->addAttempts({attempt(ada.id, "q1"), attempt(ada.id, "q2")});
        }
        const QString prefsPath = dir.filePath(LocalStore::kPrefsFile);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(prefsPath + suffix);
        }
        if (!replacement.isEmpty()) {
            writeAll(prefsPath, replacement);
        }
        auto store = LocalStore::openIn(dir.path());
        QCOMPARE(ids(store->children()), QStringList{ada.id});
        QCOMPARE(itemIds(store->attempts(ada.id)), (QStringList{"q1", "q2"}));
        if (!replacement.isEmpty()) {
            // The damaged file is kept aside, never deleted.
            QVERIFY(store->prefs().setAside());
            QCOMPARE(readAll(*store->prefs().setAside()), replacement);
        }
    }

    void killedWriterLosesNoCommittedAnswer() {
        for (int run = 0; run < 5; ++run) {
            QTemporaryDir dir;
            QProcess writer;
            writer.start(QStringLiteral(MINDWICK_TESTS_DIR "/store_writer"), {dir.path()});
            QVERIFY(writer.waitForStarted());
            // Let it get well into the series, then kill it at an arbitrary moment.
            const int wanted = 20 + int(QRandomGenerator::global()->bounded(60));
            QByteArray out;
            while (out.count('\n') < wanted && writer.state() == QProcess::Running) {
                writer.waitForReadyRead(5000);
                out += writer.readAllStandardOutput();
            }
            QTest::qWait(int(QRandomGenerator::global()->bounded(25)));
            writer.kill();
            writer.waitForFinished();
            out += writer.readAllStandardOutput();
            const int committed = int(out.count('\n'));
            QVERIFY(committed >= wanted);

            auto store = LocalStore::openIn(dir.path());
            const auto attempts =
                store->attempts(QStringLiteral("0b5e3f4a-1c2d-4e5f-8a9b-0c1d2e3f4a5b"));
            QVERIFY2(int(attempts.size()) >= committed,
                     qPrintable(QStringLiteral("%1 < %2").arg(attempts.size()).arg(committed)));
            for (int i = 0; i < int(attempts.size()); ++i) {
                QCOMPARE(attempts[std::size_t(i)].itemId, QString::number(i));
            }
            const Json copy = safeCopyOf(*store);
            QVERIFY(copy.is_object());
            QVERIFY(!copy.empty());
        }
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
