#include "store.h"

#include <simdjson.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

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
        QString id = text("id");
        QString childId = text("child_id");
        QString pack = text("pack");
        QString itemId = text("item_id");
        QString section = text("section");
        QString chosen = text("chosen");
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
        const std::optional<Timestamp> at = Timestamp::parseIso(text("answered_at"));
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

}  // namespace

std::unique_ptr<LocalStore> LocalStore::open(std::unique_ptr<PrefsStore> prefs,
                                             std::optional<QString> safeCopyPath) {
    std::unique_ptr<LocalStore> store(new LocalStore(std::move(prefs), std::move(safeCopyPath)));
    if (store->m_safeCopyPath) {
        // A temporary safe copy left behind means a program stopped during a change: the
        // database may hold a change the safe copy lacks, and each start stopped the same way
        // would add one more. The leftover never holds anything the database and the safe copy
        // do not. The safe copy catches up now, which replaces the leftover; a database without
        // household keys is restored from the safe copy instead, which stays as it is.
        const QString temporary = temporaryOf(*store->m_safeCopyPath);
        if (QFile::exists(temporary)) {
            if (!store->householdKeys().isEmpty()) {
                store->writeSafeCopy();
            }
            QFile::remove(temporary);
        }
    }
    store->recover();
    return store;
}

std::unique_ptr<LocalStore> LocalStore::openIn(const QString& folder) {
    return open(PrefsStore::open(folder + u'/' + kPrefsFile), folder + u'/' + kSafeCopyFile);
}

QStringList LocalStore::householdKeys() const {
    QStringList keys = m_prefs->keys();
    keys.removeIf([](const QString& k) { return !k.startsWith(kPrefix); });
    return keys;
}

void LocalStore::recover() {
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

void LocalStore::writeSafeCopy() {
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

void LocalStore::markSafeCopyBehind() {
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

void LocalStore::set(const QString& key, const QByteArray& text) {
    m_attemptCache.remove(key);
    setWithEscaped(key, text, std::nullopt);
}

void LocalStore::setWithEscaped(const QString& key, const QByteArray& text,
                                std::optional<QByteArray> escapedText) {
    markSafeCopyBehind();
    m_prefs->set(key, text);
    if (escapedText) {
        m_escaped.insert(key, std::move(*escapedText));
    } else {
        m_escaped.remove(key);
    }
    writeSafeCopy();
}

void LocalStore::remove(const QString& key) {
    markSafeCopyBehind();
    m_prefs->remove(key);
    m_attemptCache.remove(key);
    m_escaped.remove(key);
    writeSafeCopy();
}

Json LocalStore::list(const QString& key) const {
    Json array = decode(m_prefs->get(key).value_or(QByteArrayLiteral("[]")), key);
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
        decode(m_prefs->get(kSettingsKey).value_or(QByteArrayLiteral("{}")), kSettingsKey);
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
    const QByteArray text = m_prefs->get(key).value_or(QByteArrayLiteral("[]"));
    std::vector<Attempt> attempts = decodeAttemptHistory(text, key);
    return *m_attemptCache.insert(key, AttemptCache{text, std::move(attempts)});
}

std::vector<Attempt> LocalStore::attempts(const QString& childId) const {
    return cachedAttempts(attemptsKey(childId)).attempts;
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
        const bool wasEmpty = cache.attempts.empty();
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
        // Our own texts end in the bracket, so the escaped form of the new text is the old
        // one without its bracket plus the escaped appended part.
        std::optional<QByteArray> escapedText;
        if (const auto known = m_escaped.find(key);
            known != m_escaped.end() && endsInBracket && known->endsWith(']')) {
            escapedText = std::move(*known);
            m_escaped.erase(known);
            escapedText->chop(1);
            appendEscaped(*escapedText, QByteArrayView(text).sliced(oldSize - 1));
        }
        setWithEscaped(key, text, std::move(escapedText));
        for (const Attempt* a : groups[childId]) {
            cache.attempts.push_back(*a);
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
    const Json array = decode(m_prefs->get(key).value_or(QByteArrayLiteral("[]")), key);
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
    for (const QString& key : householdKeys()) {
        remove(key);
    }
}

}  // namespace mindwick
