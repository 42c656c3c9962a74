#include "archive/Registration.h"

#include "archive/ArchiveValues.h"
#include "archive/FileViewData.h"
#include "common/LogDataFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace {

const char kHex[] = "0123456789ABCDEF";

} // namespace

// ---- Scanning --------------------------------------------------------------------

std::optional<double> StoredRecordDay(const char* record)
{
    const uint32_t stamp = LogRecordView(record).TimeStamp();
    if (stamp == 0)
        return std::nullopt; // an empty record
    return PackedDayNumber(stamp);
}

// The index of the first record (or, fromBack, the last) among records
// begin..end-1 of the file with a time the import stores, its bytes in
// record; -1 when there is none, -2 when the file cannot be read that far.
static qint64 FindTimedRecord(LogDataReader& reader, qint64 begin, qint64 end, bool fromBack,
                              char (&record)[LOG_RECORD_SIZE])
{
    QByteArray block;
    while (begin < end) {
        const qint64 start = fromBack ? std::max(begin, end - LogDataReader::kBlockRecords) : begin;
        const qint64 n = std::min(end - start, LogDataReader::kBlockRecords);
        if (!reader.SeekRecord(start) || reader.ReadRaw(block, n) != n)
            return -2;
        for (qint64 j = 0; j < n; ++j) {
            const qint64 at = fromBack ? n - 1 - j : j;
            const char* bytes = block.constData() + at * LOG_RECORD_SIZE;
            if (StoredRecordDay(bytes)) {
                std::memcpy(record, bytes, LOG_RECORD_SIZE);
                return start + at;
            }
        }
        if (fromBack)
            end = start;
        else
            begin = start + n;
    }
    return -1;
}

bool ScanFile(const QString& path, ScannedFile& scanned)
{
    LogDataReader reader;
    if (!reader.Open(path))
        return false; // also a file shorter than the header: nothing changes
    scanned.SizeText = QString::number(reader.FileSize());
    scanned.StartText.clear();
    scanned.EndText.clear();
    char record[LOG_RECORD_SIZE];
    // The first record with a time, from the front, then the last one,
    // from the back down to the first.
    const qint64 first = FindTimedRecord(reader, 0, reader.RecordCount(), false, record);
    if (first == -1)
        return true; // no record the import would store
    if (first < 0)
        return false;
    scanned.StartText = FileView::DecodeRecordTime(record);
    if (FindTimedRecord(reader, first, reader.RecordCount(), true, record) < 0)
        return false; // the first one was read before: only a read failure
    scanned.EndText = FileView::DecodeRecordTime(record);
    return true;
}

// ---- Records -----------------------------------------------------------------------

void MakeRecordFlagTexts(const char* record, RecordFlagTexts& out)
{
    const LogRecordView r(record);
    const unsigned di = r.DiBits();
    for (int i = 0; i < 6; ++i)
        out.DI[i] = char('0' + ((di >> (5 - i)) & 1u));
    const uint32_t burnout = r.BurnoutBits();
    const unsigned relays = r.RelayBits();
    const uint64_t alarms = r.AlarmBits();
    for (int i = 0; i < 12; ++i) {
        const int channel = 12 - i; // channel 12 first
        out.BOUT[i] = char('0' + ((burnout >> (2 * (channel - 1))) & 3u));
        out.RELAY[i] = char('0' + ((relays >> (channel - 1)) & 1u));
        out.ALM[i] = kHex[(alarms >> (4 * (channel - 1))) & 15u];
    }
}

