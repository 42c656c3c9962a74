#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

// ---- Database -----------------------------------------------------------------

Database::~Database() { Close(); }

void Database::setError(int number, const QString& sql)
{
    const char* msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(number);
    setError(number, QString::fromUtf8(msg ? msg : sqlite3_errstr(number)), sql);
}

void Database::setError(int number, const QString& description, const QString& sql)
{
    error_.Number = number;
    error_.Description = description;
    error_.Sql = sql;
}

bool Database::openHandle(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    // A connection serves one thread (a reader on another thread opens its
    // own): the engine's lock around every call is left out.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   flags | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        setError(rc, QString::fromUtf8(msg) + QStringLiteral(": ") + path, QString());
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    path_ = path;
    sqlite3_extended_result_codes(db_, 1);
    // A database file may come from anywhere (a chosen backup): its schema
    // must not be able to run functions with side effects or to write to the
    // engine's own structures.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    installProgressHandler();
    return true;
}

void Database::SetProgressHandler(std::function<bool()> handler, int instructions)
{
    progress_ = std::move(handler);
    progressInstructions_ = std::max(1, instructions);
    installProgressHandler();
}

namespace {

// A statement that waits for another connection's lock looks again this often
// (milliseconds), and asks the progress handler in between.
constexpr int kLockWaitStepMs = 10;

} // namespace

void Database::installProgressHandler()
{
    if (!db_)
        return;
    if (!progress_) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        sqlite3_busy_timeout(db_, busyTimeoutMs_);
        return;
    }
    // A wait for a lock is no statement step: the handler is asked while it
    // lasts too, so that it can end the wait as well.
    sqlite3_busy_handler(
        db_,
        [](void* self, int waits) -> int {
            const Database* d = static_cast<Database*>(self);
            if (d->progress_ && d->progress_())
                return 0;
            if (int64_t(waits) * kLockWaitStepMs >= d->busyTimeoutMs_)
                return 0;
            sqlite3_sleep(kLockWaitStepMs);
            return 1;
        },
        this);
    sqlite3_progress_handler(
        db_, progressInstructions_,
        [](void* self) -> int {
            const auto& handler = static_cast<Database*>(self)->progress_;
            return handler && handler() ? 1 : 0;
        },
        this);
}

namespace {

// A database file in WAL mode (its header's read and write versions 2): a
// reader of it makes "-wal" and "-shm" files beside it.
bool IsWalFile(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false; // the open that follows tells why
    const QByteArray head = f.read(20);
    return head.size() == 20 && head.startsWith(QByteArray("SQLite format 3", 16))
           && (head[18] == 2 || head[19] == 2);
}

} // namespace

