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

// String values under string keys in one SQLite file: a table prefs(key, value), WAL journal,
// keys listed in the order they were first stored. Every write is its own committed
// transaction. Reads are served from memory, which always mirrors the database.
class PrefsStore {
  public:
    // Opens (or creates) the database. A file that is damaged or not a database is kept aside
    // under a new name ("{path}.damaged-{time}"), never deleted, and an empty store is started
    // in its place, so the household's safe copy can restore it.
    static std::unique_ptr<PrefsStore> open(const QString& path);
    ~PrefsStore();

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    const QString& path() const { return m_path; }
    // Where a damaged file was moved at open, if one was.
    const std::optional<QString>& setAside() const { return m_setAside; }

    // All keys, in insertion order.
    QStringList keys() const;
    // Values are UTF-8 text.
    std::optional<QByteArray> get(const QString& key) const;
    bool contains(const QString& key) const { return m_values.contains(key); }
    // Throws StoreError; memory is changed only after the database committed.
    void set(const QString& key, const QByteArray& value);
    // Every entry in one transaction: a program stopped part-way leaves none of them.
    void setAll(const std::vector<std::pair<QString, QByteArray>>& entries);
    void remove(const QString& key);

  private:
    explicit PrefsStore(QString path) : m_path(std::move(path)) {}
    void openDatabase();
    void close();
    // Writes one key; its row id when the database gave one.
    std::optional<qint64> upsert(const QString& key, const QByteArray& value);
    // Mirrors a committed write in memory.
    void remember(const QString& key, const QByteArray& value, std::optional<qint64> rowid);

    QString m_path;
    std::optional<QString> m_setAside;
    sqlite3* m_db = nullptr;
    // key -> (insertion sequence, value); the sequence orders keys() like the table's rowid.
    QHash<QString, std::pair<qint64, QByteArray>> m_values;
    qint64 m_nextSequence = 0;
};

}  // namespace mindwick
