/*
 * Checks how stored samples become text, in the data window's table and in the files exported from
 * it. A store is filled first, a table model is laid over it and told its row count, and the cells
 * or the written files are compared with fixed texts or with a slower, plain writer. The window
 * tests go through the timer and the button handler, with the message boxes and the file dialog
 * answered by recorders. The last tests export from two threads at once, and make exports fail or
 * stop midway, where the former file must survive.
 */
#include "viewer/frmZT640_GView_Data.h"
#include "viewer/SampleTable.h"

#include "archive/ArchiveValues.h"
#include "controls/ChoiceButton.h"
#include "controls/GridView.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QHeaderView>
#include <bit>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace {

// A text that can't be read gives -1 and no error, so a mistyped date shows up only as a wrong
// time in the results.
double Day(const char* text)
{
    return DayNumberOfText(QString::fromLatin1(text)).value_or(-1);
}

// Two samples of the same second, then one more: 0.1, -0.0125, 12.5 and
// values missing, which are empty cells (a burn-out is no huge number).
SampleStore Fixture()
{
    SampleStore s;
    s.Append(Day("2010-06-15 12:00:00"), {0.1, -0.0125, 12.5, NO_VALUE, 0.0, -3.0});
    s.Append(Day("2010-06-15 12:00:00"), {12.5, 0.1, NO_VALUE, -0.0125, 1234567.8901, 100.0});
    s.Append(Day("2010-06-15 12:00:01"), {NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE});
    return s;
}

// What Fixture() must look like on export. A missing value leaves its separators standing, so the
// last row is a time followed by six bare tabs.
const QByteArray kTabText = "DateTime\tPV01\tPV02\tPV03\tPV04\tPV05\tPV06\r\n"
                            "2010-06-15 12:00:00\t0.1\t-0.0125\t12.5\t\t0\t-3\r\n"
                            "2010-06-15 12:00:00\t12.5\t0.1\t\t-0.0125\t1234567.8901\t100\r\n"
                            "2010-06-15 12:00:01\t\t\t\t\t\t\r\n";

QByteArray CommaText()
{
    // Swapping the separator is enough because no cell holds a tab or a comma.
    QByteArray t = kTabText;
    t.replace('\t', ',');
    return t;
}


// The window over a store, its table filled as the timer would.
struct DataView {
    // Members are built in this order and destroyed in reverse, so both recorders are there before
    // the window and outlast it.
    MsgBoxRecorder boxes{MsgBoxResult::Yes};
    FileDialogAnswer dialog{QString()};
    frmZT640_GView_Data w;
    explicit DataView(const SampleStore& store)
        : w(store)
    {
        // Called directly, so that no test has to wait for the timer before the rows are there.
        w.tmrRefresh_Timer();
    }
    // Exports under a name, the filter entry picked in the dialog (none: the
    // first).
    void Export(const QString& name, const QString& filter = QString())
    {
        // An empty name plays the part of a cancelled dialog.
        dialog.setAnswer(name);
        dialog.setFilter(filter);
        w.btnFileConvert_Click();
    }
};

// Google Test builds a new fixture for each test, so Files() lists only what the running test has
// put into its folder.
struct SampleTable_ : ::testing::Test {
    TempProgramFolder folder;
    QString Path(const char* name) const { return folder.file(QString::fromLatin1(name)); }
    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files); }
};

} // namespace

