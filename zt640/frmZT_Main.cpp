/*
 * Builds the main window of ZT640 and keeps its menus, toolbar, status panels and lamps in step
 * with the serial link. A toolbar button does no work of its own but triggers its menu item, whose
 * handler opens a modal window, starts a document or toggles the port. The link reports back
 * through the signals wired in ConnectLink, and the tables on show belong to the ZtProgram, which
 * must outlive the window. Whether the port is open is kept in one place, the caption of
 * mOnlinePortOpen, so the caption has to change before the enabled states are worked out. Closing
 * runs through closeEvent, which asks first, then shuts the port and ends the program.
 */
#include "zt640/frmZT_Main.h"

#include "controls/GridView.h"
#include "controls/MessageBox.h"
#include "controls/Shape.h"
#include "controls/ShellOpen.h"
#include "controls/XButton.h"
#include "link/CommSettings.h"
#include "link/DataLogger.h"
#include "link/DeviceList.h"
#include "link/LinkEngine.h"
#include "monitor/frmZT_Mon_Bar.h"
#include "monitor/frmZT_Mon_Multi.h"
#include "monitor/frmZT_Mon_Single.h"
#include "monitor/frmZT_Mon_Text.h"
#include "params/frmZT_DateReserve.h"
#include "params/frmZT_Parameter.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "zt640/frmZT_About.h"
#include "zt640/frmZT_Set_DSave.h"
#include "zt640/frmZT_SetMC.h"
#include "zt640/frmZT_SetPort.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Toolbar rows from the top: a group heading, then its buttons.
struct ToolbarGroup {
    const char* heading;
    // Button numbers in the order shown, which need not be numeric order.
    std::vector<int> buttons;
};
// The numbers index btnMenu and kButtonTexts. A button left out here gets no place in the column;
// 11 is left out on purpose and added separately by buildToolbar.
const ToolbarGroup kToolbarGroups[] = {
    {"Configuration", {0, 1, 2}},
    {"Online", {3, 4, 12, 13, 5, 14}},
    {"Parameter", {6, 15}},
    {"Helper", {7, 8, 9, 10}},
};

// The position is the button number that kToolbarGroups, the port lists below and MenuOfButton
// also use, so a new entry must not shift the others. Number 3 is only the starting text, as
// SetPortOpen changes it. The texts are UTF-8, which entry 11 needs.
const char* const kButtonTexts[frmZT_Main::kMenuButtons] = {
    "Device Setup",            // 0
    "Data Save Setup",         // 1
    "Port Setup",              // 2
    "Port Open",               // 3
    "Single Monitoring(LINE)", // 4
    "Multi Monitoring",        // 5
    "Parameter Setup",         // 6
    "About",                   // 7
    "Help",                    // 8
    "ZT640 Manual",            // 9
    "Graph Viewer",            // 10
    "단독 모니터링2",           // 11 (never shown)
    "Single Monitoring(BAR)",  // 12
    "Single Monitoring(TEXT)", // 13
    "Multi Monitoring(PV)",    // 14
    "DateTime Reserve Setup",  // 15
};

// Buttons that follow the port: usable with the port closed / open.
constexpr int kClosedPortButtons[] = {0, 2};
// Buttons 1, 3 and 6 to 10 are in neither list, so the port state never disables them.
constexpr int kOpenPortButtons[] = {4, 5, 11, 12, 13, 14, 15};

// Marks the selected recorder's row of the recorder list so it stands out:
// its address cell in the selection colours, and a bar above and below the
// whole row, so that the green "OK" of its online cell still shows.
// The selected recorder is the program's: SelectedIndex, while that row still
// holds SelectedDevice.
class SelectedRowDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a reference, so comm must live as long as the delegate does.
    SelectedRowDelegate(const mdlComm& comm, QObject* parent)
        : QStyledItemDelegate(parent)
        , comm_(comm)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The normal cell is painted first, so the marks lie on top of it and the cell's own
        // colours show between the bars.
        QStyledItemDelegate::paint(p, option, index);
        if (index.row() != selectedRow())
            return;
        const QPalette& pal = option.palette;
        const QRect r = option.rect;
        p->save();
        // The fill covers the text painted above, so the address has to be drawn again, in bold
        // and in the highlight's text colour.
        if (index.column() == 0) {
            p->fillRect(r, pal.color(QPalette::Highlight));
            QFont f = option.font;
            f.setBold(true);
            p->setFont(f);
            p->setPen(pal.color(QPalette::HighlightedText));
            p->drawText(r.adjusted(4, 0, -4, 0), int(Qt::AlignCenter), index.data().toString());
        }
        const int bar = 3;
        p->fillRect(QRect(r.left(), r.top(), r.width(), bar), pal.color(QPalette::Highlight));
        // QRect::bottom() is the last row of pixels inside the cell, hence the + 1: in a cell from
        // 0 to 19 the bar starts at 19 - 3 + 1 = 17 and fills 17, 18 and 19.
        p->fillRect(QRect(r.left(), r.bottom() - bar + 1, r.width(), bar), pal.color(QPalette::Highlight));
        p->restore();
    }

