#include "archive/FileViewData.h"

#include "archive/ArchiveValues.h"
#include "common/Grid.h"
#include "platform/NumberText.h"

#include <QBrush>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace FileView {

namespace {

const QString kFieldHeadings[6] = {
    QStringLiteral("Input Type"), QStringLiteral("Unit"),    QStringLiteral("Graph LimitH"),
    QStringLiteral("Graph LimitL"), QStringLiteral("CH. Name"), QStringLiteral("Decimal Point"),
};

} // namespace

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// ---- Header grid ---------------------------------------------------------------

void SetupHeaderGrid(Grid& g)
{
    g.SetMaxCols(kHeaderCols);
    g.SetMaxRows(1);
    g.SetColHeaderRows(1);
    g.AddSpan(0, 0, 2, 1); // above the row number
    g.SetText(0, kHeaderColModel, QStringLiteral("MODEL"));
    g.AddSpan(0, kHeaderColModel, 2, 1);
    g.SetText(0, kHeaderColVersion, QStringLiteral("FILE VERSION"));
    g.AddSpan(0, kHeaderColVersion, 2, 1);
    for (int c = 1; c <= LOG_CHANNELS; ++c) {
        const int first = HeaderBlockCol(c);
        g.SetText(0, first, QStringLiteral("CH.") + TwoDigits(c));
        g.AddSpan(0, first, 1, 6);
        for (int f = 0; f < 6; ++f)
            g.SetHeaderText(1, first + f, kFieldHeadings[f]);
    }
}

void SetupRecordHeadings(Grid& g)
{
    g.SetMaxCols(kRecordCols);
    g.SetMaxRows(0);
    g.SetColHeaderRows(2);
    g.AddSpan(0, 0, 3, 1); // above the row numbers
    g.SetText(0, kColTime, QStringLiteral("Save Date/Time"));
    g.AddSpan(0, kColTime, 3, 1);
    // A group heading over its columns, each column's number spanning the
    // two lower rows.
    auto group = [&](int first, int count, const QString& caption) {
        g.SetText(0, first, caption);
        g.AddSpan(0, first, 1, count);
        for (int i = 0; i < count; ++i) {
            g.SetHeaderText(1, first + i, QString::number(i + 1));
            g.AddHeaderSpan(1, first + i, 2, 1);
        }
    };
    group(kColPV, 12, QStringLiteral("PV"));
    group(kColDI, 6, QStringLiteral("D/I"));
    group(kColBurnout, 12, QStringLiteral("BURNOUT"));
    group(kColRelay, 12, QStringLiteral("RELAY"));
    g.SetText(0, kColAlarm, QStringLiteral("ALARM"));
    g.AddSpan(0, kColAlarm, 1, 48);
    for (int c = 1; c <= LOG_CHANNELS; ++c) {
        const int first = kColAlarm + 4 * (c - 1);
        g.SetHeaderText(1, first, QStringLiteral("CH.") + TwoDigits(c));
        g.AddHeaderSpan(1, first, 1, 4);
        for (int m = 0; m < 4; ++m)
            g.SetHeaderText(2, first + m, QString::number(m + 1));
    }
}

void ShowFileHeader(Grid& g, const LogFileHeader& header)
{
    g.SetText(1, kHeaderColModel, header.ModelText());
    g.SetText(1, kHeaderColVersion, header.VersionText());
    for (int c = 1; c <= kShownChannels; ++c) {
        const LogChannelBlock& ch = header.Channel[size_t(c - 1)];
        const int first = HeaderBlockCol(c);
        g.SetText(1, first + kInputType, IntText(ch.InputType));
        g.SetText(1, first + kUnit, ch.Unit);
        // A channel whose range was never set (the PC logger leaves both 0)
        // shows the recorder's default range.
        const bool unset = double(ch.HighLimit) == double(ch.LowLimit);
        g.SetText(1, first + kHighLimit, unset ? QStringLiteral("2000") : DecimalText(double(ch.HighLimit)));
        g.SetText(1, first + kLowLimit, unset ? QStringLiteral("-200") : DecimalText(double(ch.LowLimit)));
        g.SetText(1, first + kChName, ch.ChName);
        g.SetText(1, first + kDecimalPoint, IntText(ch.DecimalPoint));
    }
}

