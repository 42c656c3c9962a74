// The clock and reserved-start window without a link: the frames it hands
// over, the clamps of its entries, the wait for the re-read and the refill.
#include "common/ModbusRtu.h"
#include "controls/ChoiceButton.h"
#include "controls/MyText.h"
#include "controls/XButton.h"
#include "link/LiveTables.h"
#include "params/ClockPanel.h"
#include "params/frmZT_DateReserve.h"
#include "tests/params/PageTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// fromHex skips characters that are not hex digits, so the frames below can be spaced into header,
// values and checksum without changing the bytes.
QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }

// A program set with recorder `address` selected and the window over it, on a
// PC clock the test moves.
struct ClockRig {
    // The address goes into prog before the window is built, so a constructor that reads it finds
    // it set. The clock callback captures this and reads pcNow at each call, so assigning to pcNow
    // moves the window's clock without any waiting.
    explicit ClockRig(int address = 1)
    {
        prog.Comm.SelectedDevice = address;
        window = std::make_unique<frmZT_DateReserve>(prog, nullptr, [this] { return pcNow; });
    }
    // The last "SEND" row of the communication log as bytes.
    QByteArray LoggedFrame() const
    {
        // Column 0 of a log row holds the word "SEND", so the bytes start at column 1 and run to
        // the first empty cell. Each cell is hex text: "9C" is read in base 16 as 156 and appended
        // as one byte.
        const Grid& log = prog.Tables.sprdComm;
        QByteArray out;
        const int row = log.MaxRows();
        for (int col = 1; col <= log.MaxCols() && !log.Text(row, col).isEmpty(); ++col)
            out.append(char(log.Text(row, col).toInt(nullptr, 16)));
        return out;
    }
    // A posted write, and the frame in the log, is taken away.
    void Consume()
    {
        // Two commits of the same value build identical frames, so the second can be told from the
        // first only after these two fields are cleared. The log grid keeps its rows, which is why
        // a test can still count 2 sends afterwards.
        prog.Comm.PendingCommand = 0;
        prog.Comm.TxFrame.clear();
    }

    QDateTime pcNow{QDate(2024, 5, 17), QTime(9, 30, 5)};
    ZtProgram prog;
    // Declared last so that it is destroyed first: the window works on prog and its callback reads
    // pcNow, and both must outlive it.
    std::unique_ptr<frmZT_DateReserve> window;
};

} // namespace

TEST(DateReserve, DaysInMonth)
{
    // The leap rule is covered from each side: 2024 divides by 4, 2100 and 1900 divide by 100 but
    // not by 400 and get 28 days, 2000 divides by 400 and gets 29.
    struct Case {
        int year, month, days;
    } cases[] = {
        {2023, 1, 31}, {2023, 4, 30}, {2023, 6, 30}, {2023, 9, 30}, {2023, 11, 30}, {2023, 12, 31},
        {2023, 2, 28}, {2024, 2, 29}, {2000, 2, 29}, {2100, 2, 28}, {1900, 2, 28},
        // A month outside 1-12 counts as February of its year.
        {2024, 0, 29}, {2023, 13, 28}, {2024, -1, 29},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(DateReserve, ReserveOnAndOffFramesGoToTheLink)
{
    ClockRig rig;
    // Set beforehand so that the check further down proves the click itself clears the flag.
    rig.prog.ZT.ParamReadDone = true;
    rig.window->btnRSV[0]->click();
    // Address 01, function 10 hex, first register 9C52, one register, and from byte 7 the value
    // 0001; the last two bytes are the CRC. The button at index 0 writes 1 and the one at index 1
    // writes 0 to this same register.
    const QByteArray on = Hex("01109C52000101 0001 C62B");
    EXPECT_EQ(rig.prog.Comm.TxFrame, on);
    EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_SEND_FRAME);
    EXPECT_EQ(rig.prog.Tables.sprdComm.Text(1, 0), "SEND");
    EXPECT_EQ(rig.LoggedFrame(), on);
    // The refill now waits for the read that follows this write.
    EXPECT_FALSE(rig.prog.ZT.ParamReadDone);
    EXPECT_TRUE(rig.window->tmrPRefesh.isActive());
    // The button colours wait for what the recorder reports.
    EXPECT_EQ(rig.window->btnRSV[0]->BackColor(), kButtonFace);

    rig.window->btnRSV[1]->click();
    EXPECT_EQ(rig.prog.Comm.TxFrame, Hex("01109C52000101 0000 07EB"));
    // Each send appends a row to the log instead of replacing the last one.
    EXPECT_EQ(rig.prog.Tables.sprdComm.MaxRows(), 2);
}

// Compared with the ON frame for address 1, the first byte changes from 01 to 07 and the CRC
// changes with it; register and value stay the same.
TEST(DateReserve, FramesCarryTheSelectedAddress)
{
    ClockRig rig(7);
    rig.window->btnRSV_Click(0);
    EXPECT_EQ(rig.prog.Comm.TxFrame, Hex("07109C52000101 0001 ED8B"));
}

TEST(DateReserve, ReservedStartDayIsClampedToItsMonthAndWritten)
{
    ClockRig rig;
    // Year and month must stand before the day is committed, because they give the day its upper
    // limit: February 2024 allows 29. SetText sends nothing by itself, as the final count of two
    // log rows for two commits shows.
    rig.window->txtRSV_Year->SetText("2024");
    rig.window->txtRSV_Month->SetText("02");
    CommitText(rig.window->txtRSV_Day, "29");
    // The day is the third reserved-start field, so it goes to 9C55, two above the first register
    // 9C53. The value 001D is 29.
    EXPECT_EQ(rig.prog.Comm.TxFrame, Hex("01109C55000101 001D C655"));
    EXPECT_EQ(rig.window->txtRSV_Day->Text(), "29");
    EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_SEND_FRAME);

    // Enter again on the same value writes it again.
    rig.Consume();
    QTest::keyClick(rig.window->txtRSV_Day, Qt::Key_Return);
    EXPECT_EQ(rig.prog.Comm.TxFrame, Hex("01109C55000101 001D C655"));
    EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_SEND_FRAME);
    EXPECT_EQ(rig.prog.Tables.sprdComm.MaxRows(), 2);
}