TEST(SampleTableText, ValuesReadAsTheViewerWritesNumbersWhateverTheLocale)
{
    CommaLocale comma;
    // Without a comma locale in force the texts below would come out right anyway and prove
    // nothing, so the test stops here.
    ASSERT_TRUE(comma.Active()) << comma.Why().toStdString();
    const SampleStore store = Fixture();
    SampleTable::SampleTableModel table(store);
    // The model doesn't take its row count from the store by itself; until this call it shows no
    // rows.
    table.SetRowCount(store.SampleCount());
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.Text(1, 1), QStringLiteral("2010-06-15 12:00:00"));
    EXPECT_EQ(table.Text(1, 2), QStringLiteral("0.1"));
    EXPECT_EQ(table.Text(1, 3), QStringLiteral("-0.0125"));
    EXPECT_EQ(table.Text(1, 4), QStringLiteral("12.5"));
    EXPECT_EQ(table.Text(1, 5), QString()); // no value
    EXPECT_EQ(table.Text(3, 2), QString());
    EXPECT_EQ(table.Text(2, 6), QStringLiteral("1234567.8901"));
    // Text() counts rows and columns from 1 but the model's indexes count from 0, so index(0, 2)
    // is the cell Text(1, 3).
    EXPECT_EQ(table.data(table.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("-0.0125"));
    // Row 4 and column 8 lie just past the table, and give an empty text.
    EXPECT_EQ(table.Text(4, 1), QString());
    EXPECT_EQ(table.Text(1, 8), QString());
}

TEST(SampleTableText, TheShortRoadWritesWhatTheGeneralFormWrites)
{
    // The seed is fixed so that a failure comes back with the same values on the next run.
    std::mt19937_64 rng(7);
    // Divided by 10000 these are values of up to four places, as far as 9999999.9999 either way.
    std::uniform_int_distribution<int64_t> fourPlaces(-99999999999, 99999999999);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    char a[SampleTable::kCellMax];
    char b[DECIMAL_TEXT_MAX];
    auto same = [&](double v) {
        // The texts are compared by the lengths returned, so nothing here relies on a closing zero
        // byte.
        const int n = SampleTable::ValueText(v, a);
        const int m = DecimalText(v, -1, b);
        return std::string(a, size_t(n)) == std::string(b, size_t(m));
    };
    for (int i = 0; i < 50000; ++i) {
        const double stored = double(fourPlaces(rng)) / 10000.0;
        ASSERT_TRUE(same(stored)) << stored;
        ASSERT_TRUE(same(any(rng)));
        // Passing through a float leaves digits far beyond the fourth place: 0.1 becomes
        // 0.100000001490116.
        ASSERT_TRUE(same(double(float(any(rng)))));
    }
    // Values where a shortcut for four places could go wrong: a negative zero, half a unit of the
    // fourth place, the smallest such unit, and sizes far outside its range.
    for (double v : {0.0, -0.0, 1e-5, -1e-300, 1e15, 123456789012345.6, 0.00005, 0.0001, -1e308, 9.9e307})
        EXPECT_TRUE(same(v)) << v;
    // The one value written otherwise: no value is no text.
    EXPECT_EQ(SampleTable::ValueText(NO_VALUE, a), 0);
}

TEST(SampleTableText, ARunOfTimesReadsAsEachTimeAlone)
{
    // Steps within a minute, across minutes, hours, days and years, back in
    // time, repeated, on half seconds and before day 0.
    const double start = Day("1999-12-31 23:58:57");
    std::vector<double> times;
    // The offset climbs by 7 seconds and falls back by 183 when it passes 189. At i = 9 it is 63,
    // which is 2000-01-01 00:00:00, so the run crosses midnight and the year in both directions.
    // It repeats after 190 steps, so times recur too.
    for (int i = 0; i < 400; ++i)
        times.push_back(start + (i * 7 % 190) / 86400.0);
    for (double extra : {start, start + 0.5 / 86400.0, start + 1.5 / 86400.0, start - 0.49 / 86400.0, 0.0,
                         -0.25, 2.9e6, 1e300, Day("2100-12-31 23:59:59")})
        times.push_back(extra);
    // 2000 has 366 days, so this is the same time of day on 2000-12-31.
    times.push_back(start + 366.0);
    // One object takes the whole run, so anything it carries over from the time before would show
    // up as a wrong text. TimeText gets each time by itself and must agree on the length.
    SampleTable::TimeTexts run;
    char out[SampleTable::kCellMax];
    for (double t : times) {
        const int n = run.Put(t, out);
        ASSERT_EQ(QString::fromLatin1(out, n), DayNumberText(t)) << t;
        ASSERT_EQ(SampleTable::TimeText(t, out), n);
    }
}

