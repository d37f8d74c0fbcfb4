/*
 * Keeps string values in one SQLite table and mirrors them in memory, so reading a value never
 * touches the disk. Opening loads every row into the mirror; if that fails because the file is
 * damaged, the file is renamed and a new one opened. A write goes to the database first and to the
 * mirror after it, carrying over the row id SQLite reports, so places in memory follow the table's
 * order. Failures reach the caller as StoreError, whose damage flag decides at opening between
 * starting afresh and giving up.
 */
#include "prefs_sqlite.h"

#include <sqlite3.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace mindwick {

namespace {

// SQLite may report extended codes, whose low byte is the primary one: SQLITE_CORRUPT_INDEX is
// 779, and 779 & 0xff gives 11, SQLITE_CORRUPT. The code belongs to the connection's latest call,
// so this must be asked before another call is made on it.
bool isDamage(sqlite3* db) {
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// One prepared statement, finalised on every path.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        // If this throws, the destructor does not run, but nothing leaks: SQLite leaves the
        // statement null when preparing fails.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            fail("prepare");
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLite keeps its own copy of the text.
    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // The UTF-8 buffer dies when this function returns, long before the statement runs.
        bindText(index, utf8, SQLITE_TRANSIENT);
    }
    // The bytes are not copied: they must stay unchanged until the statement is finalised.
    void bindUnowned(int index, const QByteArray& utf8) { bindText(index, utf8, SQLITE_STATIC); }
    // None binds NULL.
    void bind(int index, std::optional<qint64> number) {
        const int rc =
            number ? sqlite3_bind_int64(m_stmt, index, *number) : sqlite3_bind_null(m_stmt, index);
        if (rc != SQLITE_OK) {
            fail("bind");
        }
    }

  private:
    void bindText(int index, const QByteArray& utf8, sqlite3_destructor_type lifetime) {
        // The pointer is not null even for an empty array, so an empty value is stored as empty
        // text and not as NULL, which the table refuses.
        if (sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                lifetime, SQLITE_UTF8) != SQLITE_OK) {
            fail("bind");
        }
    }

  public:
    // True while there is a row.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            fail("step");
        }
        return false;
    }
    QByteArray bytes(int column) const {
        // The blob is asked for before its length, the order SQLite prescribes. The bytes are
        // copied because the pointer dies with the next step.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
    }
    QString text(int column) const { return QString::fromUtf8(bytes(column)); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

    [[noreturn]] void fail(const char* what) const {
        throw StoreError(QStringLiteral("preferences %1 failed: %2")
                             .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_db))),
                         isDamage(m_db));
    }

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied before it is freed; when SQLite supplied none, the connection's
        // own text stands in.
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw StoreError(QStringLiteral("preferences database: %1").arg(text), isDamage(db));
    }
}

}  // namespace

// Values ------------------------------------------------------------------------------------

QStringList PrefsValues::keys() const {
    // The hash has no order of its own, so the keys are sorted by place: "b" at 5 and "z" at 2
    // come out as z, b.
    std::vector<std::pair<qint64, QString>> ordered;
    ordered.reserve(std::size_t(m_values.size()));
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        ordered.emplace_back(it->first, it.key());
    }
    std::sort(ordered.begin(), ordered.end());
    QStringList out;
    out.reserve(qsizetype(ordered.size()));
    for (auto& [place, key] : ordered) {
        out.append(std::move(key));
    }
    return out;
}

std::optional<QByteArray> PrefsValues::get(const QString& key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.cend()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<qint64> PrefsValues::placeOf(const QString& key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.cend()) {
        return std::nullopt;
    }
    return it->first;
}

void PrefsValues::set(const QString& key, const QByteArray& value, std::optional<qint64> place) {
    if (!place) {
        const auto it = m_values.constFind(key);
        // With m_next at 4, a new key without a place gets 4 and m_next becomes 5. An explicit 9
        // moves m_next to 10, while an explicit 2 leaves it alone.
        place = it != m_values.cend() ? it->first : m_next;
    }
    m_values.insert(key, {*place, value});
    m_next = std::max(m_next, *place + 1);
}

// The database ---------------------------------------------------------------------------------

std::unique_ptr<PrefsStore> PrefsStore::open(const QString& path) {
    return std::unique_ptr<PrefsStore>(new PrefsStore(path));
}

PrefsStore::PrefsStore(const QString& path) : m_path(path) {
    try {
        openOrSetAside();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the handle is
        // closed here.
        close();
        throw;
    }
}