// One frame carries the block from register 9C59 on: 2024 is 07E8, 17 is 0011 and 30 is 001E. Its
// length is 7 bytes in front, 6 times 2 for the values and 2 for the CRC, which makes 21.
TEST(DateReserve, SetWritesTheSixClockRegistersInOneFrame)
{
    ClockRig rig;
    const char* texts[] = {"2024", "05", "17", "09", "30", "00"};
    for (int i = 0; i < 6; ++i)
        rig.window->panel->txtSYS[size_t(i)]->SetText(texts[i]);
    rig.window->btnSYS_DTSet->click();
    EXPECT_EQ(rig.prog.Comm.TxFrame, Hex("01109C59000606 07E8 0005 0011 0009 001E 0000 4BA7"));
    EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_SEND_FRAME);
    EXPECT_EQ(rig.LoggedFrame().size(), 21);
}

// Each reserved-start entry on commit: the text it then shows and the value
// written to its register.
TEST(DateReserve, ReservedStartClamps)
{
    // field counts from year (0) to second (5). A value that had to be clamped is shown padded,
    // such as "0" becoming "0001", while one within range stays as typed, so "7" is not padded.
    // Text and register can differ: "12.4" stays in the month entry and 12 is written, and "abc"
    // counts as hour 0.
    struct Case {
        int field;
        const char* typed;
        const char* shown;
        int written;
    } cases[] = {
        {0, "0", "0001", 1},       {0, "", "0001", 1},          {0, "2024", "2024", 2024},
        {0, "70000", "65535", 65535}, {0, "65535", "65535", 65535}, {0, "0.4", "0001", 1},
        {1, "0", "01", 1},         {1, "13", "12", 12},         {1, "7", "7", 7},
        {1, "12.4", "12.4", 12},
        {2, "0", "01", 1},         {2, "", "01", 1},            {2, "31", "30", 30}, // April
        {2, "30", "30", 30},
        {3, "-1", "00", 0},        {3, "24", "23", 23},         {3, "abc", "abc", 0},
        {4, "60", "59", 59},       {4, "-3", "00", 0},          {4, "59", "59", 59},
        {5, "99", "59", 59},       {5, "0", "0", 0},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps a frame left by the previous case from passing the checks.
        // April 2023 gives the day entry its limit of 30.
        ClockRig rig;
        rig.window->txtRSV_Year->SetText("2023");
        rig.window->txtRSV_Month->SetText("04");
        MyText* e = rig.window->panel->txtRSV[size_t(c.field)];
        CommitText(e, c.typed);
        EXPECT_EQ(e->Text(), c.shown) << c.field << " '" << c.typed << "'";
        const QByteArray f = rig.prog.Comm.TxFrame;
        // An assertion that stops the test, because the checks below read words at fixed offsets
        // up to byte 8 and need a complete frame.
        ASSERT_EQ(f.size(), 11) << c.field << " '" << c.typed << "'";
        // The six registers follow each other in field order, so the minute, field 4, lies four
        // above the first one.
        EXPECT_EQ(WordAt(f, 2), frmZT_DateReserve::kReserveFirstRegister + c.field);
        EXPECT_EQ(WordAt(f, 7), c.written) << c.field << " '" << c.typed << "'";
        EXPECT_TRUE(CheckCrc16(f));
    }
}