QString DecodeRecordTime(const char* record)
{
    return PackedDateTimeText(LogRecordView(record).TimeStamp());
}

// ---- Record cells ----------------------------------------------------------------

namespace {

[[gnu::always_inline]] inline char* PutTime(const char* record, char* out)
{
    const DateTimeFields f = UnpackDateTime(LogRecordView(record).TimeStamp());
    // Every field fits two digits: the year is 2000..2063, the others below 64.
    std::memcpy(out, kDigitPairs.data() + 2 * (f.Year / 100), 2);
    std::memcpy(out + 2, kDigitPairs.data() + 2 * (f.Year % 100), 2);
    out[4] = '-';
    std::memcpy(out + 5, kDigitPairs.data() + 2 * f.Month, 2);
    out[7] = '-';
    std::memcpy(out + 8, kDigitPairs.data() + 2 * f.Day, 2);
    out[10] = ' ';
    std::memcpy(out + 11, kDigitPairs.data() + 2 * f.Hour, 2);
    out[13] = ':';
    std::memcpy(out + 14, kDigitPairs.data() + 2 * f.Minute, 2);
    out[16] = ':';
    std::memcpy(out + 17, kDigitPairs.data() + 2 * f.Second, 2);
    return out + 19;
}

} // namespace

int ValueText(float value, char* out)
{
    return DecimalText(double(value), STORED_VALUE_DECIMALS, out);
}

int RecordTimeText(const char* record, char* out)
{
    return int(PutTime(record, out) - out);
}

int RecordValueText(const char* record, int channel, char* out)
{
    const LogRecordView r(record);
    if (channel < 1 || channel > LOG_CHANNELS || r.BurnOut(channel))
        return 0;
    return ValueText(r.Value(channel), out);
}

bool RecordFlag(const char* record, int col)
{
    const LogRecordView r(record);
    if (col >= kColDI && col < kColDI + 6)
        return (r.DiBits() >> (col - kColDI)) & 1u;
    if (col >= kColBurnout && col < kColBurnout + 12)
        return r.BurnOut(col - kColBurnout + 1);
    if (col >= kColRelay && col < kColRelay + 12)
        return (r.RelayBits() >> (col - kColRelay)) & 1u;
    if (col >= kColAlarm && col < kColAlarm + 48) {
        // Bit 4(c-1)+m of the 48-bit field.
        const int bit = col - kColAlarm;
        return (r.AlarmByte(bit / 8) >> (bit % 8)) & 1u;
    }
    return false;
}

QString RecordCellText(const char* record, int col)
{
    char buf[DECIMAL_TEXT_MAX];
    if (col == kColTime)
        return QString::fromLatin1(buf, RecordTimeText(record, buf));
    if (col >= kColPV && col < kColPV + 12)
        return QString::fromLatin1(buf, RecordValueText(record, col - kColPV + 1, buf));
    return QString();
}

std::optional<OleColor> RecordCellColor(const char* record, int col)
{
    if (col < kColDI || col > kRecordCols)
        return std::nullopt;
    return RecordFlag(record, col) ? kFlagSet : kFlagClear;
}

// ---- Record lines of the export ------------------------------------------------

// The flag fields of a record line ("O" for a set flag, "X" for a clear
// one, each after its separator) come from tables of the bytes that hold
// them. The tables are filled through RecordFlag, the rule the grid colours
// its cells by, so the export says what the grid shows.
struct FlagTables {
    char di[64][12];       // DiBits -> inputs 1..6
    char burnout[256][8];  // one BurnoutBits byte -> its four channels
    char bits8[256][16];   // one RelayBits byte -> its eight relays
    char alarm[256][16];   // one AlarmBits byte -> two channels, bits 3..0 each

