#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A small layer over the SQLite C API: one database file per connection,
// prepared statements with bound values, rows read by column position. A
// connection, and its statements, belong to one thread at a time.
//
// Opening never creates a file, and every database stays in the rollback
// journal mode: a closed database is one file that can be copied or moved
// as a whole. A database opened for reading only is never written to, nor is
// anything written beside it: a file in WAL mode, which a reader would give
// "-wal" and "-shm" files, is refused.

// The error of the last failed operation: the engine's error number, its
// description and the text of the statement that failed (empty when the
// failure was not a statement's).
struct DbError {
    int Number = 0;
    QString Description;
    QString Sql;
    bool IsError() const { return Number != 0; }
};

enum class DbOpenMode {
    ReadWrite, // an existing database, for reading and writing
    ReadOnly,  // an existing database, for reading only
};

// A value bound to a statement: NULL, a whole number, a real number or text.
using DbValue = std::variant<std::monostate, int64_t, double, QString>;

class Statement;

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file and reads its schema, so a missing
    // file or one that is not a database fails here. busyTimeoutMs: how long
    // a statement waits for a lock held by another connection. accept, when
    // given, is asked after the schema was read and before opening writes
    // anything (the switch to a rollback journal): a file it refuses is
    // closed as it was found, and Open returns false.
    static constexpr int kBusyTimeoutMs = 30000;
    bool Open(const QString& path, DbOpenMode mode, int busyTimeoutMs = kBusyTimeoutMs,
              const std::function<bool(Database&)>& accept = {});
    // Creates a new, empty database file (the template builder and tests).
    // Fails when the file exists.
    bool Create(const QString& path);
    // Finalizes whatever statements are still prepared on this connection
    // and closes it. Safe to call when nothing is open.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    QString Path() const { return path_; }
    bool IsReadOnly() const { return readOnly_; }

    // Runs one or more statements without values (schema, pragmas).
    bool Exec(const QString& sql);

    // Transactions: BEGIN IMMEDIATE takes the write lock at once, so a
    // transaction never fails half-way for want of it.
    bool Begin();
    bool Commit();
    bool Rollback();
    bool InTransaction() const;

    // Names of the user tables, in the order the schema lists them (the
    // engine's own tables left out).
    QStringList UserTables(bool* ok = nullptr);

    int64_t LastInsertId() const;

    // Called now and then while a statement runs (every `instructions` steps
    // of the engine, and every few milliseconds while it waits for another
    // connection's lock), on this connection from now on, also after a
    // reopen. When it returns true the statement stops with SQLITE_INTERRUPT
    // (SQLITE_BUSY when it was waiting). It must not use this connection. An
    // empty handler removes it.
    void SetProgressHandler(std::function<bool()> handler, int instructions = 10000);

    const DbError& LastError() const { return error_; }

    sqlite3* Handle() const { return db_; }

private:
    friend class Statement;
    bool openHandle(const QString& path, int flags);
    void installProgressHandler();
    void setError(int number, const QString& sql);
    void setError(int number, const QString& description, const QString& sql);

    sqlite3* db_ = nullptr;
    std::vector<Statement*> statements_; // prepared on this connection, finalized by Close
    QString path_;
    bool readOnly_ = false;
    DbError error_;
    std::function<bool()> progress_;
    int progressInstructions_ = 10000;
    int busyTimeoutMs_ = 0;
};

// One prepared statement. Parameters are numbered from 1, columns from 0.
// A failure is recorded in the database's LastError() with this statement's
// text. The statement must not outlive its database's Close (Close finalizes
// it; the object then reports errors).
class Statement {
public:
    enum StepResult { Row, Done, Error };

    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsValid() const { return stmt_ != nullptr; }
    const QString& Sql() const { return sql_; }

    bool BindNull(int index);
    bool BindInt(int index, int64_t value);
    bool BindDouble(int index, double value);
    bool BindText(int index, const QString& value);
    // UTF-8 bytes that stay unchanged until the statement is reset or
    // stepped again (no copy is made): the bulk insert binds its buffers.
    bool BindTextStatic(int index, const char* utf8, int bytes);
    bool Bind(int index, const DbValue& value);

    StepResult Step();
    // Ready for the next run; the bound values are kept.
    bool Reset();

    int ColumnCount() const;
    bool ColumnIsNull(int column) const;
    int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    // The column as text; NULL reads as empty text.
    QString ColumnText(int column) const;
    // The engine's own statement, for readers of many rows (null once finalized).
    sqlite3_stmt* Handle() const { return stmt_; }

private:
    friend class Database;
    bool check(int rc);

    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};