// The same 31 is committed each time with month 02, so the year alone decides whether 28 or 29 is
// shown.
TEST(DateReserve, FebruaryDayFollowsTheYearEntry)
{
    for (auto [year, shown] : {std::pair{"2023", "28"}, {"2024", "29"}, {"2100", "28"}, {"2000", "29"}}) {
        ClockRig rig;
        rig.window->txtRSV_Year->SetText(year);
        rig.window->txtRSV_Month->SetText("02");
        CommitText(rig.window->txtRSV_Day, "31");
        EXPECT_EQ(rig.window->txtRSV_Day->Text(), shown) << year;
    }
}

TEST(DateReserve, ClockEntryCommitSendsNothing)
{
    ClockRig rig;
    // The clock entries clamp as the reserved-start ones do, with 31 April becoming 30, but they
    // reach the recorder through the SET button. A commit therefore leaves no command, no frame,
    // no log row and no running wait for a re-read.
    rig.window->txtSYS_Year->SetText("2023");
    rig.window->txtSYS_Month->SetText("04");
    CommitText(rig.window->txtSYS_Day, "31");
    CommitText(rig.window->txtSYS_Hour, "25");
    CommitText(rig.window->txtSYS_Year, "99999");
    EXPECT_EQ(rig.window->txtSYS_Day->Text(), "30");
    EXPECT_EQ(rig.window->txtSYS_Hour->Text(), "23");
    EXPECT_EQ(rig.window->txtSYS_Year->Text(), "65535");
    EXPECT_EQ(rig.prog.Comm.PendingCommand, 0);
    EXPECT_TRUE(rig.prog.Comm.TxFrame.isEmpty());
    EXPECT_EQ(rig.prog.Tables.sprdComm.MaxRows(), 0);
    EXPECT_FALSE(rig.window->tmrPRefesh.isActive());
}

TEST(DateReserve, OpeningFillsFromTheCacheAndShowsThePcClock)
{
    ClockRig rig;
    // The PC clock is there at once.
    EXPECT_EQ(rig.window->lblDateTime->text(), "2024-05-17 09:30:05");
    // Opening starts two timers: tmrRefresh for filling the entries from the cache and tmrDT for
    // the clock label. The test calls the refresh slot itself rather than wait for it.
    EXPECT_TRUE(rig.window->tmrRefresh.isActive());
    EXPECT_TRUE(rig.window->tmrDT.isActive());
    EXPECT_FALSE(rig.window->chbSameDT->isChecked());
    EXPECT_EQ(rig.window->windowTitle(), "System DateTime/Reserve Setup");

    // An empty cache: zeros and OFF.
    rig.window->tmrRefresh_Timer();
    EXPECT_EQ(rig.window->txtRSV_Year->Text(), "0000");
    EXPECT_EQ(rig.window->txtSYS_Second->Text(), "00");
    EXPECT_EQ(rig.window->btnRSV[0]->BackColor(), kButtonFace);
    EXPECT_EQ(rig.window->btnRSV[1]->BackColor(), kGreen);
    EXPECT_FALSE(rig.window->tmrRefresh.isActive());

    // Thirteen rows from 18 on, in column 1: row 18 is the reserve switch, 19 to 24 the reserved
    // start and 25 to 30 the recorder's clock. Single digits are used on purpose to show the
    // padding, so "7" in row 30 appears as "07".
    Grid& cache = rig.prog.Tables.sprdP_Common;
    const char* values[] = {"1", "2025", "1", "2", "3", "4", "5", "2024", "12", "31", "23", "59", "7"};
    for (int i = 0; i < 13; ++i)
        cache.SetText(18 + i, 1, values[i]);
    rig.prog.ZT.ParamReadDone = true;
    // A refill replaces what the user was typing, committed or not.
    rig.window->txtSYS_Minute->setText("4");
    rig.window->tmrRefresh_Timer();
    EXPECT_EQ(rig.window->btnRSV[0]->BackColor(), kGreen);
    EXPECT_EQ(rig.window->btnRSV[1]->BackColor(), kButtonFace);
    const char* rsv[] = {"2025", "01", "02", "03", "04", "05"};
    const char* sys[] = {"2024", "12", "31", "23", "59", "07"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rig.window->panel->txtRSV[size_t(i)]->Text(), rsv[i]) << i;
        EXPECT_EQ(rig.window->panel->txtSYS[size_t(i)]->Text(), sys[i]) << i;
    }
    // The refill uses the flag up, so a later wait cannot end on this old read.
    EXPECT_FALSE(rig.prog.ZT.ParamReadDone);
    // Nothing was written back.
    EXPECT_EQ(rig.prog.Comm.PendingCommand, 0);
}

