#include "store.h"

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

Json decode(const QString& text, const QString& key) {
    const QByteArray utf8 = text.toUtf8();
    return json::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), key);
}

QString encode(const Json& value) {
    return QString::fromStdString(value.dump());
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

}  // namespace

std::unique_ptr<LocalStore> LocalStore::open(std::unique_ptr<PrefsStore> prefs,
                                             std::optional<QString> safeCopyPath) {
    std::unique_ptr<LocalStore> store(new LocalStore(std::move(prefs), std::move(safeCopyPath)));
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
        for (auto it = copy.begin(); it != copy.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (key.startsWith(kPrefix) && it.value().is_string()) {
                m_prefs->set(key, json::toQString(it.value()));
            }
        }
    } catch (const std::exception&) {
        // A damaged safe copy restores what it could; start-up goes on.
    }
}

void LocalStore::writeSafeCopy() {
    if (!m_safeCopyPath) {
        return;
    }
    try {
        Json copy = Json::object();
        for (const QString& key : householdKeys()) {
            copy[key.toStdString()] = m_prefs->get(key).value_or(QString()).toStdString();
        }
        const std::string text = copy.dump();
        const QString temporary = *m_safeCopyPath + QStringLiteral(".tmp");
        QDir().mkpath(QFileInfo(temporary).absolutePath());
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
            !flushToDisk(file)) {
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

void LocalStore::set(const QString& key, const QString& text) {
    m_prefs->set(key, text);
    writeSafeCopy();
}

void LocalStore::remove(const QString& key) {
    m_prefs->remove(key);
    m_attemptCache.remove(key);
    writeSafeCopy();
}

Json LocalStore::list(const QString& key) const {
    Json array = decode(m_prefs->get(key).value_or(QStringLiteral("[]")), key);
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
        decode(m_prefs->get(kSettingsKey).value_or(QStringLiteral("{}")), kSettingsKey);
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

const std::vector<Attempt>& LocalStore::cachedAttempts(const QString& key) const {
    const QString text = m_prefs->get(key).value_or(QStringLiteral("[]"));
    auto it = m_attemptCache.find(key);
    if (it != m_attemptCache.end() && it->text == text) {
        return it->attempts;
    }
    std::vector<Attempt> attempts;
    const Json records = list(key);
    attempts.reserve(records.size());
    for (const Json& record : records) {
        attempts.push_back(Attempt::fromJson(record));
    }
    m_attemptCache.remove(key);
    return m_attemptCache.insert(key, AttemptCache{text, std::move(attempts)})->attempts;
}

std::vector<Attempt> LocalStore::attempts(const QString& childId) const {
    return cachedAttempts(attemptsKey(childId));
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
        // The stored history is read (and checked) through the cache, then the new records
        // are appended to its text instead of re-encoding thousands of answers.
        const std::vector<Attempt>& stored = cachedAttempts(key);
        QString text = m_prefs->get(key).value_or(QStringLiteral("[]")).trimmed();
        text.chop(1);  // the closing bracket
        bool first = stored.empty();
        std::vector<Attempt> updated = stored;
        for (const Attempt* a : groups[childId]) {
            if (!first) {
                text += u',';
            }
            first = false;
            text += encode(a->toJson());
            updated.push_back(*a);
        }
        text += u']';
        set(key, text);
        m_attemptCache.remove(key);
        m_attemptCache.insert(key, AttemptCache{text, std::move(updated)});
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
    const Json array = decode(m_prefs->get(key).value_or(QStringLiteral("[]")), key);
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
