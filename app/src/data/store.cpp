#include "store.h"

#include <simdjson.h>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <array>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace mindwick {

namespace {

const QString kPrefix = QStringLiteral("mw.");
const QString kAttempt = QStringLiteral("attempt");

Json decode(const QByteArray& text, const QString& key) {
    return json::parse(std::string_view(text.constData(), std::size_t(text.size())), key);
}

QByteArray encode(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

// Appends `text` as the inside of a JSON string.
void appendEscaped(QByteArray& out, QByteArrayView text) {
    static const char* const hex = "0123456789abcdef";
    const qsizetype start = out.size();
    out.resize(start + text.size() * 6);  // the most any byte can grow
    char* to = out.data() + start;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c != '"' && c != '\\') {
            *to++ = byte;
            continue;
        }
        *to++ = '\\';
        switch (c) {
            case '"':
                *to++ = '"';
                break;
            case '\\':
                *to++ = '\\';
                break;
            case '\n':
                *to++ = 'n';
                break;
            case '\r':
                *to++ = 'r';
                break;
            case '\t':
                *to++ = 't';
                break;
            default:
                *to++ = 'u';
                *to++ = '0';
                *to++ = '0';
                *to++ = hex[c >> 4];
                *to++ = hex[c & 15];
        }
    }
    out.resize(to - out.data());
}

QByteArray escaped(QByteArrayView text) {
    QByteArray out;
    appendEscaped(out, text);
    return out;
}

