/*
 * Checks the log file view from stored bytes to the header grid, record rows, painted cells and
 * exported text. Window tests write a file of a 512-byte header and 64-byte records, open the view
 * on it with a size text, and run the timer's load directly or let the timer fire. The size text
 * and the file together decide how many rows appear, and records of a long file keep coming in
 * after the load returns. Exports run through the button with prepared dialog answers or through
 * ExportText, and are compared with fixed texts or with a reference computed here.
 */
#include "tests/archive_windows/FileViewTestFiles.h"

#include "archive/FileViewData.h"
#include "archive/FileViewExport.h"
#include "archive_windows/ExportDialog.h"
#include "archive_windows/frmZT640_FileView.h"
#include "controls/GradientLabel.h"
#include "controls/GridView.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QPushButton>
#include <QtEndian>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileView;
using namespace FileViewTest;

namespace {

// The exact .TXT export of the two-record file (TwoRecords) with the PC
// logger's header of model code 10.
const QByteArray kTwoRecordsTxt = QByteArray(
    "TITLE:ZT640 LOG DATA\r\n"
    "MODEL:ZT640-010\r\n"
    "VERSION:00\r\n"
    "CH.No,Ch.Name,Unit,Input Type,High Limit,Low Limit,Decimal Point\r\n"
    "CH.01,,,0,2000,-200,2\r\n"
    "CH.02,,,0,2000,-200,2\r\n"
    "CH.03,,,0,2000,-200,2\r\n"
    "CH.04,,,0,2000,-200,2\r\n"
    "CH.05,,,0,2000,-200,2\r\n"
    "CH.06,,,0,2000,-200,2\r\n"
    "CH.07,,,,,,\r\n"
    "CH.08,,,,,,\r\n"
    "CH.09,,,,,,\r\n"
    "CH.10,,,,,,\r\n"
    "CH.11,,,,,,\r\n"
    "CH.12,,,,,,\r\n"
    "Save Date/Time,PV01,PV02,PV03,PV04,PV05,PV06,PV07,PV08,PV09,PV10,PV11,PV12,DI01,DI02,DI03,DI04,D"
    "I05,DI06,BO01,BO02,BO03,BO04,BO05,BO06,BO07,BO08,BO09,BO10,BO11,BO12,RY01,RY02,RY03,RY04,RY05,RY"
    "06,RY07,RY08,RY09,RY10,RY11,RY12,ALM01_3,ALM01_2,ALM01_1,ALM01_0,ALM02_3,ALM02_2,ALM02_1,ALM02_0"
    ",ALM03_3,ALM03_2,ALM03_1,ALM03_0,ALM04_3,ALM04_2,ALM04_1,ALM04_0,ALM05_3,ALM05_2,ALM05_1,ALM05_0"
    ",ALM06_3,ALM06_2,ALM06_1,ALM06_0,ALM07_3,ALM07_2,ALM07_1,ALM07_0,ALM08_3,ALM08_2,ALM08_1,ALM08_0"
    ",ALM09_3,ALM09_2,ALM09_1,ALM09_0,ALM10_3,ALM10_2,ALM10_1,ALM10_0,ALM11_3,ALM11_2,ALM11_1,ALM11_0"
    ",ALM12_3,ALM12_2,ALM12_1,ALM12_0\r\n"
    "2007-12-18 10:45:25,12.5,-0.0125,,0.0312,12.3438,0.1,0,0,0,0,0,0,O,X,O,X,X,X,X,X,O,X,X,X,X,X,X,X"
    ",X,X,O,O,X,X,X,X,X,X,O,X,X,X,X,X,X,O,X,X,O,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X"
    ",X,X,X,X,X,X,X,X,X,X,X,X,X,X\r\n"
    "2000-00-00 00:00:00,0,0,0,0,0,0,0,0,0,0,0,0,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,"
    "X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,X,"
    "X,X,X,X\r\n");

std::string Str(const QByteArray& b)
{
    return b.toStdString();
}

// The same in the .XLS form: tabs for commas (no field holds a comma) and
// "CH.Name" in the channel heading.
QByteArray TabForm(QByteArray txt)
{
    txt.replace("Ch.Name", "CH.Name");
    txt.replace(',', '\t');
    return txt;
}

// The first 17 lines of the .TXT export (everything before the records).
QByteArray FixedLines(const QByteArray& txt)
{
    // The 17 are three title lines, the channel heading, twelve channel lines and the record
    // heading. Each turn moves past one CR LF. The text must hold that many: a search that finds
    // nothing gives -1, the position becomes 1 and the counting starts over.
    qsizetype at = 0;
    for (int i = 0; i < 17; ++i)
        at = txt.indexOf("\r\n", at) + 2;
    return txt.left(at);
}

class FileViewWindow : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.path() + "/" + name; }

    // Writes a file, opens the view on it as the registration window would
    // (its size text taken now) and runs the load at once.
    std::unique_ptr<frmZT640_FileView> open(const QString& name, const QByteArray& bytes)
    {
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(WriteFile(file(name), bytes));
        return openOnly(name, QString::number(QFileInfo(file(name)).size()));
    }
    // Takes the size text apart from the file, so a test can open a missing file, or one whose
    // length has changed since it was chosen.
    std::unique_ptr<frmZT640_FileView> openOnly(const QString& name, const QString& sizeText)
    {
        auto w = std::make_unique<frmZT640_FileView>(FileViewSource{dir.path(), name, sizeText});
        // Runs the load now instead of waiting for the timer, so the caller sees the rows without
        // turning the event loop.
        w->tmrRefresh_Timer();
        return w;
    }

    QTemporaryDir dir;
};

} // namespace

// ---- Header grid ----------------------------------------------------------------

TEST_F(FileViewWindow, PcLoggerHeaderShowsTheDefaultRangeAndDecimalPoint)
{
    auto w = open("ZT001.ZTD", LogFileBytes(PcLoggerHeader(10), {}));
    const Grid& h = w->HeaderGrid();
    // The model text joins the two bytes of the code as decimal numbers: 10 is the bytes 0 and 10,
    // which gives 010.
    EXPECT_EQ(h.Text(1, kHeaderColModel), "ZT640-010");
    EXPECT_EQ(h.Text(1, kHeaderColVersion), "00");
    for (int c = 1; c <= 6; ++c) {
        SCOPED_TRACE(c);
        // Blocks of six columns follow the two leading ones: channel 1 starts at column 3 and
        // channel 7 at 39, so the loop further down covers columns 39 to 74.
        const int first = HeaderBlockCol(c);
        EXPECT_EQ(h.Text(1, first + kInputType), "0");
        EXPECT_EQ(h.Text(1, first + kUnit), "");
        EXPECT_EQ(h.Text(1, first + kHighLimit), "2000");
        EXPECT_EQ(h.Text(1, first + kLowLimit), "-200");
        EXPECT_EQ(h.Text(1, first + kChName), "");
        EXPECT_EQ(h.Text(1, first + kDecimalPoint), "2");
    }
    for (int col = HeaderBlockCol(7); col <= kHeaderCols; ++col)
        EXPECT_EQ(h.Text(1, col), "") << "channels 7-12 stay empty, column " << col;
    EXPECT_EQ(w->Records().MaxRows(), 0);
}

