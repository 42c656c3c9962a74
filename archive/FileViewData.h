#pragma once
#include "archive/ArchiveValues.h"
#include "common/Colour.h"
#include "common/LogDataFile.h"
#include "platform/LargeBuffer.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Grid;
class QTimer;

// What the file view shows of one log data file, without a window: the
// header grid (a Grid of one data row), the record grid (a table model over
// the stored records, each cell made when it is asked for) and the loading.

namespace FileView {

// ---- Header grid sprdHeader: columns 1..74, two header rows, one data row --
constexpr int kHeaderCols = 74;
constexpr int kHeaderColModel = 1;
constexpr int kHeaderColVersion = 2;
// First column of channel c's block (c = 1..12); the block's six columns are
// input type, unit, high limit, low limit, name, decimal point.
constexpr int HeaderBlockCol(int channel) { return 6 * (channel - 1) + 3; }
enum HeaderField { kInputType = 0, kUnit, kHighLimit, kLowLimit, kChName, kDecimalPoint };
constexpr int kShownChannels = 6; // the blocks of channels 7-12 stay empty

// ---- Record grid sprdDAT: row-number column 0, columns 1..91, three header rows
constexpr int kRecordCols = 91;
constexpr int kColTime = 1;
constexpr int kColPV = 2;      // 2..13: value of channel col - 1
constexpr int kColDI = 14;     // 14..19: digital input col - 13
constexpr int kColBurnout = 20; // 20..31: burn-out of channel col - 19
constexpr int kColRelay = 32;  // 32..43: relay col - 31
constexpr int kColAlarm = 44;  // 44..91: alarm bit m of channel c at 44 + 4(c-1) + m

// Flag cells carry no text; their back colour tells the flag.
constexpr OleColor kFlagSet = kGreen;    // 65280
constexpr OleColor kFlagClear = kWhite;  // 16777215

// Lays out the header grid: 1 data row, 74 columns, the two header rows with
// "MODEL" and "FILE VERSION" spanning both and "CH.01".."CH.12" over six
// columns each.
void SetupHeaderGrid(Grid& sprdHeader);
// The headings of the record grid as a Grid of no data rows: 91 columns,
// three header rows and their spans.
void SetupRecordHeadings(Grid& headings);

// Fills data row 1 of the header grid from a file's header. Channels 1..6
// only; when a channel's high and low limit are equal they show as "2000"
// and "-200".
void ShowFileHeader(Grid& sprdHeader, const LogFileHeader& header);

// A number as at least two digits ("CH.01", "PV12").
QString TwoDigits(int n);

// A record's TimeStamp as "YYYY-MM-DD HH:MM:SS", with no range test: 0
// reads "2000-00-00 00:00:00".
QString DecodeRecordTime(const char* record);

// ---- Cells of one stored 64-byte record (row of sprdDAT) ------------------
// Writes the time text (19 characters) and returns its length.
int RecordTimeText(const char* record, char* out);
// Writes the text of a channel value (at most DECIMAL_TEXT_MAX bytes) and
// returns its length: the value widened to double, rounded half-even to four
// places, as DecimalText writes it; nothing for a value that is not a number.
int ValueText(float value, char* out);
// The value text of channel 1..12 of a record; empty when the channel is in
// burn-out.
int RecordValueText(const char* record, int channel, char* out);
// Whether the flag of a flag column (14..91) is set.
bool RecordFlag(const char* record, int col);
// Record rows as lines of the export: the 91 fields of a row (time, values,
// then "O"/"X" for the flags in the heading's order) joined by the
// separator and ended by CR LF. Put writes at most kRecordLineMax bytes and
// returns the end.
constexpr int kRecordLineMax = 19 + LOG_CHANNELS * (1 + DECIMAL_TEXT_MAX) + 78 * 2 + 2;
struct FlagTables;
class RecordLineWriter {
public:
    explicit RecordLineWriter(char sep);
    ~RecordLineWriter();
    RecordLineWriter(const RecordLineWriter&) = delete;
    RecordLineWriter& operator=(const RecordLineWriter&) = delete;
    char* Put(const char* record, char* out);

private:
    struct ValueSlot;
    static constexpr int kValueSlotBits = 12;
    static constexpr int kValueSlots = 1 << kValueSlotBits;
    char sep_;
    uint32_t hourStamp_ = 0xFFFFFFFFu; // a time stamp's bits above the minute
    char hourText_[19] = {};           // its text, of which "YYYY-MM-DD HH:" is used
    const FlagTables* flags_;
    std::unique_ptr<ValueSlot[]> values_;
};
// Text and back colour of cell `col` (1..91); none for other columns.
QString RecordCellText(const char* record, int col);
std::optional<OleColor> RecordCellColor(const char* record, int col);

// The record grid's model over the shown records, held as their 64-byte
// images (64 bytes a row, whatever the number of cells). Rows and columns
// are addressed like the Grid: row 1 is the first record, column 1 the time.
//
// The records of a file are read in blocks: the block of a row that is asked
// for at once, the others one after the other while the window waits for
// input, so the first rows show at the same cost whatever the file's length
// and every record is in memory soon after. A block that cannot be read
// (the file was shortened meanwhile) ends the showing: the rows go, as for a
// file that could not be read at all, and ReadFailed tells why.
class FileViewRecords : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileViewRecords(QObject* parent = nullptr);
    ~FileViewRecords() override;

