#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "household_fixture.h"
#include "killed_run.h"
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

// The safe copy once the store has written everything.
Json safeCopyOf(LocalStore& store) {
    store.flush();
    const QByteArray bytes = readAll(*store.safeCopyPath());
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

// The safe copy holds exactly the preferences' household keys and values.
bool safeCopyMatches(LocalStore& store) {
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

// How many times the crash test kills its writer.
constexpr int kKillRuns = 200;

bool copyFiles(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) {
        return false;
    }
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(from + u'/' + name, to + u'/' + name)) {
            return false;
        }
    }
    return true;
}

// What the kills of a series caught, to show that they land where they should.
struct KillTally {
    int beforeFirstAnswer = 0;  // the run printed nothing
    int temporaryLeft = 0;      // a temporary safe copy was left behind
    int safeCopyBehind = 0;     // the safe copy lacked the last answer
};

// The child's answers in a safe copy (none when there is no file). Throws unless the file is a
// JSON object whose values are strings that each hold JSON.
std::vector<Attempt> answersInSafeCopy(const QString& path, const QString& childId) {
    std::vector<Attempt> answers;
    if (!QFile::exists(path)) {
        return answers;
    }
    const QByteArray bytes = readAll(path);
    const Json copy = Json::parse(bytes.constBegin(), bytes.constEnd());
    if (!copy.is_object()) {
        throw std::runtime_error("not a JSON object");
    }
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        const Json value = Json::parse(it.value().get<std::string>());
        if (it.key() == LocalStore::attemptsKey(childId).toStdString()) {
            for (const Json& record : value) {
                answers.push_back(Attempt::fromJson(record));
            }
        }
    }
    return answers;
}

// What a killed writer left in `folder`. The answers are exactly 0..n-1, with n at least the
// `committed` answers it reported and at most one more than any run reported or stored (a kill
// between a commit and its printing). The safe copy as the kill left it is whole and lacks at
// most the last answer (a kill between the commit and the safe copy's rename); once the store
// is open it lacks none. After closing, the folder holds nothing but the database and the safe
// copy. `stored` is the n of the previous check, then of this one.
void checkKilledStore(const QString& folder, const QString& childId, int committed, int& stored,
                      KillTally& tally, const QString& context) {
    const QString safeCopyPath = folder + u'/' + LocalStore::kSafeCopyFile;
    tally.temporaryLeft += QFile::exists(safeCopyPath + ".tmp");
    std::vector<Attempt> copied;
    try {
        copied = answersInSafeCopy(safeCopyPath, childId);
    } catch (const std::exception& e) {
        QFAIL(qPrintable(context + ": the safe copy is damaged: " + e.what()));
    }
    {
        std::unique_ptr<LocalStore> store;
        try {
            store = LocalStore::openIn(folder);
        } catch (const std::exception& e) {
            QFAIL(qPrintable(context + ": the store does not open: " + e.what()));
        }
        QVERIFY2(!store->setAside(), qPrintable(context + ": the database was damaged"));
        const std::vector<Attempt> answers = store->attempts(childId);
        const int n = int(answers.size());
        QVERIFY2(n >= committed && n >= stored && n <= std::max(committed, stored) + 1,
                 qPrintable(context + QStringLiteral(": %1 answers stored, %2 reported, %3 before")
                                          .arg(n)
                                          .arg(committed)
                                          .arg(stored)));
        for (int i = 0; i < n; ++i) {
            QVERIFY2(answers[std::size_t(i)] == numberedAttempt(childId, i),
                     qPrintable(context + QStringLiteral(": answer %1 differs").arg(i)));
        }
        stored = n;

        tally.safeCopyBehind += int(copied.size()) == n - 1;
        QVERIFY2(int(copied.size()) == n || int(copied.size()) == n - 1,
                 qPrintable(context + QStringLiteral(": the safe copy holds %1 of %2 answers")
                                          .arg(copied.size())
                                          .arg(n)));
        for (std::size_t i = 0; i < copied.size(); ++i) {
            QVERIFY2(copied[i] == answers[i],
                     qPrintable(context + QStringLiteral(": copied answer %1 differs").arg(i)));
        }
        QVERIFY2(safeCopyMatches(*store),
                 qPrintable(context + ": the safe copy did not catch up at open"));
    }
    // Closed: SQLite has folded its write-ahead log back into the database and deleted it.
    QStringList expected{LocalStore::kPrefsFile};
    if (QFile::exists(safeCopyPath)) {
        expected << LocalStore::kSafeCopyFile;
    }
    expected.sort();
    const QStringList left = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY2(left == expected, qPrintable(context + ": left after closing: " + left.join(", ")));
}