TEST(SampleTableText, TheHeadingsSpanTheirTwoRows)
{
    Grid g;
    SampleTable::SetupHeadings(g);
    EXPECT_EQ(g.MaxCols(), 7);
    EXPECT_EQ(g.ColHeaderRows(), 1);
    EXPECT_EQ(g.Text(0, 1), QStringLiteral("Save Date/Time"));
    EXPECT_EQ(g.Text(0, 2), QStringLiteral("CH"));
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(g.HeaderText(1, 1 + k), QString::number(k));
    // Here column 0 is the row heading, the time is column 1 and the channels are columns 2 to 7.
    const std::vector<GridHeaderCell> cells = GridHeaderCells(g, 0, 7);
    auto find = [&](int headerRow, int col) -> const GridHeaderCell* {
        for (const GridHeaderCell& c : cells)
            if (c.headerRow == headerRow && c.col == col)
                return &c;
        return nullptr;
    };
    // Stops before the pointers are used below, as find gives null for a place that has no cell of
    // its own.
    ASSERT_TRUE(find(0, 0) && find(0, 1) && find(0, 2));
    EXPECT_EQ(find(0, 0)->rows, 2);
    EXPECT_EQ(find(0, 1)->rows, 2);
    // "CH" stretches over the six channel columns, whose numbers stand in the row under it.
    EXPECT_EQ(find(0, 2)->cols, 6);
    EXPECT_EQ(find(1, 1), nullptr); // under "Save Date/Time"
    ASSERT_TRUE(find(1, 7));
    EXPECT_EQ(find(1, 7)->text, QStringLiteral("6"));
}

TEST_F(SampleTable_, TheWindowFillsItsTableOnceAfterOpening)
{
    const SampleStore store = Fixture();
    MsgBoxRecorder boxes;
    frmZT640_GView_Data w(store);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Data View"));
    EXPECT_TRUE(w.tmrRefresh.isActive());
    EXPECT_EQ(w.tmrRefresh.interval(), 50);
    // Nothing is in the table until the timer has fired, which needs the event loop to run.
    EXPECT_EQ(w.Rows().rowCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return w.Rows().rowCount() == 3; }, 2000));
    // The timer has to stop after the first fill, or the table would be filled again every 50 ms.
    EXPECT_FALSE(w.tmrRefresh.isActive());
    EXPECT_EQ(w.sprdDAT->model()->rowCount(), 3);
    // Sections count from 0, the row headings shown from 1, so section 2 reads 3.
    EXPECT_EQ(w.sprdDAT->model()->headerData(2, Qt::Vertical).toInt(), 3);
    EXPECT_EQ(w.sprdDAT->model()->index(1, 0).data().toString(), QStringLiteral("2010-06-15 12:00:00"));
}

TEST_F(SampleTable_, BothExportsWriteExactlyTheTableUnderACommaLocale)
{
    CommaLocale comma;
    ASSERT_TRUE(comma.Active()) << comma.Why().toStdString();
    const SampleStore store = Fixture();
    DataView v(store);
    // The ending decides the format, whatever its case: .xls gets tabs and .TXT gets commas.
    v.Export(Path("x.xls"));
    v.Export(Path("y.TXT"));
    EXPECT_EQ(ReadFile(Path("x.xls")), kTabText);
    EXPECT_EQ(ReadFile(Path("y.TXT")), CommaText());
    EXPECT_TRUE(v.boxes.calls().empty());
    ASSERT_EQ(v.dialog.calls().size(), 2u);
    EXPECT_EQ(v.dialog.calls()[0].kind, FileDialogKind::Save);
    EXPECT_EQ(v.dialog.calls()[0].filter, QStringLiteral("EXCEL File(*.XLS);;TEXT File(*.TXT)"));
    // The dialog must not ask about overwriting, since it knows only the name as typed. The window
    // asks by itself once the ending has been added.
    EXPECT_FALSE(v.dialog.calls()[0].confirmOverwrite);
}

