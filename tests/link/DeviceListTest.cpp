#include "link/DeviceList.h"
#include "link/ZtProgram.h"
#include "link/frmZT_SetMC.h"
#include "platform/GridView.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A SetEnv.INI with the given lines, each ended by CR LF.
QByteArray File(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : lines)
        b += l.toUtf8() + "\r\n";
    return b;
}

// 99 lines "X<TAB>" with the given addresses marked "O".
QStringList Marked(std::initializer_list<int> used, int lines = 99)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out << (std::find(used.begin(), used.end(), i) != used.end() ? "O\t" : "X\t");
    return out;
}

// The rows of the three recorder tables, as their address texts.
void ExpectRows(const LiveTables& t, const std::vector<int32_t>& ids, const char* what)
{
    ASSERT_EQ(t.sprdStatus.MaxRows(), int(ids.size())) << what;
    ASSERT_EQ(t.sprdMon.MaxRows(), int(ids.size())) << what;
    ASSERT_EQ(t.sprdCommState.MaxRows(), int(ids.size())) << what;
    for (size_t k = 0; k < ids.size(); ++k) {
        const int row = int(k) + 1;
        const QString a = QString::number(ids[k]);
        EXPECT_EQ(t.sprdStatus.Text(row, 1), a) << what;
        EXPECT_EQ(t.sprdMon.Text(row, 0), a) << what;
        EXPECT_EQ(t.sprdCommState.Text(row, 0), a) << what;
        for (int c = 2; c <= t.sprdStatus.MaxCols(); ++c)
            EXPECT_TRUE(t.sprdStatus.Text(row, c).isEmpty()) << what;
        for (int c = 1; c <= t.sprdMon.MaxCols(); ++c)
            EXPECT_TRUE(t.sprdMon.Text(row, c).isEmpty()) << what;
    }
}

TEST(DeviceListTest, LoadDeviceListFromFiles)
{
    QStringList longFile = Marked({2}, 99);
    longFile << "O\tline 100" << "O\tline 101"; // beyond the 99 addresses
    QStringList emptyAt50 = Marked({3}, 99);
    emptyAt50[49] = "";
    QStringList emptyBeyond = Marked({4}, 99);
    emptyBeyond << "";

    struct Case {
        const char* name;
        std::optional<QStringList> lines; // nothing: no file
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {"missing", std::nullopt, {1}},
        {"3 and 17", Marked({3, 17}), {3, 17}},
        {"short file", QStringList{"X\t", "O\tsecond", "O"}, {2, 3}},
        {"lower-case o", QStringList{"o\t", "O\tyes", " O\t", "O \t", "OX\t"}, {2}},
        {"description with tabs", QStringList{"X\ta\tb", "O\tdesc\tmore"}, {2}},
        {"none marked", Marked({}), {1}},
        {"empty file", QStringList{}, {1}},
        {"an empty line", emptyAt50, {1}},
        {"beyond 99 ignored", longFile, {2}},
        {"empty line beyond 99", emptyBeyond, {4}},
        {"all 99", [] { QStringList l; for (int i = 0; i < 99; ++i) l << "O\t"; return l; }(), {}},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        if (c.lines)
            folder.writeText("CFG/SetEnv.INI", File(*c.lines));
        ZtProgram p;
        AddRecorderRow(p.Tables, 55); // rows of before are replaced
        LoadDeviceList(p.Comm, p.Tables);
        std::vector<int32_t> ids = c.ids;
        if (ids.empty())
            for (int i = 1; i <= 99; ++i)
                ids.push_back(i);
        EXPECT_EQ(p.Comm.DeviceIds, ids) << c.name;
        EXPECT_EQ(p.Comm.DevicePresent, std::vector<bool>(ids.size(), false)) << c.name;
        EXPECT_EQ(p.Comm.LastDeviceIndex, int32_t(ids.size()) - 1) << c.name;
        ExpectRows(p.Tables, ids, c.name);
        EXPECT_TRUE(QDir(folder.file("CFG")).exists()) << c.name;
    }
}