    explicit FlagTables(char sep)
    {
        QByteArray rec;
        auto put = [&](char* at, int col) {
            at[0] = sep;
            at[1] = RecordFlag(rec.constData(), col) ? 'O' : 'X';
        };
        for (int v = 0; v < 256; ++v) {
            // v in the lowest byte of each flag field: inputs 1-6 (and two
            // unused bits), burn-out of channels 1-4, relays 1-8, alarms of
            // channels 1 and 2.
            LogRecord r;
            r.DiBits = uint8_t(v);
            r.BurnoutBits = uint32_t(v);
            r.RelayBits = uint16_t(v);
            r.AlarmBits = uint64_t(v);
            rec = EncodeLogRecord(r);
            if (v < 64)
                for (int k = 0; k < 6; ++k)
                    put(&di[v][2 * k], kColDI + k);
            for (int c = 0; c < 4; ++c)
                put(&burnout[v][2 * c], kColBurnout + c);
            for (int r = 0; r < 8; ++r)
                put(&bits8[v][2 * r], kColRelay + r);
            for (int c = 0; c < 2; ++c)
                for (int m = 3; m >= 0; --m)
                    put(&alarm[v][8 * c + 2 * (3 - m)], kColAlarm + 4 * c + m);
        }
    }
};

static const FlagTables& FlagTablesFor(char sep)
{
    static const FlagTables comma(',');
    static const FlagTables tab('\t');
    return sep == '\t' ? tab : comma;
}

struct RecordLineWriter::ValueSlot {
    uint32_t bits;
    uint8_t len;
    char text[27];
};

RecordLineWriter::RecordLineWriter(char sep)
    : sep_(sep)
    , flags_(&FlagTablesFor(sep))
    , values_(new ValueSlot[kValueSlots])
{
    // Every slot starts as the text of one not-a-number pattern: empty.
    for (int i = 0; i < kValueSlots; ++i)
        values_[i] = ValueSlot{0xFFFFFFFFu, 0, {}};
}

RecordLineWriter::~RecordLineWriter() = default;

