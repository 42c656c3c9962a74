#include "archive/FileViewExport.h"

#include "archive/FileViewData.h"
#include "platform/Grid.h"

#include <QSaveFile>
#include <array>
#include <cstring>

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

constexpr qsizetype kFlushAt = 4 << 20; // written in pieces of about 4 MiB
constexpr int kLineMax = 1024;          // a record line is far shorter

// The flag fields of a record line ("O" for a set flag, "X" for a clear
// one, each after its separator) come from tables of the bytes that hold
// them. The tables are filled through RecordFlag, the rule the grid colours
// its cells by, so the export says what the grid shows.
struct FlagTables {
    std::array<std::array<char, 12>, 64> di{};      // DiBits -> inputs 1..6
    std::array<std::array<char, 8>, 256> burnout{}; // one byte -> its four channels
    std::array<std::array<char, 16>, 256> bits8{};  // RelayBits byte -> its eight relays
    std::array<std::array<char, 16>, 256> alarm{};  // AlarmBits byte -> two channels, bits 3..0

    explicit FlagTables(char sep)
    {
        char rec[LOG_RECORD_SIZE];
        auto put = [&](char* at, int col) {
            at[0] = sep;
            at[1] = RecordFlag(rec, col) ? 'O' : 'X';
        };
        for (int v = 0; v < 256; ++v) {
            std::memset(rec, 0, sizeof rec);
            rec[52] = char(v);
            rec[55] = char(v); // burn-out of channels 1-4
            rec[57] = char(v); // relays 1-8
            rec[63] = char(v); // alarms of channels 1 and 2
            if (v < 64)
                for (int k = 0; k < 6; ++k)
                    put(&di[size_t(v)][size_t(2 * k)], kColDI + k);
            for (int c = 0; c < 4; ++c)
                put(&burnout[size_t(v)][size_t(2 * c)], kColBurnout + c);
            for (int r = 0; r < 8; ++r)
                put(&bits8[size_t(v)][size_t(2 * r)], kColRelay + r);
            for (int c = 0; c < 2; ++c)
                for (int m = 3; m >= 0; --m)
                    put(&alarm[size_t(v)][size_t(8 * c + 2 * (3 - m))], kColAlarm + 4 * c + m);
        }
    }
};

class TextWriter {
public:
    explicit TextWriter(const QString& path)
        : file_(path)
    {
        buf_.reserve(kFlushAt + kLineMax);
    }

    bool Open(QString* error)
    {
        if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return true;
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), file_.errorString());
        return false;
    }

    // Room for one more line at the end of the buffer.
    char* Room()
    {
        if (buf_.size() >= kFlushAt)
            Flush();
        const qsizetype at = buf_.size();
        buf_.resize(at + kLineMax);
        return buf_.data() + at;
    }
    void Used(char* end) { buf_.resize(end - buf_.constData()); }

    void Line(const QString& text)
    {
        const QByteArray bytes = text.toLatin1();
        if (buf_.size() >= kFlushAt)
            Flush();
        buf_.append(bytes);
        buf_.append("\r\n", 2);
    }

    bool Commit(QString* error)
    {
        Flush();
        if (!failed_ && !file_.commit())
            Fail();
        if (failed_ && error)
            *error = QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), reason_);
        return !failed_;
    }

private:
    void Flush()
    {
        if (!failed_ && !buf_.isEmpty() && file_.write(buf_) != buf_.size())
            Fail();
        buf_.resize(0);
    }
    void Fail()
    {
        failed_ = true;
        reason_ = file_.errorString();
        file_.cancelWriting(); // the temporary file goes, a former file stays
    }

    QSaveFile file_;
    QByteArray buf_;
    bool failed_ = false;
    QString reason_;
};

} // namespace

bool ExportText(const QString& path, ExportFormat format, const Grid& h, const FileViewRecords& rows, QString* error)
{
    const bool comma = format == ExportFormat::Comma;
    const char sep = comma ? ',' : '\t';
    const QString S{QLatin1Char(sep)};

    TextWriter out(path);
    if (!out.Open(error))
        return false;

    out.Line(QStringLiteral("TITLE:ZT640 LOG DATA"));
    out.Line(QStringLiteral("MODEL:") + h.Text(1, kHeaderColModel));
    out.Line(QStringLiteral("VERSION:") + h.Text(1, kHeaderColVersion));
    out.Line(comma ? QStringLiteral("CH.No,Ch.Name,Unit,Input Type,High Limit,Low Limit,Decimal Point")
                   : QStringList{"CH.No", "CH.Name", "Unit", "Input Type", "High Limit", "Low Limit",
                                 "Decimal Point"}.join(S));
    for (int c = 1; c <= LOG_CHANNELS; ++c) {
        const int first = HeaderBlockCol(c);
        QString line = QStringLiteral("CH.") + TwoDigits(c);
        for (int field : {kChName, kUnit, kInputType, kHighLimit, kLowLimit, kDecimalPoint})
            line += S + h.Text(1, first + field);
        out.Line(line);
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
    out.Line(heading.join(S));

    const FlagTables flags(sep);
    for (int row = 1; row <= rows.MaxRows(); ++row) {
        const char* rec = rows.Record(row);
        const auto* b = reinterpret_cast<const unsigned char*>(rec);
        char* p = out.Room();
        p += RecordTimeText(rec, p);
        for (int c = 1; c <= 12; ++c) {
            *p++ = sep;
            p += RecordValueText(rec, c, p);
        }
        std::memcpy(p, flags.di[b[52] & 63u].data(), 12);
        p += 12;
        for (int i : {55, 54, 53}) { // burn-out of channels 1-4, 5-8, 9-12
            std::memcpy(p, flags.burnout[b[i]].data(), 8);
            p += 8;
        }
        std::memcpy(p, flags.bits8[b[57]].data(), 16); // relays 1-8
        p += 16;
        std::memcpy(p, flags.bits8[b[56]].data(), 8); // relays 9-12
        p += 8;
        for (int i = 63; i >= 58; --i) { // alarms, two channels a byte
            std::memcpy(p, flags.alarm[b[i]].data(), 16);
            p += 16;
        }
        *p++ = '\r';
        *p++ = '\n';
        out.Used(p);
    }
    return out.Commit(error);
}

bool ExportCommaText(const QString& path, const Grid& sprdHeader, const FileViewRecords& sprdDAT, QString* error)
{
    return ExportText(path, ExportFormat::Comma, sprdHeader, sprdDAT, error);
}

bool ExportTabText(const QString& path, const Grid& sprdHeader, const FileViewRecords& sprdDAT, QString* error)
{
    return ExportText(path, ExportFormat::Tab, sprdHeader, sprdDAT, error);
}

} // namespace FileView
