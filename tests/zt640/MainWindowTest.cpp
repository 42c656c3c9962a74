/*
 * Tests the main window on its own and joined to a link: start-up, the states that follow the
 * port, menus, toolbar, communication log, quitting, secondary windows and launchers. Most tests
 * build a MainRig, a window over a new program set in a temporary folder, whose hooks record
 * dialogs and the end of the program instead of carrying them out. The port state comes in two
 * steps, SetPortOpen(true) and then SetPortClosedState(false) when the scan has found a recorder,
 * and ExpectPortState compares items and buttons with tables of rules. The last test puts a
 * LinkEngine on a simulated port.
 */
#include "controls/GridView.h"
#include "controls/Shape.h"
#include "controls/ShellOpen.h"
#include "controls/XButton.h"
#include "link/DataLogger.h"
#include "link/LinkEngine.h"
#include "link/ZtProgram.h"
#include "platform/SerialPort.h"
#include "sim/SimBus.h"
#include "sim/SimLoopPort.h"
#include "tests/support/TestSupport.h"
#include "zt640/frmZT_About.h"
#include "zt640/frmZT_Main.h"
#include "zt640/frmZT_Set_DSave.h"
#include "zt640/frmZT_SetMC.h"
#include "zt640/frmZT_SetPort.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A main window over a fresh program set in an empty program folder, with no
// modal window ever shown and the program never ended.
struct MainRig {
    // prepare fills the folder before the window is built, because the window shows the settings
    // it finds as soon as it is constructed. The program set is made earlier still, when the
    // folder is empty.
    explicit MainRig(const std::function<void(TempProgramFolder&)>& prepare = {})
    {
        if (prepare)
            prepare(folder);
        window = std::make_unique<frmZT_Main>(prog);
        window->ShowModal = [this](QDialog& d) { shown.push_back(d.metaObject()->className()); };
        window->EndProgram = [this] { ++ended; };
    }
    ~MainRig()
    {
        // The window is being thrown away, not quit.
        window->EndProgram = {};
        window->hide();
    }

    // The order matters: members are destroyed from the last to the first, so the window goes
    // before the program set it works on, and the folder goes last.
    TempProgramFolder folder;
    ZtProgram prog;
    std::unique_ptr<frmZT_Main> window;
    std::vector<std::string> shown;
    int ended = 0;
};

// The items that follow the port, and those that never change.
enum class Rule { Always, PortClosed, PortOpen };

struct ItemCase {
    const char* name;
    // A pointer to member lets one fixed table serve any window; (w.*c.item) looks the action up
    // in the window under test.
    QAction* frmZT_Main::*item;
    Rule rule;
};
const ItemCase kItems[] = {
    {"mSetMC", &frmZT_Main::mSetMC, Rule::PortClosed},
    {"mSetDSave", &frmZT_Main::mSetDSave, Rule::Always},
    {"mSetPort", &frmZT_Main::mSetPort, Rule::PortClosed},
    {"mExit", &frmZT_Main::mExit, Rule::Always},
    {"mOnlinePortOpen", &frmZT_Main::mOnlinePortOpen, Rule::Always},
    {"mOnlineSingleLine", &frmZT_Main::mOnlineSingleLine, Rule::PortOpen},
    {"mOnlineSingleBar", &frmZT_Main::mOnlineSingleBar, Rule::PortOpen},
    {"mOnlineSingleText", &frmZT_Main::mOnlineSingleText, Rule::PortOpen},
    {"mOnlineMulti", &frmZT_Main::mOnlineMulti, Rule::PortOpen},
    {"mOnlineMultiPV", &frmZT_Main::mOnlineMultiPV, Rule::PortOpen},
    {"mPMeterList", &frmZT_Main::mPMeterList, Rule::Always},
    {"mPMeterSysDate", &frmZT_Main::mPMeterSysDate, Rule::PortOpen},
    {"mHelpAbout", &frmZT_Main::mHelpAbout, Rule::Always},
    {"mHelpHelp", &frmZT_Main::mHelpHelp, Rule::Always},
    {"mHelpManual", &frmZT_Main::mHelpManual, Rule::Always},
    {"mHelpViewComm", &frmZT_Main::mHelpViewComm, Rule::Always},
    {"mHelpGView", &frmZT_Main::mHelpGView, Rule::Always},
};