char* RecordLineWriter::Put(const char* record, char* p)
{
    const FlagTables& flags = *flags_;
    const LogRecordView r(record);
    // Records follow each other by seconds or minutes: the text up to the
    // hour is made once an hour, minute and second are put after it.
    const uint32_t stamp = r.TimeStamp();
    if (stamp >> 12 != hourStamp_) {
        hourStamp_ = stamp >> 12;
        PutTime(record, hourText_);
    }
    std::memcpy(p, hourText_, 14);
    // PackedDateTime: minute in bits 6-11, second in bits 0-5.
    std::memcpy(p + 14, kDigitPairs.data() + 2 * ((stamp >> 6) & 63u), 2);
    p[16] = ':';
    std::memcpy(p + 17, kDigitPairs.data() + 2 * (stamp & 63u), 2);
    p += 19;
    const uint32_t burnout = r.BurnoutBits();
    for (int c = 1; c <= LOG_CHANNELS; ++c) {
        *p++ = sep_;
        if (((burnout >> (2 * (c - 1))) & 3u) != 0) // a channel in burn-out has no value
            continue;
        // Recorded values repeat (a channel moves in steps of its decimal
        // point): their texts are kept by the value's bits.
        const uint32_t bits = r.ValueBits(c);
        ValueSlot& slot = values_[(bits * 2654435761u) >> (32 - kValueSlotBits)];
        if (slot.bits != bits) {
            char text[DECIMAL_TEXT_MAX] = {};
            const int n = ValueText(std::bit_cast<float>(bits), text);
            if (n > int(sizeof slot.text)) { // never for a recorder's values; written, not kept
                std::memcpy(p, text, size_t(n));
                p += n;
                continue;
            }
            slot.bits = bits;
            slot.len = uint8_t(n);
            std::memcpy(slot.text, text, sizeof slot.text);
        }
        std::memcpy(p, slot.text, sizeof slot.text);
        p += slot.len;
    }
    std::memcpy(p, flags.di[r.DiBits() & 63u], 12);
    p += 12;
    for (int k = 0; k < LogRecordLayout::kBurnoutBytes; ++k) { // burn-out of channels 1-4, 5-8, 9-12
        std::memcpy(p, flags.burnout[r.BurnoutByte(k)], 8);
        p += 8;
    }
    std::memcpy(p, flags.bits8[r.RelayByte(0)], 16); // relays 1-8
    p += 16;
    std::memcpy(p, flags.bits8[r.RelayByte(1)], 8); // relays 9-12
    p += 8;
    for (int k = 0; k < LogRecordLayout::kAlarmBytes; ++k) { // alarms, two channels a byte
        std::memcpy(p, flags.alarm[r.AlarmByte(k)], 16);
        p += 16;
    }
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// ---- The record model ----------------------------------------------------------

namespace {

constexpr qint64 kBlock = LogDataReader::kBlockRecords;
// Blocks read at each turn of the background reading: about 4 MB, a few
// milliseconds, so the window answers its input meanwhile.
constexpr int kBlocksEachTurn = 16;

} // namespace

FileViewRecords::FileViewRecords(QObject* parent)
    : QAbstractTableModel(parent)
    , filling_(new QTimer(this))
{
    filling_->setInterval(0);
    connect(filling_, &QTimer::timeout, this, &FileViewRecords::readSomeBlocks);
}

FileViewRecords::~FileViewRecords() = default;

const char* FileViewRecords::Record(int row) const
{
    if (row < 1 || row > rows_)
        return nullptr;
    if (reader_ && !blockRead_[size_t((row - 1) / kBlock)] && !readBlock((row - 1) / kBlock))
        return nullptr;
    return records_.Data() + qsizetype(row - 1) * LOG_RECORD_SIZE;
}

bool FileViewRecords::readBlock(qint64 block) const
{
    if (!failure_.isEmpty())
        return false; // the rows are about to go
    const qint64 first = block * kBlock;
    const qint64 count = std::min<qint64>(kBlock, rows_ - first);
    QString why;
    if (!reader_->SeekRecord(first, &why) || reader_->ReadRaw(records_.Data() + first * LOG_RECORD_SIZE, count, &why)
                                                 != count) {
        failure_ = why.isEmpty() ? QStringLiteral("Cannot read %1.").arg(reader_->Path()) : why;
        // The rows go once the view is done with what it is doing (this may
        // be its painting).
        QTimer::singleShot(0, const_cast<FileViewRecords*>(this), &FileViewRecords::dropRows);
        return false;
    }
    blockRead_[size_t(block)] = true;
    if (--blocksLeft_ == 0)
        reader_.reset(); // every record is in: the file is closed
    return true;
}

void FileViewRecords::readSomeBlocks()
{
    for (int i = 0; i < kBlocksEachTurn && reader_ && failure_.isEmpty(); ++nextBlock_) {
        if (blockRead_[size_t(nextBlock_)])
            continue;
        readBlock(nextBlock_);
        ++i;
    }
    if (!reader_ || !failure_.isEmpty())
        filling_->stop();
}

bool FileViewRecords::ReadAll()
{
    while (reader_ && failure_.isEmpty())
        readSomeBlocks();
    if (failure_.isEmpty())
        return true;
    dropRows();
    return false;
}

void FileViewRecords::dropRows()
{
    if (failure_.isEmpty())
        return; // gone already
    const QString why = failure_;
    Clear();
    emit ReadFailed(why);
}

bool FileViewRecords::ShowRecords(std::unique_ptr<LogDataReader> reader, qint64 count, QString* error)
{
    // A view shows at most INT_MAX rows.
    count = std::min<qint64>(count, INT_MAX);
    if (!reader || count <= 0)
        return true;
    LargeBuffer records;
    try {
        // Room for every record; its pages are taken as the blocks come in.
        records = LargeBuffer(size_t(count) * LOG_RECORD_SIZE);
    } catch (const std::bad_alloc&) {
        if (error)
            *error = QStringLiteral("%1: not enough memory for %2 records.").arg(reader->Path()).arg(count);
        return false;
    }
    const qint64 first = std::min(kBlock, count);
    if (!reader->SeekRecord(0, error) || reader->ReadRaw(records.Data(), first, error) != first)
        return false;
    const qint64 blocks = (count + kBlock - 1) / kBlock;
    beginResetModel();
    filling_->stop();
    records_ = std::move(records);
    rows_ = int(count);
    blockRead_.assign(size_t(blocks), false);
    blockRead_[0] = true;
    blocksLeft_ = blocks - 1;
    nextBlock_ = 1;
    failure_.clear();
    reader_ = blocksLeft_ > 0 ? std::move(reader) : nullptr;
    endResetModel();
    if (reader_)
        filling_->start();
    return true;
}

QString FileViewRecords::Text(int row, int col) const
{
    const char* r = Record(row);
    return r ? RecordCellText(r, col) : QString();
}

std::optional<OleColor> FileViewRecords::BackColor(int row, int col) const
{
    const char* r = Record(row);
    return r ? RecordCellColor(r, col) : std::nullopt;
}

void FileViewRecords::AddRecordRows(QByteArray records)
{
    if (!ReadAll())
        return;
    // A view shows at most INT_MAX rows.
    const qsizetype room = qsizetype(INT_MAX - rows_);
    const qsizetype whole = std::min(records.size() / LOG_RECORD_SIZE, room);
    if (whole <= 0)
        return;
    const size_t before = size_t(rows_) * LOG_RECORD_SIZE;
    LargeBuffer all(before + size_t(whole) * LOG_RECORD_SIZE);
    if (before > 0)
        std::memcpy(all.Data(), records_.Data(), before);
    std::memcpy(all.Data() + before, records.constData(), size_t(whole) * LOG_RECORD_SIZE);
    beginResetModel();
    records_ = std::move(all);
    rows_ += int(whole);
    endResetModel();
}

void FileViewRecords::Clear()
{
    beginResetModel();
    filling_->stop();
    reader_.reset();
    blockRead_.clear();
    blocksLeft_ = 0;
    nextBlock_ = 0;
    failure_.clear();
    records_ = LargeBuffer();
    rows_ = 0;
    endResetModel();
}

int FileViewRecords::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int FileViewRecords::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kRecordCols;
}