bool flushToDisk(QFile& file) {
    if (!file.flush()) {
        return false;
    }
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Where the safe copy is written before it is renamed over the old one.
QString temporaryOf(const QString& safeCopyPath) {
    return safeCopyPath + QStringLiteral(".tmp");
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

// A child's whole answer history, read with the same rules as Attempt::fromJson. Histories
// grow to tens of thousands of answers and are read at start and after changes, so this uses
// a much faster parser than the general one.
std::vector<Attempt> decodeAttemptHistory(const QByteArray& text, const QString& key) {
    thread_local simdjson::dom::parser parser;
    const simdjson::padded_string padded(text.constData(), std::size_t(text.size()));
    simdjson::dom::element document;
    if (const auto error = parser.parse(padded).get(document)) {
        throw FormatError(QStringLiteral("%1: not valid JSON (%2)")
                              .arg(key, QString::fromUtf8(simdjson::error_message(error))));
    }
    simdjson::dom::array records;
    if (document.get_array().get(records)) {
        throw FormatError(QStringLiteral("%1: must be a JSON array").arg(key));
    }
    std::vector<Attempt> out;
    out.reserve(records.size());
    // The child, pack, section and choice repeat from one answer to the next: the text of the
    // previous answer is shared rather than made again.
    struct Repeated {
        std::string_view utf8;
        QString text;
    };
    std::array<Repeated, 4> previous;
    for (simdjson::dom::element element : records) {
        simdjson::dom::object record;
        if (element.get_object().get(record)) {
            throw FormatError(QStringLiteral("%1: every element must be an object").arg(key));
        }
        auto field = [&](const char* name) {
            simdjson::dom::element value;
            if (record.at_key(name).get(value)) {
                json::fail(kAttempt, name, "is missing");
            }
            return value;
        };
        auto text = [&](const char* name) {
            std::string_view value;
            if (field(name).get_string().get(value)) {
                json::fail(kAttempt, name, "must be a string");
            }
            return fromUtf8(value);
        };
        auto repeated = [&](const char* name, Repeated& last) {
            std::string_view value;
            if (field(name).get_string().get(value)) {
                json::fail(kAttempt, name, "must be a string");
            }
            if (value != last.utf8 || last.utf8.data() == nullptr) {
                last.utf8 = value;
                last.text = fromUtf8(value);
            }
            return last.text;
        };
        QString id = text("id");
        QString childId = repeated("child_id", previous[0]);
        QString pack = repeated("pack", previous[1]);
        QString itemId = text("item_id");
        QString section = repeated("section", previous[2]);
        QString chosen = repeated("chosen", previous[3]);
        bool correct = false;
        if (field("correct").get_bool().get(correct)) {
            json::fail(kAttempt, "correct", "must be true or false");
        }
        const simdjson::dom::element ms = field("ms");
        qint64 millis = 0;
        if (ms.is_int64()) {
            millis = ms.get_int64().value_unsafe();
        } else if (ms.is_uint64()) {
            millis = json::truncate(Json(ms.get_uint64().value_unsafe()));
        } else if (ms.is_double()) {
            millis = json::truncate(Json(ms.get_double().value_unsafe()));
        } else {
            json::fail(kAttempt, "ms", "must be a number");
        }
        // The time is read in place: an ISO 8601 text is short and plain ASCII.
        std::optional<Timestamp> at;
        {
            std::string_view value;
            if (field("answered_at").get_string().get(value)) {
                json::fail(kAttempt, "answered_at", "must be a string");
            }
            std::array<char16_t, 48> wide{};
            if (value.size() <= wide.size()) {
                std::copy(value.begin(), value.end(), wide.begin());
                at = Timestamp::parseIso(QStringView(wide.data(), qsizetype(value.size())));
            } else {
                at = Timestamp::parseIso(fromUtf8(value));
            }
        }
        if (!at) {
            json::fail(kAttempt, "answered_at", "must be an ISO 8601 time");
        }
        out.push_back(Attempt{.id = std::move(id),
                              .childId = std::move(childId),
                              .pack = std::move(pack),
                              .itemId = std::move(itemId),
                              .section = std::move(section),
                              .chosen = std::move(chosen),
                              .correct = correct,
                              .ms = millis,
                              .answeredAt = *at});
    }
    return out;
}

// The writer ------------------------------------------------------------------------------------

// Owns the preferences database and the safe copy. Before start() the opening thread uses it
// (to catch up and recover); after, only its own thread does, which applies queued changes in
// order and closes the database when it stops.
class LocalStore::Writer {
  public:
    Writer(std::unique_ptr<PrefsStore> prefs, std::optional<QString> safeCopyPath)
        : m_prefs(std::move(prefs)), m_safeCopyPath(std::move(safeCopyPath)) {}
    // Applies every change still queued, then stops.
    ~Writer() { stop(); }

    // Before start(): brings the safe copy up to date after a change that was cut off, and
    // restores the household from it when the preferences hold no "mw." key.
    void catchUp();
    const PrefsStore& prefs() const { return *m_prefs; }
    void start() {
        m_thread = std::thread([this] { run(); });
    }

    void queue(Change change);
    QFuture<void> written();

  private:
    // A change, or (without one) a promise to keep once everything before it is written.
    struct Job {
        std::optional<Change> change;
        std::shared_ptr<QPromise<void>> done;
    };

    void stop();
    void run();
    void apply(const Change& change);
    // Writes one change to the database; false (logged) when the database refused it.
    bool commit(const Change& change);
    // After the last queued change: tries refused changes again and rewrites the safe copy.
    void settle();
    void recover();
    void writeSafeCopy();
    // Creates the safe copy's temporary file before the database changes; writeSafeCopy()
    // renames it away once the safe copy has caught up, so a program stopped in between leaves
    // it as the sign that the safe copy is behind.
    void markSafeCopyBehind();
    QStringList householdKeys() const;

    std::unique_ptr<PrefsStore> m_prefs;
    const std::optional<QString> m_safeCopyPath;
    // Each household key's value escaped as a JSON string, so rewriting the safe copy after a
    // change escapes only what changed.
    QHash<QString, QByteArray> m_escaped;
    // Changes the database refused, in the order they were made, at most one per key (a later
    // change of the key replaces it); tried again after the last queued change.
    std::vector<Change> m_refused;
    QString m_refusal;  // the database's last reason
    // The database changed since the safe copy was last written.
    bool m_safeCopyBehind = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

void LocalStore::Writer::catchUp() {
    if (m_safeCopyPath) {
        // A temporary safe copy left behind means a program stopped during a change: the
        // database may hold changes the safe copy lacks, and each start stopped the same way
        // would add more. The leftover never holds anything the database and the safe copy
        // do not. The safe copy catches up now, which replaces the leftover; a database without
        // household keys is restored from the safe copy instead, which stays as it is.
        const QString temporary = temporaryOf(*m_safeCopyPath);
        if (QFile::exists(temporary)) {
            if (!householdKeys().isEmpty()) {
                writeSafeCopy();
            }
            QFile::remove(temporary);
        }
    }
    recover();
}

void LocalStore::Writer::queue(Change change) {
    {
        const std::lock_guard lock(m_mutex);
        Job* last = m_jobs.empty() ? nullptr : &m_jobs.back();
        // A second change of a key before the writer reached the first: the first is never
        // written on its own, as if the two had come together, and a quick series of answers on
        // a slow disk holds one history in the queue, not one per answer. (A key stored again
        // after its removal takes a new place, so the removal stays.)
        if (last && last->change && last->change->key == change.key &&
            (last->change->value || !change.value)) {
            Change& pending = *last->change;
            const bool bothAppend =
                pending.value && pending.appendedAt >= 0 && change.value && change.appendedAt >= 0;
            pending.value = std::move(change.value);
            pending.place = change.place;
            pending.appendedAt = bothAppend ? pending.appendedAt : -1;
        } else {
            m_jobs.push_back(Job{std::move(change), nullptr});
        }
    }
    m_wake.notify_one();
}

QFuture<void> LocalStore::Writer::written() {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::nullopt, std::move(promise)});
    }
    m_wake.notify_one();
    return future;
}