// Each button has the rule of the menu item it runs: 0 and 2 are the setups locked while the port
// is open, and the PortOpen group waits for the scan's end. Button 11 runs no item, but its
// enabled state still follows the port.
Rule ButtonRule(int i)
{
    if (i == 0 || i == 2)
        return Rule::PortClosed;
    if (i == 4 || i == 5 || i == 11 || i == 12 || i == 13 || i == 14 || i == 15)
        return Rule::PortOpen;
    return Rule::Always;
}

bool Usable(Rule rule, bool portOpen)
{
    // With the port open, PortClosed gives true == false, so not usable, and PortOpen gives false
    // == false, so usable. With it closed both results turn round.
    return rule == Rule::Always || (rule == Rule::PortClosed) == !portOpen;
}

bool SameLook(const frmZT_Main::ButtonLook& a, const frmZT_Main::ButtonLook& b)
{
    return a.backcolor1 == b.backcolor1 && a.backcolor2 == b.backcolor2 && a.backcolorex == b.backcolorex;
}

// Every menu item and toolbar button is in its state for the port (and its
// colours follow its enabled state).
void ExpectPortState(frmZT_Main& w, bool portOpen)
{
    for (const ItemCase& c : kItems)
        EXPECT_EQ((w.*c.item)->isEnabled(), Usable(c.rule, portOpen)) << c.name << " port open " << portOpen;
    for (int i = 0; i < frmZT_Main::kMenuButtons; ++i) {
        // The look must match the expected state as well, so a button enabled or disabled without
        // its colours being changed shows up here.
        const bool usable = Usable(ButtonRule(i), portOpen);
        EXPECT_EQ(w.btnMenu[i]->isEnabled(), usable) << "button " << i << " port open " << portOpen;
        EXPECT_TRUE(SameLook(w.LookOf(i), usable ? frmZT_Main::kEnabledLook : frmZT_Main::kDisabledLook))
            << "colours of button " << i << " port open " << portOpen;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Start-up

TEST(MainWindowStartUp, ClosedPortStateWithDefaultSettings)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;

    EXPECT_EQ(w.windowTitle(), QString("ZT640 ") + ZT640VersionText());
    EXPECT_FALSE(w.IsPortOpen());
    EXPECT_EQ(w.mOnlinePortOpen->text(), "&Port Open");
    EXPECT_EQ(w.btnMenu[3]->text(), "Port Open");
    ExpectPortState(w, false);

    // Settings: none on disk, so the built-in ones, and address 1 alone.
    EXPECT_EQ(w.StatusPanel(1), "COM1");
    EXPECT_EQ(w.StatusPanel(2), "19200,N,8,1");
    EXPECT_EQ(w.StatusPanel(5), "Modbus RTU");
    EXPECT_EQ(w.lblDSave_Enable->text(), "No");
    EXPECT_EQ(w.lblDSave_Intv->text(), "1");
    EXPECT_EQ(w.lblDSave_Unit->text(), "min");
    EXPECT_EQ(w.lblDaySave->text(), "Yes");
    ASSERT_EQ(rig.prog.Tables.sprdStatus.MaxRows(), 1);
    EXPECT_EQ(rig.prog.Tables.sprdStatus.Text(1, 1), "1");
    EXPECT_EQ(rig.prog.ZT.ChannelCount, 6);

    // Table formats of the start-up.
    const Grid& status = rig.prog.Tables.sprdStatus;
    EXPECT_FALSE(status.ColHidden(1));
    EXPECT_FALSE(status.ColHidden(2));
    EXPECT_TRUE(status.ColHidden(3));
    EXPECT_TRUE(status.ColHidden(4));
    EXPECT_EQ(rig.prog.Tables.sprdCommState.OddRowColor(), std::optional<OleColor>(0xC0FFC0u));
    EXPECT_EQ(rig.prog.Tables.sprdCommState.EvenRowColor(), std::optional<OleColor>(0xFFFFFFu));

    // The logging timer runs; the log area starts hidden and unchecked.
    EXPECT_TRUE(w.Logger().tmrDSave.isActive());
    EXPECT_FALSE(w.CommViewShown());
    EXPECT_FALSE(w.mHelpViewComm->isChecked());
    // isHidden() is used because the window has not been shown: isVisible() is false for every
    // child then, whatever its own state.
    EXPECT_TRUE(w.btnCountClear->isHidden());
    EXPECT_TRUE(w.sprdCommState->isHidden());
}

TEST(MainWindowStartUp, ShowsTheSettingsFilesItFinds)
{
    MainRig rig([](TempProgramFolder& f) {
        // The first five lines end up in two panels: the port name in panel 1, and speed, parity,
        // data bits and stop bits joined by commas in panel 2.
        f.writeText("Comm.CFG", "COM3\r\n9600\r\nE\r\n7\r\n2\r\nModbus RTU\r\n");
        f.writeText("CFG/SaveData.INI", "Yes\r\n30\r\nsec\r\n/tmp\r\nLOG\r\n0\r\n6\r\n30\r\n");
        QByteArray list;
        for (int i = 1; i <= 99; ++i)
            list += (i == 3 || i == 17 ? "O\t\r\n" : "X\t\r\n");
        f.writeText("CFG/SetEnv.INI", list);
    });
    frmZT_Main& w = *rig.window;
    EXPECT_EQ(w.StatusPanel(1), "COM3");
    EXPECT_EQ(w.StatusPanel(2), "9600,E,7,2");
    EXPECT_EQ(w.lblDSave_Enable->text(), "Yes");
    EXPECT_EQ(w.lblDSave_Intv->text(), "30");
    EXPECT_EQ(w.lblDSave_Unit->text(), "sec");
    EXPECT_EQ(w.lblDaySave->text(), "No");
    ASSERT_EQ(rig.prog.Tables.sprdStatus.MaxRows(), 2);
    EXPECT_EQ(rig.prog.Tables.sprdStatus.Text(2, 1), "17");
    ExpectPortState(w, false);

    // The data-save dialog's OK reaches the frame through the logger.
    DSaveSettings s = w.Logger().Settings;
    // Starting from a copy of the settings in use keeps the fields that are not changed here.
    // Applying them must refresh the frame at once, without the dialog or a restart.
    s.DSaveEnable = "No";
    s.DSaveInterval = 5;
    s.DSaveUnit = "min";
    s.DSaveDaily = true;
    w.Logger().ApplySettings(s);
    EXPECT_EQ(w.lblDSave_Enable->text(), "No");
    EXPECT_EQ(w.lblDSave_Intv->text(), "5");
    EXPECT_EQ(w.lblDSave_Unit->text(), "min");
    EXPECT_EQ(w.lblDaySave->text(), "Yes");
}

// ---------------------------------------------------------------------------
// Port state of menus and toolbar

TEST(MainWindowPortState, ScanEndAndCloseSwitchEverything)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;

    w.SetPortOpen(true);
    w.SetPortClosedState(false); // the scan found a recorder
    EXPECT_EQ(w.mOnlinePortOpen->text(), "&Port Close");
    EXPECT_EQ(w.btnMenu[3]->text(), "Port Close");
    ExpectPortState(w, true);

    // Closing takes one call: SetPortOpen(false) alone puts the setup items back and disables the
    // online ones.
    w.SetPortOpen(false);
    EXPECT_EQ(w.mOnlinePortOpen->text(), "&Port Open");
    EXPECT_EQ(w.btnMenu[3]->text(), "Port Open");
    ExpectPortState(w, false);

    // The untouched items keep what they had whatever the port does.
    w.mPMeterList->setEnabled(false);
    // The item was disabled by hand so that a change shows: if these calls switched it with the
    // port, one of them would enable it again.
    w.SetPortClosedState(false);
    w.SetPortClosedState(true);
    EXPECT_FALSE(w.mPMeterList->isEnabled());
}