TEST(DeviceListTest, KeepSelectedDevice)
{
    struct Case {
        std::vector<int32_t> ids;
        int32_t selected;
        int32_t expectedDevice, expectedIndex;
    };
    const Case cases[] = {
        {{5, 9}, 9, 9, 1},
        {{5}, 9, 5, 0},
        {{5, 9}, 0, 5, 0}, // nothing selected yet
        {{3, 17, 42}, 42, 42, 2},
    };
    for (const Case& c : cases) {
        ZtProgram p;
        SetDeviceList(p.Comm, p.Tables, c.ids);
        p.Comm.SelectedDevice = c.selected;
        p.Comm.SelectedIndex = 7;
        EXPECT_EQ(KeepSelectedDevice(p.Comm), c.expectedDevice);
        EXPECT_EQ(p.Comm.SelectedDevice, c.expectedDevice);
        EXPECT_EQ(p.Comm.SelectedIndex, c.expectedIndex);
    }
}

TEST(DeviceListTest, DialogShowsTheFile)
{
    TempProgramFolder folder;
    folder.writeText("CFG/SetEnv.INI", File({"O\tBoiler room", "X\t", "O\tLine 2\tignored", "X", "O\tafter the end"}));
    ZtProgram p;
    frmZT_SetMC dlg(p.Comm, p.Tables);
    EXPECT_EQ(dlg.windowTitle(), "Using Device Setup");
    const Grid& g = *dlg.sprdList;
    ASSERT_EQ(g.MaxRows(), 99);
    ASSERT_EQ(g.MaxCols(), 2);
    EXPECT_EQ(g.Text(0, 0), "Device");
    EXPECT_EQ(g.Text(0, 1), "Use");
    EXPECT_EQ(g.Text(0, 2), "Description");
    EXPECT_EQ(g.Text(1, 1), "O");
    EXPECT_EQ(g.Text(1, 2), "Boiler room");
    EXPECT_EQ(g.Text(3, 2), "Line 2");
    EXPECT_EQ(g.Text(4, 1), "X"); // the line without a TAB: mark taken, reading ends
    EXPECT_EQ(g.Text(5, 1), "X");
    EXPECT_TRUE(g.Text(5, 2).isEmpty());
    EXPECT_EQ(g.OddRowColor(), std::optional<OleColor>(0xC0FFC0u));
    EXPECT_EQ(g.EvenRowColor(), std::optional<OleColor>(0xFFFFFFu));
}

TEST(DeviceListTest, DialogWithoutFileShowsEveryRowUnused)
{
    TempProgramFolder folder;
    ZtProgram p;
    frmZT_SetMC dlg(p.Comm, p.Tables);
    for (int r = 1; r <= 99; ++r) {
        EXPECT_EQ(dlg.sprdList->Text(r, 1), "X");
        EXPECT_TRUE(dlg.sprdList->Text(r, 2).isEmpty());
    }
    EXPECT_TRUE(QDir(folder.file("CFG")).exists());
    EXPECT_FALSE(QFile::exists(folder.file("CFG/SetEnv.INI")));
}