TEST_F(SampleTable_, AnEmptyStoreExportsTheHeadingAlone)
{
    const SampleStore store;
    DataView v(store);
    EXPECT_EQ(v.w.Rows().rowCount(), 0);
    v.Export(Path("e.TXT"));
    // Even with no rows the heading keeps its CR LF.
    EXPECT_EQ(ReadFile(Path("e.TXT")), QByteArray("DateTime,PV01,PV02,PV03,PV04,PV05,PV06\r\n"));
}

TEST_F(SampleTable_, ANameWithoutExtensionTakesTheChosenFiltersAndIsAskedAboutAsItEndsUp)
{
    const SampleStore store = Fixture();
    DataView v(store);
    const QString txt = QStringLiteral("TEXT File(*.TXT)"), xls = QStringLiteral("EXCEL File(*.XLS)");
    const struct {
        const char* typed;
        QString filter; // empty: the first entry, as the dialog shows it
        const char* written;
    } cases[] = {
        {"plain", QString(), "plain.XLS"},
        {"comma", txt, "comma.TXT"},
        {"tab", xls, "tab.XLS"},
        {"dataxls.", txt, "dataxls.TXT"},
    };
    for (const auto& c : cases) {
        v.Export(Path(c.typed), c.filter);
        EXPECT_EQ(ReadFile(Path(c.written)), QString::fromLatin1(c.written).endsWith("TXT") ? CommaText() : kTabText)
            << c.typed;
    }
    EXPECT_TRUE(v.boxes.calls().empty()) << "new files: no question, no message";
    // QDir lists by name, which is why the files stand in this order and not in that of the cases.
    EXPECT_EQ(Files(), (QStringList{"comma.TXT", "dataxls.TXT", "plain.XLS", "tab.XLS"}));

    // The question is about the file written, and No keeps it.
    folder.writeText(QStringLiteral("plain.XLS"), "former");
    v.boxes.setAnswer(MsgBoxResult::No);
    // No file is called just "plain", so a check made before the ending was added would find
    // nothing and replace plain.XLS without asking.
    v.Export(Path("plain"));
    ASSERT_EQ(v.boxes.calls().size(), 1u);
    EXPECT_EQ(v.boxes.calls()[0].text, QStringLiteral("Overwrite?"));
    EXPECT_EQ(ReadFile(Path("plain.XLS")), QByteArray("former"));
    v.boxes.setAnswer(MsgBoxResult::Yes);
    v.Export(Path("plain"));
    EXPECT_EQ(ReadFile(Path("plain.XLS")), kTabText);
}

TEST_F(SampleTable_, OtherEndingsWriteNothingAndSaySoACancelSaysNothing)
{
    const SampleStore store = Fixture();
    DataView v(store);
    // Only a whole .TXT or .XLS at the end will do. ".xl" is too short, "plant.data.v2" ends in
    // ".v2", and the filter picked in the dialog doesn't add an ending to a name that already has
    // one.
    for (const char* name : {"data.csv", "x.xl", "plant.data.v2"}) {
        v.boxes.clear();
        v.Export(Path(name), QStringLiteral("TEXT File(*.TXT)"));
        ASSERT_EQ(v.boxes.calls().size(), 1u) << name;
        EXPECT_EQ(v.boxes.calls()[0].text,
                  QStringLiteral("Nothing was written: the file name must end in .TXT or .XLS."));
    }
    v.boxes.clear();
    v.Export(QString());
    // Looks back over the whole test: neither the three refused names nor the cancel may have left
    // a file.
    EXPECT_TRUE(Files().isEmpty()) << Files().join(',').toStdString();
    EXPECT_TRUE(v.boxes.calls().empty());
}