TEST(MainWindowPortState, SetupIsLockedFromThePortOpeningOn)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;

    // The port is open, the presence scan still runs: the setup items are
    // locked at once, the online items still wait for the scan's end.
    w.SetPortOpen(true);
    for (QAction* a : {w.mSetMC, w.mSetPort})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (int i : {0, 2}) {
        EXPECT_FALSE(w.btnMenu[i]->isEnabled()) << i;
        EXPECT_TRUE(SameLook(w.LookOf(i), frmZT_Main::kDisabledLook)) << i;
    }
    for (QAction* a : {w.mOnlineSingleLine, w.mOnlineMulti, w.mPMeterSysDate})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (int i : {4, 5, 12, 13, 14, 15}) {
        EXPECT_FALSE(w.btnMenu[i]->isEnabled()) << i;
        EXPECT_TRUE(SameLook(w.LookOf(i), frmZT_Main::kDisabledLook)) << i;
    }
    EXPECT_TRUE(w.mSetDSave->isEnabled());
    EXPECT_TRUE(w.btnMenu[3]->isEnabled());

    // A closed-port state asked for while the port is open does not unlock them.
    w.SetPortClosedState(true);
    // Unlocking needs both a closed-port state and a port that is closed; here the port is still
    // open.
    EXPECT_FALSE(w.mSetMC->isEnabled());
    EXPECT_FALSE(w.btnMenu[2]->isEnabled());
    EXPECT_TRUE(SameLook(w.LookOf(0), frmZT_Main::kDisabledLook));

    // A button clicked through its handler obeys its item too.
    w.btnMenu_Click(0);
    // Calling the handler goes past the button's own disabled state, so the state of the menu item
    // is what has to keep the dialog shut.
    w.btnMenu_Click(2);
    EXPECT_TRUE(rig.shown.empty());

    w.SetPortOpen(false);
    ExpectPortState(w, false);
}