private:
    // Model row of the selected recorder, -1: none.
    int selectedRow() const
    {
        // IsListed comes first because it guards the index into DeviceIds. The comparison then
        // catches a list that has changed, so that a row now holding another recorder is not
        // marked.
        const int32_t i = comm_.SelectedIndex;
        return comm_.IsListed(i) && comm_.DeviceIds[size_t(i)] == comm_.SelectedDevice ? int(i) : -1;
    }

    const mdlComm& comm_;
};

// Each visible column as wide as its heading needs (and at least as wide as
// a six-digit count), and the view wide enough for all of them: nothing of a
// small table is hidden behind a sideways scroll.
void FitColumnsToHeadings(GridView* view, const Grid& grid)
{
    const QFontMetrics fm = view->fontMetrics();
    // The sum starts with the row-number column, at least three digits wide.
    int total = std::max(view->verticalHeader()->sizeHint().width(), fm.horizontalAdvance(QStringLiteral("000")) + 12);
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        if (grid.ColHidden(c))
            continue;
        const int w = std::max(fm.horizontalAdvance(grid.HeaderText(0, c)), fm.horizontalAdvance(QStringLiteral("000000"))) + 16;
        // The grid counts columns from 1, with 0 for the headings, while the view counts from 0.
        view->setColumnWidth(c - 1, w);
        total += w;
    }
    // Room for the frame on both sides, and for the vertical scroll bar even while it is not
    // showing, so its appearance does not cover a column.
    total += 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    view->setMinimumWidth(total);
}

} // namespace

