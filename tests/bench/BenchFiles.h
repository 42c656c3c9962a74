#pragma once
// The data the benchmark programs work on: an archive database of one
// device's samples, and a long log data file.
#include "archive/ArchiveSchema.h"
#include "archive/ArchiveValues.h"
#include "archive/MdlADO.h"
#include "common/LogDataFile.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <cstdio>
#include <sqlite3.h>

namespace Bench {

inline bool Check(sqlite3* db, int rc, const char* what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

// One device "Bench" (MC_ID 1), the samples one second apart over `files`
// files (no file for no samples), six value texts each as registration
// writes them (four decimals, now and then empty).
inline bool BuildArchive(const QString& path, int samples, int files, double& firstDay)
{
    sqlite3* db = nullptr;
    if (!Check(db, sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), "open")) {
        sqlite3_close(db);
        return false;
    }
    bool ok = Check(db, sqlite3_exec(db, "BEGIN; INSERT INTO MC_Info (MC_Name) VALUES ('Bench');", nullptr, nullptr, nullptr),
                    "device");
    const sqlite3_int64 device = sqlite3_last_insert_rowid(db);
    firstDay = DayNumberOfText(QStringLiteral("2010-01-01 00:00:00")).value_or(0);
    sqlite3_stmt* file = nullptr;
    sqlite3_stmt* row = nullptr;
    sqlite3_stmt* channel = nullptr;
    ok = ok
         && Check(db,
                  sqlite3_prepare_v2(db,
                                     "INSERT INTO File_Info (F_Name, F_Size, SDT, EDT, MC_ID, F_Type) "
                                     "VALUES (?, '0', ?, ?, ?, 'ZTD')",
                                     -1, &file, nullptr),
                  "file")
         && Check(db,
                  sqlite3_prepare_v2(db,
                                     "INSERT INTO CH_Info (F_ID, CH_NO, CH_Name, DPos, VRH, VRL, VUT, INP) "
                                     "VALUES (?, ?, 'CH', 1, 100, -100, 'C', 0)",
                                     -1, &channel, nullptr),
                  "channel")
         && Check(db,
                  sqlite3_prepare_v2(db,
                                     "INSERT INTO CH_Data (F_ID, PDT, VD01, VD02, VD03, VD04, VD05, VD06, DI, BOUT, "
                                     "RELAY, ALM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '000000', '000000000000', "
                                     "'000000000000', '000000000000')",
                                     -1, &row, nullptr),
                  "row");
    const int perFile = files > 0 ? samples / files : 0;
    char text[6][DECIMAL_TEXT_MAX];
    for (int f = 0; ok && samples > 0 && f < files; ++f) {
        const int first = f * perFile;
        const int count = f == files - 1 ? samples - first : perFile;
        const QByteArray name = QStringLiteral("F%1.ZTD").arg(f).toUtf8();
        sqlite3_bind_text(file, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(file, 2, firstDay + first / 86400.0);
        sqlite3_bind_double(file, 3, firstDay + (first + count - 1) / 86400.0);
        sqlite3_bind_int64(file, 4, device);
        ok = Check(db, sqlite3_step(file), "file") && Check(db, sqlite3_reset(file), "file");
        const sqlite3_int64 fId = sqlite3_last_insert_rowid(db);
        for (int c = 1; ok && c <= 6; ++c) {
            sqlite3_bind_int64(channel, 1, fId);
            sqlite3_bind_int(channel, 2, c);
            ok = Check(db, sqlite3_step(channel), "channel") && Check(db, sqlite3_reset(channel), "channel");
        }
        for (int i = first; ok && i < first + count; ++i) {
            sqlite3_bind_int64(row, 1, fId);
            const DateTimeFields when = DayNumberFields(firstDay + i / 86400.0);
            sqlite3_bind_double(row, 2, DayNumber(when));
            for (int c = 0; c < 6; ++c) {
                if ((i + c) % 997 == 0) {
                    sqlite3_bind_text(row, 3 + c, "", 0, SQLITE_STATIC);
                    continue;
                }
                const double v = 80.0 * std::sin(i / (300.0 + 70.0 * c)) + 5.0 * std::sin(i * 0.37 + c);
                const int n = DecimalText(v, STORED_VALUE_DECIMALS, text[c]);
                sqlite3_bind_text(row, 3 + c, text[c], n, SQLITE_STATIC);
            }
            ok = Check(db, sqlite3_step(row), "row") && Check(db, sqlite3_reset(row), "row");
        }
    }
    sqlite3_finalize(file);
    sqlite3_finalize(row);
    sqlite3_finalize(channel);
    ok = ok && Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    return ok;
}

// The live archive of the program folder made afresh from its template,
// with the samples of BuildArchive; false, with the reason shown, when it
// cannot be made.
inline bool FreshArchive(int samples, int files, double& firstDay)
{
    QFile::remove(LiveDatabasePath());
    QString why;
    if (!InstallArchiveDatabases(TemplateDatabasePath(), LiveDatabasePath(), &why)) {
        std::fprintf(stderr, "cannot make the archive: %s\n", qPrintable(why));
        return false;
    }
    return BuildArchive(LiveDatabasePath(), samples, files, firstDay);
}

// A log data file of `records` records, one a second from 2024-01-01: six
// channels of values with one decimal, flags that change from record to
// record, now and then a burn-out.
inline bool GenerateLogFile(const QString& path, qint64 records)
{
    LogFileHeader header;
    header.Model = 10;
    for (int c = 0; c < LOG_CHANNELS; ++c) {
        LogChannelBlock& ch = header.Channel[size_t(c)];
        ch.DecimalPoint = 1;
        ch.HighLimit = 200.0f;
        ch.LowLimit = -20.0f;
        ch.Unit = QStringLiteral("degC");
        ch.ChName = QStringLiteral("TEMP%1").arg(c + 1);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeLogHeader(header)) != LOG_HEADER_SIZE)
        return false;
    uint32_t bits = 0x2545F491u;
    auto next = [&bits] { // xorshift: flags that change from record to record
        bits ^= bits << 13;
        bits ^= bits >> 17;
        bits ^= bits << 5;
        return bits;
    };
    QByteArray block;
    for (qint64 j = 0; j < records; ++j) {
        LogRecord r;
        const qint64 s = j; // one record a second from 2024-01-01
        r.TimeStamp = PackDateTime(2024, 1 + int(s / 2419200 % 12), 1 + int(s / 86400 % 28), int(s / 3600 % 24),
                                   int(s / 60 % 60), int(s % 60));
        for (int c = 0; c < LOG_CHANNELS; ++c) // measured values with one decimal, as a recorder logs them
            r.PV[size_t(c)] = float(std::round((20.0 + 80.0 * std::sin(double(j) / 900.0 + c)) * 10.0) / 10.0);
        const uint32_t f = next();
        r.DiBits = uint8_t(f & 0x3F);
        r.BurnoutBits = (f >> 6) % 97 == 0 ? 0x3u << (2 * (f % 12)) : 0;
        r.RelayBits = uint16_t((f >> 8) & 0x0FFF);
        r.AlarmBits = (uint64_t(next()) << 16 | (f >> 16)) & 0xFFFFFFFFFFFFull;
        block += EncodeLogRecord(r);
        if (block.size() >= (1 << 20) || j + 1 == records) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return true;
}

} // namespace Bench