TEST(MainWindowPortState, PortItemGoesThroughTheLink)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;

    // Without a link the item only flips the state shown.
    w.mOnlinePortOpen->trigger();
    EXPECT_TRUE(w.IsPortOpen());
    EXPECT_FALSE(w.mSetMC->isEnabled());
    w.btnMenu[3]->click();
    EXPECT_FALSE(w.IsPortOpen());
    ExpectPortState(w, false);

    // With a link, the link decides (here: the port does not open).
    int toggles = 0;
    // The hook only counts and never reports an open port, so the window must stay in the closed
    // state: with a link it changes its state when the link says so, not on the click.
    w.LinkPortToggle = [&] { ++toggles; };
    w.mOnlinePortOpen->trigger();
    w.btnMenu[3]->click();
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(w.IsPortOpen());
    ExpectPortState(w, false);
}

// ---------------------------------------------------------------------------
// Menus and toolbar

TEST(MainWindowMenus, CaptionsShortcutsAndOrder)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;

    struct Expect {
        QMenu* menu;
        QString title;
        std::vector<std::pair<QString, QKeySequence>> items; // "-" = separator
    };
    const QKeySequence none;
    const std::vector<Expect> menus = {
        {w.mSet, "&Configuration",
         {{"&Device Setup", QKeySequence(Qt::Key_F8)},
          {"Data &Save Setup", QKeySequence(Qt::Key_F7)},
          {"&Port Setup", QKeySequence(Qt::Key_F6)},
          {"-", none},
          {"&Quit", none}}},
        {w.mOnline, "&Online",
         {{"&Port Open", QKeySequence(Qt::Key_F5)},
          {"-", none},
          {"Single Monitoring - &LINE", QKeySequence(Qt::CTRL | Qt::Key_F1)},
          {"Single Monitoring - &BAR", QKeySequence(Qt::CTRL | Qt::Key_F2)},
          {"Single Monitoring - &TEXT", QKeySequence(Qt::CTRL | Qt::Key_F3)},
          {"-", none},
          {"&Multi Monitoring", QKeySequence(Qt::CTRL | Qt::Key_F5)},
          {"&Multi Monitoring (P&V)", QKeySequence(Qt::CTRL | Qt::Key_F6)}}},
        {w.mPMeter, "&Parameter",
         {{"&Parameter Setup", QKeySequence(Qt::Key_F9)},
          {"-", none},
          {"&DateTime/Reserve Setup", QKeySequence(Qt::Key_F11)}}},
        {w.mHelp, "&Helper",
         {{"&About", none},
          {"-", none},
          {"&Help", QKeySequence(Qt::Key_F1)},
          {"ZT640 &Manual", QKeySequence(Qt::Key_F2)},
          {"-", none},
          {"Communication Data &View", QKeySequence(Qt::Key_F12)},
          {"-", none},
          {"&Graph Viewer", QKeySequence(Qt::Key_F4)}}},
    };
    for (const Expect& m : menus) {
        EXPECT_EQ(m.menu->title(), m.title);
        const QList<QAction*> actions = m.menu->actions();
        // This must be an ASSERT: the loop uses k as an index into actions, and the counts have to
        // agree for it to stay in range.
        ASSERT_EQ(size_t(actions.size()), m.items.size()) << m.title.toStdString();
        for (size_t k = 0; k < m.items.size(); ++k) {
            QAction* a = actions[int(k)];
            // Separators are actions too and take a place in the list, so they are checked by kind
            // and skip the caption and shortcut.
            if (m.items[k].first == "-") {
                EXPECT_TRUE(a->isSeparator()) << m.title.toStdString() << " " << k;
                continue;
            }
            EXPECT_EQ(a->text(), m.items[k].first);
            EXPECT_EQ(a->shortcut(), m.items[k].second) << a->text().toStdString();
            EXPECT_EQ(a->isCheckable(), a == w.mHelpViewComm) << a->text().toStdString();
        }
    }
}