frmZT_Main::frmZT_Main(ZtProgram& program, QWidget* parent)
    : QMainWindow(parent)
    , prog_(program)
    , logger_(std::make_unique<DataLogger>(program))
{
    setObjectName(QStringLiteral("frmZT_Main"));
    setWindowTitle(ZT640ProductText());

    // The windows opened from this one go through ShowModal and the end of the program through
    // EndProgram, so a caller can replace either without touching the handlers.
    ShowModal = [](QDialog& dialog) { dialog.exec(); };
    EndProgram = [] { QCoreApplication::quit(); };

    // The menus come before the toolbar and the logger: port state is read from the caption of
    // mOnlinePortOpen, which must exist by then.
    buildMenus();

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    // The toolbar column scrolls when the window is lower than the column,
    // so its buttons never squeeze into one another.
    auto* toolbarScroll = new QScrollArea(central);
    toolbarScroll->setObjectName(QStringLiteral("toolbarScroll"));
    toolbarScroll->setFrameShape(QFrame::NoFrame);
    toolbarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toolbarScroll->setWidgetResizable(true);
    auto* toolbarHost = new QWidget;
    buildToolbar(toolbarHost);
    toolbarScroll->setWidget(toolbarHost);
    // With the horizontal bar switched off, a narrower column would cut the buttons off, so the
    // vertical bar's width is added to that of the contents.
    toolbarScroll->setFixedWidth(toolbarHost->sizeHint().width() + toolbarScroll->verticalScrollBar()->sizeHint().width());
    row->addWidget(toolbarScroll, 0);
    auto* body = new QWidget(central);
    buildBody(body);
    row->addWidget(body, 1);
    setCentralWidget(central);

    for (int p = 0; p < kStatusPanels; ++p) {
        StatusBar1[p] = new QLabel(this);
        // Panels are numbered from 1 in names and in SetStatusPanel, but from 0 in the array: p ==
        // 3 is panel 4, the one that takes the spare width.
        StatusBar1[p]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(p + 1));
        StatusBar1[p]->setFrameShape(QFrame::Panel);
        StatusBar1[p]->setFrameShadow(QFrame::Sunken);
        StatusBar1[p]->setMinimumWidth(p == 3 ? 260 : 90);
        statusBar()->addWidget(StatusBar1[p], p == 3 ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // Set before Form_Load starts the logger, so that the logger can ask for the port state from
    // the beginning.
    logger_->PortIsOpen = [this] { return IsPortOpen(); };
    connect(logger_.get(), &DataLogger::settingsChanged, this, [this] { ShowSaveLabels(logger_->Labels()); });
    connect(logger_.get(), &DataLogger::statusMessage, this,
            [this](const QString& text) { SetStatusPanel(kPanelLinkMessage, text); });

    resize(1000, 720);
    // Must stay last: loading fills the labels and status panels and sets the state of the menu
    // items and buttons built above.
    Form_Load();
}

// Defined here rather than inline because deleting through the unique_ptr members needs the
// complete DataLogger and LinkEngine types.
frmZT_Main::~frmZT_Main() = default;

// ---------------------------------------------------------------- building

void frmZT_Main::buildMenus()
{
    // Adds one menu item and wires it to its handler. An empty key gives no shortcut, and a null
    // handler leaves the item unconnected.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                       void (frmZT_Main::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto line = [](QMenu* menu, const char* name) {
        QAction* a = menu->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };

    mSet = menuBar()->addMenu(QStringLiteral("&Configuration"));
    mSet->setObjectName(QStringLiteral("mSet"));
    mSetMC = item(mSet, "mSetMC", QStringLiteral("&Device Setup"), Qt::Key_F8, &frmZT_Main::mSetMC_Click);
    mSetDSave = item(mSet, "mSetDSave", QStringLiteral("Data &Save Setup"), Qt::Key_F7, &frmZT_Main::mSetDSave_Click);
    mSetPort = item(mSet, "mSetPort", QStringLiteral("&Port Setup"), Qt::Key_F6, &frmZT_Main::mSetPort_Click);
    mSetLine1 = line(mSet, "mSetLine1");
    mExit = item(mSet, "mExit", QStringLiteral("&Quit"), {}, &frmZT_Main::mExit_Click);

    mOnline = menuBar()->addMenu(QStringLiteral("&Online"));
    mOnline->setObjectName(QStringLiteral("mOnline"));
    // This caption is also the port flag: IsPortOpen compares against kPortOpenCaption, so the
    // item must start with exactly that text.
    mOnlinePortOpen = item(mOnline, "mOnlinePortOpen", kPortOpenCaption, Qt::Key_F5, &frmZT_Main::mOnlinePortOpen_Click);
    mOnlineLine1 = line(mOnline, "mOnlineLine1");
    mOnlineSingleLine = item(mOnline, "mOnlineSingleLine", QStringLiteral("Single Monitoring - &LINE"),
                             QKeySequence(Qt::CTRL | Qt::Key_F1), &frmZT_Main::mOnlineSingleLine_Click);
    mOnlineSingleBar = item(mOnline, "mOnlineSingleBar", QStringLiteral("Single Monitoring - &BAR"),
                            QKeySequence(Qt::CTRL | Qt::Key_F2), &frmZT_Main::mOnlineSingleBar_Click);
    mOnlineSingleText = item(mOnline, "mOnlineSingleText", QStringLiteral("Single Monitoring - &TEXT"),
                             QKeySequence(Qt::CTRL | Qt::Key_F3), &frmZT_Main::mOnlineSingleText_Click);
    mOnlineLine2 = line(mOnline, "mOnlineLine2");
    mOnlineMulti = item(mOnline, "mOnlineMulti", QStringLiteral("&Multi Monitoring"),
                        QKeySequence(Qt::CTRL | Qt::Key_F5), &frmZT_Main::mOnlineMulti_Click);
    mOnlineMultiPV = item(mOnline, "mOnlineMultiPV", QStringLiteral("&Multi Monitoring (P&V)"),
                          QKeySequence(Qt::CTRL | Qt::Key_F6), &frmZT_Main::mOnlineMultiPV_Click);

    mPMeter = menuBar()->addMenu(QStringLiteral("&Parameter"));
    mPMeter->setObjectName(QStringLiteral("mPMeter"));
    mPMeterList = item(mPMeter, "mPMeterList", QStringLiteral("&Parameter Setup"), Qt::Key_F9,
                       &frmZT_Main::mPMeterList_Click);
    mPMeterLine1 = line(mPMeter, "mPMeterLine1");
    mPMeterSysDate = item(mPMeter, "mPMeterSysDate", QStringLiteral("&DateTime/Reserve Setup"), Qt::Key_F11,
                          &frmZT_Main::mPMeterSysDate_Click);

    mHelp = menuBar()->addMenu(QStringLiteral("&Helper"));
    mHelp->setObjectName(QStringLiteral("mHelp"));
    mHelpAbout = item(mHelp, "mHelpAbout", QStringLiteral("&About"), {}, &frmZT_Main::mHelpAbout_Click);
    mHelpLine1 = line(mHelp, "mHelpLine1");
    mHelpHelp = item(mHelp, "mHelpHelp", QStringLiteral("&Help"), Qt::Key_F1, &frmZT_Main::mHelpHelp_Click);
    mHelpManual = item(mHelp, "mHelpManual", QStringLiteral("ZT640 &Manual"), Qt::Key_F2, &frmZT_Main::mHelpManual_Click);
    mHelpLine2 = line(mHelp, "mHelpLine2");
    mHelpViewComm = item(mHelp, "mHelpViewComm", QStringLiteral("Communication Data &View"), Qt::Key_F12,
                         &frmZT_Main::mHelpViewComm_Click);
    // Qt flips the check mark itself before the handler runs; mHelpViewComm_Click then sets it
    // from what is really on show.
    mHelpViewComm->setCheckable(true);
    mHelpViewComm->setChecked(false);
    mHelpLine3 = line(mHelp, "mHelpLine3");
    mHelpGView = item(mHelp, "mHelpGView", QStringLiteral("&Graph Viewer"), Qt::Key_F4, &frmZT_Main::mHelpGView_Click);
}

