/*
 * Runs the graph window: it picks a device, loads the samples of a time range and draws them as
 * curves that can be zoomed, read out, saved and printed. The handlers work on state_ (store, zoom
 * history, selection, shown range) and copy the outcome into the grids and into Picture1. The axis
 * labels on Picture1 are more than display, since the scale of a channel is read back from them,
 * so they must be rewritten before the curves are drawn. Long statements call back into the
 * window, which lets events through while guarding the busy connection.
 */
#include "viewer/frmZT640_GView.h"

#include "archive/ArchiveValues.h"
#include "archive_windows/ArchiveReports.h"
#include "controls/GridView.h"
#include "controls/Hourglass.h"
#include "controls/MessageBox.h"
#include "controls/ShellOpen.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "viewer/ChartText.h"
#include "viewer/CurveRenderer.h"
#include "viewer/FrmScreenCapture.h"
#include "viewer/frmZT640_GView_Data.h"
#include "viewer/PrintHandOff.h"
#include "viewer/RangeQueries.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

using namespace Chart;

namespace {

// The order is that of the combo's entries, and the texts double as keys: UpdateTimeAxisLabels
// compares the combo's current text with them to choose between date and time, time alone, and
// time elapsed since the start.
const char* const kXLabelTypes[] = {"Save Date/Time", "Save Time", "Interval Time"};

// The figures are layout units that PixelRect turns into pixels, and they count from the corner of
// the widget's parent, so the controls inside frameZoom have small coordinates of their own.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(PixelRect(left, top, width, height));
}

// The parent owns the button. An ampersand in the caption marks the letter that works as its Alt
// shortcut.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    Place(b, left, top, width, height);
    return b;
}

// How long a statement runs before events come through, and how often
// after that (milliseconds).
constexpr qint64 kStatementPumpMs = 100;

// While a statement of the window runs, the only input taken is the Quit
// button's: nothing else may start work on the connection the statement
// holds.
class QuitOnlyInput : public QObject {
public:
    explicit QuitOnlyInput(QWidget* quit)
        : quit_(quit)
    {
    }

    // Returning true swallows the event, false lets it go on. Paint, timer and close events fall
    // to the default branch, so the window keeps repainting and can still be closed.
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // The window hands such an event on to a widget, where it is
            // looked at.
            return receiver->isWidgetType() && receiver != quit_;
        default:
            return false;
        }
    }

private:
    QWidget* quit_;
};

