#include "archive/Registration.h"

#include "archive/ArchiveValues.h"
#include "archive/FileViewData.h"
#include "archive/Hourglass.h"
#include "common/LogDataFile.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

const char kHex[] = "0123456789ABCDEF";

} // namespace

// ---- Scanning --------------------------------------------------------------------

std::optional<double> StoredRecordDay(const char* record)
{
    const uint32_t stamp = FileView::RecordStamp(record);
    if (stamp == 0)
        return std::nullopt; // an empty record
    return PackedDayNumber(stamp);
}

bool ScanFile(const QString& path, ScannedFile& scanned)
{
    LogDataReader reader;
    if (!reader.Open(path))
        return false; // also a file shorter than the header: nothing changes
    scanned.SizeText = QString::number(reader.FileSize());
    scanned.StartText.clear();
    scanned.EndText.clear();
    const qint64 records = reader.RecordCount();
    QByteArray block;
    // The first record with a time, from the front.
    qint64 first = -1;
    for (qint64 at = 0; at < records && first < 0;) {
        const qint64 n = reader.ReadRaw(block, LogDataReader::kBlockRecords);
        if (n <= 0)
            return false;
        for (qint64 j = 0; j < n; ++j) {
            const char* record = block.constData() + j * LOG_RECORD_SIZE;
            if (StoredRecordDay(record)) {
                first = at + j;
                scanned.StartText = FileView::DecodeRecordTime(record);
                break;
            }
        }
        at += n;
    }
    if (first < 0)
        return true; // no record the import would store
    // The last one, from the back, down to the first.
    for (qint64 end = records; end > first;) {
        const qint64 start = std::max(first, end - LogDataReader::kBlockRecords);
        if (!reader.SeekRecord(start) || reader.ReadRaw(block, end - start) != end - start)
            return false;
        for (qint64 j = end - start - 1; j >= 0; --j) {
            const char* record = block.constData() + j * LOG_RECORD_SIZE;
            if (StoredRecordDay(record)) {
                scanned.EndText = FileView::DecodeRecordTime(record);
                return true;
            }
        }
        end = start;
    }
    return false; // the first record was read before: not reached
}

// ---- Records -----------------------------------------------------------------------

void MakeRecordFlagTexts(const char* record, RecordFlagTexts& out)
{
    const auto* b = reinterpret_cast<const unsigned char*>(record);
    const unsigned di = b[52];
    for (int i = 0; i < 6; ++i)
        out.DI[i] = char('0' + ((di >> (5 - i)) & 1u));
    const uint32_t burnout = FileView::RecordBurnoutBits(record);
    const unsigned relays = unsigned(b[56]) << 8 | b[57];
    uint64_t alarms = 0;
    for (int i = 58; i < 64; ++i)
        alarms = alarms << 8 | b[i];
    for (int i = 0; i < 12; ++i) {
        const int channel = 12 - i; // channel 12 first
        out.BOUT[i] = char('0' + ((burnout >> (2 * (channel - 1))) & 3u));
        out.RELAY[i] = char('0' + ((relays >> (channel - 1)) & 1u));
        out.ALM[i] = kHex[(alarms >> (4 * (channel - 1))) & 15u];
    }
}

bool ImportFile(MdlADO& db, const QString& fId, const QString& path, qint64 records, const ImportProgress& progress,
                ImportCounts* counts)
{
    ImportCounts tally;
    const QString& sql = MdlADO::SqlInsertRecord;
    LogDataReader reader;
    QString why;
    if (!reader.Open(path, &why)) {
        db.ReportError(DbError{SQLITE_IOERR, why, sql});
        return false;
    }
    if (reader.RecordCount() < records) {
        db.ReportError(DbError{SQLITE_IOERR,
                               QStringLiteral("%1 is shorter than when it was chosen: %2 records of %3")
                                   .arg(path)
                                   .arg(reader.RecordCount())
                                   .arg(records),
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
    QByteArray block;
    qint64 done = 0;
    while (done < records) {
        const qint64 n = reader.ReadRaw(block, std::min(LogDataReader::kBlockRecords, records - done), &why);
        if (n <= 0) {
            db.ReportError(DbError{SQLITE_IOERR, n < 0 ? why : QStringLiteral("%1 ended early").arg(path), sql});
            return false;
        }
        for (qint64 j = 0; j < n; ++j) {
            const char* record = block.constData() + j * LOG_RECORD_SIZE;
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
            // A row of this time was there already: the record is not stored.
            tally.Stored += sqlite3_changes(c.Handle());
        }
        done += n;
        if (progress)
            progress(done, records);
    }
    if (counts)
        *counts = tally;
    return true;
}

// ---- Registering ---------------------------------------------------------------------

RegistrationResult RegisterFile(MdlADO& db, const RegistrationInput& input, const ImportProgress& progress,
                                qint64* notStored)
{
    if (notStored)
        *notStored = 0;
    if (!DayNumberOfText(input.StartText) || !DayNumberOfText(input.EndText))
        return RegistrationResult::NoTimedRecord;
    Hourglass hourglass;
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
    if (again) {
        const QString stored = db.GetRegisteredSize(input.MC_ID, input.FileName);
        if (stored == input.SizeText) {
            db.Rollback();
            return RegistrationResult::Unchanged;
        }
        if (!db.UpdateFileInfo(input.MC_ID, input.FileName, input.SizeText, input.StartText, input.EndText))
            return failed();
    } else if (!db.InsertFileInfo(input.FileName, input.SizeText, input.StartText, input.EndText, input.MC_ID,
                                  input.FileType)) {
        return failed();
    }
    const QString fId = db.GetFileId(input.MC_ID, input.FileName);
    if (fId.isEmpty())
        return failed();
    // The rows an earlier registration stored: the file's records that are
    // there already, each once.
    qint64 before = 0;
    if (again && !db.Run(QStringLiteral("SELECT COUNT(*) FROM CH_Data WHERE F_ID = ?"), {IdValue(fId)},
                         [&](const Statement& q) { before = q.ColumnInt(0); }))
        return failed();
    ImportCounts counts;
    if (!ImportFile(db, fId, input.Path, FileView::RecordsAtSelection(input.SizeText), progress, &counts))
        return failed();
    if (!db.Commit())
        return RegistrationResult::Failed;
    if (notStored)
        *notStored = std::max<qint64>(0, counts.Timed - counts.Stored - before);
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