void frmZT_Main::buildToolbar(QWidget* host)
{
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    const QSize buttonSize(190, 30);

    for (int i = 0; i < kMenuButtons; ++i) {
        // Each button knows its number and sends it with Click, so one slot serves them all.
        XButton* b = new XButton(host, i);
        b->setObjectName(QStringLiteral("btnMenu_%1").arg(i));
        b->setText(QString::fromUtf8(kButtonTexts[i]));
        b->setFixedSize(buttonSize);
        connect(b, &XButton::Click, this, &frmZT_Main::btnMenu_Click);
        // Stored before setButtonLook, which finds the button through this array.
        btnMenu[i] = b;
        // Design colours: the online group starts in the disabled look; the
        // start-up's SetPortClosedState makes the whole set consistent.
        setButtonLook(i, (i == 4 || i == 5 || i == 14) ? kDisabledLook : kEnabledLook);
    }

    int g = 0;
    for (const ToolbarGroup& group : kToolbarGroups) {
        // No gap above the first group, so the headings start at the top of the column.
        if (g > 0)
            col->addSpacing(buttonSize.height()); // one button row between groups
        auto* heading = new QLabel(QLatin1String(group.heading), host);
        heading->setObjectName(QStringLiteral("lblMenuGroup_%1").arg(g));
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        // lblMenuGroup needs room for as many labels as kToolbarGroups has entries.
        lblMenuGroup[g++] = heading;
        col->addWidget(heading);
        for (int i : group.buttons)
            col->addWidget(btnMenu[i]);
    }
    // Button 11 sits below the others and is never shown.
    col->addWidget(btnMenu[11]);
    btnMenu[11]->setVisible(false);
    col->addStretch(1);
}