void LocalStore::Writer::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void LocalStore::Writer::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        if (m_jobs.empty()) {
            break;  // stopping, and everything is written
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        const bool last = m_jobs.empty();
        lock.unlock();
        if (job.change) {
            apply(*job.change);
        }
        // The safe copy is rewritten once the queue runs dry (or someone waits for it), not
        // after each of a series of queued changes: until then its temporary file marks it as
        // behind, and a program stopped meanwhile brings it up to date at the next start.
        if (last || job.done) {
            settle();
        }
        if (job.done) {
            if (!m_refused.empty()) {
                job.done->setException(std::make_exception_ptr(StoreError(
                    QStringLiteral("The household could not be saved: %1").arg(m_refusal))));
            }
            job.done->finish();
        }
        lock.lock();
    }
    lock.unlock();
    m_prefs.reset();  // closed by the thread that used it
}

void LocalStore::Writer::apply(const Change& change) {
    // This change holds the key's whole new state, so a refused earlier one of the same key
    // need not be tried again.
    std::erase_if(m_refused, [&](const Change& c) { return c.key == change.key; });
    markSafeCopyBehind();
    if (!commit(change)) {
        if (m_refused.empty()) {
            qWarning().noquote()
                << "Saving the household failed; it is tried again once the queue is written:"
                << m_refusal;
        }
        m_refused.push_back(change);
    }
}

bool LocalStore::Writer::commit(const Change& change) {
    const QString& key = change.key;
    try {
        // Our own texts end in the bracket, so the escaped form of an appended text is the old
        // one without its bracket plus the escaped appended part.
        std::optional<QByteArray> escapedText;
        if (const auto known = m_escaped.find(key);
            known != m_escaped.end() && change.appendedAt >= 0 && known->endsWith(']')) {
            escapedText = std::move(*known);
            escapedText->chop(1);
            appendEscaped(*escapedText, QByteArrayView(*change.value).sliced(change.appendedAt));
        }
        m_escaped.remove(key);
        if (change.value) {
            m_prefs->set(key, *change.value, change.place);
        } else {
            m_prefs->remove(key);
        }
        if (escapedText) {
            m_escaped.insert(key, std::move(*escapedText));
        }
        return true;
    } catch (const std::exception& e) {
        m_refusal = QString::fromUtf8(e.what());
        return false;
    }
}

void LocalStore::Writer::settle() {
    if (!m_refused.empty()) {
        std::vector<Change> refused;
        refused.swap(m_refused);
        for (Change& change : refused) {
            markSafeCopyBehind();
            change.appendedAt = -1;
            if (!commit(change)) {
                m_refused.push_back(std::move(change));
            }
        }
    }
    if (m_safeCopyBehind) {
        writeSafeCopy();
        m_safeCopyBehind = false;
    }
}