TEST(DeviceListTest, OkSavesNinetyNineLinesAndAppliesAtOnce)
{
    TempProgramFolder folder;
    ZtProgram p;
    LoadDeviceList(p.Comm, p.Tables);
    p.Comm.SelectedDevice = 9;
    p.Tables.sprdStatus.SetText(1, 2, "OK"); // old values do not survive
    frmZT_SetMC dlg(p.Comm, p.Tables);
    int shownAddress = -1;
    QObject::connect(&dlg, &frmZT_SetMC::selectedDeviceChanged, [&](int a) { shownAddress = a; });
    dlg.sprdList->SetText(5, 1, "O");
    dlg.sprdList->SetText(9, 1, "O");
    dlg.sprdList->SetText(9, 2, "Tab\there\r\nand a break");
    dlg.btnOK->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const QByteArray saved = folder.readBytes("CFG/SetEnv.INI");
    const QList<QByteArray> lines = saved.split('\n');
    ASSERT_EQ(lines.size(), 100); // 99 lines and nothing after the last ending
    EXPECT_EQ(lines[0], "X\t\r");
    EXPECT_EQ(lines[4], "O\t\r");
    EXPECT_EQ(lines[8], "O\tTab here  and a break\r");
    EXPECT_EQ(lines[98], "X\t\r");
    EXPECT_EQ(p.Comm.DeviceIds, (std::vector<int32_t>{5, 9}));
    EXPECT_EQ(p.Comm.LastDeviceIndex, 1);
    ExpectRows(p.Tables, {5, 9}, "after OK");
    EXPECT_EQ(p.Comm.SelectedDevice, 9);
    EXPECT_EQ(p.Comm.SelectedIndex, 1);
    EXPECT_EQ(shownAddress, 9);

    // The next start reads the same list back.
    ZtProgram next;
    LoadDeviceList(next.Comm, next.Tables);
    EXPECT_EQ(next.Comm.DeviceIds, (std::vector<int32_t>{5, 9}));
}

TEST(DeviceListTest, OkWithOneAddressStillWritesNinetyNineLines)
{
    TempProgramFolder folder;
    ZtProgram p;
    p.Comm.SelectedDevice = 9;
    frmZT_SetMC dlg(p.Comm, p.Tables);
    dlg.sprdList->SetText(5, 1, "O");
    dlg.btnOK->click();
    EXPECT_EQ(folder.readBytes("CFG/SetEnv.INI").count("\r\n"), 99);
    EXPECT_EQ(p.Comm.SelectedDevice, 5);
    EXPECT_EQ(p.Comm.SelectedIndex, 0);
}

TEST(DeviceListTest, OkWithNothingMarkedAsksToCheck)
{
    TempProgramFolder folder;
    folder.writeText("CFG/SetEnv.INI", File(Marked({4})));
    ZtProgram p;
    LoadDeviceList(p.Comm, p.Tables);
    frmZT_SetMC dlg(p.Comm, p.Tables);
    dlg.sprdList->SetText(4, 1, "X");
    MsgBoxRecorder boxes;
    dlg.btnOK->click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Check.");
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::OkOnly);
    EXPECT_EQ(dlg.result(), 0) << "the dialog stays open";
    EXPECT_EQ(folder.readBytes("CFG/SetEnv.INI"), File(Marked({4})));
    EXPECT_EQ(p.Comm.DeviceIds, std::vector<int32_t>{4});
}

TEST(DeviceListTest, CancelChangesNothing)
{
    TempProgramFolder folder;
    folder.writeText("CFG/SetEnv.INI", File(Marked({4})));
    ZtProgram p;
    LoadDeviceList(p.Comm, p.Tables);
    frmZT_SetMC dlg(p.Comm, p.Tables);
    dlg.sprdList->SetText(7, 1, "O");
    dlg.btnCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(p.Comm.DeviceIds, std::vector<int32_t>{4});
    EXPECT_EQ(folder.readBytes("CFG/SetEnv.INI"), File(Marked({4})));
}

TEST(DeviceListTest, FailedSaveIsReportedAndTheListStillApplies)
{
    TempProgramFolder folder;
    folder.writeText("blocker", "a file where the program folder should be");
    SetProgramFolder(folder.file("blocker/bin"));
    ZtProgram p;
    LoadDeviceList(p.Comm, p.Tables); // unreadable: address 1
    frmZT_SetMC dlg(p.Comm, p.Tables);
    dlg.sprdList->SetText(12, 1, "O");
    MsgBoxRecorder boxes;
    dlg.btnOK->click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("SetEnv.INI")) << boxes.calls()[0].text.toStdString();
    EXPECT_EQ(p.Comm.DeviceIds, std::vector<int32_t>{12});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(DeviceListTest, FailedSaveKeepsTheOldFileWhole)
{
    TempProgramFolder folder;
    folder.writeText("CFG/SetEnv.INI", File(Marked({4})));
    ZtProgram p;
    frmZT_SetMC dlg(p.Comm, p.Tables);
    dlg.sprdList->SetText(6, 1, "O");
    MsgBoxRecorder boxes;
    {
        FileSizeLimit diskFull(8); // the new file cannot be written whole
        ASSERT_TRUE(diskFull.active());
        dlg.btnOK->click();
    }
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(folder.readBytes("CFG/SetEnv.INI"), File(Marked({4})));
}