bool ImportFile(MdlADO& db, const QString& fId, const QString& path, qint64 first, qint64 end,
                const ImportProgress& progress, ImportCounts* counts, const std::vector<double>& earlier)
{
    ImportCounts tally;
    // Which of the earlier rows a record of this reading has taken as its own.
    std::vector<bool> taken(earlier.size());
    const QString& sql = MdlADO::SqlInsertRecord;
    LogDataReader reader;
    QString why;
    if (!reader.Open(path, &why)) {
        db.ReportError(DbError{SQLITE_IOERR, why, sql});
        return false;
    }
    if (reader.RecordCount() < end) {
        db.ReportError(DbError{SQLITE_IOERR,
                               QStringLiteral("%1 is shorter than when it was chosen: %2 records of %3")
                                   .arg(path)
                                   .arg(reader.RecordCount())
                                   .arg(end),
                               sql});
        return false;
    }
    if (!db.DeleteChannelInfo(fId) || !db.InsertChannelInfo(fId, reader.Header()))
        return false; // reported

    Database& c = db.Connection();
    Statement insert(c, sql);
    const DbValue id = IdValue(fId);
    if (!insert.IsValid() || !insert.Bind(1, id)) {
        db.ReportLastError();
        return false;
    }
    // The texts are bound straight from these buffers, which outlive each step.
    char values[6][DECIMAL_TEXT_MAX];
    RecordFlagTexts flags;
    // The records are read a block at a time into memory taken once; when
    // none can be had the exception goes to the caller, whose transaction
    // then rolls back.
    const std::unique_ptr<char[]> block(new char[size_t(LogDataReader::kBlockRecords) * LOG_RECORD_SIZE]);
    first = std::clamp<qint64>(first, 0, end);
    qint64 done = first;
    if (!reader.SeekRecord(first, &why)) {
        db.ReportError(DbError{SQLITE_IOERR, why, sql});
        return false;
    }
    while (done < end) {
        const qint64 n = reader.ReadRaw(block.get(), std::min(LogDataReader::kBlockRecords, end - done), &why);
        if (n <= 0) {
            db.ReportError(DbError{SQLITE_IOERR, n < 0 ? why : QStringLiteral("%1 ended early").arg(path), sql});
            return false;
        }
        for (qint64 j = 0; j < n; ++j) {
            const char* record = block.get() + j * LOG_RECORD_SIZE;
            const std::optional<double> day = StoredRecordDay(record);
            if (!day)
                continue; // an empty record, or no real date and time
            ++tally.Timed;
            bool ok = insert.BindDouble(2, *day);
            for (int ch = 1; ch <= 6 && ok; ++ch) {
                char* text = values[ch - 1];
                ok = insert.BindTextStatic(2 + ch, text, FileView::RecordValueText(record, ch, text));
            }
            MakeRecordFlagTexts(record, flags);
            ok = ok && insert.BindTextStatic(9, flags.DI, 6) && insert.BindTextStatic(10, flags.BOUT, 12)
                && insert.BindTextStatic(11, flags.RELAY, 12) && insert.BindTextStatic(12, flags.ALM, 12)
                && insert.Step() == Statement::Done;
            insert.Reset();
            if (!ok) {
                db.ReportLastError();
                return false;
            }
            if (sqlite3_changes(c.Handle()) > 0) {
                ++tally.Stored;
                continue;
            }
            // A row of this time was there already: the record is not stored,
            // unless it is the row the earlier reading made of this record.
            const auto at = std::lower_bound(earlier.begin(), earlier.end(), *day);
            const size_t i = size_t(at - earlier.begin());
            if (at != earlier.end() && *at == *day && !taken[i])
                taken[i] = true;
            else
                ++tally.NotStored;
        }
        done += n;
        if (progress)
            progress(done - first, end - first);
    }
    if (counts)
        *counts = tally;
    return true;
}

// ---- Registering again -----------------------------------------------------------

namespace {

// Records of the earlier part read to see whether it is still the part that
// was registered: besides its first and last record with a time, this many
// spread evenly between them.
constexpr int kSpotChecks = 30;

// Whether the first `records` records of the file are still those the
// registration fId stored when it was made or last brought up to date, as
// far as a few of them tell: its first and its last record with a time have
// the times that registration noted as the file's start and end (sdt, edt),
// and these and kSpotChecks records between them that have a time each have
// their row. Reads a few dozen records and looks up as many rows, whatever
// the file's length. False as well when anything cannot be read: the file
// is then read again from its first record, which stores exactly what it
// stored before.
bool EarlierRecordsStillStored(MdlADO& db, const QString& fId, const QString& path, qint64 records, double sdt,
                               double edt)
{
    LogDataReader reader;
    if (records <= 0 || !reader.Open(path) || reader.RecordCount() < records)
        return false;
    Statement row(db.Connection(), QStringLiteral("SELECT 1 FROM CH_Data WHERE F_ID = ? AND PDT = ?"));
    if (!row.IsValid() || !row.Bind(1, IdValue(fId)))
        return false;
    auto stored = [&](const char* record) {
        const std::optional<double> day = StoredRecordDay(record);
        const bool found = day && row.BindDouble(2, *day) && row.Step() == Statement::Row;
        row.Reset();
        return found;
    };
    char record[LOG_RECORD_SIZE];
    const qint64 first = FindTimedRecord(reader, 0, records, false, record);
    if (first < 0 || StoredRecordDay(record) != sdt || !stored(record))
        return false;
    const qint64 last = FindTimedRecord(reader, first, records, true, record);
    if (last < 0 || StoredRecordDay(record) != edt || !stored(record))
        return false;
    for (int k = 1; k <= kSpotChecks; ++k) {
        const qint64 at = first + (last - first) * k / (kSpotChecks + 1);
        if (!reader.SeekRecord(at) || reader.ReadRaw(record, 1) != 1)
            return false;
        if (StoredRecordDay(record) && !stored(record))
            return false;
    }
    return true;
}

} // namespace