QStringList itemIds(const std::vector<Attempt>& attempts) {
    QStringList out;
    for (const Attempt& a : attempts) {
        out << a.itemId;
    }
    return out;
}

// The preferences database with writes a test can hold back (to keep the store's writer behind
// its callers), refuse (as a full or failing disk would), and watch (which threads write).
class TestPrefs final : public PrefsStore {
  public:
    explicit TestPrefs(const QString& path, QString refusedKey = QString(), int refusals = 0)
        : PrefsStore(path), m_refusedKey(std::move(refusedKey)), m_refusals(refusals) {}

    void set(const QString& key, const QByteArray& value,
             std::optional<qint64> place = std::nullopt) override {
        beforeWriting(key);
        PrefsStore::set(key, value, place);
    }
    void remove(const QString& key) override {
        beforeWriting(key);
        PrefsStore::remove(key);
    }

    // From now on every write waits at the gate; entered() tells when the first one does.
    void hold() { m_held = true; }
    bool entered() { return m_entered.tryAcquire(1, 10000); }
    // Lets the writes go on, each taking `ms` longer than the database needs, so that only a
    // store that waits for its writer sees them all done.
    void release(int ms) {
        m_delayMs = ms;
        m_held = false;
        m_gate.release();
    }
    std::set<std::thread::id> writers() {
        const std::lock_guard lock(m_mutex);
        return m_writers;
    }

  private:
    void beforeWriting(const QString& key) {
        {
            const std::lock_guard lock(m_mutex);
            m_writers.insert(std::this_thread::get_id());
        }
        // Writes on the test's own thread are never held: a store that wrote there would wait
        // for itself.
        if (m_held && std::this_thread::get_id() != m_opener) {
            m_entered.release();
            m_gate.tryAcquire(1, 10000);
        }
        if (m_delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(int(m_delayMs)));
        }
        if (key == m_refusedKey && m_refusals != 0) {
            if (m_refusals > 0) {
                --m_refusals;
            }
            throw StoreError(QStringLiteral("preferences step failed: disk I/O error"));
        }
    }

    const std::thread::id m_opener = std::this_thread::get_id();
    const QString m_refusedKey;
    std::atomic<int> m_refusals;  // how many more writes of the key fail; -1: all of them
    std::atomic<bool> m_held = false;
    std::atomic<int> m_delayMs = 0;
    QSemaphore m_entered, m_gate;
    std::mutex m_mutex;
    std::set<std::thread::id> m_writers;
};

// The settings map a writer test stores.
Json numberedSettings(int n) {
    return Json{{"n", n}};
}

// The answers, child, saved set and settings a writer test queues, answer i being
// numberedAttempt(child, i) and the settings {"n": 10}.
void queueHousehold(LocalStore& store, const ChildProfile& kid, int answers) {
    store.saveChild(kid);
    for (int i = 0; i < answers; ++i) {
        store.addAttempt(numberedAttempt(kid.id, i));
        if (i == 10) {
            store.saveSettings(numberedSettings(i));
            store.setSaved(kid.id, {QString::number(i)});
        }
    }
}