QStringList LocalStore::Writer::householdKeys() const {
    QStringList keys = m_prefs->keys();
    keys.removeIf([](const QString& k) { return !k.startsWith(kPrefix); });
    return keys;
}

void LocalStore::Writer::recover() {
    if (!m_safeCopyPath || !QFile::exists(*m_safeCopyPath) || !householdKeys().isEmpty()) {
        return;
    }
    try {
        QFile file(*m_safeCopyPath);
        if (!file.open(QIODevice::ReadOnly)) {
            return;
        }
        const QByteArray bytes = file.readAll();
        const Json copy = json::parse(
            std::string_view(bytes.constData(), std::size_t(bytes.size())), *m_safeCopyPath);
        if (!copy.is_object()) {
            return;
        }
        // One transaction: a program stopped while restoring leaves nothing restored, so the
        // next start restores again. Keys one by one would leave some, and the household
        // would then never be restored in full.
        std::vector<std::pair<QString, QByteArray>> entries;
        for (auto it = copy.begin(); it != copy.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (key.startsWith(kPrefix) && it.value().is_string()) {
                entries.emplace_back(key, QByteArray::fromStdString(it.value().get<std::string>()));
            }
        }
        m_prefs->setAll(entries);
    } catch (const std::exception&) {
        // A damaged safe copy restores what it could; start-up goes on.
    }
}

void LocalStore::Writer::writeSafeCopy() {
    if (!m_safeCopyPath) {
        return;
    }
    try {
        const QString temporary = temporaryOf(*m_safeCopyPath);
        QDir().mkpath(QFileInfo(temporary).absolutePath());
        QFile file(temporary);
        bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Written piece by piece: the values are megabytes, and joining them first would copy
        // them all once more.
        auto put = [&](QByteArrayView bytes) {
            ok = ok && file.write(bytes.data(), bytes.size()) == bytes.size();
        };
        put("{");
        bool first = true;
        for (const QString& key : householdKeys()) {
            auto it = m_escaped.find(key);
            if (it == m_escaped.end()) {
                it = m_escaped.insert(key, escaped(m_prefs->get(key).value_or(QByteArray())));
            }
            put(first ? "\"" : ",\"");
            first = false;
            put(escaped(key.toUtf8()));
            put("\":\"");
            put(*it);
            put("\"");
        }
        put("}");
        if (!ok || !flushToDisk(file)) {
            file.close();
            QFile::remove(temporary);
            return;
        }
        file.close();
        std::error_code error;
        std::filesystem::rename(temporary.toStdU16String(), m_safeCopyPath->toStdU16String(),
                                error);
        if (error) {
            QFile::remove(temporary);
        }
    } catch (const std::exception&) {
        // The old safe copy stays; the next change writes it again.
    }
}

void LocalStore::Writer::markSafeCopyBehind() {
    m_safeCopyBehind = true;
    if (!m_safeCopyPath) {
        return;
    }
    QFile marker(temporaryOf(*m_safeCopyPath));
    QDir().mkpath(QFileInfo(marker).absolutePath());
    // Without it (a full disk, say) the change still goes ahead, as when the safe copy itself
    // cannot be written: the next change brings the safe copy up to date.
    if (marker.open(QIODevice::WriteOnly)) {
        marker.close();
    }
}

// The store -------------------------------------------------------------------------------------

std::unique_ptr<LocalStore> LocalStore::open(std::unique_ptr<PrefsStore> prefs,
                                             std::optional<QString> safeCopyPath) {
    auto writer = std::make_unique<Writer>(std::move(prefs), safeCopyPath);
    writer->catchUp();
    return std::unique_ptr<LocalStore>(new LocalStore(std::move(writer), std::move(safeCopyPath)));
}

std::unique_ptr<LocalStore> LocalStore::openIn(const QString& folder) {
    return open(PrefsStore::open(folder + u'/' + kPrefsFile), folder + u'/' + kSafeCopyFile);
}

LocalStore::LocalStore(std::unique_ptr<Writer> writer, std::optional<QString> safeCopyPath)
    : m_safeCopyPath(std::move(safeCopyPath)),
      m_setAside(writer->prefs().setAside()),
      m_values(writer->prefs().values()),
      m_writer(std::move(writer)) {
    m_writer->start();
    // The program ends without destroying the store: what is still queued is written when the
    // event loop ends.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        m_flushAtQuit = QObject::connect(app, &QCoreApplication::aboutToQuit, [this] {
            try {
                flush();
            } catch (const std::exception& e) {
                qWarning().noquote() << QString::fromUtf8(e.what());
            }
        });
    }
}