QVariant FileViewRecords::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const char* r = Record(index.row() + 1);
    if (!r)
        return {};
    const int col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        if (col < kColDI)
            return RecordCellText(r, col);
        return {};
    case Qt::BackgroundRole:
        if (const auto back = RecordCellColor(r, col))
            return QBrush(ToQColor(*back));
        return {};
    case Qt::TextAlignmentRole:
        return col == kColTime ? QVariant(int(Qt::AlignCenter)) : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant FileViewRecords::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1; // the row number
    return QString();       // the headings are drawn from their own Grid
}

// ---- Loading ------------------------------------------------------------------

qint64 RecordsAtSelection(const QString& sizeText)
{
    QString digits = sizeText;
    digits.remove(QLatin1Char(','));
    const double size = LeadingNumber(digits);
    if (!(size > LOG_HEADER_SIZE))
        return 0;
    if (size >= 9.0e18)
        return std::numeric_limits<qint64>::max() / LOG_RECORD_SIZE;
    return (qint64(size) - LOG_HEADER_SIZE) / LOG_RECORD_SIZE;
}

bool IsLogFileName(const QString& path)
{
    const QString tail = path.right(3);
    return tail == QLatin1String("DAT") || tail == QLatin1String("ZTD");
}

bool LoadLogFile(const QString& path, qint64 records, Grid& sprdHeader, FileViewRecords& sprdDAT, QString* error)
{
    auto reader = std::make_unique<LogDataReader>();
    if (!reader->Open(path, error))
        return false;
    ShowFileHeader(sprdHeader, reader->Header());
    // The records the file held when it was chosen; a file that grew since
    // shows those only, one that shrank what it still holds.
    const qint64 wanted = std::min(records, reader->RecordCount());
    if (wanted <= 0)
        return true;
    return sprdDAT.ShowRecords(std::move(reader), wanted, error);
}

} // namespace FileView