TEST_F(SampleTable_, OverwriteAsksAndNoKeepsTheFile)
{
    const SampleStore store = Fixture();
    DataView v(store);
    for (const char* name : {"old.XLS", "old.txt"}) {
        folder.writeText(QString::fromLatin1(name), "former");
        v.boxes.setAnswer(MsgBoxResult::No);
        // Drops the calls of the round before, so that the count below is for this question alone.
        v.boxes.clear();
        v.Export(Path(name));
        ASSERT_EQ(v.boxes.calls().size(), 1u);
        EXPECT_EQ(v.boxes.calls()[0].text, QStringLiteral("Overwrite?"));
        EXPECT_EQ(v.boxes.calls()[0].title, QStringLiteral("Confirm"));
        EXPECT_EQ(v.boxes.calls()[0].style, MsgBoxStyle::YesNo);
        EXPECT_EQ(ReadFile(Path(name)), QByteArray("former"));
        v.boxes.setAnswer(MsgBoxResult::Yes);
        v.Export(Path(name));
        // The first eight bytes are the same for both separators, and enough to tell the new file
        // from "former".
        EXPECT_EQ(ReadFile(Path(name)).left(8), QByteArray("DateTime"));
    }
    // Two names were written again and again, so a third file would be a leftover.
    EXPECT_EQ(Files().size(), 2);
}

TEST_F(SampleTable_, ALargeTableExportsEveryRowInOrder)
{
    // Rows enough for many blocks formatted at once, each row telling its
    // number in its time and values; the last block part-full.
    SampleStore store;
    const double start = Day("2010-06-15 12:00:00");
    // 36881 rows: nine full blocks of 4096 and one of 17.
    const int rows = 9 * 4096 + 17;
    for (int i = 0; i < rows; ++i) {
        const double v = (i % 2 ? -i : i) / 10000.0;
        // The sign changes from row to row and channel 3 is empty in every hundredth, so a row
        // that is lost, doubled or out of place changes the file.
        store.Append(start + i / 86400.0, {v, v * 2, i % 100 == 0 ? NO_VALUE : v + 1, 0.5, double(i), -0.0125});
    }
    SampleTable::SampleTableModel table(store);
    table.SetRowCount(store.SampleCount());
    ASSERT_TRUE(SampleTable::ExportTabText(Path("big.xls"), table));

    QByteArray expected = "DateTime\tPV01\tPV02\tPV03\tPV04\tPV05\tPV06\r\n";
    char cell[SampleTable::kCellMax + 8];
    for (int i = 0; i < rows; ++i) {
        // TimeText returns the length it wrote, and just that many bytes are taken from the cell,
        // which is used again for each value.
        expected.append(cell, SampleTable::TimeText(store.SampleTime[size_t(i)], cell));
        for (int k = 1; k <= 6; ++k) {
            expected.append('\t');
            expected.append(cell, SampleTable::ValueText(store.SampleValue(k)[size_t(i)], cell));
        }
        expected.append("\r\n");
    }
    const QByteArray written = ReadFile(Path("big.xls"));
    EXPECT_EQ(written.size(), expected.size());
    // Compared as a plain bool, since EXPECT_EQ would print both files whole when they differ.
    EXPECT_TRUE(written == expected);
    // The last line worked out by hand, apart from the functions that built the expected text. Row
    // 36880 is even, so v is 3.688, doubled 7.376 and plus one 4.688; 36880 seconds are 10:14:40
    // after noon.
    EXPECT_TRUE(written.endsWith("\r\n2010-06-15 22:14:40\t3.688\t7.376\t4.688\t0.5\t36880\t-0.0125\r\n"));
}