LocalStore::~LocalStore() {
    QObject::disconnect(m_flushAtQuit);
    m_writer.reset();
}

void LocalStore::flush() {
    QFuture<void> done = m_writer->written();
    done.waitForFinished();  // raises the writer's StoreError, if any
}

QFuture<void> LocalStore::written() {
    return m_writer->written();
}

void LocalStore::queue(Change change) {
    m_writer->queue(std::move(change));
}

void LocalStore::set(const QString& key, const QByteArray& text) {
    m_attemptCache.remove(key);
    m_values.set(key, text);
    queue(Change{key, text, m_values.placeOf(key)});
}

void LocalStore::remove(const QString& key) {
    m_attemptCache.remove(key);
    m_values.remove(key);
    queue(Change{key, std::nullopt, std::nullopt});
}

Json LocalStore::list(const QString& key) const {
    Json array = decode(m_values.get(key).value_or(QByteArrayLiteral("[]")), key);
    if (!array.is_array()) {
        throw FormatError(QStringLiteral("%1: must be a JSON array").arg(key));
    }
    for (const Json& element : array) {
        if (!element.is_object()) {
            throw FormatError(QStringLiteral("%1: every element must be an object").arg(key));
        }
    }
    return array;
}

Json LocalStore::settings() const {
    const Json map =
        decode(m_values.get(kSettingsKey).value_or(QByteArrayLiteral("{}")), kSettingsKey);
    if (!map.is_object()) {
        throw FormatError(QStringLiteral("%1: must be a JSON object").arg(kSettingsKey));
    }
    return map;
}

void LocalStore::saveSettings(const Json& settings) {
    set(kSettingsKey, encode(settings));
}

std::vector<ChildProfile> LocalStore::children() const {
    std::vector<ChildProfile> out;
    for (const Json& record : list(kChildrenKey)) {
        out.push_back(ChildProfile::fromJson(record));
    }
    return out;
}

void LocalStore::saveChild(const ChildProfile& profile) {
    Json records = Json::array();
    bool replaced = false;
    for (const ChildProfile& child : children()) {
        if (!replaced && child.id == profile.id) {
            records.push_back(profile.toJson());
            replaced = true;
        } else {
            records.push_back(child.toJson());
        }
    }
    if (!replaced) {
        records.push_back(profile.toJson());
    }
    set(kChildrenKey, encode(records));
}

void LocalStore::deleteChild(const QString& id) {
    Json records = Json::array();
    for (const ChildProfile& child : children()) {
        if (child.id != id) {
            records.push_back(child.toJson());
        }
    }
    set(kChildrenKey, encode(records));
    remove(attemptsKey(id));
    remove(testsKey(id));
    remove(savedKey(id));
}

LocalStore::AttemptCache& LocalStore::cachedAttempts(const QString& key) const {
    if (const auto it = m_attemptCache.find(key); it != m_attemptCache.end()) {
        return *it;
    }
    const QByteArray text = m_values.get(key).value_or(QByteArrayLiteral("[]"));
    std::vector<Attempt> attempts = decodeAttemptHistory(text, key);
    return *m_attemptCache.insert(
        key, AttemptCache{text, std::make_shared<std::vector<Attempt>>(std::move(attempts))});
}

std::vector<Attempt> LocalStore::attempts(const QString& childId) const {
    return *cachedAttempts(attemptsKey(childId)).attempts;
}

std::shared_ptr<const std::vector<Attempt>> LocalStore::attemptsSnapshot(
    const QString& childId) const {
    return cachedAttempts(attemptsKey(childId)).attempts;
}

bool LocalStore::hasAttemptsInMemory(const QString& childId) const {
    return m_attemptCache.contains(attemptsKey(childId));
}