TEST(MainWindowToolbar, ButtonsRunTheirMenuItems)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;
    w.SetPortOpen(true);
    // With the port open and the scan over, the setup items of buttons 0 and 2 are disabled and
    // the other mapped items are enabled.
    w.SetPortClosedState(false);
    w.LinkPortToggle = [] {}; // keep the port state as it is

    const std::vector<std::pair<int, QAction*>> map = {
        {0, w.mSetMC}, {1, w.mSetDSave}, {2, w.mSetPort}, {3, w.mOnlinePortOpen},
        {4, w.mOnlineSingleLine}, {12, w.mOnlineSingleBar}, {13, w.mOnlineSingleText},
        {5, w.mOnlineMulti}, {14, w.mOnlineMultiPV}, {6, w.mPMeterList}, {15, w.mPMeterSysDate},
        {7, w.mHelpAbout}, {8, w.mHelpHelp}, {9, w.mHelpManual}, {10, w.mHelpGView},
    };
    // The launcher items must not reach a real shell here.
    w.mHelpHelp->disconnect(&w);
    // Only the window's own slots are cut off. The items still emit triggered(), which is what the
    // spies count.
    w.mHelpManual->disconnect(&w);
    w.mHelpGView->disconnect(&w);

    for (auto [index, item] : map) {
        QSignalSpy spy(item, &QAction::triggered);
        w.btnMenu[index]->click();
        // Buttons 0 and 2 must give 0 signals, since their items are disabled, and the others
        // exactly 1, so a button wired twice fails too.
        EXPECT_EQ(spy.count(), item->isEnabled() ? 1 : 0) << "button " << index;
    }

    // Button 11: hidden, and a click runs nothing.
    EXPECT_TRUE(w.btnMenu[11]->isHidden());
    EXPECT_EQ(w.btnMenu[11]->text(), QString::fromUtf8("단독 모니터링2"));
    EXPECT_EQ(w.MenuOfButton(11), nullptr);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (auto [index, item] : map)
        spies.push_back(std::make_unique<QSignalSpy>(item, &QAction::triggered));
    // Called directly, as a user cannot reach a hidden button. The spies watch every mapped item,
    // so a wrong mapping of 11 to one of them would show.
    w.btnMenu_Click(11);
    for (auto& s : spies)
        EXPECT_EQ(s->count(), 0);
}

TEST(MainWindowToolbar, TextsAndOrderFromTheTop)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;
    // Positions are read after the window is on screen, when any layout has placed the buttons.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // The list runs from top to bottom, not by index: numbers 12 to 15 stand among the lower ones,
    // as in 4, 12, 13, 5, 14, 6, 15.
    const std::vector<std::pair<int, QString>> order = {
        {0, "Device Setup"}, {1, "Data Save Setup"}, {2, "Port Setup"}, {3, "Port Open"},
        {4, "Single Monitoring(LINE)"}, {12, "Single Monitoring(BAR)"}, {13, "Single Monitoring(TEXT)"},
        {5, "Multi Monitoring"}, {14, "Multi Monitoring(PV)"}, {6, "Parameter Setup"},
        {15, "DateTime Reserve Setup"}, {7, "About"}, {8, "Help"}, {9, "ZT640 Manual"}, {10, "Graph Viewer"},
    };
    // Starting at -1 lets the first button stand at y = 0 and still pass the strict comparison.
    int lastY = -1;
    for (auto [index, text] : order) {
        EXPECT_EQ(w.btnMenu[index]->text(), text);
        EXPECT_EQ(w.btnMenu[index]->Index(), index);
        EXPECT_EQ(w.btnMenu[index]->size(), w.btnMenu[0]->size());
        EXPECT_GT(w.btnMenu[index]->y(), lastY) << "button " << index;
        lastY = w.btnMenu[index]->y();
    }
    // Each heading stands above the first button of its group.
    const std::vector<std::pair<QString, int>> headings = {
        {"Configuration", 0}, {"Online", 3}, {"Parameter", 6}, {"Helper", 7}};
    for (size_t g = 0; g < headings.size(); ++g) {
        EXPECT_EQ(w.lblMenuGroup[g]->text(), headings[g].first);
        EXPECT_LT(w.lblMenuGroup[g]->y(), w.btnMenu[headings[g].second]->y());
    }
}