    int MaxRows() const { return rows_; }
    int MaxCols() const { return kRecordCols; }
    QString Text(int row, int col) const;
    std::optional<OleColor> BackColor(int row, int col) const;
    // The 64 bytes of record row `row` (1..MaxRows), read now when its block
    // is not in yet; null outside, and when the block cannot be read.
    const char* Record(int row) const;

    // Shows the first `count` records of the open file as its rows, in place
    // of those shown so far. The first block is read here; false, with the
    // reason, when it cannot be or there is no memory for the records
    // (nothing changes then).
    bool ShowRecords(std::unique_ptr<LogDataReader> reader, qint64 count, QString* error = nullptr);
    // Reads every block not read yet (the export needs them all). False when
    // one cannot be read: the rows are gone then and ReadFailed told why.
    bool ReadAll();
    bool AllRead() const { return !reader_; }
    // Appends whole 64-byte records (a trailing piece is dropped) as rows at
    // the bottom; the views are told once.
    void AddRecordRows(QByteArray records);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The rows went because a block of the file could not be read.
    void ReadFailed(const QString& reason);

private:
    // Reads a block of LogDataReader::kBlockRecords rows (the last one fewer)
    // into the records.
    bool readBlock(qint64 block) const;
    void readSomeBlocks();
    void dropRows();

    LargeBuffer records_; // the blocks are read into it as they are asked for
    int rows_ = 0;
    // While blocks are still to read: the open file, which blocks are in,
    // how many are not, the next one to read in the background.
    mutable std::unique_ptr<LogDataReader> reader_;
    mutable std::vector<bool> blockRead_;
    mutable qint64 blocksLeft_ = 0;
    qint64 nextBlock_ = 0;
    mutable QString failure_;
    QTimer* filling_;
};

// ---- Loading ---------------------------------------------------------------
// N, the number of whole records the file held when it was chosen, from the
// size text (commas removed; no number counts as 0): (size - 512) \ 64,
// never below 0.
qint64 RecordsAtSelection(const QString& sizeText);

// Whether the path names a file the view reads: its last three characters
// are "DAT" or "ZTD" exactly (case-sensitive).
bool IsLogFileName(const QString& path);

// Reads the file through LogDataReader: its header into the header grid and
// its first `records` records (fewer when the file is shorter now) into the
// record model, which reads them block by block. False with a reason when
// the file cannot be opened or its first records read; what was shown up to
// then stays.
bool LoadLogFile(const QString& path, qint64 records, Grid& sprdHeader, FileViewRecords& sprdDAT,
                 QString* error = nullptr);

} // namespace FileView
