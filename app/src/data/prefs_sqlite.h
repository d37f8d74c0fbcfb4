#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

struct sqlite3;

namespace mindwick {

// A failure of the preferences database (disk full, file locked, I/O error).
class StoreError : public std::runtime_error {
  public:
    explicit StoreError(const QString& message, bool damaged = false)
        : std::runtime_error(message.toStdString()), m_damaged(damaged) {}
    // True when the file is not a database or its content is corrupt.
    bool damaged() const { return m_damaged; }

  private:
    bool m_damaged;
};

// String values under string keys, listed in the order the keys were first stored (a key
// removed and stored again goes last).
class PrefsValues {
  public:
    QStringList keys() const;
    // Values are UTF-8 text.
    std::optional<QByteArray> get(const QString& key) const;
    bool contains(const QString& key) const { return m_values.contains(key); }
    // Where the key stands among the others: keys() lists them by ascending place.
    std::optional<qint64> placeOf(const QString& key) const;
    // `place` orders the key among the others (the database's row id); without one a stored key
    // keeps its place and a new one goes last.
    void set(const QString& key, const QByteArray& value,
             std::optional<qint64> place = std::nullopt);
    void remove(const QString& key) { m_values.remove(key); }

  private:
    // key -> (place, value)
    QHash<QString, std::pair<qint64, QByteArray>> m_values;
    qint64 m_next = 0;
};

// String values under string keys in one SQLite file: a table prefs(key, value), WAL journal,
// keys listed in the order they were first stored. Every write is its own committed
// transaction. Reads are served from memory, which always mirrors the database.
//
// Not thread-safe: one thread at a time uses it (the household store hands it to its writer).
class PrefsStore {
  public:
    // Opens (or creates) the database. A file that is damaged or not a database is kept aside
    // under a new name ("{path}.damaged-{time}"), never deleted, and an empty store is started
    // in its place, so the household's safe copy can restore it.
    static std::unique_ptr<PrefsStore> open(const QString& path);
    virtual ~PrefsStore();

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    const QString& path() const { return m_path; }
    // Where a damaged file was moved at open, if one was.
    const std::optional<QString>& setAside() const { return m_setAside; }

    // Every key and value, as committed.
    const PrefsValues& values() const { return m_values; }
    // All keys, in insertion order.
    QStringList keys() const { return m_values.keys(); }
    // Values are UTF-8 text.
    std::optional<QByteArray> get(const QString& key) const { return m_values.get(key); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    // The writes throw StoreError; memory is changed only after the database committed. They
    // are virtual so that tests can hold them back or make them fail.
    //
    // `place` is the key's row id, so a writer that mirrors another list of keys (see
    // PrefsValues::placeOf) keeps their order; without one a stored key keeps its place and a
    // new one goes last.
    virtual void set(const QString& key, const QByteArray& value,
                     std::optional<qint64> place = std::nullopt);
    // Every entry in one transaction: a program stopped part-way leaves none of them.
    virtual void setAll(const std::vector<std::pair<QString, QByteArray>>& entries);
    virtual void remove(const QString& key);

  protected:
    // Opens the database as open() does.
    explicit PrefsStore(const QString& path);

  private:
    void openOrSetAside();
    void openDatabase();
    void close();
    // Writes one key; its row id when the database gave one.
    std::optional<qint64> upsert(const QString& key, const QByteArray& value,
                                 std::optional<qint64> place);

    QString m_path;
    std::optional<QString> m_setAside;
    sqlite3* m_db = nullptr;
    // Ordered by the table's rowid.
    PrefsValues m_values;
};

}  // namespace mindwick