// The grid's rows and its header rows share its height equally, so the last
// row shows whole without scrolling.
void FitRows(GridView* view, int rows, int headerRows)
{
    // Reads the view's height, so the view must have been placed before. With 48 pixels inside the
    // frame, 2 rows and 1 header row, every line gets 16; the floor of 12 keeps a crowded grid
    // legible at the price of cutting its last rows.
    const int h = view->height() - 2 * view->frameWidth();
    const int rowHeight = std::max(12, h / (rows + headerRows));
    view->verticalHeader()->setMinimumSectionSize(8);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (headerRows > 0)
        view->horizontalHeader()->setFixedHeight(rowHeight * headerRows);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace

// A null mode is replaced by a plain GraphWindowMode, so the rest of the class calls mode_ without
// testing it.
frmZT640_GView::frmZT640_GView(std::unique_ptr<GraphWindowMode> mode, QWidget* parent)
    : QWidget(parent)
    , mode_(mode ? std::move(mode) : std::make_unique<GraphWindowMode>())
{
    setObjectName(mode_->WindowName());
    setWindowTitle(mode_->Caption());
    ShowArchiveReports(state_.Db(), this);

    // The dialogs are reached through replaceable callables. The click handlers test theirs for
    // being empty before calling, and ShowModal is also handed on to the mode through Hooks().
    ShowModal = [](QDialog& dialog) { dialog.exec(); };
    ChooseColour = [this](OleColor start) -> std::optional<OleColor> {
        const QColor c = QColorDialog::getColor(ToQColor(start), this);
        // An invalid colour is how the dialog reports a cancel; the empty optional then leaves the
        // table's colour alone.
        if (!c.isValid())
            return std::nullopt;
        return FromQColor(c);
    };
    OpenDataView = [this] {
        frmZT640_GView_Data table(state_.Store, this);
        ShowModal(table);
    };
    OpenGraphSave = [this] {
        FrmScreenCapture capture(*Picture1, this);
        ShowModal(capture);
    };
    // The hidden sheet the chart is printed from lives as long as the window.
    OpenPrint = [this, sheet = std::make_shared<PrintSheet>()] { PrintHandOff(state_, *Picture1, *sheet, Hooks()); };

    // Every statement of the window's connection (its own, and those of the
    // windows it opens) lets the window paint and close while it runs.
    statementClock_.start();
    // Set before Form_Load runs, so the statements of the start already report their progress. The
    // clock has to be running by then because statementProgress reads it.
    state_.Db().Connection().SetProgressHandler([this] { return statementProgress(); });

    // The widgets must exist before Form_Load, which writes texts into the grids and labels onto
    // Picture1.
    build();
    // Until a range is shown, the shown start is the first time label's
    // placeholder.
    state_.RangeStartText = Picture1->XLabel[0];
    Form_Load();
}

// Covers a window that is destroyed without having been closed. After a normal close Form_Unload
// finds its work done and returns.
frmZT640_GView::~frmZT640_GView()
{
    Form_Unload();
}

// ---------------------------------------------------------------- building

void frmZT640_GView::build()
{
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(Pixels(15240), Pixels(10650));

    sprdMCGrid = new DeviceGrid(this);
    sprdMCGrid->SetRowHidden(0, true);
    sprdMC = new GridView(sprdMCGrid, this);
    sprdMC->setObjectName(QStringLiteral("sprdMC"));
    // Placed before FitRows, which divides the height the view has at that moment. The other two
    // grids follow the same order.
    Place(sprdMC, 120, 120, 3705, 255);
    FitRows(sprdMC, 1, 0);
    // The name takes what the button and the id leave, so the id shows whole.
    sprdMC->setColumnWidth(1, Pixels(300));
    sprdMC->setColumnWidth(2, Pixels(600));
    sprdMC->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(sprdMC, &GridView::Click, this, [this](int col, int row) { sprdMC_ButtonClicked(col, row); });

    sprdDT_SEGrid = new RangeGrid(this);
    sprdDT_SE = new GridView(sprdDT_SEGrid, this);
    sprdDT_SE->setObjectName(QStringLiteral("sprdDT_SE"));
    Place(sprdDT_SE, 120, 480, 3705, 735);
    FitRows(sprdDT_SE, 2, 1);
    sprdDT_SE->setColumnWidth(0, Pixels(1500));
    sprdDT_SE->setColumnWidth(1, Pixels(1300));
    sprdDT_SE->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sprdDT_SE->setItemDelegate(new GridEditDelegate(sprdDT_SE));

    sprdCHGrid = new ChannelTable(this);
    sprdCH = new GridView(sprdCHGrid, this);
    sprdCH->setObjectName(QStringLiteral("sprdCH"));
    Place(sprdCH, 5040, 120, 7560, 1605);
    FitRows(sprdCH, kViewerChannels, 1);
    const int widths[] = {675, 600, 1500, 900, 900, 600, 1200, 700}; // "Enable" whole
    for (int c = 0; c < ChannelTable::kColumns; ++c)
        sprdCH->setColumnWidth(c, Pixels(widths[c]));
    sprdCH->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    auto* chDelegate = new GridEditDelegate(sprdCH);
    sprdCH->setItemDelegate(chDelegate);
    // Typing only marks the table as edited. The work is done in sprdCH_LeaveCell, which the two
    // connections below reach in different ways.
    connect(chDelegate, &GridEditDelegate::EditChange, this,
            [this](int col, int row) { sprdCH_EditChange(col, row); });
    // Closing the editor counts as leaving the cell, so an edit takes effect even when the current
    // cell stays the same. If the current cell changes as well, the second call finds
    // ChannelTableEdited already false and does nothing.
    connect(chDelegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        const int row = sprdCHGrid->ActiveRow();
        const int col = sprdCHGrid->ActiveCol();
        sprdCH_LeaveCell(col, row, col, row);
    });
    // Model indexes count from 0 and the table's cells from 1, hence the + 1. The first cell to
    // become current has no valid predecessor, so there is nothing to leave.
    connect(sprdCH->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) {
                if (prev.isValid())
                    sprdCH_LeaveCell(prev.column() + 1, prev.row() + 1, cur.column() + 1, cur.row() + 1);
            });
    connect(sprdCHGrid, &ChannelTable::ButtonClicked, this, [this](int col, int row) { sprdCH_ButtonClicked(col, row); });
    connect(sprdCH, &GridView::Click, this, [this](int col, int row) { sprdCH_Click(col, row); });

    btnLoad = Button(this, "btnLoad", QStringLiteral("&Load"), 3960, 120, 975, 1095);
    btnExit = Button(this, "btnExit", QStringLiteral("&Quit"), 12720, 120, 2415, 375);
    btnRegFile = Button(this, "", mode_->SideButtonCaption(), 12720, 600, 2415, 375);
    btnRegFile->setObjectName(mode_->SideButtonName());
    btnDataView = Button(this, "btnDataView", QStringLiteral("&Data View"), 12720, 960, 2415, 375);
    btnDataView->setEnabled(false);
    btnHelp = Button(this, "btnHelp", QStringLiteral("&Help"), 12720, 1320, 2415, 375);

    frameZoom = new QGroupBox(QStringLiteral("Zoom"), this);
    frameZoom->setObjectName(QStringLiteral("frameZoom"));
    Place(frameZoom, 120, 1320, 4815, 855);
    btnZoomReset = Button(frameZoom, "btnZoomReset", QStringLiteral("&Reset"), 120, 240, 900, 495);
    btnZoomOut = Button(frameZoom, "btnZoomOut", QStringLiteral("&Out"), 1080, 240, 900, 495);
    const char* const modes[] = {"None", "X", "Y", "X + Y"};
    const int modeLeft[] = {2040, 2820, 3360, 3900};
    const int modeWidth[] = {780, 540, 540, 840};
    // The index of a button is its selection mode: SelectionMode returns it and ZoomSelection
    // takes it as kNone, kX, kY or kXY. Reordering the captions would change what a drag zooms.
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(QLatin1String(modes[i]), frameZoom);
        o->setObjectName(QStringLiteral("optSelectBlock_%1").arg(i));
        Place(o, modeLeft[i], 300, modeWidth[i], 375);
        optSelectBlock[size_t(i)] = o;
        connect(o, &QRadioButton::clicked, this, [this, i] { optSelectBlock_Click(i); });
    }
    // setChecked does not emit clicked, so optSelectBlock_Click does not run during building.
    optSelectBlock[0]->setChecked(true);
    frameZoom->setEnabled(false);
    connect(btnZoomReset, &QPushButton::clicked, this, &frmZT640_GView::btnZoomReset_Click);
    connect(btnZoomOut, &QPushButton::clicked, this, &frmZT640_GView::btnZoomOut_Click);

    chbViewPoint = new QCheckBox(QStringLiteral("View Point"), this);
    chbViewPoint->setObjectName(QStringLiteral("chbViewPoint"));
    Place(chbViewPoint, 5040, 1800, 1455, 375);
    chbViewPoint->setEnabled(false);
    connect(chbViewPoint, &QCheckBox::clicked, this, &frmZT640_GView::chbViewPoint_Click);

    auto* xAxis = new QLabel(QStringLiteral("X-AXIS"), this);
    Place(xAxis, 6720, 1860, 700, 255);
    cmbXLabelType = new QComboBox(this);
    cmbXLabelType->setObjectName(QStringLiteral("cmbXLabelType"));
    for (const char* t : kXLabelTypes)
        cmbXLabelType->addItem(QLatin1String(t));
    Place(cmbXLabelType, 7440, 1800, 1935, 375);
    cmbXLabelType->setEnabled(false);
    // The activated signal comes from a choice by the user and not from a change made by code, so
    // filling the combo redraws nothing.
    connect(cmbXLabelType, &QComboBox::activated, this, [this] { cmbXLabelType_Click(); });

    auto* thick = new QLabel(QStringLiteral("Thick"), this);
    Place(thick, 9600, 1860, 800, 255);
    cmbThick = new QComboBox(this);
    cmbThick->setObjectName(QStringLiteral("cmbThick"));
    cmbThick->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    Place(cmbThick, 10440, 1800, 855, 375);
    connect(cmbThick, &QComboBox::activated, this, [this] { cmbThick_Click(); });

    btnCaptureGraph = Button(this, "btnCaptureGraph", QStringLiteral("&Graph Save"), 11400, 1800, 1815, 375);
    btnPrint = Button(this, "btnPrint", QStringLiteral("&Print"), 13320, 1800, 1815, 375);

    Picture1 = new ChartPanel(this);
    Picture1->move(Pixels(kPanelLeft), Pixels(kPanelTop));
    for (int n = 1; n <= kViewerChannels; ++n)
        Picture1->Channel[size_t(n - 1)].Colour = ChannelTable::DesignColour(n);
    connect(Picture1, &ChartPanel::PlotMouseDown, this,
            [this](Qt::MouseButton b, Qt::MouseButtons, float x, float y) {
                if (b == Qt::LeftButton)
                    PlotMouseDown(x, y);
            });
    // The held buttons must be the left one alone. While a second button is down the band keeps
    // its last size.
    connect(Picture1, &ChartPanel::PlotMouseMove, this, [this](Qt::MouseButtons held, float x, float y) {
        if (held == Qt::LeftButton)
            PlotMouseMove(x, y);
    });
    connect(Picture1, &ChartPanel::PlotMouseUp, this, [this](Qt::MouseButton b, Qt::MouseButtons, float x, float y) {
        if (b == Qt::LeftButton)
            PlotMouseUp(x, y);
    });
    connect(Picture1, &ChartPanel::ChannelNumberClicked, this, &frmZT640_GView::lblCH_No_Click);

    // Starting the timer while it runs begins the 50 ms anew, so several device choices in quick
    // succession end in one refresh. It fires once per start.
    tmrRefreshRange.setInterval(50);
    tmrRefreshRange.setSingleShot(true);
    connect(&tmrRefreshRange, &QTimer::timeout, this, &frmZT640_GView::tmrRefreshRange_Timer);

    connect(btnLoad, &QPushButton::clicked, this, &frmZT640_GView::btnLoad_Click);
    connect(btnRegFile, &QPushButton::clicked, this, &frmZT640_GView::btnRegFile_Click);
    connect(btnDataView, &QPushButton::clicked, this, &frmZT640_GView::btnDataView_Click);
    connect(btnCaptureGraph, &QPushButton::clicked, this, &frmZT640_GView::btnCaptureGraph_Click);
    connect(btnPrint, &QPushButton::clicked, this, &frmZT640_GView::btnPrint_Click);
    connect(btnHelp, &QPushButton::clicked, this, &frmZT640_GView::btnHelp_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmZT640_GView::btnExit_Click);
}