TEST_F(FileViewWindow, HeaderShowsStoredRangesTextsByteForByteAndVersion)
{
    LogFileHeader hd = PcLoggerHeader(0x0C03); // bytes 12 and 3
    hd.Version = {1, 20};
    // The literal is split because C is a hexadecimal digit: written in one piece it would become
    // part of the \xB0 escape.
    hd.Channel[0] = {7, QString::fromLatin1("\xB0" "C"), 0.1f, -12.5f, QStringLiteral("FURNACE_01"), 1};
    hd.Channel[1] = {2, QStringLiteral("%RH"), 100.0f, 100.0f, QStringLiteral("Humid"), 0}; // equal limits
    hd.Channel[6] = {9, QStringLiteral("V"), 5.0f, 1.0f, QStringLiteral("ch7"), 3};         // never shown
    QByteArray bytes = LogFileBytes(hd, {});
    // 32 leads to the first channel block, 40 to the second, 16 to the name within it and 2 to its
    // third character, so the m of Humid is overwritten at byte 90.
    bytes[32 + 40 + 16 + 2] = '\x07'; // a control byte ends channel 2's name after "Hu"

    auto w = open("PLANT.DAT", bytes);
    const Grid& h = w->HeaderGrid();
    EXPECT_EQ(h.Text(1, kHeaderColModel), "ZT640-123");
    EXPECT_EQ(h.Text(1, kHeaderColVersion), "120");
    const int c1 = HeaderBlockCol(1);
    EXPECT_EQ(h.Text(1, c1 + kInputType), "7");
    EXPECT_EQ(h.Text(1, c1 + kUnit), QString::fromLatin1("\xB0" "C"));
    // The stored single nearest to 0.1 is shown as a double with 15 significant digits, so its
    // error is visible. Record values, by contrast, are rounded to four places.
    EXPECT_EQ(h.Text(1, c1 + kHighLimit), "0.100000001490116") << "widened, not rounded";
    EXPECT_EQ(h.Text(1, c1 + kLowLimit), "-12.5");
    EXPECT_EQ(h.Text(1, c1 + kChName), "FURNACE_01") << "a name filling its field";
    EXPECT_EQ(h.Text(1, c1 + kDecimalPoint), "1");
    const int c2 = HeaderBlockCol(2);
    // Equal limits span no range, so both are replaced by the defaults and the stored 100 does not
    // appear.
    EXPECT_EQ(h.Text(1, c2 + kHighLimit), "2000");
    EXPECT_EQ(h.Text(1, c2 + kLowLimit), "-200");
    EXPECT_EQ(h.Text(1, c2 + kChName), "Hu");
    // Channel 7 was given values above, so the empty cell shows that it is left out even when the
    // file holds data for it.
    EXPECT_EQ(h.Text(1, HeaderBlockCol(7) + kInputType), "");
}

TEST(FileViewGrids, HeadingsAndTheirSpans)
{
    Grid h;
    SetupHeaderGrid(h);
    // Two leading columns plus 12 channels of 6 columns make 74; by the same count channel 12
    // starts at 3 + 11 * 6 = 69.
    EXPECT_EQ(h.MaxCols(), 74);
    EXPECT_EQ(h.MaxRows(), 1);
    // This is the index of the last header row, not their number: the grid has header rows 0 and 1
    // here, and the value 2 further down means three rows.
    EXPECT_EQ(h.ColHeaderRows(), 1);
    EXPECT_EQ(h.HeaderText(0, 1), "MODEL");
    EXPECT_EQ(h.HeaderText(0, 2), "FILE VERSION");
    EXPECT_EQ(h.HeaderText(0, 3), "CH.01");
    EXPECT_EQ(h.HeaderText(0, 69), "CH.12");
    EXPECT_EQ(h.HeaderText(1, 7), "CH. Name");
    EXPECT_EQ(h.HeaderText(1, 74), "Decimal Point");
    const auto cells = GridHeaderCells(h, 1, 8);
    ASSERT_GE(cells.size(), 3u);
    // MODEL has no second line, so its cell runs down over both header rows, while CH.01 covers
    // the six columns of its block in the top row.
    EXPECT_EQ((std::tuple(cells[0].headerRow, cells[0].col, cells[0].rows, cells[0].cols)), std::tuple(0, 1, 2, 1));
    EXPECT_EQ((std::tuple(cells[2].headerRow, cells[2].col, cells[2].rows, cells[2].cols)), std::tuple(0, 3, 1, 6));

    Grid d;
    SetupRecordHeadings(d);
    // One time column, 12 values, 6 inputs, 12 burn-outs, 12 relays and 12 * 4 alarms make 91.
    EXPECT_EQ(d.MaxCols(), 91);
    EXPECT_EQ(d.MaxRows(), 0);
    EXPECT_EQ(d.ColHeaderRows(), 2);
    struct Want {
        int headerRow, col, rows, cols;
        const char* text;
    };
    // The starts follow from the group sizes: values at column 2, inputs at 14, burn-outs at 20,
    // relays at 32 and alarms at 44. Channel 12's alarms start at 44 + 11 * 4 = 88 and end at 91.
    const Want wants[] = {
        {0, 1, 3, 1, "Save Date/Time"}, {0, 2, 1, 12, "PV"},   {1, 2, 2, 1, "1"},      {1, 13, 2, 1, "12"},
        {0, 14, 1, 6, "D/I"},           {1, 19, 2, 1, "6"},    {0, 20, 1, 12, "BURNOUT"}, {0, 32, 1, 12, "RELAY"},
        {1, 43, 2, 1, "12"},            {0, 44, 1, 48, "ALARM"}, {1, 44, 1, 4, "CH.01"}, {2, 47, 1, 1, "4"},
        {1, 88, 1, 4, "CH.12"},         {2, 91, 1, 1, "4"},
    };
    const auto all = GridHeaderCells(d, 0, 91);
    for (const Want& w : wants) {
        SCOPED_TRACE(w.text);
        auto it = std::find_if(all.begin(), all.end(),
                               [&](const GridHeaderCell& c) { return c.headerRow == w.headerRow && c.col == w.col; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(it->rows, w.rows);
        EXPECT_EQ(it->cols, w.cols);
        EXPECT_EQ(it->text, w.text);
    }
    // The corner over the row numbers spans the three rows.
    auto corner = GridHeaderCells(d, 0, 0);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0].rows, 3);
}

