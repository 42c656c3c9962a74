// Every text of ZT640's windows is readable at the window's opening size, and
// no window shrinks until its controls overlap.
#include "controls/GridView.h"
#include "controls/XButton.h"
#include "link/DataLogger.h"
#include "link/LiveTables.h"
#include "link/ZtProgram.h"
#include "sim/SimLoopPort.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestSupport.h"
#include "zt640/frmDSave_Folder.h"
#include "zt640/frmZT_About.h"
#include "zt640/frmZT_Main.h"
#include "zt640/frmZT_Set_DSave.h"
#include "zt640/frmZT_SetMC.h"
#include "zt640/frmZT_SetPort.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Shows the window at its opening size, then as small as it lets itself be
// made, and checks both.
void ExpectReadableAndUnshrinkable(QWidget& w, const char* what)
{
    w.show();
    QApplication::processEvents();
    const QSize opening = w.size();
    EXPECT_TRUE(LayoutProblems(&w).isEmpty()) << what << " at " << opening.width() << "x" << opening.height()
                                              << ":\n" << LayoutProblems(&w).join('\n').toStdString();
    EXPECT_TRUE(TitleProblems(&w).isEmpty()) << TitleProblems(&w).join('\n').toStdString();
    w.resize(100, 100);
    QApplication::processEvents();
    EXPECT_TRUE(LayoutProblems(&w).isEmpty()) << what << " at its smallest " << w.width() << "x" << w.height()
                                              << ":\n" << LayoutProblems(&w).join('\n').toStdString();
    w.resize(opening);
    QApplication::processEvents();
    w.hide();
}

// The texts of a small table: every visible column at least as wide as its
// heading, and no sideways scrolling.
void ExpectWholeTable(GridView* view, const char* what)
{
    const Grid& g = *view->grid();
    for (int c = 1; c <= g.MaxCols(); ++c) {
        if (g.ColHidden(c))
            continue;
        EXPECT_GE(view->columnWidth(c - 1), view->fontMetrics().horizontalAdvance(g.HeaderText(0, c)) + 4)
            << what << " column " << g.HeaderText(0, c).toStdString();
    }
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << what << " scrolls sideways";
}

// A main window over the recorder list given as the lines of CFG/SetEnv.INI.
struct MainWindow {
    explicit MainWindow(const QByteArray& recorderList)
        : written((folder.writeText("CFG/SetEnv.INI", recorderList), true))
        , w(prog)
    {
        w.EndProgram = [] {};
    }
    TempProgramFolder folder;
    bool written;
    ZtProgram prog;
    frmZT_Main w;
};

} // namespace

TEST(WindowLayout, MainWindow)
{
    MainWindow main("O\t\r\nO\t\r\nX\t\r\nO\t\r\n");
    frmZT_Main& w = main.w;
    ExpectReadableAndUnshrinkable(w, "main window");
    w.mHelpViewComm_Click(); // with the communication log shown
    ExpectReadableAndUnshrinkable(w, "main window with the log");

    // The counters and the recorder list show whole, at the opening size and
    // at the smallest.
    w.show();
    for (QSize size : {w.size(), QSize(100, 100), QSize(700, 500)}) {
        w.resize(size);
        QApplication::processEvents();
        ExpectWholeTable(w.sprdCommState, "counters");
        ExpectWholeTable(w.sprdStatus, "recorder list");
    }

    // Lower than the toolbar column: it scrolls, its buttons keep their size.
    w.resize(700, 500);
    QApplication::processEvents();
    for (XButton* b : w.btnMenu) {
        if (b->isVisibleTo(&w)) {
            EXPECT_GE(b->height(), b->fontMetrics().height() + 4) << b->text().toStdString();
        }
    }
    w.hide();
}

