#pragma once
#include "archive/ArchiveSchema.h"
#include "archive/MdlADO.h"
#include "common/LogDataFile.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <ostream>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A program folder with the archive's template and live database, both made
// from the schema as the build makes them.
class ArchiveFolder : public TempProgramFolder {
public:
    ArchiveFolder()
    {
        QString why;
        ok_ = InstallArchiveDatabases(TemplateDatabasePath(), LiveDatabasePath(), &why);
        error_ = why;
    }
    bool ok() const { return ok_; }
    QString error() const { return error_; }

private:
    bool ok_ = false;
    QString error_;
};

// The bytes of a log data file: the header, the records, then optional
// bytes of a cut-off record.
inline QByteArray LogFileBytes(const LogFileHeader& header, const std::vector<LogRecord>& records,
                               const QByteArray& tail = QByteArray())
{
    QByteArray bytes = EncodeLogHeader(header);
    for (const LogRecord& r : records)
        bytes += EncodeLogRecord(r);
    return bytes + tail;
}

// Writes bytes as the whole file (its folder made when missing), or after
// its end with QIODevice::Append.
inline bool WriteFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    return f.open(mode) && f.write(bytes) == bytes.size();
}

// A log data file written from a header and records (plus optional bytes of
// a cut-off record at the end).
inline bool WriteLogFile(const QString& path, const LogFileHeader& header, const std::vector<LogRecord>& records,
                         const QByteArray& tail = QByteArray())
{
    return WriteFile(path, LogFileBytes(header, records, tail), QIODevice::WriteOnly | QIODevice::Truncate);
}

inline bool AppendLogRecords(const QString& path, const std::vector<LogRecord>& records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray bytes;
    for (const LogRecord& r : records)
        bytes += EncodeLogRecord(r);
    return f.write(bytes) == bytes.size();
}

inline LogRecord SampleRecord(int year, int month, int day, int hour, int minute, int second, float value)
{
    LogRecord r;
    r.TimeStamp = PackDateTime(year, month, day, hour, minute, second);
    for (int c = 0; c < LOG_CHANNELS; ++c)
        r.PV[size_t(c)] = value + float(c);
    return r;
}

// Rows of a query as texts, one string per row, columns joined by "|".
inline std::vector<QString> QueryRows(Database& db, const QString& sql)
{
    std::vector<QString> rows;
    Statement q(db, sql);
    while (q.Step() == Statement::Row) {
        QStringList cols;
        for (int c = 0; c < q.ColumnCount(); ++c)
            cols << (q.ColumnIsNull(c) ? QStringLiteral("NULL") : q.ColumnText(c));
        rows.push_back(cols.join(QLatin1Char('|')));
    }
    return rows;
}

inline int64_t QueryCount(Database& db, const QString& sql)
{
    Statement q(db, sql);
    return q.Step() == Statement::Row ? q.ColumnInt(0) : -1;
}

// The texts of the message boxes shown so far, in order.
inline QStringList BoxTexts(const MsgBoxRecorder& boxes)
{
    QStringList t;
    for (const MsgBoxCall& c : boxes.calls())
        t << c.text;
    return t;
}