// ---- Record rows ------------------------------------------------------------------

TEST_F(FileViewWindow, RecordCellsFromTheRecordsBits)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(), TwoRecords()));
    const FileViewRecords& d = w->Records();
    ASSERT_EQ(d.MaxRows(), 2);
    EXPECT_EQ(d.Text(1, kColTime), "2007-12-18 10:45:25");
    // Channel 3 is in burn-out, so its value is blank. Ties go to the even digit: 0.03125 becomes
    // 0.0312, but 12.34375 becomes 12.3438.
    const char* values[12] = {"12.5", "-0.0125", "", "0.0312", "12.3438", "0.1", "0", "0", "0", "0", "0", "0"};
    for (int c = 1; c <= 12; ++c)
        EXPECT_EQ(d.Text(1, kColPV + c - 1), values[c - 1]) << "channel " << c;

    // 65280 is 0x00FF00 and 16777215 is 0xFFFFFF. The comparison is with an optional, so a cell
    // without a colour counts as neither green nor white.
    auto green = [&](int row, int col) { return d.BackColor(row, col) == std::optional<OleColor>(65280u); };
    auto white = [&](int row, int col) { return d.BackColor(row, col) == std::optional<OleColor>(16777215u); };
    for (int col = kColDI; col <= kRecordCols; ++col) {
        // Alarm columns run four to a channel, so alarm m of channel c is at kColAlarm + 4 * (c -
        // 1) + m - 1; alarm 2 of channel 2 has offset 5.
        const bool set = col == kColDI || col == kColDI + 2      // inputs 1 and 3
                         || col == kColBurnout + 2               // burn-out of channel 3
                         || col == kColRelay || col == kColRelay + 1 || col == kColRelay + 8 // relays 1, 2, 9
                         || col == kColAlarm + 0                 // channel 1, alarm "1"
                         || col == kColAlarm + 4 + 1;            // channel 2, alarm "2"
        EXPECT_TRUE(set ? green(1, col) : white(1, col)) << "column " << col;
        EXPECT_TRUE(white(2, col)) << "column " << col;
        EXPECT_EQ(d.Text(1, col), "") << "flag cells carry no text";
    }
    // A time stamp of 0 is shown, not skipped.
    EXPECT_EQ(d.Text(2, kColTime), "2000-00-00 00:00:00");
    EXPECT_EQ(d.Text(2, kColPV), "0");
    EXPECT_FALSE(d.BackColor(1, kColPV).has_value());
}

TEST(FileViewCells, TimeTextsTakeEveryBitAsItStands)
{
    // Both ways to the time text, the decoder and the cell, are compared for each stamp tried.
    auto text = [](uint32_t stamp) {
        const QByteArray r = EncodeLogRecord(LogRecord{stamp});
        EXPECT_EQ(DecodeRecordTime(r.constData()), RecordCellText(r.constData(), kColTime));
        return DecodeRecordTime(r.constData());
    };
    EXPECT_EQ(text(0), "2000-00-00 00:00:00");
    // From the top the fields are 6 bits of year since 2000, 4 of month, 5 of day, 5 of hour, 6 of
    // minute and 6 of second: here 7, 12, 18, 10, 45 and 25.
    EXPECT_EQ(text(0x1F24AB59u), "2007-12-18 10:45:25");
    EXPECT_EQ(text(0xFFFFFFFFu), "2063-15-31 31:63:63") << "no field is range-tested";
    EXPECT_EQ(text(PackDateTime(2031, 2, 29, 0, 0, 0)), "2031-02-29 00:00:00");
    // 40 << 26 sets bit 31, so the shift is done on an unsigned value; a signed int would
    // overflow.
    EXPECT_EQ(text(uint32_t(40) << 26 | 1u << 22 | 1u << 17), "2040-01-01 00:00:00") << "year bits 26-31";
}

