#include "archive/FileViewExport.h"

#include "archive/FileViewData.h"
#include "common/Grid.h"
#include "platform/ReplacingFile.h"
#include "platform/TextBlocks.h"
#include "platform/WorkControl.h"


#include <algorithm>
#include <memory>

namespace FileView {

std::optional<ExportFormat> ExportFormatOf(const QString& name)
{
    const QString tail = name.right(3).toUpper();
    if (tail == QLatin1String("TXT"))
        return ExportFormat::Comma;
    if (tail == QLatin1String("XLS"))
        return ExportFormat::Tab;
    return std::nullopt;
}

namespace {

constexpr qsizetype kFlushAt = 256 << 10; // written in pieces of about 256 KiB
constexpr int kLineMax = kRecordLineMax;
// Record lines are made in blocks of about 240 KB of text.
constexpr int kBlockRecords = 1024;

} // namespace

bool ExportText(const QString& path, ExportFormat format, const Grid& h, const FileViewRecords& rows, QString* error)
{
    ReplacingFile out(path, kLineMax, kFlushAt);
    if (!out.Open(error))
        return false;
    if (ExportLines(out, format, h, rows, error))
        return out.Commit(error);
    // A write that failed: the file gives its reason (and the target stays).
    if (out.Failed())
        out.Commit(error);
    return false;
}

bool ExportLines(ReplacingFile& out, ExportFormat format, const Grid& h, const FileViewRecords& rows, QString* error,
                 WorkControl* work)
{
    const bool comma = format == ExportFormat::Comma;
    const char sep = comma ? ',' : '\t';
    const QString S{QLatin1Char(sep)};

    out.Line("TITLE:ZT640 LOG DATA");
    out.Line((QStringLiteral("MODEL:") + h.Text(1, kHeaderColModel)).toLatin1());
    out.Line((QStringLiteral("VERSION:") + h.Text(1, kHeaderColVersion)).toLatin1());
    out.Line((comma ? QStringLiteral("CH.No,Ch.Name,Unit,Input Type,High Limit,Low Limit,Decimal Point")
                   : QStringList{"CH.No", "CH.Name", "Unit", "Input Type", "High Limit", "Low Limit",
                                 "Decimal Point"}.join(S)).toLatin1());
    for (int c = 1; c <= LOG_CHANNELS; ++c) {
        const int first = HeaderBlockCol(c);
        QString line = QStringLiteral("CH.") + TwoDigits(c);
        for (int field : {kChName, kUnit, kInputType, kHighLimit, kLowLimit, kDecimalPoint})
            line += S + h.Text(1, first + field);
        out.Line(line.toLatin1());
    }

    QStringList heading{QStringLiteral("Save Date/Time")};
    for (int c = 1; c <= 12; ++c)
        heading << QStringLiteral("PV") + TwoDigits(c);
    for (int k = 1; k <= 6; ++k)
        heading << QStringLiteral("DI") + TwoDigits(k);
    for (int c = 1; c <= 12; ++c)
        heading << QStringLiteral("BO") + TwoDigits(c);
    for (int r = 1; r <= 12; ++r)
        heading << QStringLiteral("RY") + TwoDigits(r);
    for (int c = 1; c <= 12; ++c)
        for (int m = 3; m >= 0; --m)
            heading << QStringLiteral("ALM%1_%2").arg(TwoDigits(c)).arg(m);
    out.Line(heading.join(S).toLatin1());

    // Every record must be in memory before the lines are made on several
    // threads, which then only read them: a block of the file that was not
    // read yet is read here, and one that cannot be read ends the export.
    const int rowCount = rows.MaxRows();
    for (int row = 1; row <= rowCount; row += int(LogDataReader::kBlockRecords)) {
        if (!rows.Record(row)) { // its block could not be read: the file changed since it was shown
            if (error)
                *error = QStringLiteral("Record %1 of the file could not be read.").arg(row);
            return false;
        }
    }
    // Each worker keeps its own writer: a writer keeps the texts of the
    // values it has written.
    std::unique_ptr<RecordLineWriter> writers[kMostTextWorkers];
    return AppendTextBlocks(
        out, (rowCount + kBlockRecords - 1) / kBlockRecords, std::size_t(kBlockRecords) * kLineMax,
        [&](int block, int worker, char* into) {
            if (!writers[worker])
                writers[worker] = std::make_unique<RecordLineWriter>(sep);
            RecordLineWriter& lines = *writers[worker];
            const int first = block * kBlockRecords;
            const int end = std::min(first + kBlockRecords, rowCount);
            char* p = into;
            for (int row = first + 1; row <= end; ++row) // every block is in: only read
                p = lines.Put(rows.Record(row), p);
            return std::size_t(p - into);
        },
        RowsGoing(work, kBlockRecords, rowCount));
}

} // namespace FileView