void frmZT_Main::buildBody(QWidget* host)
{
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;

    fraEditDevice = new QGroupBox(QStringLiteral("Edit Device"), host);
    fraEditDevice->setObjectName(QStringLiteral("fraEditDevice"));
    lblMC_No = new QLabel(fraEditDevice);
    lblMC_No->setObjectName(QStringLiteral("lblMC_No"));
    lblMC_No->setAlignment(Qt::AlignCenter);
    lblMC_No->setMinimumWidth(60);
    QFont big = lblMC_No->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblMC_No->setFont(big);
    (new QVBoxLayout(fraEditDevice))->addWidget(lblMC_No);
    top->addWidget(fraEditDevice);

    fraDataSave = new QGroupBox(QStringLiteral("Data Save"), host);
    fraDataSave->setObjectName(QStringLiteral("fraDataSave"));
    auto* ds = new QGridLayout(fraDataSave);
    auto value = [this](const char* name) {
        auto* l = new QLabel(fraDataSave);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(50);
        return l;
    };
    lblDSave_Enable = value("lblDSave_Enable");
    lblDSave_Intv = value("lblDSave_Intv");
    lblDSave_Unit = new QLabel(fraDataSave);
    lblDSave_Unit->setObjectName(QStringLiteral("lblDSave_Unit"));
    lblDaySave = value("lblDaySave");
    ds->addWidget(new QLabel(QStringLiteral("Save"), fraDataSave), 0, 0);
    ds->addWidget(lblDSave_Enable, 0, 1);
    ds->addWidget(new QLabel(QStringLiteral("Interval"), fraDataSave), 1, 0);
    ds->addWidget(lblDSave_Intv, 1, 1);
    ds->addWidget(lblDSave_Unit, 1, 2);
    ds->addWidget(new QLabel(QStringLiteral("Save by Date"), fraDataSave), 2, 0);
    ds->addWidget(lblDaySave, 2, 1);
    top->addWidget(fraDataSave);

    picCommSTS = new QFrame(host);
    picCommSTS->setObjectName(QStringLiteral("picCommSTS"));
    picCommSTS->setFrameShape(QFrame::StyledPanel);
    auto* lamps = new QGridLayout(picCommSTS);
    auto lamp = [this](const char* name) {
        auto* l = new Shape(picCommSTS);
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(16, 16);
        return l;
    };
    shpSend = lamp("shpSend");
    shpRecv = lamp("shpRecv");
    lamps->addWidget(new QLabel(QStringLiteral("SEND"), picCommSTS), 0, 0);
    lamps->addWidget(shpSend, 0, 1);
    lamps->addWidget(new QLabel(QStringLiteral("RECV"), picCommSTS), 1, 0);
    lamps->addWidget(shpRecv, 1, 1);
    SetSendLamp(kLampOff);
    SetRecvLamp(kLampOff);
    top->addWidget(picCommSTS);
    top->addStretch(1);
    v->addLayout(top);

    // The view shows the program's own table rather than a copy, so what is written to that table
    // appears here without further code.
    sprdStatus = new GridView(&prog_.Tables.sprdStatus, host);
    sprdStatus->setObjectName(QStringLiteral("sprdStatus"));
    // setItemDelegate does not take ownership, so the view is also made the delegate's parent and
    // deletes it.
    sprdStatus->setItemDelegate(new SelectedRowDelegate(prog_.Comm, sprdStatus));
    // Passed on as the window's own signal because no link exists yet; ConnectLink joins the two
    // later.
    connect(sprdStatus, &GridView::Click, this, [this](int col, int row) { emit sprdStatusClicked(col, row); });
    v->addWidget(sprdStatus, 1);

    // The communication-log area, hidden until the user asks for it.
    sprdComm = new GridView(&prog_.Tables.sprdComm, host);
    sprdComm->setObjectName(QStringLiteral("sprdComm"));
    // One two-digit byte per column, and the newest frame kept in view.
    sprdComm->horizontalHeader()->setDefaultSectionSize(sprdComm->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 10);
    // The view is the context object, so the connection ends with it although the table lives on
    // in the program. While the log is hidden no scrolling is done.
    connect(&prog_.Tables.sprdComm, &QAbstractItemModel::rowsInserted, sprdComm, [this] {
        if (sprdComm->isVisible())
            sprdComm->scrollToBottom();
    });
    sprdCommState = new GridView(&prog_.Tables.sprdCommState, host);
    sprdCommState->setObjectName(QStringLiteral("sprdCommState"));
    FitColumnsToHeadings(sprdCommState, prog_.Tables.sprdCommState);
    btnCountClear = new QPushButton(QStringLiteral("Count Clear"), host);
    btnCountClear->setObjectName(QStringLiteral("btnCountClear"));
    connect(btnCountClear, &QPushButton::clicked, this, &frmZT_Main::btnCountClear_Click);
    auto* log = new QHBoxLayout;
    log->addWidget(sprdComm, 3);
    auto* counters = new QVBoxLayout;
    counters->addWidget(sprdCommState, 1);
    counters->addWidget(btnCountClear);
    log->addLayout(counters, 1);
    v->addLayout(log, 2);
    // Hidden to match the unchecked mHelpViewComm; mHelpViewComm_Click keeps these three and the
    // check mark together from here on.
    sprdComm->setVisible(false);
    sprdCommState->setVisible(false);
    btnCountClear->setVisible(false);
}

// ---------------------------------------------------------------- start-up and quit

void frmZT_Main::Form_Load()
{
    LiveTables& t = prog_.Tables;
    t.sprdStatus.SetColHidden(3, true); // "SYSDATA"
    t.sprdStatus.SetColHidden(4, true); // "OPTDATA"
    t.sprdCommState.SetOddEvenRowColor(kCommStateOddBack, kCommStateEvenBack);

    prog_.ZT.ChannelCount = 6;

    logger_->LoadSaveSettings();
    ShowSaveLabels(logger_->Labels());

    LoadDeviceList(prog_.Comm, prog_.Tables);

    // The loader knows nothing of the window and reports through this callback, which needs the
    // status panels to exist.
    LoadCommConfig(prog_.Comm, [this](int panel, const QString& text) { SetStatusPanel(panel, text); });

    // Replaces the mixed starting looks given by buildToolbar with one consistent set.
    SetPortClosedState(true);

    logger_->Start();
}