TEST(FileViewCells, ValueTexts)
{
    // Covers the edges of the format: a value that rounds to zero loses its sign, 15 significant
    // digits still show 999999986991104 in full while 1e20 needs an exponent, and infinity and NaN
    // give an empty text.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},           {-0.0f, "0"},          {0.1f, "0.1"},        {12.5f, "12.5"},
        {-0.0125f, "-0.0125"}, {0.03125f, "0.0312"},  {0.09375f, "0.0938"}, {12.34375f, "12.3438"},
        {-12.34375f, "-12.3438"}, {0.00004f, "0"},    {-0.00004f, "0"},     {1234567.0f, "1234567"},
        {16777216.0f, "16777216"}, {1e20f, "1.00000002004088E+20"}, {3.4028235e38f, "3.40282346638529E+38"},
        {1e15f, "999999986991104"}, {std::numeric_limits<float>::infinity(), ""},
        {std::numeric_limits<float>::quiet_NaN(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogRecord r;
        r.PV[4] = c.value;
        const QByteArray bytes = EncodeLogRecord(r);
        EXPECT_EQ(RecordCellText(bytes.constData(), kColPV + 4), c.text);
    }
}

TEST(FileViewCells, ValueTextsOfEverySingleAreItsValueRoundedToFourPlaces)
{
    // Reference: the exact value rounded to four places (ties to even) by
    // the fixed format, read back, and written with 15 significant digits.
    auto reference = [](double v) {
        // A double takes at most 309 digits before the point, and the sign, the point and four
        // places bring it to 315, so the conversion cannot run out of room.
        char fixed[400];
        const auto f = std::to_chars(fixed, fixed + sizeof fixed, v, std::chars_format::fixed, 4);
        double rounded = 0;
        std::from_chars(fixed, f.ptr, rounded);
        // Catches negative zero as well, since -0.0 compares equal to 0.
        if (rounded == 0)
            return std::string("0");
        char general[64];
        const auto g = std::to_chars(general, general + sizeof general, rounded, std::chars_format::general, 15);
        std::string text(general, g.ptr);
        // std::to_chars writes the exponent with a small e, the cells with a capital one.
        for (char& c : text)
            c = c == 'e' ? 'E' : c;
        return text;
    };
    std::mt19937 rng(12345);
    for (int i = 0; i < 100000; ++i) {
        // Random bits, not random numbers, so that tiny, huge and denormal values turn up and not
        // just those of one range.
        const float value = std::bit_cast<float>(uint32_t(rng()));
        if (!std::isfinite(value))
            continue;
        LogRecord r;
        r.PV[0] = value;
        const QByteArray bytes = EncodeLogRecord(r);
        ASSERT_EQ(RecordCellText(bytes.constData(), kColPV).toStdString(), reference(double(value))) << value;
    }
}

TEST(FileViewCells, ExportLineSaysWhatTheGridShows)
{
    // Records of random bits: each exported record line is the row's texts
    // and "O" for exactly the green cells, in the heading's order. Values are
    // drawn from a small set as well (the export keeps the texts of values it
    // has written), among them values whose texts share a slot.
    std::mt19937 rng(7);
    std::vector<float> some;
    for (int i = 0; i < 300; ++i)
        some.push_back(float(int(rng() % 200000) - 100000) / 64.0f);
    some.push_back(std::numeric_limits<float>::quiet_NaN());
    some.push_back(3.0e38f);
    const int kRows = 2000;
    QByteArray raw;
    for (int i = 0; i < kRows; ++i) {
        QByteArray r(LOG_RECORD_SIZE, '\0');
        // Random bytes first, so the flag bytes at the end of the record keep random bits when the
        // stamp and values are overwritten below.
        for (char& b : r)
            b = char(rng() & 0xFF);
        // Each fourth record, from i = 0 on, keeps random bits throughout. In the others the hour
        // runs from 10 to 13, and the seconds run up to 63, which the six bits hold and no
        // calendar has.
        if (i % 4 != 0) // times that follow each other within the hour, and values that repeat
            qToBigEndian(PackDateTime(2024, 2, 29, 10 + i / 500, i % 60, (i * 7) % 64), r.data());
        // Values are big-endian singles that follow the 4-byte stamp, index c at byte 4 + 4 * c,
        // so the last one ends at byte 51.
        if (i % 4 != 0)
            for (int c = 0; c < 12; ++c)
                qToBigEndian(std::bit_cast<uint32_t>(some[rng() % some.size()]), r.data() + 4 + 4 * c);
        raw += r;
    }
    FileViewRecords rows;
    rows.AddRecordRows(raw);
    Grid h;
    SetupHeaderGrid(h);
    QTemporaryDir dir;
    const QString path = dir.path() + "/random.TXT";
    ASSERT_TRUE(ExportText(path, ExportFormat::Comma, h, rows));
    const QList<QByteArray> lines = ReadFile(path).split('\n');
    // Splitting at LF leaves one empty piece after the last line end, hence the + 1, and a CR at
    // the end of each line, which the comparison below adds to its own text.
    ASSERT_EQ(lines.size(), 17 + kRows + 1);
    for (int row = 1; row <= kRows; ++row) {
        // Rows count from 1 and the fixed lines fill entries 0 to 16, so row 1 is lines[17].
        QStringList fields;
        for (int col = 1; col < kColDI; ++col)
            fields << rows.Text(row, col);
        auto flag = [&](int col) { return rows.BackColor(row, col) == kFlagSet ? QStringLiteral("O") : QStringLiteral("X"); };
        for (int col = kColDI; col < kColAlarm; ++col)
            fields << flag(col);
        // Alarms go out highest first, the reverse of the grid: channel 1 is written from columns
        // 47, 46, 45 and 44.
        for (int c = 1; c <= 12; ++c)
            for (int m = 3; m >= 0; --m)
                fields << flag(kColAlarm + 4 * (c - 1) + m);
        ASSERT_EQ(QString::fromLatin1(lines[16 + row]).toStdString(), (fields.join(',') + "\r").toStdString())
            << "row " << row;
    }
}

TEST(FileViewCells, EveryRecordIsExportedAsAPlainWriterWritesIt)
{
    // A plain writer of a record's line, from its decoded fields: the time
    // as its fields stand, each value rounded to four places (nothing in
    // burn-out or for a value that is not a number), "O"/"X" per flag.
    auto plainLine = [](const LogRecord& r, char sep) {
        QByteArray line = PackedDateTimeText(r.TimeStamp).toLatin1();
        // The separator goes before each value and flag, so the line has none after its last
        // field.
        for (int c = 1; c <= LOG_CHANNELS; ++c)
            line += sep + (r.BurnOut(c) ? QByteArray() : StoredValueText(double(r.PV[size_t(c - 1)])).toLatin1());
        auto flag = [&](bool on) { line += sep, line += on ? 'O' : 'X'; };
        for (int k = 1; k <= 6; ++k)
            flag(r.DiOn(k));
        for (int c = 1; c <= 12; ++c)
            flag(r.BurnOut(c));
        for (int k = 1; k <= 12; ++k)
            flag(r.RelayOn(k));
        // AlarmOn counts alarms from 1, while the export headings count from 0, so ALM01_3 is
        // alarm 4 of channel 1.
        for (int c = 1; c <= 12; ++c)
            for (int m = 3; m >= 0; --m)
                flag(r.AlarmOn(c, m + 1));
        return line + "\r\n";
    };
    // Records enough for several blocks made at once: times a second apart
    // over the ends of a minute, an hour, a day, a month, a year and a leap
    // day, and stamps of any bits; values of every kind a single holds.
    std::mt19937 rng(24);
    const float special[] = {0.0f, -0.0f, 0.03125f, -0.09375f, 0.00005f, -0.00004f, 12.34375f, 99.99995f,
                             1e-45f, -1e-38f, 1e10f, -3.4028235e38f, 16777216.0f, 1234567.8f,
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 0.1f, -273.15f};
    QByteArray raw;
    std::vector<LogRecord> records;
    // Six blocks of 1,024 lines and a piece of 37, so joins between blocks and a short last block
    // are covered.
    for (int i = 0; i < 6 * 1024 + 37; ++i) {
        QByteArray bytes(LOG_RECORD_SIZE, '\0');
        for (char& b : bytes)
            b = char(rng() & 0xFF);
        LogRecord r = DecodeLogRecord(bytes);
        const int run = i % 2000;
        const int start[][6] = {{2023, 12, 31, 23, 50, 0}, {2024, 2, 28, 23, 45, 0}, {2024, 2, 29, 23, 40, 0}};
        if (i % 7 != 0) {
            const int* t = start[(i / 2000) % 3];
            // Seconds are carried upwards by hand: 900 seconds after 2024-02-28 23:45:00, s is
            // 900, m is 45 + 15 = 60 and h is 23 + 1 = 24, which packs as day 29, 00:00:00.
            const int s = t[5] + run, m = t[4] + s / 60, h = t[3] + m / 60;
            r.TimeStamp = PackDateTime(t[0], t[1], t[2] + h / 24, h % 24, m % 60, s % 60);
        }
        for (int c = 0; c < LOG_CHANNELS; ++c) {
            // With i + c as the switch value, each record has all four kinds of value, and a given
            // channel changes kind from record to record.
            switch ((i + c) % 4) {
            case 0: r.PV[size_t(c)] = special[rng() % std::size(special)]; break;
            case 1: r.PV[size_t(c)] = float(int(rng() % 2000001) - 1000000) / 10.0f; break;
            case 2: r.PV[size_t(c)] = float(int(rng() % 20001) - 10000) / 1024.0f; break;
            default: break; // any bits
            }
        }
        raw += EncodeLogRecord(r);
        records.push_back(DecodeLogRecord(EncodeLogRecord(r)));
    }
    FileViewRecords rows;
    rows.AddRecordRows(raw);
    Grid h;
    SetupHeaderGrid(h);
    QTemporaryDir dir;
    for (const char sep : {',', '\t'}) {
        const QString path = dir.path() + (sep == ',' ? "/all.TXT" : "/all.XLS");
        ASSERT_TRUE(ExportText(path, sep == ',' ? ExportFormat::Comma : ExportFormat::Tab, h, rows));
        const QByteArray text = ReadFile(path);
        qsizetype at = 0;
        for (int line = 0; line < 17; ++line)
            at = text.indexOf("\r\n", at) + 2;
        QByteArray plain;
        for (size_t i = 0; i < records.size(); ++i) {
            const QByteArray line = plainLine(records[i], sep);
            // Compared a line at a time at the running offset, so a failure names its record and
            // prints one line instead of the whole export.
            ASSERT_EQ(text.mid(at + plain.size(), line.size()).toStdString(), line.toStdString()) << "record " << i;
            plain += line;
        }
        EXPECT_EQ(text.size(), at + plain.size());
    }
}

// ---- Which records are shown ---------------------------------------------------------

TEST(FileViewLoad, RecordsAtSelectionFromTheSizeText)
{
    // The count is (size - 512) / 64 rounded down, from the leading number with its commas
    // dropped: 600 gives 88 / 64 = 1 and 1,216 gives 704 / 64 = 11. Texts without a number, and
    // sizes too small for a record, give 0.
    const struct {
        const char* text;
        qint64 n;
    } cases[] = {
        {"", 0},         {"0", 0},      {"abc", 0},  {"511", 0},      {"512", 0},
        {"575", 0},      {"576", 1},    {"600", 1},  {"1,216", 11},   {"32,000,512", 500000},
        {"-1000", 0},    {" 640", 2},   {"640 bytes", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordsAtSelection(c.text), c.n) << c.text;
}

TEST_F(FileViewWindow, FileGrownAfterSelectionShowsItsFirstRecords)
{
    std::vector<LogRecord> recs;
    for (int i = 1; i <= 5; ++i) {
        LogRecord r;
        r.TimeStamp = PackDateTime(2024, 3, i, 12, 0, 0);
        r.PV[0] = float(i);
        recs.push_back(r);
    }
    const QByteArray all = LogFileBytes(PcLoggerHeader(), recs);
    // Chosen when it held three records (size shown with a comma) ...
    ASSERT_TRUE(WriteFile(file("GROW.ZTD"), all.left(512 + 3 * 64)));
    const QString sizeAtSelection = QStringLiteral("704");
    // ... then the logger went on writing, a cut-off record included.
    ASSERT_TRUE(WriteFile(file("GROW.ZTD"), all.mid(512 + 3 * 64) + QByteArray(10, '\x7F'), QIODevice::Append));
    auto w = openOnly("GROW.ZTD", sizeAtSelection);
    // The size text allows three rows, (704 - 512) / 64, although the file now holds five whole
    // records and 10 stray bytes.
    ASSERT_EQ(w->Records().MaxRows(), 3);
    EXPECT_EQ(w->Records().Text(3, kColTime), "2024-03-03 12:00:00");
    EXPECT_EQ(w->Records().Text(3, kColPV), "3");

    // A size text with thousands commas; a file shorter now than then shows
    // what it still holds.
    auto shrunk = openOnly("GROW.ZTD", QStringLiteral("1,000,512"));
    // The text allows 15,625 records, the file holds five whole ones, and the smaller number wins;
    // the 10 bytes at the end make no row.
    EXPECT_EQ(shrunk->Records().MaxRows(), 5);
}

namespace {

// Records enough for several blocks of the reader and a piece of one: each
// with its number in its time stamp and its first value.
std::vector<LogRecord> ManyRecords(int count)
{
    std::vector<LogRecord> recs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        recs[size_t(i)].TimeStamp = PackDateTime(2024, 1 + i / 86400 % 12, 1 + i / 3600 % 24, i / 60 % 24, i % 60, i % 60);
        recs[size_t(i)].PV[0] = float(i);
        recs[size_t(i)].AlarmBits = uint64_t(i);
    }
    return recs;
}

constexpr int kManyRecords = 3 * int(LogDataReader::kBlockRecords) + 5;

} // namespace

TEST_F(FileViewWindow, RowsOfALongFileShowWhenAskedForAndEveryRecordIsInSoonAfter)
{
    const QByteArray bytes = LogFileBytes(PcLoggerHeader(), ManyRecords(kManyRecords));
    MsgBoxRecorder boxes;
    auto w = open("LONG.ZTD", bytes);
    const FileViewRecords& rows = w->Records();
    // The row count is there as soon as the load returns, while records are still unread; Text and
    // Record fetch what they are asked for.
    ASSERT_EQ(rows.MaxRows(), kManyRecords);
    EXPECT_FALSE(rows.AllRead());
    // A row far down, before the reading got there: its block is read for it.
    EXPECT_EQ(rows.Text(kManyRecords, kColPV), QString::number(kManyRecords - 1));
    EXPECT_EQ(QByteArray(rows.Record(kManyRecords), LOG_RECORD_SIZE), bytes.right(LOG_RECORD_SIZE));
    ASSERT_TRUE(WaitFor([&] { return rows.AllRead(); }, 5000));
    // Once everything is read the records lie in one piece in memory, so the pointer to the first
    // covers the whole file after its header.
    EXPECT_EQ(QByteArray(rows.Record(1), qsizetype(kManyRecords) * LOG_RECORD_SIZE), bytes.mid(LOG_HEADER_SIZE));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(FileViewWindow, AFileShortenedBeforeItsRecordsAreInLosesItsRowsAsAnUnreadableFile)
{
    const QByteArray bytes = LogFileBytes(PcLoggerHeader(), ManyRecords(kManyRecords));
    MsgBoxRecorder boxes;
    auto w = open("CUT.ZTD", bytes);
    ASSERT_EQ(w->Records().MaxRows(), kManyRecords);
    // Cuts the file to 100 records, 6,912 bytes, while the view still counts on the longer one;
    // the reading that goes on after the load then finds the end too early.
    ASSERT_TRUE(WriteFile(file("CUT.ZTD"), bytes.left(LOG_HEADER_SIZE + 100 * LOG_RECORD_SIZE)));
    ASSERT_TRUE(WaitFor([&] { return !boxes.calls().empty(); }, 5000));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.startsWith("File fail.\nCannot read " + file("CUT.ZTD")))
        << boxes.calls()[0].text.toStdString();
    // The rows already read go too, so the grid does not show part of a file as if it were
    // complete.
    EXPECT_EQ(w->Records().MaxRows(), 0);
    // The view's model has to follow, or it would go on asking for rows that no longer exist.
    EXPECT_EQ(w->sprdDAT->model()->rowCount(), 0);
    EXPECT_EQ(w->HeaderGrid().Text(1, kHeaderColModel), "ZT640-010") << "the header stays";
}

TEST_F(FileViewWindow, OnlyUpperCaseDatAndZtdNamesAreRead)
{
    const QByteArray bytes = LogFileBytes(PcLoggerHeader(), TwoRecords());
    for (const char* name : {"lower.dat", "lower.ztd", "mixed.Dat", "other.csv"}) {
        SCOPED_TRACE(name);
        auto w = open(name, bytes);
        EXPECT_EQ(w->lblFName->Caption(), file(name));
        EXPECT_EQ(w->HeaderGrid().Text(1, kHeaderColModel), "");
        EXPECT_EQ(w->Records().MaxRows(), 0);
    }
    // The name test looks at the last three characters, so a dot is not needed.
    for (const char* name : {"UPPER.DAT", "UPPER.ZTD", "noDotZTD"}) {
        SCOPED_TRACE(name);
        auto w = open(name, bytes);
        EXPECT_EQ(w->Records().MaxRows(), 2);
    }
}

TEST_F(FileViewWindow, FilesThatCannotBeReadAreReportedAndShowNothing)
{
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a view that
    // opened it that way would hang instead of reporting the file.
    ASSERT_EQ(::mkfifo(file("PIPE.DAT").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(WriteFile(file("SHORT.DAT"), EncodeLogHeader(PcLoggerHeader()).left(300)));
    ASSERT_TRUE(QDir(dir.path()).mkdir("FOLDER.ZTD"));
    for (const char* name : {"MISSING.DAT", "PIPE.DAT", "SHORT.DAT", "FOLDER.ZTD"}) {
        SCOPED_TRACE(name);
        MsgBoxRecorder boxes;
        // 1,000 bytes would allow seven records, so the empty grid is due to the file and not to
        // the size text.
        auto w = openOnly(name, QStringLiteral("1,000"));
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_TRUE(boxes.calls()[0].text.startsWith("File fail.")) << boxes.calls()[0].text.toStdString();
        EXPECT_TRUE(boxes.calls()[0].text.contains(name));
        EXPECT_EQ(w->HeaderGrid().Text(1, kHeaderColModel), "");
        EXPECT_EQ(w->Records().MaxRows(), 0);
    }
}

// ---- Window ----------------------------------------------------------------------------

TEST_F(FileViewWindow, OpensEmptyAndLoadsFromItsTimer)
{
    ASSERT_TRUE(WriteFile(file("TWO.DAT"), LogFileBytes(PcLoggerHeader(), TwoRecords())));
    frmZT640_FileView w(FileViewSource{dir.path() + "/", "TWO.DAT", "640"});
    EXPECT_EQ(w.windowTitle(), "File View");
    EXPECT_EQ(w.GradientLabel1->Caption(), "Filename");
    EXPECT_EQ(w.btnFileConvert->text(), "&Export");
    EXPECT_EQ(w.btnClose->text(), "&Close");
    EXPECT_TRUE(w.tmrRefresh->isActive());
    EXPECT_TRUE(w.tmrRefresh->isSingleShot());
    EXPECT_EQ(w.tmrRefresh->interval(), 50);
    EXPECT_EQ(w.Records().MaxRows(), 0);
    EXPECT_EQ(w.lblFName->Caption(), "");

    ASSERT_TRUE(WaitFor([&] { return w.Records().MaxRows() == 2; }, 5000));
    EXPECT_FALSE(w.tmrRefresh->isActive());
    EXPECT_EQ(w.lblFName->Caption(), file("TWO.DAT")) << "one separator between folder and name";
    EXPECT_EQ(w.lblSize->text(), "640");
    EXPECT_EQ(w.sprdDAT->model()->rowCount(), 2);
    EXPECT_EQ(w.sprdDAT->model()->columnCount(), 91);
    // The model counts rows from 0 and the grid from 1, so section 1 is labelled 2.
    EXPECT_EQ(w.sprdDAT->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 2);
}

TEST_F(FileViewWindow, FlagCellsArePaintedGreenAndWhite)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(), TwoRecords()));
    w->show();
    ASSERT_TRUE(WaitFor([&] { return w->isVisible(); }, 2000));
    GridView* v = w->sprdDAT;
    // The flag columns start at 14 and may lie outside the viewport; a cell that is not visible
    // has no pixels to probe.
    v->scrollTo(v->model()->index(0, kColDI - 1));
    const QImage shot = v->viewport()->grab().toImage();
    auto probe = [&](int row, int col) {
        const QRect r = v->visualRect(v->model()->index(row - 1, col - 1));
        // The middle of the cell keeps clear of the grid lines, and the mask drops the alpha byte.
        return shot.pixelColor(r.center()).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(probe(1, kColDI), 0x00FF00u) << "input 1 set";
    EXPECT_EQ(probe(1, kColDI + 1), 0xFFFFFFu) << "input 2 clear";
    EXPECT_EQ(probe(2, kColDI), 0xFFFFFFu);
    // The header block stands over the rows: three header rows high.
    EXPECT_EQ(v->horizontalHeader()->sizeHint().height(), 3 * v->HeaderRowHeight());
}

// ---- Export ------------------------------------------------------------------------------

class FileViewExportTest : public FileViewWindow {
protected:
    // Runs the export as the user does: the button, the dialog's answer (and
    // the filter entry picked in it, none: the first), the overwrite
    // question's answer.
    void exportAs(frmZT640_FileView& w, const QString& name, MsgBoxResult overwrite = MsgBoxResult::Yes,
                  const QString& filter = QString())
    {
        // Has to be alive while the button is clicked, since the click runs the dialog, the
        // question and the whole export before it returns.
        FileDialogAnswer dialog(name);
        dialog.setFilter(filter);
        boxes.setAnswer(overwrite);
        w.btnFileConvert->click();
        // Taken over before the dialog answer goes out of scope. It replaces the calls of the
        // export before, whereas boxes collects until it is cleared.
        calls = dialog.calls();
    }
    MsgBoxRecorder boxes;
    std::vector<FileDialogCall> calls;
};

TEST_F(FileViewExportTest, CommaAndTabFilesOfTwoRecordsExactly)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(10), TwoRecords()));
    exportAs(*w, file("out.TXT"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, FileDialogKind::Save);
    EXPECT_EQ(calls[0].startPath, file("TWO")) << "the data file's path less its extension";
    // The first entry is the one in force when the user picks none, so a name without extension
    // gets .XLS by default.
    EXPECT_EQ(calls[0].filter, "EXCEL File(*.XLS);;TEXT File(*.TXT)");
    EXPECT_FALSE(calls[0].confirmOverwrite) << "the window asks itself";
    EXPECT_EQ(Str(ReadFile(file("out.TXT"))), Str(kTwoRecordsTxt));

    exportAs(*w, file("out.XLS"));
    EXPECT_EQ(Str(ReadFile(file("out.XLS"))), Str(TabForm(kTwoRecordsTxt)));
    EXPECT_TRUE(boxes.calls().empty()) << "no question for new files, no message on success";

    // The format goes by the name's last three characters in any case.
    exportAs(*w, file("lower.txt"));
    EXPECT_EQ(Str(ReadFile(file("lower.txt"))), Str(kTwoRecordsTxt));
    exportAs(*w, file("lower.xls"));
    EXPECT_EQ(Str(ReadFile(file("lower.xls"))), Str(TabForm(kTwoRecordsTxt)));
}