TEST(DateReserve, RefillWaitsForTheReadAfterTheWrite)
{
    ClockRig rig;
    // Opening has already started tmrRefresh. Running its slot once stops it, so that finding it
    // active later means the wait has started it again.
    rig.window->tmrRefresh_Timer();
    Grid& cache = rig.prog.Tables.sprdP_Common;
    cache.SetText(18, 1, "0");
    // A read had ended before the write: its values say nothing about it.
    rig.prog.ZT.ParamReadDone = true;
    // The click clears the flag set just above. The wait slot called next therefore finds no
    // finished read and keeps its timer running.
    rig.window->btnRSV_Click(0);
    rig.window->tmrPRefesh_Timer();
    EXPECT_TRUE(rig.window->tmrPRefesh.isActive());
    EXPECT_FALSE(rig.window->tmrRefresh.isActive());

    // The link's read after the echo.
    cache.SetText(18, 1, "1");
    // With the flag set again, the wait slot stops its own timer and starts tmrRefresh, which does
    // the actual refill.
    rig.prog.ZT.ParamReadDone = true;
    rig.window->tmrPRefesh_Timer();
    EXPECT_FALSE(rig.window->tmrPRefesh.isActive());
    EXPECT_TRUE(rig.window->tmrRefresh.isActive());
    // ... and on its own timers.
    ASSERT_TRUE(WaitFor([&] { return rig.window->btnRSV[0]->BackColor() == kGreen; }, 2000));
    EXPECT_FALSE(rig.prog.ZT.ParamReadDone);
}

TEST(DateReserve, SameAsPcCopiesThePcClockEverySecondAndSetSendsIt)
{
    ClockRig rig;
    // Ticked before the clock moves, so the next tick sees a new second and copies it into the six
    // entries.
    rig.window->chbSameDT->setChecked(true);
    rig.pcNow = QDateTime(QDate(2024, 5, 17), QTime(9, 30, 6));
    rig.window->tmrDT_Timer();
    EXPECT_EQ(rig.window->lblDateTime->text(), "2024-05-17 09:30:06");
    const char* texts[] = {"2024", "05", "17", "09", "30", "06"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rig.window->panel->txtSYS[size_t(i)]->Text(), texts[i]) << i;

    // A tick within the same second copies nothing again.
    rig.window->txtSYS_Second->SetText("44");
    rig.window->tmrDT_Timer();
    EXPECT_EQ(rig.window->txtSYS_Second->Text(), "44");

    // The largest month, day, hour, minute and second go through in one frame. mid(7, 12) cuts out
    // the six values, where 12 is 000C, 31 is 001F, 23 is 0017 and 59 is 003B.
    rig.pcNow = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    rig.window->tmrDT_Timer();
    rig.window->btnSYS_DTSet_Click();
    EXPECT_EQ(rig.prog.Comm.TxFrame.mid(7, 12), Hex("07E8 000C 001F 0017 003B 003B"));

    // Unticked, the entries stay as they are.
    rig.window->chbSameDT->setChecked(false);
    // One second later the year changes, so the label must show 2025 while the entries, no longer
    // copied, keep 2024.
    rig.pcNow = rig.pcNow.addSecs(1);
    rig.window->tmrDT_Timer();
    EXPECT_EQ(rig.window->lblDateTime->text(), "2025-01-01 00:00:00");
    EXPECT_EQ(rig.window->txtSYS_Year->Text(), "2024");
}

TEST(DateReserve, ClosingPostsThePollOnce)
{
    ClockRig rig;
    rig.window->btnRSV_Click(0);
    rig.window->btnClose_Click();
    EXPECT_EQ(rig.prog.Comm.PendingCommand, CMD_POLL);
    EXPECT_FALSE(rig.window->tmrPRefesh.isActive());
    EXPECT_FALSE(rig.window->tmrDT.isActive());
    // Cleared so that a second post from destroying the window would be noticed; closing has
    // already posted the poll.
    rig.prog.Comm.PendingCommand = 0;
    rig.window.reset();
    EXPECT_EQ(rig.prog.Comm.PendingCommand, 0);
}

TEST(DateReserve, EnterOnTheCheckBoxPressesNoButton)
{
    ClockRig rig;
    // The window has to be on screen for the check box to take the focus. A QDialog may pass Enter
    // on to a button, so both the main and the keypad key are tried; a pressed SET would leave a
    // frame and a pressed Close would hide the window.
    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    rig.window->chbSameDT->setFocus();
    QTest::keyClick(rig.window->chbSameDT, Qt::Key_Return);
    QTest::keyClick(rig.window->chbSameDT, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(rig.prog.Comm.TxFrame.isEmpty()) << "no SET";
    EXPECT_NE(rig.prog.Comm.PendingCommand, CMD_SEND_FRAME);
    EXPECT_TRUE(rig.window->isVisible());
}