// Returns false, with nothing changed, unless the answer is Yes. After a Yes the port is closed
// and the logger's timer stopped, and the caller may let the window go.
bool frmZT_Main::Form_Unload()
{
    if (MsgBox(QStringLiteral("Quit?"), MsgBoxStyle::YesNoPlain, QStringLiteral("Confirm"), this)
        != MsgBoxResult::Yes)
        return false;
    // LinkPortToggle works both ways, so it may be called only while the port is open; on a closed
    // port it would open it.
    if (IsPortOpen() && LinkPortToggle)
        LinkPortToggle(); // the link stops its timers and closes the port
    logger_->tmrDSave.stop();
    return true;
}

void frmZT_Main::closeEvent(QCloseEvent* event)
{
    // The quit can itself send the window another close event. The flag lets that one through
    // without a second question or a second shutdown.
    if (quitting_) {
        event->accept();
        return;
    }
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    quitting_ = true;
    event->accept();
    // main() turns off quitting on the last closed window, so accepting the event alone would
    // leave the event loop running with nothing on screen.
    if (EndProgram)
        EndProgram();
}

void frmZT_Main::mExit_Click()
{
    // Goes through closeEvent, so the menu item asks the same question as the window's close
    // button.
    close();
}

// ---------------------------------------------------------------- port state

bool frmZT_Main::IsPortOpen() const
{
    // There is no separate flag: any caption other than kPortOpenCaption means open. Code that
    // changes this text changes the port state the window and the logger see.
    return mOnlinePortOpen->text() != kPortOpenCaption;
}

void frmZT_Main::SetPortOpen(bool open)
{
    // The caption comes first because SetPortClosedState reads it through IsPortOpen. In the other
    // order a closing port would still count as open there, and the device and port setup would
    // stay disabled.
    mOnlinePortOpen->setText(open ? kPortCloseCaption : kPortOpenCaption);
    btnMenu[3]->setText(open ? kPortCloseButton : kPortOpenButton);
    if (!open) {
        SetPortClosedState(true);
        return;
    }
    // The recorder list and the port settings must not change under a
    // running link, the presence scan included; the online items wait for
    // the scan's end.
    mSetMC->setEnabled(false);
    // Only the setup items are switched off here. The online items keep their state until the link
    // sends SetPortClosedState(false).
    mSetPort->setEnabled(false);
    for (int i : kClosedPortButtons) {
        btnMenu[i]->setEnabled(false);
        setButtonLook(i, kDisabledLook);
    }
}

// Sets both groups of items and buttons. With closed true and the open caption, as while the port
// is open but the online items are not yet released, setup and online items are both disabled.
// With closed true and the closed caption, setup is enabled; with closed false, only the online
// items are.
void frmZT_Main::SetPortClosedState(bool closed)
{
    const bool setupUsable = closed && !IsPortOpen();

    mSetMC->setEnabled(setupUsable);
    mSetPort->setEnabled(setupUsable);
    // mPMeterSysDate sits in the Parameter menu but follows the port like the online items,
    // whereas mPMeterList is left alone.
    for (QAction* a : {mOnlineSingleLine, mOnlineSingleBar, mOnlineSingleText, mOnlineMulti, mOnlineMultiPV,
                       mPMeterSysDate})
        a->setEnabled(!closed);

    for (int i : kClosedPortButtons)
        btnMenu[i]->setEnabled(setupUsable);
    for (int i : kOpenPortButtons)
        btnMenu[i]->setEnabled(!closed);

    if (closed) {
        // Enabling a button does not set its colours here, so the look is assigned separately and
        // must follow the same condition as setEnabled above.
        for (int i : kClosedPortButtons)
            setButtonLook(i, setupUsable ? kEnabledLook : kDisabledLook);
        for (int i : kOpenPortButtons)
            setButtonLook(i, kDisabledLook);
    } else {
        for (int i : kOpenPortButtons)
            setButtonLook(i, kEnabledLook);
        for (int i : kClosedPortButtons)
            setButtonLook(i, kDisabledLook);
    }
}

// With a link connected the window only asks; the caption changes when PortOpenChanged comes back,
// so an attempt that fails need not be undone here. Without a link the click just flips the
// displayed state.
void frmZT_Main::mOnlinePortOpen_Click()
{
    if (LinkPortToggle) {
        LinkPortToggle();
        return;
    }
    SetPortOpen(!IsPortOpen());
}

// ---------------------------------------------------------------- what the link shows

void frmZT_Main::SetStatusPanel(int panel, const QString& text)
{
    // Panels count from 1; a number outside the range is ignored rather than written past the
    // array.
    if (panel < 1 || panel > kStatusPanels)
        return;
    StatusBar1[panel - 1]->setText(text);
}