TEST_F(FileViewExportTest, AnExportBeforeEveryRecordIsInWritesEveryRecord)
{
    const QByteArray bytes = LogFileBytes(PcLoggerHeader(), ManyRecords(kManyRecords));
    auto whole = open("LONG.DAT", bytes);
    ASSERT_TRUE(WaitFor([&] { return whole->Records().AllRead(); }, 5000));
    exportAs(*whole, file("whole.TXT"));
    auto early = open("LONG.DAT", bytes);
    ASSERT_FALSE(early->Records().AllRead());
    // The export must first finish the reading, or the rows that are not in yet would be missing
    // from the file.
    exportAs(*early, file("early.TXT"));
    EXPECT_EQ(ReadFile(file("early.TXT")).count("\r\n"), 17 + kManyRecords);
    // EXPECT_TRUE with == keeps gtest from printing both long files on a mismatch.
    EXPECT_TRUE(ReadFile(file("early.TXT")) == ReadFile(file("whole.TXT")));

    // Shortened meanwhile: reported as a file that cannot be read, and the
    // export has no record rows, as for such a file.
    auto cut = open("LONG.DAT", bytes);
    ASSERT_TRUE(WriteFile(file("LONG.DAT"), bytes.left(LOG_HEADER_SIZE + 100 * LOG_RECORD_SIZE)));
    exportAs(*cut, file("cut.TXT"));
    // The one message is about the reading; the export itself goes through and writes the fixed
    // lines, with the header values the view still has.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.startsWith("File fail.")) << boxes.calls()[0].text.toStdString();
    EXPECT_EQ(ReadFile(file("cut.TXT")), FixedLines(ReadFile(file("whole.TXT"))));
}

