#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "json_read.h"
#include "models.h"
#include "prefs_sqlite.h"
#include "test_results.h"

namespace mindwick {

// All household data on the device: profiles, answers, test results, saved questions and the
// settings map, each under its "mw." key in the preferences database, plus a safe copy of every
// "mw." key in one JSON file, rewritten after each change and used to restore the household
// when the database has lost it.
//
// Every operation runs to completion on the calling (interface) thread before it returns, so two
// changes started one after the other can never interleave their read and write and lose one.
class LocalStore {
  public:
    static inline const QString kChildrenKey = QStringLiteral("mw.children.v1");
    static inline const QString kSettingsKey = QStringLiteral("mw.settings.v1");
    static QString attemptsKey(const QString& childId) { return "mw.attempts.v1." + childId; }
    static QString testsKey(const QString& childId) { return "mw.tests.v1." + childId; }
    static QString savedKey(const QString& childId) { return "mw.saved.v1." + childId; }
    static inline const QString kPrefsFile = QStringLiteral("preferences.sqlite");
    static inline const QString kSafeCopyFile = QStringLiteral("household-safe-copy.json");

    // Takes the preferences, remembers the safe-copy file (none: no safe copy is kept) and
    // restores the household from it when the preferences hold no "mw." key.
    static std::unique_ptr<LocalStore> open(std::unique_ptr<PrefsStore> prefs,
                                            std::optional<QString> safeCopyPath);
    // The store of an application-support folder: its preferences database and safe copy.
    static std::unique_ptr<LocalStore> openIn(const QString& folder);

    Json settings() const;
    void saveSettings(const Json& settings);

    std::vector<ChildProfile> children() const;
    // Replaces the child with the same id in place, or appends a new one.
    void saveChild(const ChildProfile& profile);
    // Removes the child, then its attempts, tests and saved keys.
    void deleteChild(const QString& id);

    std::vector<Attempt> attempts(const QString& childId) const;
    void addAttempt(const Attempt& attempt);
    // Grouped by child in order of first appearance, each group appended in list order.
    void addAttempts(const std::vector<Attempt>& attempts);

    std::vector<TestResult> testResults(const QString& childId) const;
    void addTestResult(const TestResult& result);

    // The child's saved item ids, in the order first saved, without repeats.
    QStringList saved(const QString& childId) const;
    void setSaved(const QString& childId, const QStringList& ids);

    // Removes every "mw." key, one by one.
    void deleteAll();

    // The two steps every write goes through: change the preferences, then rewrite the safe copy.
    // Values are UTF-8 JSON text.
    void set(const QString& key, const QByteArray& text);
    void remove(const QString& key);

    const PrefsStore& prefs() const { return *m_prefs; }
    const std::optional<QString>& safeCopyPath() const { return m_safeCopyPath; }

  private:
    LocalStore(std::unique_ptr<PrefsStore> prefs, std::optional<QString> safeCopyPath)
        : m_prefs(std::move(prefs)), m_safeCopyPath(std::move(safeCopyPath)) {}

    void recover();
    // set() with the value's escaped form for the safe copy when it is already known.
    void setWithEscaped(const QString& key, const QByteArray& text,
                        std::optional<QByteArray> escapedText);
    void writeSafeCopy();
    // Creates the safe copy's temporary file before the database changes; writeSafeCopy()
    // renames it away once the safe copy has caught up, so a program stopped in between leaves
    // it as the sign that the safe copy is behind.
    void markSafeCopyBehind();
    QStringList householdKeys() const;
    // The elements of the JSON array under `key` ("[]" when missing), each an object.
    Json list(const QString& key) const;
    // Appends records to the array under `key`.
    void append(const QString& key, const std::vector<Json>& records);

    // Decoded attempts per key with the stored text they were read from; a child's history is
    // long and is read after every answer. Every write of an attempts key goes through this
    // object, which drops or updates the entry, so it never has to be compared with the
    // database again.
    struct AttemptCache {
        QByteArray text;
        std::vector<Attempt> attempts;
    };
    AttemptCache& cachedAttempts(const QString& key) const;

    std::unique_ptr<PrefsStore> m_prefs;
    std::optional<QString> m_safeCopyPath;
    mutable QHash<QString, AttemptCache> m_attemptCache;
    // Each household key's value escaped as a JSON string, so rewriting the safe copy after a
    // change escapes only what changed.
    QHash<QString, QByteArray> m_escaped;
};

}  // namespace mindwick
