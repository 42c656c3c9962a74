// The recorder list dialog: what it shows of CFG/SetEnv.INI, OK and Cancel,
// failed saves, and the use cell's mark.
#include "controls/GridView.h"
#include "link/DeviceList.h"
#include "link/ZtProgram.h"
#include "platform/ProgramFolder.h"
#include "tests/link/SetEnvFiles.h"
#include "tests/support/TestSupport.h"
#include "zt640/frmZT_SetMC.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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
    // No recorder has address -1, so the 9 expected below can only have come through the signal.
    int shownAddress = -1;
    QObject::connect(&dlg, &frmZT_SetMC::selectedDeviceChanged, [&](int a) { shownAddress = a; });
    dlg.sprdList->SetText(5, 1, "O");
    dlg.sprdList->SetText(9, 1, "O");
    // TAB and line ending are the file's own separators, so inside a description each TAB, CR and
    // LF is saved as one space. That is why two spaces stand between "here" and "and".
    dlg.sprdList->SetText(9, 2, "Tab\there\r\nand a break");
    dlg.btnOK->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const QByteArray saved = folder.readBytes("CFG/SetEnv.INI");
    const QList<QByteArray> lines = saved.split('\n');
    // Splitting 99 lines at their LF gives 99 pieces plus an empty one after the last LF. Each
    // line keeps its CR, hence the "\r" in the texts below.
    ASSERT_EQ(lines.size(), 100); // 99 lines and nothing after the last ending
    EXPECT_EQ(lines[0], "X\t\r");
    EXPECT_EQ(lines[4], "O\t\r");
    EXPECT_EQ(lines[8], "O\tTab here  and a break\r");
    EXPECT_EQ(lines[98], "X\t\r");
    // The row number is the address, so marks in rows 5 and 9 give {5, 9}. Indexes into this list
    // count from 0: address 9, still selected, is at index 1.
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
    // Address 9 is selected but will not be in the new list, so OK has to move the selection to
    // the address that is there, 5 at index 0.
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
    // The check comes before saving and applying: both the file and the addresses in use still say
    // 4.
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
    // The parent of the program folder is a plain file, so neither the folder nor anything in it
    // can be created, whatever rights the user running the test has.
    SetProgramFolder(folder.file("blocker/bin"));
    ZtProgram p;
    LoadDeviceList(p.Comm, p.Tables); // unreadable: address 1
    frmZT_SetMC dlg(p.Comm, p.Tables);
    dlg.sprdList->SetText(12, 1, "O");
    MsgBoxRecorder boxes;
    dlg.btnOK->click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("SetEnv.INI")) << boxes.calls()[0].text.toStdString();
    // The new list is in use and the dialog closes with Accepted although nothing reached the
    // disk.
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
        // The saved list has 99 lines of at least 4 bytes here (mark, TAB, CR, LF), 396 bytes or
        // more, so a limit of 8 cuts it short. The block ends the limit before the file is read
        // back.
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
    // Comparing raw bytes shows that the text went back to disk as UTF-8 and not in the encoding
    // of the system's locale.
    EXPECT_TRUE(folder.readBytes("CFG/SetEnv.INI").startsWith(QString::fromUtf8("O\t보일러실 Ø\r\n").toUtf8()));
}

} // namespace

namespace {

// What the "Use" drop-down leaves in a cell that the user enters and leaves
// without choosing anything.
QString MarkAfterPassingThrough(frmZT_SetMC& dlg, int row)
{
    QAbstractItemDelegate* d = dlg.sprdListView->itemDelegateForColumn(0);
    // The grid counts rows and columns from 1, with 0 for the headings, while model indexes start
    // at 0: the Use cell of row 3 is index (2, 0).
    const QModelIndex cell = dlg.sprdList->index(row - 1, 0);
    // The three delegate calls follow the order in which a view edits a cell: make the editor,
    // fill it from the cell, write it back. The unique_ptr deletes the editor before the viewport
    // that is its parent, so it is not deleted twice.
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
    // Marks other than O and X must come back unchanged too. Row 6 comes from a line without a
    // TAB, so its empty mark is kept and reading ends; row 7 was never read and shows X.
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
    // Indexes (2, 0) and (3, 0) are the Use cells of rows 3 and 4, which hold "o" and no mark.
    // Each move leaves the cell before it, and the last one goes to a description cell.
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