TEST_F(FileViewExportTest, NothingReadStillWritesTheSeventeenFixedLines)
{
    auto w = open("lower.dat", LogFileBytes(PcLoggerHeader(10), TwoRecords()));
    ASSERT_EQ(w->Records().MaxRows(), 0);
    exportAs(*w, file("empty.TXT"));
    QByteArray expected = FixedLines(kTwoRecordsTxt);
    expected.replace("MODEL:ZT640-010", "MODEL:").replace("VERSION:00", "VERSION:");
    // Channels 1 to 6 lose their values and become lines of six empty fields, as channels 7 to 12
    // already are in the full text.
    for (int c = 1; c <= 6; ++c)
        expected.replace(QByteArray("CH.0") + char('0' + c) + ",,,0,2000,-200,2", QByteArray("CH.0") + char('0' + c) + ",,,,,,");
    EXPECT_EQ(Str(ReadFile(file("empty.TXT"))), Str(expected));
    EXPECT_EQ(ReadFile(file("empty.TXT")).count("\r\n"), 17);
}

TEST_F(FileViewExportTest, ANameWithoutExtensionTakesTheChosenFiltersAndIsAskedAboutAsItEndsUp)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(10), TwoRecords()));
    // The dot in the folder's name must not be taken for the start of an extension.
    ASSERT_TRUE(QDir(dir.path()).mkdir("v1.2"));
    const QString txt = "TEXT File(*.TXT)", xls = "EXCEL File(*.XLS)";
    // A name without extension gets that of the filter, and one that ends in a dot gets it without
    // a second dot.
    const struct {
        const char* typed;
        QString filter; // empty: the first entry, as the dialog shows it
        const char* written;
    } cases[] = {
        {"plain", QString(), "plain.XLS"}, {"comma", txt, "comma.TXT"},   {"tab", xls, "tab.XLS"},
        {"dot.", txt, "dot.TXT"},          {"v1.2/in", txt, "v1.2/in.TXT"},
    };
    for (const auto& c : cases) {
        exportAs(*w, file(c.typed), MsgBoxResult::Yes, c.filter);
        const QByteArray expected = QString(c.written).endsWith("TXT") ? kTwoRecordsTxt : TabForm(kTwoRecordsTxt);
        EXPECT_TRUE(ReadFile(file(c.written)) == expected) << c.typed << " -> " << c.written;
    }
    EXPECT_TRUE(boxes.calls().empty()) << "new files: no question, no message";
    // Lists the top folder alone, so in.TXT under v1.2 is absent; the list also shows that no file
    // was written under a name as typed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"TWO.DAT", "comma.TXT", "dot.TXT", "plain.XLS", "tab.XLS"}));

    // The question is about the file written: a file named as typed is not
    // the one replaced, and No keeps the one that is.
    ASSERT_TRUE(WriteFile(file("comma"), "another file"));
    ASSERT_TRUE(WriteFile(file("comma.TXT"), "former content"));
    exportAs(*w, file("comma"), MsgBoxResult::No, txt);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Overwrite?");
    EXPECT_EQ(boxes.calls()[0].title, "Confirm");
    EXPECT_EQ(ReadFile(file("comma.TXT")), "former content");
    exportAs(*w, file("comma"), MsgBoxResult::Yes, txt);
    EXPECT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(Str(ReadFile(file("comma.TXT"))), Str(kTwoRecordsTxt));
    EXPECT_EQ(ReadFile(file("comma")), "another file");
}