// ---------------------------------------------------------------------------
// Communication log

TEST(MainWindowCommLog, F12ShowsAndHidesTheWholeArea)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;
    w.show();
    // A shortcut fires only in the active window, so being exposed is not enough for F12.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // The first press must show the area and the second hide it, with the check mark of the menu
    // item in step.
    for (bool shown : {true, false}) {
        QTest::keyClick(&w, Qt::Key_F12);
        EXPECT_EQ(w.CommViewShown(), shown);
        EXPECT_EQ(w.mHelpViewComm->isChecked(), shown);
        EXPECT_EQ(w.sprdComm->isVisible(), shown);
        EXPECT_EQ(w.sprdCommState->isVisible(), shown);
        EXPECT_EQ(w.btnCountClear->isVisible(), shown);
    }
}

TEST(MainWindowCommLog, CountClearEmptiesEveryCounter)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;
    Grid& counts = rig.prog.Tables.sprdCommState;
    counts.SetMaxRows(3);
    for (int r = 1; r <= 3; ++r) {
        // Column 0 gets 10, 20 and 30 as addresses and each counter r * c, so cell (2, 3) holds 6:
        // every cell to be cleared starts with a text.
        counts.SetText(r, 0, QString::number(r * 10));
        for (int c = 1; c <= 3; ++c)
            counts.SetText(r, c, QString::number(r * c));
    }
    // One coloured cell tells clearing the texts from resetting the whole cell.
    counts.SetBackColor(2, 2, 0x0000FFu);

    w.mHelpViewComm->trigger();
    QTest::mouseClick(w.btnCountClear, Qt::LeftButton);

    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(counts.Text(r, c), "") << r << "," << c;
        EXPECT_EQ(counts.Text(r, 0), QString::number(r * 10)); // addresses stay
    }
    EXPECT_EQ(counts.Text(0, 1), "OK"); // headings stay
    EXPECT_EQ(counts.Text(0, 3), "CRC Error");
    EXPECT_EQ(counts.BackColor(2, 2), std::optional<OleColor>(0x0000FFu)); // formats stay
    EXPECT_EQ(counts.OddRowColor(), std::optional<OleColor>(0xC0FFC0u));
}

// ---------------------------------------------------------------------------
// What the link drives

TEST(MainWindowLinkView, LampsPanelsSelectionAndRowClicks)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;

    // The two lamps get different colours, so a call reaching the wrong lamp would be noticed. The
    // values are in OLE order, blue-green-red: 0x0000FF is red.
    w.SetSendLamp(0x0000FFu);
    w.SetRecvLamp(0x00FF00u);
    EXPECT_EQ(w.shpSend->BackColor(), 0x0000FFu);
    EXPECT_EQ(w.shpRecv->BackColor(), 0x00FF00u);
    w.SetStatusPanel(4, "Device [7] ==> COMM.Error");
    EXPECT_EQ(w.StatusPanel(4), "Device [7] ==> COMM.Error");
    // Panels are counted from 1 to 5. Calls with the numbers just outside that range must simply
    // return.
    w.SetStatusPanel(0, "nowhere");
    w.SetStatusPanel(6, "nowhere");
    w.SetSelectedDeviceText("7");
    EXPECT_EQ(w.lblMC_No->text(), "7");
    EXPECT_EQ(w.fraEditDevice->title(), "Edit Device");
    EXPECT_EQ(w.fraDataSave->title(), "Data Save");

    QSignalSpy clicks(&w, &frmZT_Main::sprdStatusClicked);
    // Emitting the grid's signal replaces a real mouse click; the window must pass both arguments
    // on through its own signal, exactly once.
    emit w.sprdStatus->Click(1, 1);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[0][1].toInt(), 1);
}

// ---------------------------------------------------------------------------
// Quit