void PrefsStore::openOrSetAside() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    try {
        openDatabase();
    } catch (const StoreError& e) {
        // A locked file or a full disk says nothing about the content, so such errors leave the
        // file where it is.
        if (!e.damaged()) {
            throw;
        }
        // Damaged or not a database: move it (and its journal files) aside and start afresh.
        close();
        const QString aside =
            m_path + QStringLiteral(".damaged-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        // The connection is closed by now, since Windows refuses to rename an open database. If
        // the move fails, the original damage error is passed on.
        if (!QFile::rename(m_path, aside)) {
            throw;
        }
        // These belong to the old content; left under the old name, they would lie beside the new
        // database.
        for (const char* suffix : {"-wal", "-shm"}) {
            if (QFile::exists(m_path + QLatin1String(suffix))) {
                QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
            }
        }
        m_setAside = aside;
        // Loading may have copied some rows before it met the damage, and the new file holds none
        // of them.
        m_values = PrefsValues();
        openDatabase();
    }
}

PrefsStore::~PrefsStore() {
    close();
}

void PrefsStore::close() {
    if (m_db) {
        // Clearing the pointer makes a second call harmless, and lets openDatabase start again
        // with a fresh handle.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void PrefsStore::openDatabase() {
    const QByteArray file = QDir::toNativeSeparators(m_path).toUtf8();
    // SQLite usually hands back a handle even when opening fails; the constructor's cleanup closes
    // it.
    if (sqlite3_open_v2(file.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        throw StoreError(QStringLiteral("cannot open %1").arg(m_path));
    }
    sqlite3_busy_timeout(m_db, 2000);
    // Answer histories are megabytes of text in one value; large pages keep each rewrite to a
    // few dozen page writes. (Takes effect when the file is created.)
    exec(m_db, "PRAGMA page_size=65536");
    // The page size has to be set before this, because it cannot change once the database is in
    // WAL mode.
    exec(m_db, "PRAGMA journal_mode=WAL");
    // Each committed answer must survive the program being killed; FULL also survives a power
    // cut in WAL mode at the price of one sync per commit.
    exec(m_db, "PRAGMA synchronous=FULL");
    // With a text primary key the table still has its implicit rowid, which serves as the key's
    // place.
    exec(m_db,
         "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    // Reading every row also proves the file is a readable database.
    Statement all(m_db, "SELECT rowid, key, value FROM prefs ORDER BY rowid");
    while (all.step()) {
        m_values.set(all.text(1), all.bytes(2), all.integer(0));
    }
}

// Leaves the mirror alone, so that callers can wait for the commit. For a key in row 4, no place
// keeps row 4 and place 9 moves it to row 9. A place occupied by another key throws, since the
// conflict clause covers only the key.
std::optional<qint64> PrefsStore::upsert(const QString& key, const QByteArray& value,
                                         std::optional<qint64> place) {
    // An upsert keeps the row (and so the key's place in the order) when the key exists and no
    // place is given. A NULL row id makes SQLite choose one after the others.
    Statement statement(m_db,
                        "INSERT INTO prefs(rowid, key, value) VALUES(?3, ?1, ?2) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value, "
                        "rowid = coalesce(?3, rowid) RETURNING rowid");
    statement.bind(1, key);
    statement.bindUnowned(2, value);
    statement.bind(3, place);
    std::optional<qint64> rowid;
    if (statement.step()) {
        rowid = statement.integer(0);
    }
    // Outside an explicit transaction the write commits when the statement runs to its end, so a
    // failing commit is thrown here.
    while (statement.step()) {
    }
    return rowid;
}

void PrefsStore::set(const QString& key, const QByteArray& value, std::optional<qint64> place) {
    const std::optional<qint64> rowid = upsert(key, value, place);
    m_values.set(key, value, rowid);
}

void PrefsStore::setAll(const std::vector<std::pair<QString, QByteArray>>& entries) {
    // Takes the write lock at once, before any entry is written. It stands outside the try block
    // because a failed BEGIN leaves nothing to roll back.
    exec(m_db, "BEGIN IMMEDIATE");
    std::vector<std::optional<qint64>> rowids;
    rowids.reserve(entries.size());
    try {
        for (const auto& [key, value] : entries) {
            rowids.push_back(upsert(key, value, std::nullopt));
        }
        exec(m_db, "COMMIT");
    } catch (const StoreError&) {
        // Called directly and its result ignored, so that a failing rollback cannot replace the
        // error that caused it.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Row ids match the entries by index. If a key occurs twice, the later value wins here as it
    // did in the table.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        m_values.set(entries[i].first, entries[i].second, rowids[i]);
    }
}

void PrefsStore::remove(const QString& key) {
    Statement del(m_db, "DELETE FROM prefs WHERE key = ?1");
    del.bind(1, key);
    // One step runs the whole deletion. A key that is not stored deletes nothing and raises no
    // error.
    del.step();
    m_values.remove(key);
}

}  // namespace mindwick