TEST_F(FileViewExportTest, OtherEndingsWriteNothingAndSaySoACancelSaysNothing)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(), TwoRecords()));
    for (const char* name : {"out.csv", "out.TXTX", "out.XL", "plant.data.v2"}) {
        // The chosen filter does not rescue a name that has an ending of its own: out.csv is not
        // turned into out.csv.TXT.
        for (const QString& filter : {QString(), QStringLiteral("TEXT File(*.TXT)")}) {
            boxes.clear();
            exportAs(*w, file(name), MsgBoxResult::Ok, filter);
            ASSERT_EQ(boxes.calls().size(), 1u) << name;
            EXPECT_EQ(boxes.calls()[0].text, "Nothing was written: the file name must end in .TXT or .XLS.");
            EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::Exclamation);
        }
    }
    boxes.clear();
    exportAs(*w, QString()); // cancelled
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"TWO.DAT"});
}

TEST_F(FileViewExportTest, AnExistingFileIsReplacedOnlyOnYes)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(), TwoRecords()));
    ASSERT_TRUE(WriteFile(file("out.XLS"), "former content"));
    exportAs(*w, file("out.XLS"), MsgBoxResult::No);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Overwrite?");
    EXPECT_EQ(boxes.calls()[0].title, "Confirm");
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::YesNo);
    EXPECT_EQ(ReadFile(file("out.XLS")), "former content");

    exportAs(*w, file("out.XLS"), MsgBoxResult::Yes);
    EXPECT_EQ(Str(ReadFile(file("out.XLS"))), Str(TabForm(kTwoRecordsTxt)));
}