bool LocalStore::keepAttempts(const QString& childId, const QByteArray& text,
                              std::vector<Attempt>& attempts) {
    const QString key = attemptsKey(childId);
    if (m_attemptCache.contains(key) ||
        m_values.get(key).value_or(QByteArrayLiteral("[]")) != text) {
        return false;
    }
    m_attemptCache.insert(
        key, AttemptCache{text, std::make_shared<std::vector<Attempt>>(std::move(attempts))});
    return true;
}

void LocalStore::append(const QString& key, const std::vector<Json>& records) {
    const Json stored = list(key);
    Json updated = stored;
    for (const Json& record : records) {
        updated.push_back(record);
    }
    set(key, encode(updated));
}

void LocalStore::addAttempt(const Attempt& attempt) {
    addAttempts({attempt});
}

void LocalStore::addAttempts(const std::vector<Attempt>& attempts) {
    QStringList order;
    QHash<QString, std::vector<const Attempt*>> groups;
    for (const Attempt& a : attempts) {
        if (!groups.contains(a.childId)) {
            order.append(a.childId);
        }
        groups[a.childId].push_back(&a);
    }
    for (const QString& childId : order) {
        const QString key = attemptsKey(childId);
        // The stored history is read (and checked) through the cache; the new records are
        // appended to its text instead of re-encoding thousands of answers. A history is
        // megabytes, so it is copied once, into a buffer with room for the new records, and
        // only read through const access (the stored text is shared with the preferences).
        AttemptCache& cache = cachedAttempts(key);
        const bool wasEmpty = cache.attempts->empty();
        const QByteArray& old = cache.text;
        const qsizetype oldSize = old.size();
        qsizetype bracket = oldSize - 1;  // the closing bracket, after any spaces
        while (bracket > 0 && old.at(bracket) != ']') {
            --bracket;
        }
        const bool endsInBracket = old.endsWith(']');
        QByteArray text;
        text.reserve(bracket + qsizetype(groups[childId].size()) * 512 + 1);
        text.append(old.constData(), std::max<qsizetype>(bracket, 0));
        bool first = wasEmpty;
        for (const Attempt* a : groups[childId]) {
            if (!first) {
                text += ',';
            }
            first = false;
            text += encode(a->toJson());
        }
        text += ']';
        m_values.set(key, text);
        queue(Change{key, text, m_values.placeOf(key), endsInBracket ? oldSize - 1 : -1});
        if (cache.attempts.use_count() > 1) {
            // Someone reads a snapshot of the list: it stays as it was.
            cache.attempts = std::make_shared<std::vector<Attempt>>(*cache.attempts);
        }
        for (const Attempt* a : groups[childId]) {
            cache.attempts->push_back(*a);
        }
        cache.text = std::move(text);
    }
}

std::vector<TestResult> LocalStore::testResults(const QString& childId) const {
    std::vector<TestResult> out;
    for (const Json& record : list(testsKey(childId))) {
        out.push_back(TestResult::fromJson(record));
    }
    return out;
}

void LocalStore::addTestResult(const TestResult& result) {
    // Read through the records so a damaged history is reported, not extended.
    testResults(result.childId);
    append(testsKey(result.childId), {result.toJson()});
}

QStringList LocalStore::saved(const QString& childId) const {
    const QString key = savedKey(childId);
    const Json array = decode(m_values.get(key).value_or(QByteArrayLiteral("[]")), key);
    if (!array.is_array()) {
        throw FormatError(QStringLiteral("%1: must be a JSON array").arg(key));
    }
    QStringList ids;
    for (const Json& id : array) {
        if (!id.is_string()) {
            throw FormatError(QStringLiteral("%1: every element must be a string").arg(key));
        }
        const QString text = json::toQString(id);
        if (!ids.contains(text)) {
            ids.append(text);
        }
    }
    return ids;
}

void LocalStore::setSaved(const QString& childId, const QStringList& ids) {
    Json array = Json::array();
    QStringList seen;
    for (const QString& id : ids) {
        if (!seen.contains(id)) {
            seen.append(id);
            array.push_back(id.toStdString());
        }
    }
    set(savedKey(childId), encode(array));
}

void LocalStore::deleteAll() {
    for (const QString& key : m_values.keys()) {
        if (key.startsWith(kPrefix)) {
            remove(key);
        }
    }
}

}  // namespace mindwick