bool Database::Open(const QString& path, DbOpenMode mode, int busyTimeoutMs,
                    const std::function<bool(Database&)>& accept)
{
    Close();
    error_ = DbError();
    readOnly_ = mode == DbOpenMode::ReadOnly;
    if (readOnly_ && IsWalFile(path)) {
        setError(SQLITE_CANTOPEN,
                 QStringLiteral("the database is in WAL mode and cannot be read without writing beside it: ") + path,
                 QString());
        return false;
    }
    // No SQLITE_OPEN_CREATE: a missing file is an error, never a new database.
    busyTimeoutMs_ = busyTimeoutMs;
    if (!openHandle(path, readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE))
        return false;

    // Reading the schema is what tells a database from any other file.
    {
        Statement probe(*this, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        if (!probe.IsValid() || probe.Step() != Statement::Row) {
            Close(); // keeps the error
            return false;
        }
    }
    if (accept && !accept(*this)) {
        Close();
        return false;
    }
    if (!readOnly_) {
        // Rollback journal only: a WAL database would be two or three files.
        Statement journal(*this, QStringLiteral("PRAGMA journal_mode=DELETE"));
        if (!journal.IsValid() || journal.Step() != Statement::Row
            || journal.ColumnText(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
            if (!error_.IsError())
                setError(SQLITE_ERROR, QStringLiteral("the database cannot use a rollback journal"),
                         journal.Sql());
            Close(); // keeps the error
            return false;
        }
    }
    return true;
}

bool Database::Create(const QString& path)
{
    Close();
    error_ = DbError();
    if (QFileInfo::exists(path)) {
        setError(SQLITE_CANTOPEN, QStringLiteral("the file exists already: ") + path, QString());
        return false;
    }
    readOnly_ = false;
    busyTimeoutMs_ = 0;
    if (!openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return false;
    return Exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

void Database::Close()
{
    if (!db_)
        return;
    if (sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Statements still alive are finalized here and know it.
    for (Statement* s : statements_) {
        sqlite3_finalize(s->stmt_);
        s->stmt_ = nullptr;
    }
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
}

bool Database::Exec(const QString& sql)
{
    if (!db_) {
        setError(SQLITE_MISUSE, QStringLiteral("no database is open"), sql);
        return false;
    }
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        setError(rc, QString::fromUtf8(msg ? msg : sqlite3_errstr(rc)), sql);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool Database::Begin() { return Exec(QStringLiteral("BEGIN IMMEDIATE")); }
bool Database::Commit() { return Exec(QStringLiteral("COMMIT")); }

bool Database::Rollback()
{
    if (!InTransaction())
        return true; // the engine has rolled back already (some errors do)
    return Exec(QStringLiteral("ROLLBACK"));
}

bool Database::InTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

QStringList Database::UserTables(bool* ok)
{
    QStringList names;
    Statement q(*this, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid"));
    Statement::StepResult r = q.IsValid() ? q.Step() : Statement::Error;
    while (r == Statement::Row) {
        names << q.ColumnText(0);
        r = q.Step();
    }
    if (ok)
        *ok = r == Statement::Done;
    return r == Statement::Done ? names : QStringList();
}

int64_t Database::LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

// ---- Statement ----------------------------------------------------------------

Statement::Statement(Database& db, const QString& sql)
    : db_(db)
    , sql_(sql)
{
    if (!db_.db_) {
        db_.setError(SQLITE_MISUSE, QStringLiteral("no database is open"), sql_);
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_.db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        db_.setError(rc, sql_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return;
    }
    db_.statements_.push_back(this);
}

Statement::~Statement()
{
    if (stmt_) {
        sqlite3_finalize(stmt_);
        auto& list = db_.statements_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

bool Statement::check(int rc)
{
    if (rc == SQLITE_OK)
        return true;
    db_.setError(rc, sql_);
    return false;
}

bool Statement::BindNull(int index)
{
    if (!stmt_)
        return check(SQLITE_MISUSE);
    return check(sqlite3_bind_null(stmt_, index));
}

bool Statement::BindInt(int index, int64_t value)
{
    if (!stmt_)
        return check(SQLITE_MISUSE);
    return check(sqlite3_bind_int64(stmt_, index, value));
}

bool Statement::BindDouble(int index, double value)
{
    if (!stmt_)
        return check(SQLITE_MISUSE);
    return check(sqlite3_bind_double(stmt_, index, value));
}

bool Statement::BindText(int index, const QString& value)
{
    if (!stmt_)
        return check(SQLITE_MISUSE);
    const QByteArray utf8 = value.toUtf8();
    return check(sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

bool Statement::BindTextStatic(int index, const char* utf8, int bytes)
{
    if (!stmt_)
        return check(SQLITE_MISUSE);
    return check(sqlite3_bind_text(stmt_, index, utf8, bytes, SQLITE_STATIC));
}

bool Statement::Bind(int index, const DbValue& value)
{
    if (std::holds_alternative<int64_t>(value))
        return BindInt(index, std::get<int64_t>(value));
    if (std::holds_alternative<double>(value))
        return BindDouble(index, std::get<double>(value));
    if (std::holds_alternative<QString>(value))
        return BindText(index, std::get<QString>(value));
    return BindNull(index);
}

Statement::StepResult Statement::Step()
{
    if (!stmt_) {
        check(SQLITE_MISUSE);
        return Error;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return Row;
    if (rc == SQLITE_DONE)
        return Done;
    db_.setError(rc, sql_);
    return Error;
}

bool Statement::Reset()
{
    if (!stmt_)
        return check(SQLITE_MISUSE);
    // The error of a failed step is reported again by reset; it was recorded
    // at the step already.
    sqlite3_reset(stmt_);
    return true;
}

int Statement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

bool Statement::ColumnIsNull(int column) const
{
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t Statement::ColumnInt(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

double Statement::ColumnDouble(int column) const { return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0; }

QString Statement::ColumnText(int column) const
{
    if (!stmt_)
        return QString();
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    if (!text)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column));
}