// ---------------------------------------------------------------- start and end

void frmZT640_GView::Form_Load()
{
    // A failed start is remembered so that Form_Unload does not close a database that was not
    // opened, and the rest of the start is skipped.
    if (!mode_->OpenDatabaseAtStart(state_, this)) {
        startFailed_ = true;
        return;
    }
    for (int n = 1; n <= kViewerChannels; ++n)
        state_.ShowChannel(n, true);
    if (mode_->RemembersDevice()) {
        // The device is first loaded into state_ and then copied to the grid, name in column 1 and
        // id in column 3. The id also decides below whether the range is fetched.
        mode_->LoadRememberedDevice(state_);
        sprdMCGrid->SetText(1, 1, state_.SelectedMC_Name);
        sprdMCGrid->SetText(1, 3, state_.SelectedMC_ID);
    }
    LoadChartColors();
    // The time labels read 0 to 10 from the panel's start until a device's
    // range is shown.
    if (!state_.SelectedMC_ID.isEmpty())
        tmrRefreshRange.start();
    for (int n = 1; n <= kViewerChannels; ++n)
        UpdateChannelAxisLabels(n); // each arranges the axes
}

// Called from both closeEvent and the destructor, so unloaded_ lets the work happen once. The
// timer is stopped before the database is closed, or a pending refresh would query a closed
// connection.
void frmZT640_GView::Form_Unload()
{
    if (unloaded_ || startFailed_)
        return;
    unloaded_ = true;
    tmrRefreshRange.stop();
    mode_->CloseDatabase(state_);
}