QString frmZT_Main::StatusPanel(int panel) const
{
    if (panel < 1 || panel > kStatusPanels)
        return QString();
    return StatusBar1[panel - 1]->text();
}

void frmZT_Main::SetSendLamp(OleColor color)
{
    shpSend->SetBackColor(color);
}

void frmZT_Main::SetRecvLamp(OleColor color)
{
    shpRecv->SetBackColor(color);
}

void frmZT_Main::SetSelectedDeviceText(const QString& text)
{
    // The selection is kept in the program and not in the table, so changing it makes the model
    // report nothing; without the repaint below the old row would stay marked.
    lblMC_No->setText(text);
    // Both senders of the text have set the program's selection first; the
    // list's mark follows it.
    sprdStatus->viewport()->update();
}

void frmZT_Main::ShowSaveLabels(const DSaveLabelTexts& texts)
{
    lblDSave_Enable->setText(texts.lblDSave_Enable);
    lblDSave_Intv->setText(texts.lblDSave_Intv);
    lblDSave_Unit->setText(texts.lblDSave_Unit);
    lblDaySave->setText(texts.lblDaySave);
}

// ---------------------------------------------------------------- toolbar

QAction* frmZT_Main::MenuOfButton(int index) const
{
    switch (index) {
    case 0: return mSetMC;
    case 1: return mSetDSave;
    case 2: return mSetPort;
    case 3: return mOnlinePortOpen;
    case 4: return mOnlineSingleLine;
    case 5: return mOnlineMulti;
    case 6: return mPMeterList;
    case 7: return mHelpAbout;
    case 8: return mHelpHelp;
    case 9: return mHelpManual;
    case 10: return mHelpGView;
    case 12: return mOnlineSingleBar;
    case 13: return mOnlineSingleText;
    case 14: return mOnlineMultiPV;
    case 15: return mPMeterSysDate;
    default: return nullptr; // 11 has no item
    }
}

void frmZT_Main::btnMenu_Click(int index)
{
    // The button runs its menu item, so both paths behave alike, the item's
    // enabled state included.
    if (QAction* a = MenuOfButton(index))
        a->trigger();
}

// Changes colours only; whether the button can be pressed is up to the caller.
void frmZT_Main::setButtonLook(int index, const ButtonLook& look)
{
    XButton* b = btnMenu[index];
    b->SetBackColor1(look.backcolor1);
    b->SetBackColor2(look.backcolor2);
    b->SetBackColorEx(look.backcolorex);
}

// Reads the colours back from the button itself, so it reports what was last set rather than a
// remembered look.
frmZT_Main::ButtonLook frmZT_Main::LookOf(int index) const
{
    const XButton* b = btnMenu[index];
    return {b->BackColor1(), b->BackColor2(), b->BackColorEx()};
}

// ---------------------------------------------------------------- communication log

bool frmZT_Main::CommViewShown() const
{
    // isHidden() tells whether the grid itself was hidden, while isVisible() is also false as long
    // as the main window is not on screen, which would make the toggle go the wrong way.
    return !sprdComm->isHidden();
}

void frmZT_Main::mHelpViewComm_Click()
{
    const bool show = !CommViewShown();
    sprdComm->setVisible(show);
    sprdCommState->setVisible(show);
    btnCountClear->setVisible(show);
    mHelpViewComm->setChecked(show);
}

void frmZT_Main::btnCountClear_Click()
{
    Grid& g = prog_.Tables.sprdCommState;
    // Starts at column 1, row 1, so the headings in row 0 stay and just the counts are emptied.
    g.ClearRange(1, 1, g.MaxCols(), g.MaxRows());
}

// ---------------------------------------------------------------- secondary windows

void frmZT_Main::mSetMC_Click()
{
    frmZT_SetMC dialog(prog_.Comm, prog_.Tables, this);
    connect(&dialog, &frmZT_SetMC::selectedDeviceChanged, this,
            [this](int address) { SetSelectedDeviceText(IntText(address)); });
    ShowModal(dialog);
}

// The dialog works on the logger itself; the labels follow through the settingsChanged connection
// made in the constructor.
void frmZT_Main::mSetDSave_Click()
{
    frmZT_Set_DSave dialog(*logger_, this);
    ShowModal(dialog);
}

void frmZT_Main::mSetPort_Click()
{
    frmZT_SetPort dialog(prog_.Comm, this);
    // Lets the dialog write its port texts into the same panels that LoadCommConfig fills at the
    // start.
    connect(&dialog, &frmZT_SetPort::statusPanelText, this, &frmZT_Main::SetStatusPanel);
    ShowModal(dialog);
}