TEST(MainWindowQuit, NoKeepsEverythingAsItWas)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;
    w.show();
    w.SetPortOpen(true);
    int toggles = 0;
    w.LinkPortToggle = [&] { ++toggles; };

    MsgBoxRecorder boxes(MsgBoxResult::No);
    // close() returns false when the window refuses its close event. mExit asks the same question,
    // so two routes give two boxes.
    EXPECT_FALSE(w.close());
    w.mExit->trigger();

    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, "Quit?");
    EXPECT_EQ(boxes.calls()[0].title, "Confirm");
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::YesNoPlain);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.IsPortOpen());
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(rig.ended, 0);
    EXPECT_TRUE(w.Logger().tmrDSave.isActive());
}

TEST(MainWindowQuit, YesClosesAnOpenPortAndEnds)
{
    for (bool portOpen : {true, false}) {
        MainRig rig;
        frmZT_Main& w = *rig.window;
        w.show();
        if (portOpen)
            w.SetPortOpen(true);
        int toggles = 0;
        w.LinkPortToggle = [&] { ++toggles; };

        MsgBoxRecorder boxes(MsgBoxResult::Yes);
        EXPECT_TRUE(w.close());
        EXPECT_EQ(boxes.calls().size(), 1u);
        // The hook toggles, so calling it with the port closed would open it on the way out; it
        // must run only for an open port.
        EXPECT_EQ(toggles, portOpen ? 1 : 0);
        EXPECT_EQ(rig.ended, 1);
        EXPECT_FALSE(w.isVisible());
        // The logging timer is stopped, so it cannot start another save once the window has quit.
        EXPECT_FALSE(w.Logger().tmrDSave.isActive());
    }
}

// ---------------------------------------------------------------------------
// Secondary windows

TEST(MainWindowDialogs, ItemsShowTheirWindowsModally)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;
    w.mSetMC->trigger();
    w.mSetDSave->trigger();
    w.mSetPort->trigger();
    w.mHelpAbout->trigger();
    const std::vector<std::string> expected = {"frmZT_SetMC", "frmZT_Set_DSave", "frmZT_SetPort", "frmZT_About"};
    EXPECT_EQ(rig.shown, expected);
}

TEST(MainWindowDialogs, AboutBox)
{
    TempProgramFolder folder;
    // The label is checked before show(), so the README must already exist when the box is
    // constructed.
    folder.writeText("README.md", "# ZT640 PC software\n");
    frmZT_About about;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.lblProduct->text(), QString("ZT640 ") + ZT640VersionText());
    EXPECT_EQ(about.btnClose->text(), "&Close");
    // The README beside the programs, shown by its path, opens on a click.
    EXPECT_EQ(about.lblHomePage->text(), folder.file("README.md"));

    std::vector<QString> opened;
    // Replaces the opener, so the click is recorded and no real viewer starts.
    about.OpenAddress = [&](const QString& a) { opened.push_back(a); };
    about.show();
    QTest::mouseClick(about.lblHomePage, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], folder.file("README.md"));

    QTest::mouseClick(about.btnClose, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// There must be no TempProgramFolder here, because a folder set by the test would take the place
// of the executables' folder.
TEST(MainWindowDialogs, TheBuildPutsTheReadmeBesideThePrograms)
{
    // No folder set: the folder of the executables, where the build puts
    // the programs (and these tests).
    EXPECT_EQ(frmZT_About::ReadmePath(), QCoreApplication::applicationDirPath() + "/README.md");
}

TEST(MainWindowDialogs, AboutBoxWithoutAReadmeShowsAndOpensNothing)
{
    TempProgramFolder folder;
    frmZT_About about;
    about.show();
    EXPECT_TRUE(about.lblHomePage->text().isEmpty());
    EXPECT_FALSE(about.lblHomePage->isVisible());
    std::vector<QString> opened;
    about.OpenAddress = [&](const QString& a) { opened.push_back(a); };
    // The label is not visible, so the handler is called directly; with no address it must not
    // reach the opener.
    about.lblHomePage_Click();
    EXPECT_TRUE(opened.empty());
}

// ---------------------------------------------------------------------------
// Launcher

TEST(MainWindowLauncher, ItemsOpenTheirFilesInTheProgramFolder)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;
    // A short script takes the viewer's place. It gets the owner's execute right below, as a
    // program to be started must have it.
    rig.folder.writeText("ZT640_GView", "#!/bin/sh\n");
    QFile::setPermissions(rig.folder.file("ZT640_GView"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    rig.folder.writeText("Help/ZT640_ENG.chm", "help");
    rig.folder.writeText("ZT640.pdf", "%PDF");

    std::vector<ShellLaunch> launches;
    const ShellLaunchHandler previous = SetShellLaunchHandler([&](const ShellLaunch& l) {
        launches.push_back(l);
        return true;
    });
    w.mHelpGView->trigger();
    w.btnMenu[8]->click(); // Help
    w.mHelpManual->trigger();
    // Put back before the first ASSERT, which leaves the test at once when it fails: the handler
    // holds a reference to the local launches and must not outlive it.
    SetShellLaunchHandler(previous);

    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0].kind, ShellLaunch::StartProgram);
    EXPECT_EQ(launches[0].program, rig.folder.path() + "/ZT640_GView");
    EXPECT_EQ(launches[0].workingFolder, rig.folder.path());
    EXPECT_TRUE(launches[0].arguments.isEmpty());
    EXPECT_EQ(launches[1].kind, ShellLaunch::OpenDocument);
    EXPECT_EQ(launches[1].document, rig.folder.path() + "/Help/ZT640_ENG.chm");
    EXPECT_EQ(launches[2].kind, ShellLaunch::OpenDocument);
    EXPECT_EQ(launches[2].document, rig.folder.path() + "/ZT640.pdf");
}