TEST_F(FileViewExportTest, AReplacedFileKeepsItsPermissionsAndLinksStay)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(), TwoRecords()));
    ASSERT_TRUE(WriteFile(file("real.TXT"), "former content"));
    ASSERT_TRUE(QFile::setPermissions(file("real.TXT"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(file("real.TXT"), file("link.TXT")));
    // The export goes to the link's name, and the file it points to must take the new text;
    // replacing the name itself would turn the link into a plain file.
    exportAs(*w, file("link.TXT"));
    EXPECT_TRUE(QFileInfo(file("link.TXT")).isSymLink()) << "the link is kept";
    EXPECT_EQ(Str(ReadFile(file("real.TXT"))), Str(kTwoRecordsTxt));
    struct stat st {};
    ASSERT_EQ(::stat(file("real.TXT").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name),
              (QStringList{"TWO.DAT", "link.TXT", "real.TXT"}));
}

TEST_F(FileViewExportTest, FullDiskKeepsTheFormerFileAndLeavesNoPartialFile)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(), TwoRecords()));
    ASSERT_TRUE(WriteFile(file("out.TXT"), "former content"));
    {
        FileSizeLimit diskFull(1000); // the export is longer
        ASSERT_TRUE(diskFull.active());
        exportAs(*w, file("out.TXT"));
    }
    ASSERT_EQ(boxes.calls().size(), 2u) << "the question, then the failure";
    EXPECT_TRUE(boxes.calls()[1].text.startsWith("Export failed.")) << boxes.calls()[1].text.toStdString();
    EXPECT_TRUE(boxes.calls()[1].text.contains(file("out.TXT")));
    EXPECT_EQ(ReadFile(file("out.TXT")), "former content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"TWO.DAT", "out.TXT"}));

    // The writer without the window gives the reason too.
    QString why;
    {
        FileSizeLimit diskFull(1000);
        // The same failure without the window: false is returned and the reason, with the file's
        // path, is put into why instead of a message box.
        EXPECT_FALSE(ExportText(file("out.TXT"), ExportFormat::Comma, w->HeaderGrid(), w->Records(), &why));
    }
    EXPECT_TRUE(why.contains(file("out.TXT"))) << why.toStdString();
    EXPECT_EQ(ReadFile(file("out.TXT")), "former content");
}

TEST_F(FileViewExportTest, AnExportWithoutMemoryForItsTextSaysSoAndKeepsTheFormerFile)
{
    ASSERT_TRUE(WriteFile(file("out.TXT"), "former content"));
    // Skips the window and its overwrite question, and the writer throws before it has written a
    // byte.
    WriteExport(nullptr, ExportTarget{file("out.TXT"), ExportFormat::Comma}, kRecordLineMax,
                [](ReplacingFile&, ExportFormat, QString*, WorkControl&) -> bool { throw std::bad_alloc(); }, {});
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Export failed.\nNot enough memory for the export."));
    EXPECT_EQ(ReadFile(file("out.TXT")), "former content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"out.TXT"}));
}

TEST_F(FileViewExportTest, UnwritableFolderKeepsTheFormerFile)
{
    auto w = open("TWO.DAT", LogFileBytes(PcLoggerHeader(), TwoRecords()));
    const QString locked = file("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(WriteFile(locked + "/out.TXT", "former content"));
    // Without write permission on the folder no file can be created in it, although out.TXT itself
    // may still be writable. The permission is given back later so the temporary folder can be
    // removed.
    ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0555), 0);
    // Root may write regardless of the mode, so the checks run only where the lock has an effect.
    const bool lockHolds = ::access(locked.toLocal8Bit().constData(), W_OK) != 0; // not for root
    if (lockHolds) {
        exportAs(*w, locked + "/out.TXT");
        ASSERT_EQ(boxes.calls().size(), 2u);
        EXPECT_TRUE(boxes.calls()[1].text.startsWith("Export failed."));
        EXPECT_EQ(ReadFile(locked + "/out.TXT"), "former content");
        EXPECT_EQ(QDir(locked).entryList(QDir::Files), QStringList{"out.TXT"});
    }
    ::chmod(locked.toLocal8Bit().constData(), 0755);

    // A folder where nobody may create a file, whoever runs the test.
    boxes.clear();
    exportAs(*w, "/proc/zt640-export.TXT");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.startsWith("Export failed."));
    EXPECT_FALSE(QFileInfo::exists("/proc/zt640-export.TXT"));
}

TEST_F(FileViewExportTest, AnExportStoppedByEscapeOrCancelLeavesTheFormerFileAsItWas)
{
    const QByteArray bytes = LogFileBytes(PcLoggerHeader(), ManyRecords(kManyRecords));
    auto w = open("LONG.DAT", bytes);
    ASSERT_TRUE(WriteFile(file("out.TXT"), "former"));
    for (StopWorkOnceStarted::How how : {StopWorkOnceStarted::Escape, StopWorkOnceStarted::Cancel}) {
        SCOPED_TRACE(int(how));
        boxes.clear();
        // Made before the click, because exportAs does not return until the export has ended; it
        // presses the key or button once the work is under way.
        StopWorkOnceStarted stop(w.get(), how);
        exportAs(*w, file("out.TXT"));
        // Shows that the stop really came during the export, so the file is not unchanged for some
        // other reason.
        ASSERT_TRUE(stop.pressed());
        EXPECT_EQ(ReadFile(file("out.TXT")), QByteArray("former"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"LONG.DAT", "out.TXT"}));
        ASSERT_EQ(boxes.calls().size(), 1u); // "Overwrite?" alone
        EXPECT_TRUE(w->btnFileConvert->isEnabled());
    }
    exportAs(*w, file("out.TXT"));
    ASSERT_TRUE(ExportText(file("direct.TXT"), ExportFormat::Comma, w->HeaderGrid(), w->Records()));
    EXPECT_EQ(ReadFile(file("out.TXT")).count("\r\n"), 17 + kManyRecords);
    EXPECT_TRUE(ReadFile(file("out.TXT")) == ReadFile(file("direct.TXT")));
}