void frmZT_Main::mHelpAbout_Click()
{
    frmZT_About dialog(this);
    ShowModal(dialog);
}

// These slots exist for the menu wiring; the work is in the Show methods, which can also be called
// directly.
void frmZT_Main::mOnlineSingleLine_Click() { ShowMonSingle(); }
void frmZT_Main::mOnlineSingleBar_Click() { ShowMonBar(); }
void frmZT_Main::mOnlineSingleText_Click() { ShowMonText(); }
void frmZT_Main::mOnlineMulti_Click() { ShowMonMulti(); }
void frmZT_Main::mOnlineMultiPV_Click() { ShowMonMultiPV(); }
void frmZT_Main::mPMeterList_Click() { ShowParameter(); }
void frmZT_Main::mPMeterSysDate_Click() { ShowDateReserve(); }

// The monitoring windows, the parameter editor and the clock window. Each
// opening starts from the window's design; the link keeps polling underneath.

void frmZT_Main::ShowMonSingle()
{
    // Built anew for each opening and destroyed on return, so nothing set in the window carries
    // over unless it was stored in the program. The default ShowModal runs a nested event loop, in
    // which timers and link signals go on being handled.
    frmZT_Mon_Single window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowMonBar()
{
    frmZT_Mon_Bar window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowMonText()
{
    frmZT_Mon_Text window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowMonMulti()
{
    frmZT_Mon_Multi window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowMonMultiPV()
{
    frmZT_Mon_MultiPV window(prog_, this);
    ShowModal(window);
}

void frmZT_Main::ShowParameter()
{
    // Unlike the other windows, the editor is also given the link.
    frmZT_Parameter dialog(prog_, Link(), this);
    // Hands on the same hook, so a replacement for ShowModal also covers the dialogs the editor
    // opens.
    dialog.ShowModal = ShowModal;
    ShowModal(dialog);
}

void frmZT_Main::ShowDateReserve()
{
    frmZT_DateReserve dialog(prog_, this);
    ShowModal(dialog);
}

// ---------------------------------------------------------------- launcher

void frmZT_Main::openLauncherItem(const QString& relative)
{
    // Nothing is passed to the program or document; the launcher reports
    // nothing of its own.
    ShellOpenDocument(this, ProgramPath(relative));
}

void frmZT_Main::mHelpHelp_Click()
{
    openLauncherItem(QStringLiteral("Help/ZT640_ENG.chm"));
}

void frmZT_Main::mHelpManual_Click()
{
    openLauncherItem(QStringLiteral("ZT640.pdf"));
}

void frmZT_Main::mHelpGView_Click()
{
    openLauncherItem(QStringLiteral("ZT640_GView"));
}

// ---------------------------------------------------------------- the link

LinkEngine& frmZT_Main::AdoptLink(std::unique_ptr<LinkEngine> link)
{
    link_ = std::move(link);
    ConnectLink(*this, *link_);
    return *link_;
}

// Joins the two directions: the window's port toggle and row clicks go to the link, and the link's
// states, lamps and texts come back. It takes no ownership, so it also serves a link held
// elsewhere.
void ConnectLink(frmZT_Main& window, LinkEngine& link)
{
    // Captured by reference: the link must exist for as long as the window can call the toggle,
    // including the call made while closing.
    window.LinkPortToggle = [&link] { link.mOnlinePortOpen_Click(); };
    QObject::connect(&window, &frmZT_Main::sprdStatusClicked, &link, &LinkEngine::sprdStatus_Click);
    QObject::connect(&link, &LinkEngine::PortOpenChanged, &window, &frmZT_Main::SetPortOpen);
    QObject::connect(&link, &LinkEngine::SetPortClosedState, &window, &frmZT_Main::SetPortClosedState);
    // The link reports only lit or not lit; the colours are chosen here. The window is the context
    // object, so the lambda is no longer called once the window is gone.
    QObject::connect(&link, &LinkEngine::SendLampChanged, &window, [&window](bool lit) {
        window.SetSendLamp(lit ? frmZT_Main::kSendLampOn : frmZT_Main::kLampOff);
    });
    QObject::connect(&link, &LinkEngine::RecvLampChanged, &window, [&window](bool lit) {
        window.SetRecvLamp(lit ? frmZT_Main::kRecvLampOn : frmZT_Main::kLampOff);
    });
    QObject::connect(&link, &LinkEngine::StatusPanelChanged, &window, &frmZT_Main::SetStatusPanel);
    QObject::connect(&link, &LinkEngine::SelectedDeviceChanged, &window, &frmZT_Main::SetSelectedDeviceText);
}
