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

bool ScanFile(const QString& path, ScannedFile& scanned)
{
    LogDataReader reader;
    if (!reader.Open(path))
        return false; // also a file shorter than the header: nothing changes
    scanned.SizeText = QString::number(reader.FileSize());
    if (reader.RecordCount() == 0) {
        scanned.StartText = scanned.EndText = PackedDateTimeText(0);
        return true;
    }
    QByteArray block;
    if (reader.ReadRaw(block, 1) != 1)
        return false;
    scanned.StartText = FileView::DecodeRecordTime(block.constData());
    // The last whole record, read where it lies.
    if (reader.RecordCount() > 1
        && (!reader.SeekRecord(reader.RecordCount() - 1) || reader.ReadRaw(block, 1) != 1))
        return false;
    scanned.EndText = FileView::DecodeRecordTime(block.constData());
    return true;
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

bool ImportFile(MdlADO& db, const QString& fId, const QString& path, qint64 records, const ImportProgress& progress)
{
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
            const uint32_t stamp = FileView::RecordStamp(record);
            if (stamp == 0)
                continue; // an empty record
            const std::optional<double> day = PackedDayNumber(stamp);
            if (!day)
                continue; // no real date and time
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
        }
        done += n;
        if (progress)
            progress(done, records);
    }
    return true;
}

// ---- Registering ---------------------------------------------------------------------

RegistrationResult RegisterFile(MdlADO& db, const RegistrationInput& input, const ImportProgress& progress)
{
    Hourglass hourglass;
    auto failed = [&] {
        db.Rollback();
        return RegistrationResult::Failed;
    };
    if (!db.Begin())
        return RegistrationResult::Failed;
    bool ok = false;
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
    if (fId.isEmpty() || !ImportFile(db, fId, input.Path, FileView::RecordsAtSelection(input.SizeText), progress))
        return failed();
    if (!db.Commit())
        return RegistrationResult::Failed;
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