// The household a writer test queued, as `store` (or a store opened on its folder) reads it.
void checkQueuedHousehold(const LocalStore& store, const ChildProfile& kid, int answers,
                          bool withSettings, const QString& context) {
    QCOMPARE(ids(store.children()), QStringList{kid.id});
    const std::vector<Attempt> stored = store.attempts(kid.id);
    QVERIFY2(int(stored.size()) == answers,
             qPrintable(context + QStringLiteral(": %1 answers").arg(stored.size())));
    for (int i = 0; i < answers; ++i) {
        QVERIFY2(stored[std::size_t(i)] == numberedAttempt(kid.id, i),
                 qPrintable(context + QStringLiteral(": answer %1 differs").arg(i)));
    }
    QCOMPARE(store.saved(kid.id), QStringList{"10"});
    QCOMPARE(store.settings() == numberedSettings(10), withSettings);
    // Keys in the order they were first written.
    QStringList keys{LocalStore::kChildrenKey, LocalStore::attemptsKey(kid.id),
                     LocalStore::kSettingsKey, LocalStore::savedKey(kid.id)};
    if (!withSettings) {
        keys.removeOne(LocalStore::kSettingsKey);
    }
    QCOMPARE(store.prefs().keys(), keys);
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

    // A history decoded elsewhere is taken only while it is what is stored and nothing of the
    // child is in memory yet; otherwise the caller keeps it, untouched.
    void keepAttemptsTakesOnlyTheCurrentHistory_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing read yet") << "" << true;
        QTest::newRow("read already") << "read" << false;
        QTest::newRow("an answer came meanwhile") << "answer" << false;
    }
    void keepAttemptsTakesOnlyTheCurrentHistory() {
        QFETCH(QString, before);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString a = newId();
        {
            auto writing = LocalStore::openIn(dir.path());
            writing->addAttempts({attempt(a, "a0"), attempt(a, "a1")});
        }
        auto store = LocalStore::openIn(dir.path());
        const QString key = LocalStore::attemptsKey(a);
        const QByteArray text = store->prefs().get(key).value_or(QByteArray());
        std::vector<Attempt> decoded = decodeAttemptHistory(text, key);
        if (before == u"read") {
            QCOMPARE(store->attempts(a).size(), std::size_t(2));
        } else if (before == u"answer") {
            store->addAttempt(attempt(a, "a2"));
        }
        QVERIFY(!store->hasAttemptsInMemory(a) || before != u"");
        QCOMPARE(store->keepAttempts(a, text, decoded), taken);
        QCOMPARE(decoded.empty(), taken);
        QVERIFY(store->hasAttemptsInMemory(a));
        // Whatever happened, the store's list is the stored one.
        QCOMPARE(itemIds(store->attempts(a)),
                 before == u"answer" ? (QStringList{"a0", "a1", "a2"}) : (QStringList{"a0", "a1"}));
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
            QVERIFY(store->setAside());
            QCOMPARE(readAll(*store->setAside()), replacement);
        }
    }

    void leftoverSafeCopyTemporaryIsRemovedAtOpen_data() {
        QTest::addColumn<bool>("databaseLost");
        QTest::newRow("database kept") << false;
        QTest::newRow("database lost too") << true;
    }

    void leftoverSafeCopyTemporaryIsRemovedAtOpen() {
        QFETCH(bool, databaseLost);
        QTemporaryDir dir;
        const ChildProfile ada = child("Ada");
        {
            auto store = LocalStore::openIn(dir.path());
            store->saveChild(ada);
            store->addAttempts({attempt(ada.id, "q1"), attempt(ada.id, "q2")});
        }
        const QString safeCopy = dir.filePath(LocalStore::kSafeCopyFile);
        const QByteArray copy = readAll(safeCopy);
        // What a program stopped in the middle of rewriting the safe copy leaves behind.
        writeAll(safeCopy + ".tmp", copy.left(copy.size() / 2));
        if (databaseLost) {
            QFile::remove(dir.filePath(LocalStore::kPrefsFile));
        }
        auto store = LocalStore::openIn(dir.path());
        QVERIFY(!QFile::exists(safeCopy + ".tmp"));
        QCOMPARE(readAll(safeCopy), copy);
        QCOMPARE(ids(store->children()), QStringList{ada.id});
        QCOMPARE(itemIds(store->attempts(ada.id)), (QStringList{"q1", "q2"}));
    }

    // The writer thread --------------------------------------------------------------------

    // Changes queued while the writer is held back: every read sees them at once, the caller
    // never waits for the disk, and the disk gets all of them, in order, however the store
    // ends: flushed, destroyed, or left open when the application quits.
    void queuedChangesReachTheDiskInOrder_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("flushed") << "flush";
        QTest::newRow("destroyed") << "destroy";
        QTest::newRow("application quits") << "quit";
    }

    void queuedChangesReachTheDiskInOrder() {
        QFETCH(QString, ending);
        constexpr int kAnswers = 300;
        QTemporaryDir dir;
        const ChildProfile kid = child("Ada");
        auto* prefs = new TestPrefs(dir.filePath(LocalStore::kPrefsFile));
        auto store = LocalStore::open(std::unique_ptr<PrefsStore>(prefs),
                                      dir.filePath(LocalStore::kSafeCopyFile));
        prefs->hold();
        store->saveSettings(numberedSettings(-1));
        QVERIFY2(prefs->entered(), "the writer did not start writing");
        // The writer is stuck in its first write; everything below waits in its queue.
        for (int i = 0; i < kAnswers; ++i) {
            store->addAttempt(numberedAttempt(kid.id, i));
            QCOMPARE(store->attempts(kid.id).size(), std::size_t(i + 1));
            if (i == 0) {
                store->saveChild(kid);
                QCOMPARE(ids(store->children()), QStringList{kid.id});
            }
            if (i == 10) {
                store->setSaved(kid.id, {"10"});
                store->saveSettings(numberedSettings(10));
                QVERIFY(store->settings() == numberedSettings(10));
            }
        }
        {
            // Another connection sees none of it yet: the first write is still held.
            const auto other = PrefsStore::open(dir.filePath(LocalStore::kPrefsFile));
            QVERIFY(other->keys().isEmpty());
        }
        const PrefsValues queued = store->prefs();
        prefs->release(100);

        if (ending == u"flush") {
            store->flush();
        } else if (ending == u"destroy") {
            store.reset();
        } else {
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        }
        if (store) {
            QCOMPARE(prefs->writers().size(), std::size_t(1));
            QVERIFY(!prefs->writers().contains(std::this_thread::get_id()));
            // The database as another connection sees it, with the store still open.
            const auto other = PrefsStore::open(dir.filePath(LocalStore::kPrefsFile));
            QCOMPARE(other->keys(), queued.keys());
            for (const QString& key : queued.keys()) {
                QVERIFY2(other->get(key) == queued.get(key), qPrintable(key));
            }
            QVERIFY(safeCopyMatches(*store));
            store.reset();
        }
        QVERIFY(!QFile::exists(dir.filePath(LocalStore::kSafeCopyFile) + ".tmp"));
        // A restart finds everything, and its safe copy equals the database.
        auto reopened = LocalStore::openIn(dir.path());
        QCOMPARE(reopened->prefs().keys(), queued.keys());
        const std::vector<Attempt> answers = reopened->attempts(kid.id);
        QCOMPARE(answers.size(), std::size_t(kAnswers));
        for (int i = 0; i < kAnswers; ++i) {
            QVERIFY2(answers[std::size_t(i)] == numberedAttempt(kid.id, i),
                     qPrintable(QStringLiteral("answer %1").arg(i)));
        }
        QVERIFY(reopened->settings() == numberedSettings(10));
        QVERIFY(safeCopyMatches(*reopened));
    }

    // A write the database refuses is logged and tried again after the next change; it holds
    // up, reorders and drops none of the later ones. When it keeps failing, flush() says so,
    // and the database and safe copy hold everything else.
    void refusedWritesDoNotStopTheOthers_data() {
        QTest::addColumn<QString>("refusedKey");
        QTest::addColumn<int>("refusals");  // -1: every write of the key
        QTest::addColumn<bool>("settingsSaved");
        QTest::newRow("an answer, once") << LocalStore::attemptsKey("x") << 1 << true;
        QTest::newRow("an answer, twice") << LocalStore::attemptsKey("x") << 2 << true;
        QTest::newRow("the settings, once") << QString(LocalStore::kSettingsKey) << 1 << true;
        QTest::newRow("the settings, always") << QString(LocalStore::kSettingsKey) << -1 << false;
    }

    void refusedWritesDoNotStopTheOthers() {
        QFETCH(QString, refusedKey);
        QFETCH(int, refusals);
        QFETCH(bool, settingsSaved);
        constexpr int kAnswers = 40;
        QTemporaryDir dir;
        const ChildProfile kid = child("Ada", QStringLiteral("x"));
        {
            auto store =
                LocalStore::open(std::make_unique<TestPrefs>(dir.filePath(LocalStore::kPrefsFile),
                                                             refusedKey, refusals),
                                 dir.filePath(LocalStore::kSafeCopyFile));
            queueHousehold(*store, kid, kAnswers);
            if (settingsSaved) {
                store->flush();
            } else {
                QVERIFY_THROWS_EXCEPTION(StoreError, store->flush());
            }
            // Memory keeps every change either way.
            checkQueuedHousehold(*store, kid, kAnswers, true, "in memory");
        }
        auto reopened = LocalStore::openIn(dir.path());
        checkQueuedHousehold(*reopened, kid, kAnswers, settingsSaved, "after a restart");
        QVERIFY(safeCopyMatches(*reopened));
    }

    // A writer appends answers until it is killed (SIGKILL) at a random moment, two hundred
    // times over one folder, so each run starts up over whatever the earlier kills left. After
    // every kill no committed answer is lost, the safe copy is whole, and closing the store
    // leaves no temporary file. MINDWICK_KILL_SEED repeats the random choices of a failed series.
    void killedRestoreLeavesAllOrNothing() {
        // A device whose preferences were lost: only the safe copy is left, with many keys, so
        // restoring them takes a while. Kills land during the restore; whatever they leave, the
        // database holds either every restored key or none, and the next start completes it.
        constexpr int kKeys = 400;
        constexpr int kRuns = 20;
        const quint32 seed = killSeed();
        QRandomGenerator random(seed);
        const QString program = QStringLiteral(MINDWICK_TESTS_DIR "/store_writer");
        const QString childId = QStringLiteral("0b5e3f4a-1c2d-4e5f-8a9b-0c1d2e3f4a5b");
        Json copy = Json::object();
        for (int i = 0; i < kKeys; ++i) {
            copy[QStringLiteral("mw.saved.v1.child-%1").arg(i).toStdString()] = "[\"q1\"]";
        }
        QTemporaryDir dir;
        const QString original = dir.filePath("original");
        QVERIFY(QDir().mkpath(original));
        writeAll(original + u'/' + LocalStore::kSafeCopyFile,
                 QByteArray::fromStdString(copy.dump()));

        qint64 startUp = 0;
        int none = 0;
        for (int run = 0; run < kRuns; ++run) {
            const QString folder = dir.filePath(QString::number(run));
            QVERIFY(copyFiles(original, folder));
            const int delay = run == 0 ? 60000 : int(random.bounded(quint32(startUp + 1)));
            const QString context = QStringLiteral("run %1, seed %2 (MINDWICK_KILL_SEED), %3 ms")
                                        .arg(run)
                                        .arg(seed)
                                        .arg(delay);
            const KilledRun writer = runAndKill(program, {folder, childId}, delay, run == 0);
            QVERIFY2(writer.killed, qPrintable(context + ": " + writer.errors));
            if (run == 0) {
                QVERIFY(writer.firstLineMs);
                startUp = *writer.firstLineMs;
            }
            {
                const auto prefs = PrefsStore::open(folder + u'/' + LocalStore::kPrefsFile);
                const qsizetype restored =
                    prefs->keys().filter(QRegularExpression("^mw\\.saved")).size();
                QVERIFY2(restored == 0 || restored == kKeys,
                         qPrintable(context + QStringLiteral(": %1 keys restored").arg(restored)));
                none += restored == 0;
            }
            auto store = LocalStore::openIn(folder);
            QCOMPARE(int(store->prefs().keys().filter(QRegularExpression("^mw\\.saved")).size()),
                     kKeys);
        }
        qDebug("%d of %d kills came before the restore was committed (seed %u)", none, kRuns, seed);
    }

    void killedWriterLosesNoCommittedAnswer() {
        const quint32 seed = killSeed();
        QRandomGenerator random(seed);
        const QString program = QStringLiteral(MINDWICK_TESTS_DIR "/store_writer");
        const QString childId = QStringLiteral("0b5e3f4a-1c2d-4e5f-8a9b-0c1d2e3f4a5b");
        QTemporaryDir dir, checkDir;
        int committed = 0;  // answers the writers reported
        int stored = 0;     // answers the last check found
        KillTally tally;

        // Kills land anywhere from the start of a process to three times its start-up (up to
        // its first answer, averaged over the runs so far), so most of them hit writes. The
        // first run is killed at its first answer, to measure it.
        qint64 startUp = 0;
        for (int run = 0; run < kKillRuns; ++run) {
            const int delay =
                run == 0 ? 60000 : int(random.bounded(quint32(std::max<qint64>(3 * startUp, 40))));
            const QString context =
                QStringLiteral("run %1, seed %2 (MINDWICK_KILL_SEED), killed %3")
                    .arg(run)
                    .arg(seed)
                    .arg(run == 0 ? QStringLiteral("after its first answer")
                                  : QStringLiteral("%1 ms after the start").arg(delay));
            const KilledRun writer = runAndKill(program, {dir.path(), childId}, delay, run == 0);
            QVERIFY2(writer.killed,
                     qPrintable(context + ": the writer stopped by itself: " + writer.errors));
            if (writer.firstLineMs) {
                // Averaged, so one slow start on a busy machine does not stretch the rest.
                startUp =
                    startUp == 0 ? *writer.firstLineMs : (3 * startUp + *writer.firstLineMs) / 4;
            }
            const std::optional<int> last = lastReported(writer.out);
            tally.beforeFirstAnswer += !last;
            if (last) {
                committed = *last + 1;
            }
            // Now and then the check reads a copy of the folder, so that the next writer
            // starts over exactly what the kill left (a write-ahead log to replay, a cut-off
            // safe copy) rather than over a store the check closed cleanly.
            QString folder = dir.path();
            if (random.bounded(3) == 0) {
                folder = checkDir.filePath(QString::number(run));
                QVERIFY(copyFiles(dir.path(), folder));
            }
            checkKilledStore(folder, childId, committed, stored, tally, context);
            if (QTest::currentTestFailed()) {
                return;
            }
            if (folder != dir.path()) {
                QDir(folder).removeRecursively();
            }
        }
        qDebug(
            "%d answers after %d kills, start-up about %lld ms (seed %u); %d kills before "
            "the first answer, %d left a temporary safe copy, %d left it one answer behind",
            stored, kKillRuns, startUp, seed, tally.beforeFirstAnswer, tally.temporaryLeft,
            tally.safeCopyBehind);
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