// The export beside a plain writer of the same texts: each time as
// DayNumberText writes it, each value in the general form of 15 significant
// digits, nothing for no value, CR LF after each line.
QByteArray PlainExport(const SampleStore& store, char sep)
{
    // The separator is swapped before any value is added, so it can touch only the heading.
    QByteArray text = QByteArray("DateTime,PV01,PV02,PV03,PV04,PV05,PV06\r\n").replace(',', sep);
    for (int i = 0; i < store.SampleCount(); ++i) {
        text += DayNumberText(store.SampleTime[size_t(i)]).toLatin1();
        for (int k = 1; k <= kViewerChannels; ++k) {
            const double v = store.SampleValue(k)[size_t(i)];
            text += sep;
            // Only NO_VALUE itself is left out. Its negative, infinities and not-a-number still
            // get the text DecimalText gives them.
            if (v != NO_VALUE)
                text += DecimalText(v, -1).toLatin1();
        }
        text += "\r\n";
    }
    return text;
}

TEST_F(SampleTable_, EveryRowIsWrittenAsAPlainWriterWritesIt)
{
    // Times a second apart over the ends of a day, a month, a year and a
    // leap day, with times between whole seconds, runs that go back and
    // repeat, and times outside the calendar the texts know; values of four
    // places and of any other form.
    std::vector<double> times;
    // Each run lasts 3000 seconds, or 50 minutes, and starts less than two minutes before
    // midnight, so all five cross a date. 2024 has a 29 February and 2100 has none, so the day
    // after 28 February differs.
    for (const char* start : {"2023-12-31 23:58:30", "2024-02-28 23:59:00", "2024-02-29 23:59:30",
                              "2100-02-28 23:59:58", "1999-12-31 23:59:59"}) {
        const double day = Day(start);
        for (int s = 0; s < 3000; ++s)
            times.push_back(day + s / 86400.0);
    }
    const double noon = Day("2024-02-29 12:00:00");
    // Times close to half a second, where it is decided which second is written. Those near 59.5
    // also reach the change of minute, and the negative ones the change of hour.
    for (double half : {0.4, 0.5, 0.5000001, 0.6, 0.49999999, 1.5, 59.5, 59.6, -0.5, -0.4})
        times.push_back(noon + half / 86400.0);
    for (int s = 0; s < 500; ++s)
        times.push_back(noon + (s % 70) / 86400.0); // back to the start every 70 seconds
    for (double odd : {0.0, -0.0, -1.0, -1e-9, 2.9e6, 2.9e6 + 1, 1e300, -1e300, std::nan(""),
                       std::numeric_limits<double>::infinity()})
        times.push_back(odd);

    std::mt19937_64 rng(2024);
    // Up to 9999999999.9999 once divided by 10000. Dividing by a power of ten first spreads the
    // sizes, down to 0 when the power is 14.
    std::uniform_int_distribution<int64_t> places(-99999999999999, 99999999999999);
    std::uniform_int_distribution<int> digits(0, 14);
    const double special[] = {0.0, -0.0, 0.00005, -0.00005, 0.00015, 0.00025, 1.00005, 2.00005, -2.00015,
                              0.03125, -12.34375, 99.99995, 999999.99995, 1e-4, 1e-5, 4.9e-324, -1e-300,
                              1e11, 1e15, 999999999999999.9, 123456789012.3456, 1e300, -1.7e308, NO_VALUE,
                              -NO_VALUE, std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 0.1, 1.0 / 3.0, 100.0, 10000.5};
    auto value = [&](size_t i, int k) {
        // Each column meets all five kinds within five rows, and neighbouring columns differ. Row
        // 1 begins with 7 % 5 = 2, a special value, and goes on with 3, 4, 0, 1 and 2.
        switch ((i * 7 + size_t(k)) % 5) {
        case 0: // four places at most, of any size
            return double(places(rng) / int64_t(std::pow(10.0, digits(rng)))) / 10000.0;
        case 1: // a single's value, as the recorder measures
            // Whole numbers up to a million either way, scaled by 2^-12 to 2^2. The smallest step
            // is 0.000244140625, which needs far more than four places.
            return double(float(std::ldexp(double(int64_t(rng() % 2000001) - 1000000), digits(rng) - 12)));
        case 2:
            return special[rng() % std::size(special)];
        case 3: // any bits
            // Can turn out as not-a-number, infinite, huge or next to zero.
            return std::bit_cast<double>(rng());
        default: // a stored value a hair off its four places
            // One step up in odd rows and down in even ones. The step is too small to show in 15
            // digits, so the text must still be that of the four places.
            return std::nextafter(double(places(rng)) / 10000.0, (i % 2) ? 1e300 : -1e300);
        }
    };
    SampleStore store;
    for (size_t i = 0; i < times.size(); ++i) {
        std::array<double, kViewerChannels> v{};
        // Every call draws new random numbers, so each value is made once and stored; both writers
        // then read it from the store.
        for (int k = 0; k < kViewerChannels; ++k)
            v[size_t(k)] = value(i, k);
        store.Append(times[i], v);
    }
    SampleTable::SampleTableModel table(store);
    table.SetRowCount(store.SampleCount());
    ASSERT_TRUE(SampleTable::ExportCommaText(Path("all.TXT"), table));
    ASSERT_TRUE(SampleTable::ExportTabText(Path("all.XLS"), table));
    const QByteArray comma = ReadFile(Path("all.TXT"));
    const QByteArray tab = ReadFile(Path("all.XLS"));
    const QByteArray plainComma = PlainExport(store, ',');
    // Line by line first, to name the one that differs.
    const QList<QByteArray> lines = comma.split('\n');
    const QList<QByteArray> plainLines = plainComma.split('\n');
    // The loop below reads both lists by one index, so their lengths must agree first.
    ASSERT_EQ(lines.size(), plainLines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].toStdString(), plainLines[i].toStdString()) << "line " << i;
    EXPECT_TRUE(comma == plainComma);
    EXPECT_TRUE(tab == PlainExport(store, '\t'));
}