TEST(DeviceListTest, DescriptionsSurviveAsUtf8)
{
    TempProgramFolder folder;
    folder.writeText("CFG/SetEnv.INI", File({"O\t보일러실 Ø", "X\t"}));
    ZtProgram p;
    frmZT_SetMC dlg(p.Comm, p.Tables);
    EXPECT_EQ(dlg.sprdList->Text(1, 2), QString::fromUtf8("보일러실 Ø"));
    dlg.btnOK->click();
    EXPECT_TRUE(folder.readBytes("CFG/SetEnv.INI").startsWith(QString::fromUtf8("O\t보일러실 Ø\r\n").toUtf8()));
}

} // namespace

namespace {

// What the "Use" drop-down leaves in a cell that the user enters and leaves
// without choosing anything.
QString MarkAfterPassingThrough(frmZT_SetMC& dlg, int row)
{
    QAbstractItemDelegate* d = dlg.sprdListView->itemDelegateForColumn(0);
    const QModelIndex cell = dlg.sprdList->index(row - 1, 0);
    std::unique_ptr<QWidget> editor(d->createEditor(dlg.sprdListView->viewport(), QStyleOptionViewItem(), cell));
    d->setEditorData(editor.get(), cell);
    d->setModelData(editor.get(), dlg.sprdList, cell);
    return dlg.sprdList->Text(row, 1);
}

} // namespace

TEST(DeviceListTest, UseCellKeepsItsMarkWhenOnlyPassedThrough)
{
    TempProgramFolder folder;
    folder.writeText("CFG/SetEnv.INI", File({"O\t", "X\t", "o\tlower case", "\tno mark", "OX\t", ""}));
    ZtProgram p;
    frmZT_SetMC dlg(p.Comm, p.Tables);
    ASSERT_EQ(dlg.sprdListView->grid(), dlg.sprdList);
    const std::pair<int, const char*> cases[] = {
        {1, "O"}, {2, "X"}, {3, "o"}, {4, ""}, {5, "OX"}, {6, ""}, {7, "X"},
    };
    for (const auto& [row, mark] : cases)
        EXPECT_EQ(MarkAfterPassingThrough(dlg, row), QString(mark)) << "row " << row;
    EXPECT_EQ(dlg.sprdList->ForeColor(7, 2), std::optional<OleColor>(0x000000u)); // black text

    // The same through the shown list: the cursor moves onto the cell (its
    // drop-down opens) and on to the next row.
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.sprdListView->setCurrentIndex(dlg.sprdList->index(2, 0));
    dlg.sprdListView->setCurrentIndex(dlg.sprdList->index(3, 0));
    dlg.sprdListView->setCurrentIndex(dlg.sprdList->index(4, 1));
    EXPECT_EQ(dlg.sprdList->Text(3, 1), "o");
    EXPECT_EQ(dlg.sprdList->Text(4, 1), "");
    dlg.hide();

    // Choosing in the drop-down still writes the chosen mark.
    QAbstractItemDelegate* d = dlg.sprdListView->itemDelegateForColumn(0);
    const QModelIndex cell = dlg.sprdList->index(2, 0);
    std::unique_ptr<QWidget> editor(d->createEditor(dlg.sprdListView->viewport(), QStyleOptionViewItem(), cell));
    d->setEditorData(editor.get(), cell);
    static_cast<QComboBox*>(editor.get())->setCurrentText("O");
    d->setModelData(editor.get(), dlg.sprdList, cell);
    EXPECT_EQ(dlg.sprdList->Text(3, 1), "O");
}