TEST(MainWindowLauncher, MissingViewerStartsNothingAndSaysSo)
{
    MainRig rig;
    MsgBoxRecorder boxes;
    std::vector<ShellLaunch> launches;
    const ShellLaunchHandler previous = SetShellLaunchHandler([&](const ShellLaunch& l) {
        launches.push_back(l);
        return true;
    });
    // The rig's folder is empty, so there is no viewer to start; the user gets one box that names
    // the missing program.
    rig.window->btnMenu[10]->click(); // Graph Viewer
    SetShellLaunchHandler(previous);
    EXPECT_TRUE(launches.empty());
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("ZT640_GView"));
}

// ---------------------------------------------------------------------------
// With the link

namespace {



} // namespace

TEST(MainWindowWithLink, SetupLockedThroughTheScanOnlineItemsAfterIt)
{
    MainRig rig;
    frmZT_Main& w = *rig.window;
    SimBus bus;
    // Address 1 is the list's only entry when there is no settings file, so this one recorder
    // answers the whole scan.
    bus.AddRecorder(1);
    // The port points to the bus and the link to the port, so they are declared in this order and
    // destroyed in the opposite one.
    SimLoopPort port(&bus);
    LinkEngine link(rig.prog, &port);
    ConnectLink(w, link);

    w.btnMenu[3]->click();
    ASSERT_TRUE(port.IsOpen());
    // These checks must follow the click directly, before WaitFor lets the scan go on.
    ASSERT_TRUE(link.Scanning());
    EXPECT_EQ(w.mOnlinePortOpen->text(), "&Port Close");
    EXPECT_EQ(w.btnMenu[3]->text(), "Port Close");
    EXPECT_FALSE(w.mSetMC->isEnabled());
    EXPECT_FALSE(w.mSetPort->isEnabled());
    EXPECT_FALSE(w.btnMenu[0]->isEnabled());
    EXPECT_FALSE(w.btnMenu[2]->isEnabled());
    EXPECT_FALSE(w.mOnlineSingleLine->isEnabled());

    // The online item becoming enabled marks the scan's end; the 5000 is a time limit, not a
    // delay.
    ASSERT_TRUE(WaitFor([&] { return w.mOnlineSingleLine->isEnabled(); }, 5000));
    ExpectPortState(w, true);
    EXPECT_EQ(w.lblMC_No->text(), "1");

    // Closing from the window closes the link's port.
    w.mOnlinePortOpen->trigger();
    EXPECT_FALSE(port.IsOpen());
    ExpectPortState(w, false);

    // Reopened, then quit: the port is closed on the way out.
    w.mOnlinePortOpen->trigger();
    ASSERT_TRUE(port.IsOpen());
    w.show();
    // The Yes answer must be ready before close(), which asks first and then closes the port
    // through the link.
    MsgBoxRecorder boxes(MsgBoxResult::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(rig.ended, 1);
}