TEST_F(SampleTable_, AnExportPressedBeforeTheTableIsFilledWritesEveryRow)
{
    // The window's first fill waits for its timer; the export must not find
    // an empty table, nor a table that fills while it is written.
    SampleStore store;
    for (int i = 0; i < 30000; ++i)
        store.Append(Day("2010-06-15 12:00:00") + i / 86400.0, {i / 8.0, 1.5, NO_VALUE, -3.5, 4.5, 5.5});
    MsgBoxRecorder boxes{MsgBoxResult::Yes};
    FileDialogAnswer dialog{Path("early.TXT")};
    frmZT640_GView_Data w(store);
    // No event loop has run since the window was made, so its timer can't have fired and the
    // export has to bring in the rows itself.
    w.btnFileConvert_Click();
    EXPECT_TRUE(ReadFile(Path("early.TXT")) == PlainExport(store, ','));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(SampleTable_, TwoExportsAtOnceEachWriteEveryRow)
{
    // One of them makes its blocks with the helper threads, the other, at
    // the same moment, on its own thread.
    SampleStore store;
    for (int i = 0; i < 20 * 4096; ++i)
        store.Append(Day("2020-01-01 00:00:00") + i / 86400.0, {i / 10000.0, -i / 3.0, 1.5, 0, NO_VALUE, i * 1e6});
    SampleTable::SampleTableModel table(store);
    table.SetRowCount(store.SampleCount());
    // Built before the threads start. From here on the store and the table are only read by this
    // test, while each export has a file and a flag of its own.
    const QByteArray expected = PlainExport(store, ',');
    // Three rounds give the two exports more chances to overlap.
    for (int round = 0; round < 3; ++round) {
        bool ok[2] = {false, false};
        std::thread other([&] { ok[1] = SampleTable::ExportCommaText(Path("b.TXT"), table); });
        ok[0] = SampleTable::ExportCommaText(Path("a.TXT"), table);
        // The flags and files may be looked at only after the join. No ASSERT stands between the
        // start of the thread and this line, because leaving with the thread unjoined would end
        // the program.
        other.join();
        EXPECT_TRUE(ok[0] && ok[1]);
        EXPECT_TRUE(ReadFile(Path("a.TXT")) == expected);
        EXPECT_TRUE(ReadFile(Path("b.TXT")) == expected);
    }
}

TEST_F(SampleTable_, AFailedExportKeepsTheFormerFileAndSaysWhy)
{
    // Enough rows to pass the limit below.
    SampleStore store;
    // Each line takes 45 bytes: 19 for the time, 24 for six separators and values, 2 for CR LF.
    // That makes 900,000 bytes, far over the limit of 65,536.
    for (int i = 0; i < 20000; ++i)
        store.Append(Day("2010-06-15 12:00:00") + i / 86400.0, {0.5, 1.5, 2.5, 3.5, 4.5, 5.5});
    DataView v(store);
    folder.writeText(QStringLiteral("big.TXT"), "former");
    {
        // The limit lives only in this block, so the checks after it run without one.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        v.Export(Path("big.TXT"));
    }
    EXPECT_EQ(ReadFile(Path("big.TXT")), QByteArray("former"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("big.TXT")}); // nothing half-written left
    ASSERT_EQ(v.boxes.calls().size(), 2u); // "Overwrite?", then the failure
    EXPECT_TRUE(v.boxes.calls()[1].text.startsWith(QStringLiteral("Export failed.")));
    EXPECT_TRUE(v.boxes.calls()[1].text.contains(QStringLiteral("big.TXT")));

    // A folder that cannot be written into.
    v.boxes.clear();
    v.Export(folder.file(QStringLiteral("no/such/folder/x.TXT")));
    // One box this time, as there is no file at that place to ask about.
    ASSERT_EQ(v.boxes.calls().size(), 1u);
    EXPECT_TRUE(v.boxes.calls()[0].text.startsWith(QStringLiteral("Export failed.")));
}

TEST_F(SampleTable_, AnExportStoppedByEscapeOrCancelLeavesTheFormerFileAndOneToItsEndWritesTheTable)
{
    SampleStore store;
    // Long enough that the export is still running when the stop comes.
    for (int i = 0; i < 50000; ++i)
        store.Append(Day("2010-06-15 12:00:00") + i / 86400.0, {i / 8.0, 1.5, NO_VALUE, -3.5, 4.5, 5.5});
    DataView v(store);
    for (StopWorkOnceStarted::How how : {StopWorkOnceStarted::Escape, StopWorkOnceStarted::Cancel}) {
        SCOPED_TRACE(int(how));
        folder.writeText(QStringLiteral("big.TXT"), "former");
        v.boxes.clear();
        // Has to be set up before the export, because the click handler returns only when the
        // export is over.
        StopWorkOnceStarted stop(&v.w, how);
        v.Export(Path("big.TXT"));
        // If the export had ended before the stop came, the checks below would say nothing about
        // stopping.
        ASSERT_TRUE(stop.pressed());
        EXPECT_EQ(ReadFile(Path("big.TXT")), QByteArray("former"));
        EXPECT_EQ(Files(), QStringList{QStringLiteral("big.TXT")}); // nothing half-written left
        ASSERT_EQ(v.boxes.calls().size(), 1u); // "Overwrite?" alone
        // The button must work again after a stop; the last export relies on it.
        EXPECT_TRUE(v.w.btnFileConvert->isEnabled());
    }
    // Nothing stops this one, and "former" is still there from the last round, so it also shows
    // that a stopped export doesn't hinder the next.
    v.Export(Path("big.TXT"));
    SampleTable::SampleTableModel table(store);
    table.SetRowCount(store.SampleCount());
    ASSERT_TRUE(SampleTable::ExportCommaText(Path("direct.TXT"), table));
    // The sizes come first because they print as two short numbers when the files differ.
    EXPECT_EQ(ReadFile(Path("big.TXT")).size(), ReadFile(Path("direct.TXT")).size());
    EXPECT_TRUE(ReadFile(Path("big.TXT")) == ReadFile(Path("direct.TXT")));
}