void frmZT640_GView::closeEvent(QCloseEvent* event)
{
    // A close that comes while a statement runs (through the events the
    // statement lets through) stops it; the window closes once it has
    // returned and the connection is free.
    if (StatementRunning()) {
        closeRequested_ = true;
        event->ignore();
        // The close is tried again from the event loop. While the statement still runs each try
        // ends up here again; the first one after it has returned goes on to Form_Unload.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    Form_Unload();
    event->accept();
}

// The progress callback of the connection: true asks the running statement to stop, false lets it
// go on. In between it handles waiting events, at most about once every kStatementPumpMs.
bool frmZT640_GView::statementProgress()
{
    if (closeRequested_)
        return true;
    // The events handled below may run code whose own statement calls back here. Such an inner
    // call lets its statement continue and does not start a second round of events.
    if (pumping_)
        return false;
    const qint64 now = statementClock_.elapsed();
    // After a pause the calls come from another statement, which has its
    // own time before events come through.
    if (now - lastProgressMs_ > kStatementPumpMs)
        pumpedMs_ = now;
    lastProgressMs_ = now;
    // Say a statement's first call comes at 1000 ms after a long pause: pumpedMs_ becomes 1000.
    // Calls at 1040 and 1080 return here, and the one at 1120 lets events through. If those take
    // until 1135, the next round comes no sooner than 1235.
    if (now - pumpedMs_ < kStatementPumpMs)
        return false;
    pumping_ = true;
    if (QApplication::activeModalWidget()) {
        // A window over this one runs the statement: it takes no input.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        QuitOnlyInput quitOnly(btnExit);
        // Installed on the application, the filter sees the events of all widgets, not just those
        // of this window. It is a local object and is taken off again as soon as the events are
        // handled.
        qApp->installEventFilter(&quitOnly);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        qApp->removeEventFilter(&quitOnly);
    }
    pumping_ = false;
    // The time is read afresh because handling events may have taken long. With the old value that
    // time would be taken for a pause or would count toward the next round.
    pumpedMs_ = lastProgressMs_ = statementClock_.elapsed();
    return closeRequested_;
}

void frmZT640_GView::btnExit_Click()
{
    close();
}

// ---------------------------------------------------------------- device and range

void frmZT640_GView::sprdMC_ButtonClicked(int col, int /*row*/)
{
    // Column 2 holds the button. The mode decides what it opens and reports a choice through the
    // hooks, which lead to DeviceChosen.
    if (col != 2)
        return;
    mode_->DeviceButton(state_, Hooks());
}

// Drops everything that belonged to the former device before the new id is stored, so old samples
// are not shown under the new name. The queries for the range and the channels wait for the timer
// and run after this call has returned.
void frmZT640_GView::DeviceChosen(const QString& name, const QString& mcId)
{
    clearLoadedView();
    sprdMCGrid->SetText(1, 3, mcId);
    sprdMCGrid->SetText(1, 1, name);
    state_.SelectedMC_ID = mcId;
    state_.SelectedMC_Name = name;
    if (mode_->RemembersDevice())
        mode_->RememberDevice(state_, this);
    tmrRefreshRange.start();
}

// The bundle captures this, so whoever receives it must not keep it longer than the window lives.
GraphWindowHooks frmZT640_GView::Hooks()
{
    return {this, ShowModal, [this](const QString& name, const QString& mcId) { DeviceChosen(name, mcId); }};
}

void frmZT640_GView::clearLoadedView()
{
    state_.Store.Clear();
    // Must be false before DrawCurves is called below: that is what makes it wipe the curves and
    // return without touching the zoom level.
    state_.SamplesLoaded = false;
    hideReadOut();
    for (int r = 1; r <= kViewerChannels; ++r)
        sprdCHGrid->SetText(r, ChannelTable::ColPValue, QString());
    DrawCurves(); // nothing loaded: no curves
    // Also locks the zoom buttons, which matters because the zoom history still holds the former
    // device's levels until LoadSamples resets it.
    setViewControls(false);
    btnPrint->setEnabled(false);
    btnCaptureGraph->setEnabled(false);
}

void frmZT640_GView::tmrRefreshRange_Timer()
{
    tmrRefreshRange.stop();
    if (StatementRunning()) {
        tmrRefreshRange.start(); // the connection is busy: a little later
        return;
    }
    if (!mode_->RangeRefreshAllowed(state_))
        return;
    // The range comes first, because LoadChannelInfoFromDB reads its start and end from the range
    // grid's cells.
    LoadDeviceTimeRange();
    // A saved channel table takes precedence. Only when none could be loaded are names, decimals,
    // limits and units taken from the database, and then the enabled channels stay as they are.
    if (LoadChannelTable(*sprdCHGrid)) {
        // The Enable boxes of the kept table decide which channels are drawn.
        for (int n = 1; n <= kViewerChannels; ++n)
            state_.ShowChannel(n, sprdCHGrid->Ticked(n));
        for (int n = 1; n <= kViewerChannels; ++n)
            UpdateChannelAxisLabels(n);
    } else {
        LoadChannelInfoFromDB();
    }
    auto rowText = [this](int row) {
        return sprdDT_SEGrid->Text(row, RangeGrid::ColDate) + QLatin1Char(' ')
               + sprdDT_SEGrid->Text(row, RangeGrid::ColTime);
    };
    // Shows the cells' texts as they stand. If they do not form a usable range, the first label
    // still changes and the others keep their former texts.
    showRange(rowText(RangeGrid::RowStart), rowText(RangeGrid::RowEnd));
    Picture1->Refresh();
}

// Empty when the row's date and time do not form a valid moment. Callers either refuse such a row
// or put 0.0 in its place.
std::optional<double> frmZT640_GView::rangeBound(int row) const
{
    return RangeDateTime(sprdDT_SEGrid->Text(row, RangeGrid::ColDate), sprdDT_SEGrid->Text(row, RangeGrid::ColTime));
}

void frmZT640_GView::LoadDeviceTimeRange()
{
    double first = 0, last = 0;
    // Without a range for the device the cells keep what they held.
    if (!QueryDeviceTimeRange(state_.Db(), state_.SelectedMC_ID, first, last))
        return;
    sprdDT_SEGrid->SetText(RangeGrid::RowStart, RangeGrid::ColDate, DayNumberDate(first));
    sprdDT_SEGrid->SetText(RangeGrid::RowStart, RangeGrid::ColTime, DayNumberTime(first));
    sprdDT_SEGrid->SetText(RangeGrid::RowEnd, RangeGrid::ColDate, DayNumberDate(last));
    sprdDT_SEGrid->SetText(RangeGrid::RowEnd, RangeGrid::ColTime, DayNumberTime(last));
}

void frmZT640_GView::LoadChannelInfoFromDB()
{
    const std::optional<double> start = rangeBound(RangeGrid::RowStart);
    const std::optional<double> end = rangeBound(RangeGrid::RowEnd);
    std::vector<ChannelInfoRow> rows;
    // A bound that cannot be read goes into the query as 0. CH_NO of each returned row is used
    // directly as the table row, and channels without a row keep their cells.
    QueryChannelInfo(state_.Db(), state_.SelectedMC_ID, start.value_or(0.0), end.value_or(0.0), rows);
    for (const ChannelInfoRow& r : rows) {
        sprdCHGrid->SetText(r.CH_NO, ChannelTable::ColName, r.CH_Name);
        sprdCHGrid->SetText(r.CH_NO, ChannelTable::ColDP, r.DPos);
        sprdCHGrid->SetText(r.CH_NO, ChannelTable::ColMax, r.VRH);
        sprdCHGrid->SetText(r.CH_NO, ChannelTable::ColMin, r.VRL);
        sprdCHGrid->SetText(r.CH_NO, ChannelTable::ColUnit, r.VUT);
        UpdateChannelAxisLabels(r.CH_NO);
    }
}

// Checks the input, narrows the typed range to the samples found in it, loads them, gives flat
// channels a scale and draws. Every step may end the load early, so what has to be undone is noted
// before the first change.
void frmZT640_GView::btnLoad_Click()
{
    const QString title = mode_->ProgramTitle();
    if (state_.SelectedMC_ID.isEmpty()) {
        MsgBox(QStringLiteral("Select DEVICE."), MsgBoxStyle::OkOnly, title, this);
        return;
    }
    const std::optional<double> start = rangeBound(RangeGrid::RowStart);
    const std::optional<double> end = rangeBound(RangeGrid::RowEnd);
    // Equal start and end pass this test; only a reversed or unreadable range is refused.
    if (!start || !end || *start > *end) {
        MsgBox(QStringLiteral("Input START/END Date/Time."), MsgBoxStyle::OkOnly, title, this);
        return;
    }
    // A load stopped before its end, or abandoned (no memory for its
    // samples), leaves the window as it was before the press: the range as
    // typed and the buttons as they were.
    const std::array<QString, 4> typedRange = {
        sprdDT_SEGrid->Text(RangeGrid::RowStart, RangeGrid::ColDate),
        sprdDT_SEGrid->Text(RangeGrid::RowStart, RangeGrid::ColTime),
        sprdDT_SEGrid->Text(RangeGrid::RowEnd, RangeGrid::ColDate),
        sprdDT_SEGrid->Text(RangeGrid::RowEnd, RangeGrid::ColTime)};
    const bool printEnabled = btnPrint->isEnabled();
    const bool captureEnabled = btnCaptureGraph->isEnabled();
    // What is shown from here on belongs to the device and range of the grid.
    btnPrint->setEnabled(true);
    btnCaptureGraph->setEnabled(true);
    // Both queries use the range as typed. They run before either row is rewritten, so the snapped
    // start cannot influence the search for the end.
    const QString first = state_.QueryFirstSampleTime(*start, *end);
    const QString last = state_.QueryLastSampleTime(*start, *end);
    auto snap = [this](int row, const QString& text) {
        const QString shown = sprdDT_SEGrid->Text(row, RangeGrid::ColDate) + QLatin1Char(' ')
                              + sprdDT_SEGrid->Text(row, RangeGrid::ColTime);
        if (text != shown) {
            // In a text of the form YYYY-MM-DD HH:MM:SS the first 10 characters are the date and
            // the last 8 the time. An empty text, from a failed query, empties both cells.
            sprdDT_SEGrid->SetText(row, RangeGrid::ColDate, text.left(10));
            sprdDT_SEGrid->SetText(row, RangeGrid::ColTime, text.right(8));
        }
    };
    snap(RangeGrid::RowStart, first);
    snap(RangeGrid::RowEnd, last);
    // Equal texts mean a single moment or nothing found. There is no time span to draw over, so no
    // samples are loaded and the store keeps its content.
    if (last == first)
        return;
    // One of the two queries failed (its report has been shown): its row is
    // empty now and there is no range to load.
    if (!rangeBound(RangeGrid::RowStart) || !rangeBound(RangeGrid::RowEnd))
        return;
    const SampleLoad loaded = LoadSamples();
    if (loaded == SampleLoad::Stopped || loaded == SampleLoad::Abandoned) {
        sprdDT_SEGrid->SetText(RangeGrid::RowStart, RangeGrid::ColDate, typedRange[0]);
        sprdDT_SEGrid->SetText(RangeGrid::RowStart, RangeGrid::ColTime, typedRange[1]);
        sprdDT_SEGrid->SetText(RangeGrid::RowEnd, RangeGrid::ColDate, typedRange[2]);
        sprdDT_SEGrid->SetText(RangeGrid::RowEnd, RangeGrid::ColTime, typedRange[3]);
        btnPrint->setEnabled(printEnabled);
        btnCaptureGraph->setEnabled(captureEnabled);
        return;
    }
    // Has to come after LoadSamples, which resets the zoom history whose bottom level is amended
    // here, and before DrawCurves, which reads the scales.
    if (loaded == SampleLoad::Loaded)
        scaleFlatChannels();
    // Results other than a stopped or abandoned load all get here, so the controls go by the
    // number of samples in the store and not by the result.
    setViewControls(state_.Store.SampleCount() > 0);
    DrawCurves();
}

void frmZT640_GView::scaleFlatChannels()
{
    // A channel whose Min equals its Max has no scale to draw on (a log of
    // the data logger carries no ranges): its samples give it one, written
    // into the table as if typed. A range typed or taken from a file header
    // stays as it is.
    bool written = false;
    // The limits are compared as numbers, so 0 and 0.00 count as equal although their texts
    // differ.
    for (int n = 1; n <= kViewerChannels; ++n) {
        if (LeadingNumber(sprdCHGrid->Text(n, ChannelTable::ColMin))
            != LeadingNumber(sprdCHGrid->Text(n, ChannelTable::ColMax)))
            continue;
        const std::optional<std::pair<double, double>> scale =
            ScaleOfSamples(state_.Store.SampleValue(n), sprdCHGrid->DecimalPlaces(n));
        if (!scale)
            continue; // no value: the cells stay
        // Written first, because scaleLow and scaleHigh read the axis labels that writeScale
        // renews. The bottom zoom level thus stores the rounded figures the chart shows, not the
        // raw ones.
        writeScale(n, scale->first, scale->second);
        // The loaded level shows this scale; zooming out comes back to it.
        state_.Zoom.ZoomLow[size_t(n - 1)][0] = scaleLow(n);
        state_.Zoom.ZoomHigh[size_t(n - 1)][0] = scaleHigh(n);
        written = true;
    }
    if (written)
        SaveChannelTable(*sprdCHGrid, this);
}

void frmZT640_GView::setViewControls(bool samples)
{
    frameZoom->setEnabled(samples);
    cmbXLabelType->setEnabled(samples);
    btnDataView->setEnabled(samples);
    // View Point and the zoom band both use the left button on the plot, so the box is available
    // only in mode None.
    chbViewPoint->setEnabled(samples && SelectionMode() == 0);
}

SampleLoad frmZT640_GView::LoadSamples()
{
    ZoomHistory::Level level0;
    for (int k = 1; k <= kViewerChannels; ++k) {
        // The bottom zoom level is made of the scales on the chart and the range in the cells,
        // both read before the samples arrive.
        level0.low[size_t(k - 1)] = scaleLow(k);
        level0.high[size_t(k - 1)] = scaleHigh(k);
    }
    const std::optional<double> start = rangeBound(RangeGrid::RowStart);
    const std::optional<double> end = rangeBound(RangeGrid::RowEnd);
    level0.start = start.value_or(0.0);
    level0.end = end.value_or(0.0);

    // The samples come in while the window paints and can stop them; what
    // the samples are shown with waits meanwhile.
    WorkView view;
    view.window = this;
    // These controls could change the range, the scales or the store during the load. btnExit is
    // not among them, so Quit still works.
    view.disabled = {btnLoad,   btnRegFile, btnDataView,  btnCaptureGraph, btnPrint,      sprdMC,  sprdDT_SE,
                     sprdCH,    frameZoom,  chbViewPoint, cmbXLabelType,   cmbThick,      Picture1};
    view.describe = [](const WorkControl& c) {
        return QStringLiteral("Loading %1 samples").arg(CountText(c.Done()));
    };
    loading_ = true;
    const SampleLoad loaded =
        QuerySamples(state_.Db(), state_.SelectedMC_ID, level0.start, level0.end, state_.Store, view);
    loading_ = false;
    if (loaded == SampleLoad::Stopped || loaded == SampleLoad::Abandoned)
        return loaded; // nothing changed
    // Reset only once the load is known to stand; a stopped one keeps the former zoom levels
    // together with the former samples.
    state_.Zoom.Reset(level0);
    if (loaded == SampleLoad::Loaded)
        state_.SamplesLoaded = true;
    return loaded;
}

// ---------------------------------------------------------------- buttons

void frmZT640_GView::btnRegFile_Click()
{
    mode_->SideButton(state_, Hooks());
}

void frmZT640_GView::btnDataView_Click()
{
    if (OpenDataView)
        OpenDataView();
}

void frmZT640_GView::btnCaptureGraph_Click()
{
    if (OpenGraphSave)
        OpenGraphSave();
}

void frmZT640_GView::btnPrint_Click()
{
    if (OpenPrint)
        OpenPrint();
}

void frmZT640_GView::btnHelp_Click()
{
    ShellOpenDocument(this, ProgramPath(mode_->HelpFile()));
}

// ---------------------------------------------------------------- channel table

void frmZT640_GView::sprdCH_ButtonClicked(int col, int row)
{
    if (col != ChannelTable::ColEnable || row < 1 || row > kViewerChannels)
        return;
    // state_ is updated first, since both the arranging and the drawing go by ChannelEnabled and
    // not by the tick box.
    state_.ShowChannel(row, sprdCHGrid->Ticked(row));
    ArrangeChannelAxes();
    DrawCurves();
    SaveChannelTable(*sprdCHGrid, this);
}

void frmZT640_GView::sprdCH_Click(int col, int row)
{
    if (col != ChannelTable::ColColor || row < 1 || row > kViewerChannels || !ChooseColour)
        return;
    const std::optional<OleColor> chosen = ChooseColour(sprdCHGrid->Colour(row));
    if (!chosen)
        return;
    // The mask keeps the low 24 bits, one byte for each of the three colour parts, and drops
    // whatever stands above them.
    sprdCHGrid->SetBackColor(row, ChannelTable::ColColor, *chosen & 0xFFFFFFu);
    SaveChartColors();
}

// Only notes that a cell bearing on the scale was touched. A half-typed number therefore does not
// rescale the chart; the change is applied when the cell is left.
void frmZT640_GView::sprdCH_EditChange(int col, int /*row*/)
{
    if (col == ChannelTable::ColMin || col == ChannelTable::ColMax || col == ChannelTable::ColDP)
        state_.ChannelTableEdited = true;
}

void frmZT640_GView::sprdCH_LeaveCell(int col, int row, int /*newCol*/, int /*newRow*/)
{
    if (!state_.ChannelTableEdited)
        return;
    // A new Min or Max moves the curves, so they are drawn again. A change of the decimals renews
    // the axis labels only.
    if (col == ChannelTable::ColMin || col == ChannelTable::ColMax) {
        UpdateChannelAxisLabels(row);
        DrawCurves();
    } else if (col == ChannelTable::ColDP) {
        UpdateChannelAxisLabels(row);
    }
    SaveChannelTable(*sprdCHGrid, this);
    state_.ChannelTableEdited = false;
}

bool frmZT640_GView::LoadChartColors()
{
    // Each colour goes to two places: the table cell, from which DrawCurves takes the colour of
    // the curve, and the panel's channel, from which ArrangeChannelAxes colours the outer axis.
    // Channels count from 1, the panel's array from 0.
    const bool whole = LoadChartColorFile([this](int channel, OleColor colour) {
        sprdCHGrid->SetBackColor(channel, ChannelTable::ColColor, colour);
        Picture1->Channel[size_t(channel - 1)].Colour = colour;
    });
    Picture1->Refresh();
    return whole;
}

void frmZT640_GView::SaveChartColors()
{
    SaveChartColorFile(*sprdCHGrid, this);
}

// ---------------------------------------------------------------- chart

double frmZT640_GView::scaleLow(int channel) const
{
    // The lowest axis label is the scale's lower bound. Reading the text back keeps curves,
    // markers and zooming in step with the printed axis, including its rounding to the channel's
    // decimals.
    return LeadingNumber(Picture1->Channel[size_t(channel - 1)].YLabel[0]);
}

double frmZT640_GView::scaleHigh(int channel) const
{
    return LeadingNumber(Picture1->Channel[size_t(channel - 1)].YLabel[10]);
}

void frmZT640_GView::UpdateChannelAxisLabels(int channel)
{
    // A channel number out of range skips the labels but still arranges the axes.
    if (channel >= 1 && channel <= kViewerChannels) {
        const double min = LeadingNumber(sprdCHGrid->Text(channel, ChannelTable::ColMin));
        const double max = LeadingNumber(sprdCHGrid->Text(channel, ChannelTable::ColMax));
        const int dp = sprdCHGrid->DecimalPlaces(channel);
        // The labels divide the scale into ten equal steps: a Min of 20 and a Max of 70 give 20,
        // 25, 30 and so on, with 70 at index 10. scaleLow and scaleHigh rely on indexes 0 and 10
        // being the two ends.
        auto& labels = Picture1->Channel[size_t(channel - 1)].YLabel;
        for (int j = 0; j < ChartPanel::kScaleLabels; ++j)
            labels[size_t(j)] = MaskText(((max - min) / 10) * j + min, dp);
    }
    ArrangeChannelAxes();
}

void frmZT640_GView::ArrangeChannelAxes()
{
    // Counts the enabled channels, which take up columns without gaps. With channels 1 and 3
    // enabled, channel 3 has k = 2: its ticks stand at one kColumnWidth, its number 480 further
    // right and its scale at 240.
    int k = 0;
    for (int n = 1; n <= kViewerChannels; ++n) {
        ChartPanel::ChannelElements& ch = Picture1->Channel[size_t(n - 1)];
        if (state_.ChannelEnabled[size_t(n - 1)]) {
            ++k;
            ch.NumberShown = true;
            ch.NumberLeft = (k - 1) * kColumnWidth + 480;
            ch.ScaleShown = true;
            ch.ScaleLeft = (k - 2) * kColumnWidth + 240;
            ch.TickLeft = (k - 1) * kColumnWidth;
            // The first enabled channel also supplies the outer axis. Its labels are copied, so
            // after a change they have to be copied again, which is why UpdateChannelAxisLabels
            // ends by calling this method.
            if (k == 1) {
                Picture1->OuterLabel = ch.YLabel;
                Picture1->OuterColour.fill(ch.Colour);
            }
        } else {
            ch.NumberShown = false;
            ch.MarkerShown = false;
            ch.ScaleShown = false;
        }
    }
    Picture1->Refresh();
}

// Stores the texts in state_ before the labels are renewed, as the renewal starts from the stored
// range. The first label is set here too, because the renewal gives up early on a range it cannot
// read.
void frmZT640_GView::showRange(const QString& start, const QString& end)
{
    state_.RangeStartText = start;
    state_.RangeEndText = end;
    Picture1->XLabel[0] = start;
    UpdateTimeAxisLabels();
}

void frmZT640_GView::UpdateTimeAxisLabels()
{
    const std::optional<double> S = state_.ShownStart();
    const std::optional<double> E = state_.ShownEnd();
    if (!S || !E)
        return;
    Picture1->XLabel[0] = state_.RangeStartText;
    // Step is in days. A window of ten hours puts one hour between labels, so label 3 reads the
    // start plus three hours, or just three hours in the interval style. Label 0 stays the start
    // text in every style.
    const double step = (*E - *S) / 10;
    const QString style = cmbXLabelType->currentText();
    for (int i = 1; i < ChartPanel::kTimeLabels; ++i) {
        QString& label = Picture1->XLabel[size_t(i)];
        if (style == QLatin1String(kXLabelTypes[0]))
            label = DayNumberText(*S + i * step);
        else if (style == QLatin1String(kXLabelTypes[1]))
            label = DayNumberTime(*S + i * step);
        else if (style == QLatin1String(kXLabelTypes[2]))
            label = IntervalText(i * step);
    }
    Picture1->Refresh();
}

void frmZT640_GView::cmbXLabelType_Click()
{
    UpdateTimeAxisLabels();
}

int frmZT640_GView::LineWidth() const
{
    // Whatever number the combo's text yields, the width stays between 1 and 3.
    return int(std::clamp<int64_t>(WholeNumberText(cmbThick->currentText()), 1, 3));
}

void frmZT640_GView::cmbThick_Click()
{
    DrawCurves();
}

void frmZT640_GView::lblCH_No_Click(int index)
{
    if (index < 0 || index >= kViewerChannels)
        return;
    // Flips the remembered choice and copies it to the panel; only the scale is hidden, the curve
    // stays. The index counts from 0, unlike the channel numbers elsewhere.
    bool& visible = state_.ScaleVisible[size_t(index)];
    visible = !visible;
    Picture1->Channel[size_t(index)].ScaleShown = visible;
    Picture1->Refresh();
}

void frmZT640_GView::DrawCurves()
{
    // With nothing loaded the curve layer is made transparent, which removes earlier curves and
    // leaves the axes alone.
    if (!state_.SamplesLoaded) {
        Picture1->Curves.fill(Qt::transparent);
        Picture1->Refresh();
        return;
    }
    Hourglass busy;
    // The time window comes from the zoom history, but the scales further down come from the axis
    // labels. Whoever changes the level's scales must therefore call writeScale for the channels
    // before drawing.
    const ZoomHistory::Level level = state_.Zoom.Current();
    showRange(DayNumberText(level.start), DayNumberText(level.end));

    CurveSpec spec;
    spec.start = level.start;
    spec.end = level.end;
    spec.width = LineWidth();
    for (int n = 1; n <= kViewerChannels; ++n) {
        CurveChannel& c = spec.channels[size_t(n - 1)];
        c.enabled = state_.ChannelEnabled[size_t(n - 1)];
        c.colour = ToQColor(sprdCHGrid->Colour(n)).rgb();
        c.low = scaleLow(n);
        c.high = scaleHigh(n);
    }
    RenderCurves(Picture1->Curves, state_.Store, spec);
    Picture1->Refresh();
}

// ---------------------------------------------------------------- selection and zoom

int frmZT640_GView::SelectionMode() const
{
    // The radio buttons exclude each other, so the first checked one is the mode. If none is
    // checked the mode is None.
    for (int i = 0; i < 4; ++i)
        if (optSelectBlock[size_t(i)]->isChecked())
            return i;
    return 0;
}

// Takes the cursor and all markers off the chart. The values in the table's ColPValue column are
// left to the callers that want them cleared.
void frmZT640_GView::hideReadOut()
{
    Picture1->CursorShown = false;
    for (auto& ch : Picture1->Channel)
        ch.MarkerShown = false;
    Picture1->Refresh();
}

void frmZT640_GView::optSelectBlock_Click(int /*index*/)
{
    if (SelectionMode() == 0) {
        // No test for samples is needed here: the buttons take clicks only while frameZoom is
        // enabled, and setViewControls enables it only when there are samples.
        chbViewPoint->setEnabled(true);
        return;
    }
    chbViewPoint->setEnabled(false);
    hideReadOut();
    for (int r = 1; r <= kViewerChannels; ++r)
        sprdCHGrid->SetText(r, ChannelTable::ColPValue, QString());
}

// The selection and the panel each hold a band, and only the panel's is drawn. This copy must
// follow each change of the selection that should be seen.
void frmZT640_GView::showBand()
{
    Picture1->Band = state_.Selection.Band;
    Picture1->BandShown = state_.Selection.BandShown;
    Picture1->Refresh();
}

ZoomHistory::Level frmZT640_GView::shownLevel() const
{
    // What the zoom starts from: the shown window and the scales read back
    // from the chart's texts.
    ZoomHistory::Level level;
    level.start = state_.ShownStart().value_or(0.0);
    level.end = state_.ShownEnd().value_or(0.0);
    for (int k = 1; k <= kViewerChannels; ++k) {
        level.low[size_t(k - 1)] = scaleLow(k);
        level.high[size_t(k - 1)] = scaleHigh(k);
    }
    return level;
}

void frmZT640_GView::PlotMouseDown(float x, float y)
{
    // The box can stay checked while a zoom mode has it disabled, so both states are tested. With
    // View Point active the press moves the read-out and starts no band.
    if (chbViewPoint->isEnabled() && chbViewPoint->isChecked()) {
        const std::optional<double> S = state_.ShownStart();
        const std::optional<double> E = state_.ShownEnd();
        if (S && E)
            ShowReadOut(XToTime(x, *S, *E));
        return;
    }
    if (state_.Selection.MouseDown(SelectionMode(), x, y))
        showBand();
}

void frmZT640_GView::PlotMouseMove(float x, float y)
{
    if (state_.Selection.MouseMove(SelectionMode(), x, y))
        showBand();
}

void frmZT640_GView::PlotMouseUp(float x, float y)
{
    // Read once, so that the release and the test for rewritten scales below use the same mode.
    const int mode = SelectionMode();
    switch (state_.Selection.MouseUp(mode, x, y, shownLevel(), state_.Zoom)) {
    case ZoomSelection::Release::Ignored:
        return;
    case ZoomSelection::Release::Cancelled:
        break;
    case ZoomSelection::Release::Zoomed:
        // The plot takes no input while it draws the new level.
        Picture1->PlotEnabled = false;
        // A zoom of the time alone leaves the scales as they were, so the table is rewritten only
        // in modes Y and X + Y. It must happen before DrawCurves, which reads the scales from the
        // labels.
        if (ZoomSelection::ZoomsScales(mode)) {
            const ZoomHistory::Level level = state_.Zoom.Current();
            for (int k = 1; k <= kViewerChannels; ++k)
                writeScale(k, level.low[size_t(k - 1)], level.high[size_t(k - 1)]);
        }
        DrawCurves();
        break;
    }
    // Reached after a cancelled release as well. By then the selection has ended, so showBand
    // takes the band off the chart.
    Picture1->PlotEnabled = true;
    showBand();
}

// Puts a scale into the table and from there onto the axis. The cells are written first, as the
// labels are computed from their texts, so the scale in use is the one rounded to the channel's
// decimals.
void frmZT640_GView::writeScale(int channel, double low, double high)
{
    const int dp = sprdCHGrid->DecimalPlaces(channel);
    sprdCHGrid->SetText(channel, ChannelTable::ColMin, DecimalText(low, dp));
    sprdCHGrid->SetText(channel, ChannelTable::ColMax, DecimalText(high, dp));
    UpdateChannelAxisLabels(channel);
}

void frmZT640_GView::showZoomLevel()
{
    // Called after a step back, when the current level is already the one to show. All channels
    // get their scales back, including those not drawn, so one enabled later fits the level.
    const ZoomHistory::Level level = state_.Zoom.Current();
    for (int k = 1; k <= kViewerChannels; ++k)
        writeScale(k, level.low[size_t(k - 1)], level.high[size_t(k - 1)]);
    DrawCurves();
}

void frmZT640_GView::btnZoomOut_Click()
{
    // Only when a level was actually taken off is there something to draw anew; otherwise table
    // and chart stay untouched.
    if (state_.Zoom.Pop())
        showZoomLevel();
}

void frmZT640_GView::btnZoomReset_Click()
{
    if (state_.Zoom.PopAll())
        showZoomLevel();
}

// ---------------------------------------------------------------- read-out

void frmZT640_GView::chbViewPoint_Click()
{
    if (!chbViewPoint->isChecked())
        hideReadOut();
}

void frmZT640_GView::ShowReadOut(double pressedTime)
{
    // There are three outcomes: no index leaves the read-out as it is, a negative one removes the
    // cursor and the shown values, and any other moves the cursor to that sample.
    const std::optional<int> index = state_.ReadOutSample(pressedTime);
    if (!index)
        return;
    if (*index < 0) {
        hideReadOut();
        for (int r = 1; r <= kViewerChannels; ++r)
            sprdCHGrid->SetText(r, ChannelTable::ColPValue, QString());
        return;
    }
    PlaceReadOutCursor(*index);
}

void frmZT640_GView::PlaceReadOutCursor(int index)
{
    const SampleStore& store = state_.Store;
    if (index < 0 || index >= store.SampleCount())
        return;
    const double t = store.SampleTime[size_t(index)];
    const std::optional<double> S = state_.ShownStart();
    const std::optional<double> E = state_.ShownEnd();
    const double W = kAxisWidth;
    // The sample's share of the window is scaled to the axis width: 2.5 hours into a 10-hour
    // window is a quarter of W. The clamp keeps the result within int, since converting a larger
    // double would be undefined. Without a usable window the cursor stands at 0.
    double x = 0;
    if (S && E && TimeWindowUsable(*S, *E))
        x = std::clamp(std::nearbyint((t - *S) * W / (*E - *S)), -1e9, 1e9);
    const int xi = int(x);

    Picture1->CursorShown = true;
    Picture1->CursorBoxText = DayNumberText(t);
    Picture1->CursorX = xi;
    // Near the right end the time box flips to the left of the cursor, where it overlaps it by 15;
    // otherwise it would run past the axis.
    Picture1->CursorBoxLeft = x > W - kTimeLabelWidth ? xi - kTimeLabelWidth + 15 : xi;
    for (int n = 1; n <= kViewerChannels; ++n) {
        ChartPanel::ChannelElements& ch = Picture1->Channel[size_t(n - 1)];
        // Markers are for enabled channels only, whereas the table shows the value of disabled
        // ones too. The branches below can take a marker away but do not add one.
        ch.MarkerShown = state_.ChannelEnabled[size_t(n - 1)];
        ch.MarkerLeft = xi - kMarkerSize / 2;
        const double v = store.SampleValue(n)[size_t(index)];
        const int dp = sprdCHGrid->DecimalPlaces(n);
        if (v == NO_VALUE) {
            ch.MarkerShown = false;
            sprdCHGrid->SetText(n, ChannelTable::ColPValue, QString());
            continue;
        }
        const double lo = scaleLow(n);
        const double hi = scaleHigh(n);
        // Two finite bounds can still lie so far apart that their difference overflows to
        // infinity, so the span is tested on its own before ValueToY works with it.
        if (ScaleUsable(lo, hi) && std::isfinite(hi - lo))
            ch.MarkerTop = int(std::clamp(ValueToY(v, lo, hi), -1e9, 1e9)) - kMarkerSize / 2;
        else
            ch.MarkerShown = false; // a flat scale has no place for the value
        sprdCHGrid->SetText(n, ChannelTable::ColPValue, MaskText(v, dp));
    }
    Picture1->Refresh();
}