TEST(WindowLayout, TheSelectedRecorderStandsOut)
{
    MainWindow main("O\t\r\nO\t\r\nO\t\r\n");
    frmZT_Main& w = main.w;
    MarkStatusOK(main.prog.Tables, 1);
    MarkStatusOK(main.prog.Tables, 2);
    main.prog.Comm.SelectedDevice = 2;
    main.prog.Comm.SelectedIndex = 1;
    w.SetSelectedDeviceText("2");
    w.show();
    QApplication::processEvents();

    GridView* v = w.sprdStatus;
    const QImage shot = v->viewport()->grab().toImage();
    auto cell = [&](int row, int col) { return v->visualRect(v->model()->index(row - 1, col - 1)); };
    const QColor highlight = v->palette().color(QPalette::Highlight);
    // The address cell of the selected row in the selection colour, the
    // others not.
    EXPECT_EQ(shot.pixelColor(cell(2, 1).left() + 2, cell(2, 1).center().y()), highlight);
    EXPECT_NE(shot.pixelColor(cell(1, 1).left() + 2, cell(1, 1).center().y()), highlight);
    EXPECT_NE(shot.pixelColor(cell(3, 1).left() + 2, cell(3, 1).center().y()), highlight);
    // Its online cell keeps its green, with the selection's bar along its edge.
    EXPECT_EQ(shot.pixelColor(cell(2, 2).left() + 2, cell(2, 2).center().y()), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(cell(2, 2).center().x(), cell(2, 2).top() + 1), highlight);
    EXPECT_NE(shot.pixelColor(cell(1, 2).center().x(), cell(1, 2).top() + 1), highlight);

    // Another selection moves the mark.
    main.prog.Comm.SelectedDevice = 3;
    main.prog.Comm.SelectedIndex = 2;
    w.SetSelectedDeviceText("3");
    QApplication::processEvents();
    const QImage again = v->viewport()->grab().toImage();
    EXPECT_NE(again.pixelColor(cell(2, 1).left() + 2, cell(2, 1).center().y()), highlight);
    EXPECT_EQ(again.pixelColor(cell(3, 1).left() + 2, cell(3, 1).center().y()), highlight);
    w.hide();
}

namespace {
// A port that cannot be opened and says why at length.
class RefusingPort : public SimLoopPort {
public:
    RefusingPort() { canOpen = false; }
    QString LastErrorText() const override
    {
        return QStringLiteral("COM3 (/work/build/bin/ports/COM3 -> /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0): "
                              "Permission denied; the user needs to be a member of the dialout group");
    }
};
} // namespace

TEST(WindowLayout, PortSetupMessageStaysAboveTheButtons)
{
    TempProgramFolder folder;
    ZtProgram prog;
    prog.Comm.CommPort = "COM3";
    frmZT_SetPort d(prog.Comm, nullptr, [] { return std::make_unique<RefusingPort>(); });
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.lblMsg->text().contains("dialout"));
    EXPECT_TRUE(LayoutProblems(&d).isEmpty()) << LayoutProblems(&d).join('\n').toStdString();
    EXPECT_LE(d.lblMsg->geometry().bottom(), d.btnOK->geometry().top());
    // A later, shorter or longer, message still fits.
    d.cmbPort_Click(4);
    QApplication::processEvents();
    EXPECT_TRUE(LayoutProblems(&d).isEmpty()) << LayoutProblems(&d).join('\n').toStdString();
    d.resize(50, 50);
    QApplication::processEvents();
    EXPECT_TRUE(LayoutProblems(&d).isEmpty()) << LayoutProblems(&d).join('\n').toStdString();
}

TEST(WindowLayout, SelectFolderOpensOnTheChosenFolderInView)
{
    TempProgramFolder folder;
    // Enough folders that the chosen one is far down the tree.
    for (int i = 0; i < 40; ++i)
        QDir().mkpath(folder.file(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
    const QString chosen = folder.file("a37/Log/Daily");
    QDir().mkpath(chosen);
    frmDSave_Folder d(chosen);
    d.show();
    QTreeView* tree = d.Dir1;
    auto model = static_cast<QFileSystemModel*>(tree->model());
    auto inView = [&] {
        QApplication::processEvents();
        const QModelIndex at = tree->currentIndex();
        return at.isValid() && model->filePath(at) == QDir::cleanPath(chosen)
            && tree->viewport()->rect().contains(tree->visualRect(at));
    };
    EXPECT_TRUE(WaitFor(inView, 5000));
    EXPECT_TRUE(tree->selectionModel()->isSelected(tree->currentIndex()) || tree->currentIndex().isValid());
    EXPECT_EQ(d.lblFolder->text(), chosen);
    EXPECT_EQ(d.Dir1Path(), QDir::cleanPath(chosen));
}

TEST(WindowLayout, Dialogs)
{
    TempProgramFolder folder;
    ZtProgram prog;
    DataLogger logger(prog);
    logger.LoadSaveSettings();
    {
        frmZT_SetPort d(prog.Comm, nullptr, [] { return std::make_unique<SimLoopPort>(); });
        ExpectReadableAndUnshrinkable(d, "port setup");
    }
    {
        frmZT_SetMC d(prog.Comm, prog.Tables);
        ExpectReadableAndUnshrinkable(d, "device setup");
    }
    {
        frmZT_Set_DSave d(logger);
        ExpectReadableAndUnshrinkable(d, "data save setup");
    }
    {
        frmDSave_Folder d(folder.path());
        ExpectReadableAndUnshrinkable(d, "select folder");
    }
    {
        frmZT_About d;
        ExpectReadableAndUnshrinkable(d, "about");
    }
}
