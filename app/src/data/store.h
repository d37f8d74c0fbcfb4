#pragma once

#include <QFuture>
#include <QHash>
#include <QMetaObject>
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

// A child's answer history from its stored text (the value of its attempts key), oldest first.
// Throws FormatError naming `key` when the text is damaged. Safe on any thread.
std::vector<Attempt> decodeAttemptHistory(const QByteArray& text, const QString& key);

// All household data on the device: profiles, answers, test results, saved questions and the
// settings map, each under its "mw." key in the preferences database, plus a safe copy of every
// "mw." key in one JSON file, rewritten after each change and used to restore the household
// when the database has lost it.
//
// The household as this object holds it in memory changes at once; the disk follows on a writer
// thread of its own, which applies the changes one by one in the order they were made (each its
// own committed transaction; the safe copy is rewritten once no change is waiting), so the
// interface never waits for the disk. Every read is served from memory and sees every change made
// before it. A change is made in full on the calling thread (reading, checking, encoding) before
// the call returns, so two changes started one after the other can never interleave and lose one; a
// damaged value still fails the call that reads it. Only the database and the safe copy are written
// later: a failure there is logged, the change stays in memory and is tried again whenever the
// writer runs out of queued changes, and flush() and written() report it if it still fails.
//
// Use one LocalStore from one thread (the interface thread). The destructor writes whatever is
// still queued, and so does the application's aboutToQuit, as the program never destroys it.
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
    // Writes every change still queued, then closes the database.
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    Json settings() const;
    void saveSettings(const Json& settings);

    std::vector<ChildProfile> children() const;
    // Replaces the child with the same id in place, or appends a new one.
    void saveChild(const ChildProfile& profile);
    // Removes the child, then its attempts, tests and saved keys.
    void deleteChild(const QString& id);

    std::vector<Attempt> attempts(const QString& childId) const;
    // Whether the child's history is decoded in memory, so attempts() only copies it.
    bool hasAttemptsInMemory(const QString& childId) const;
    // The decoded history as it is now, never changed afterwards (a later answer goes to a copy),
    // so another thread may read it; decoded first when it is not in memory.
    std::shared_ptr<const std::vector<Attempt>> attemptsSnapshot(const QString& childId) const;
    // Takes a history decoded elsewhere (on a worker thread) from `text` as the decoded form of
    // the child's attempts, so a long history need not be decoded on this thread. True when it
    // was taken (moved from); false, and `attempts` left as it was, when the memory holds this
    // child's attempts already or the stored text is no longer `text`.
    bool keepAttempts(const QString& childId, const QByteArray& text,
                      std::vector<Attempt>& attempts);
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

    // Blocks until every change made so far is in the database and the safe copy. Throws
    // StoreError when one of them could not be written (even when tried again now).
    void flush();
    // flush() without blocking: finishes once every change made so far is written, with the
    // StoreError when one of them could not be.
    QFuture<void> written();

    // The two steps every write goes through: change the preferences in memory, then queue the
    // change for the writer (database, then safe copy). Values are UTF-8 JSON text.
    void set(const QString& key, const QByteArray& text);
    void remove(const QString& key);

    // Every preferences key and value as the household sees them: with every change made so far,
    // whether or not the writer has reached it.
    const PrefsValues& prefs() const { return m_values; }
    // Where a damaged preferences file was moved at open, if one was.
    const std::optional<QString>& setAside() const { return m_setAside; }
    const std::optional<QString>& safeCopyPath() const { return m_safeCopyPath; }

  private:
    class Writer;
    // One change for the writer: a key's whole new value, or its removal.
    struct Change {
        QString key;
        std::optional<QByteArray> value;  // none: removed
        // The key's place among the keys in memory, so the database lists them alike even
        // when a write was refused and made again later.
        std::optional<qint64> place;
        // When the value is the previous one with its closing bracket replaced by more
        // elements: where the previous one's bracket was, so the writer escapes only the rest.
        qsizetype appendedAt = -1;
    };

    LocalStore(std::unique_ptr<Writer> writer, std::optional<QString> safeCopyPath);

    void queue(Change change);
    // The elements of the JSON array under `key` ("[]" when missing), each an object.
    Json list(const QString& key) const;
    // Appends records to the array under `key`.
    void append(const QString& key, const std::vector<Json>& records);

    // Decoded attempts per key with the stored text they were read from; a child's history is
    // long and is read after every answer. Every write of an attempts key goes through this
    // object, which drops or updates the entry, so it never has to be compared with the
    // stored text again.
    struct AttemptCache {
        QByteArray text;
        // Shared with whoever holds a snapshot; copied before a change while it is shared.
        std::shared_ptr<std::vector<Attempt>> attempts;
    };
    AttemptCache& cachedAttempts(const QString& key) const;

    std::optional<QString> m_safeCopyPath;
    std::optional<QString> m_setAside;
    // The preferences with every change made so far; only this thread uses them.
    PrefsValues m_values;
    mutable QHash<QString, AttemptCache> m_attemptCache;
    std::unique_ptr<Writer> m_writer;
    QMetaObject::Connection m_flushAtQuit;
};

}  // namespace mindwick