// ---- Registering ---------------------------------------------------------------------

RegistrationResult RegisterFile(MdlADO& db, const RegistrationInput& input, const ImportProgress& progress,
                                qint64* notStored, qint64* recordsRead)
{
    if (notStored)
        *notStored = 0;
    if (recordsRead)
        *recordsRead = 0;
    if (!DayNumberOfText(input.StartText) || !DayNumberOfText(input.EndText))
        return RegistrationResult::NoTimedRecord;
    const ArchiveBusy busy(db);
    auto failed = [&] {
        db.Rollback();
        return RegistrationResult::Failed;
    };
    if (!db.Begin())
        return RegistrationResult::Failed;
    bool ok = false;
    // The device may have been deleted since it was chosen: a file of no
    // device could be neither listed nor deleted.
    const bool device = db.DeviceExists(input.MC_ID, &ok);
    if (!ok)
        return failed();
    if (!device) {
        db.Rollback();
        return RegistrationResult::NoDevice;
    }
    const bool again = db.IsFileRegistered(input.MC_ID, input.FileName, &ok);
    if (!ok)
        return failed();
    // What the registration noted of the file when it was made or last
    // brought up to date: the records it read, the file's start and end.
    qint64 earlier = 0;
    double sdt = 0.0, edt = 0.0;
    if (again) {
        const QString stored = db.GetRegisteredSize(input.MC_ID, input.FileName);
        if (stored == input.SizeText) {
            db.Rollback();
            return RegistrationResult::Unchanged;
        }
        if (!db.Run(QStringLiteral("SELECT SDT, EDT FROM File_Info WHERE F_ID = ?"),
                    {IdValue(db.GetFileId(input.MC_ID, input.FileName))}, [&](const Statement& q) {
                        sdt = q.ColumnDouble(0);
                        edt = q.ColumnDouble(1);
                        earlier = FileView::RecordsAtSelection(stored);
                    }))
            return failed();
        if (!db.UpdateFileInfo(input.MC_ID, input.FileName, input.SizeText, input.StartText, input.EndText))
            return failed();
    } else if (!db.InsertFileInfo(input.FileName, input.SizeText, input.StartText, input.EndText, input.MC_ID,
                                  input.FileType)) {
        return failed();
    }
    const QString fId = db.GetFileId(input.MC_ID, input.FileName);
    if (fId.isEmpty())
        return failed();
    const qint64 records = FileView::RecordsAtSelection(input.SizeText);
    // A file that grew: its earlier records are read again only when they
    // are no longer those stored. Read again, each of them would find its
    // time stored and add nothing, so the rows come out the same either way.
    const bool onlyNew = again && !input.ReadEveryRecord && earlier > 0 && earlier <= records
        && EarlierRecordsStillStored(db, fId, input.Path, earlier, sdt, edt);
    // Read from its first record again, the file meets the rows the earlier
    // reading made of its records: their times, in the key's order.
    std::vector<double> earlierTimes;
    if (again && !onlyNew
        && !db.Run(QStringLiteral("SELECT PDT FROM CH_Data WHERE F_ID = ? ORDER BY PDT"), {IdValue(fId)},
                   [&](const Statement& q) { earlierTimes.push_back(q.ColumnDouble(0)); }))
        return failed();
    const qint64 first = onlyNew ? earlier : 0;
    ImportCounts counts;
    if (!ImportFile(db, fId, input.Path, first, records, progress, &counts, earlierTimes))
        return failed();
    if (!db.Commit())
        return RegistrationResult::Failed;
    // Records not stored because the file holds another record of their
    // time: of the records read this time, those that found their time
    // stored by a record read before them (an earlier record, or one of
    // this reading); after the whole file was read again, every record of
    // the file without a row of its own.
    if (notStored)
        *notStored = counts.NotStored;
    if (recordsRead)
        *recordsRead = records - first;
    return again ? RegistrationResult::Reregistered : RegistrationResult::Registered;
}

bool DeleteRegistration(MdlADO& db, const QString& fId)
{
    if (!db.Begin())
        return false;
    if (db.DeleteChannelData(fId) && db.DeleteChannelInfo(fId) && db.DeleteFileInfo(fId))
        return db.Commit();
    db.Rollback();
    return false;
}
