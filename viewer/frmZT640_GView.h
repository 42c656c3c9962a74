#pragma once
#include "common/Colour.h"
#include "viewer/ChannelTable.h"
#include "viewer/ChartPanel.h"
#include "viewer/GraphGrids.h"
#include "viewer/GraphViewerState.h"
#include "viewer/GraphWindowMode.h"
#include "viewer/RangeQueries.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class GridView;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The graph window frmZT640_GView: the main window of the graph viewer (and,
// with the backup viewer's mode, of the backup viewer). It owns the viewer's
// state (GraphViewerState) for the life of the program and shows it: the
// device cell, the range grid, the channel table and the chart. Its
// satellite windows are modal and read that state while open.
class frmZT640_GView : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its start-up (Form_Load). When the start-up
    // fails (no database) StartFailed() is true and the window must not be
    // shown: the program ends.
    explicit frmZT640_GView(std::unique_ptr<GraphWindowMode> mode = nullptr, QWidget* parent = nullptr);
    ~frmZT640_GView() override;

    bool StartFailed() const { return startFailed_; }
    GraphWindowMode& Mode() { return *mode_; }
    // What the window shows: the database, the device, the channels, the
    // samples, the shown window and the zoom.
    GraphViewerState& State() { return state_; }
    // The window as its mode and the print hand-off work it: itself as the
    // parent, ShowModal, and DeviceChosen for the picker's hand-back.
    GraphWindowHooks Hooks();

    // ---- what the satellites and tests plug in ------------------------------
    // Shows a modal window and returns when it is closed.
    std::function<void(QDialog&)> ShowModal;
    // The colour dialog of the channel table: the colour chosen, nothing on
    // Cancel.
    std::function<std::optional<OleColor>(OleColor start)> ChooseColour;
    // "&Data View", "&Graph Save" and "&Print": the sample table, the
    // capture and the print hand-off, each showing its window through
    // ShowModal. Tests may put their own in place.
    std::function<void()> OpenDataView;
    std::function<void()> OpenGraphSave;
    std::function<void()> OpenPrint;

    // ---- operations ---------------------------------------------------------
    // The device picker's hand-back: name and id into the device cell, the
    // choice kept (graph viewer) and the range refresh started. What was
    // loaded for the device before goes: the curves, the samples and the
    // read-out, and with them Data View, Zoom, Print and Graph Save until the
    // next Load.
    void DeviceChosen(const QString& name, const QString& mcId);

    // The procedures of the window, callable as the events call them.
    void tmrRefreshRange_Timer();
    void btnLoad_Click();
    void sprdMC_ButtonClicked(int col, int row);
    void btnRegFile_Click();
    void btnDataView_Click();
    void btnCaptureGraph_Click();
    void btnPrint_Click();
    void btnHelp_Click();
    void btnExit_Click();

    // Channel table.
    void sprdCH_ButtonClicked(int col, int row);
    void sprdCH_Click(int col, int row);
    void sprdCH_EditChange(int col, int row);
    void sprdCH_LeaveCell(int col, int row, int newCol, int newRow);
    bool LoadChartColors();
    void SaveChartColors();

    // Chart.
    void UpdateChannelAxisLabels(int channel);
    void ArrangeChannelAxes();
    void UpdateTimeAxisLabels();
    void cmbXLabelType_Click();
    void cmbThick_Click();
    void lblCH_No_Click(int index);
    void DrawCurves();

    // Selection, zoom and read-out (chart twips).
    void PlotMouseDown(float x, float y);
    void PlotMouseMove(float x, float y);
    void PlotMouseUp(float x, float y);
    void optSelectBlock_Click(int index);
    void btnZoomOut_Click();
    void btnZoomReset_Click();
    void chbViewPoint_Click();
    void ShowReadOut(double pressedTime);
    void PlaceReadOutCursor(int index);

    // Queries of the range grid and the sample load.
    void LoadDeviceTimeRange();
    void LoadChannelInfoFromDB();
    // Failed: the statement failed, the store holds the earlier load.
    // Stopped: stopped on the way (Escape, Cancel, a close), nothing of the
    // window changed.
    SampleLoad LoadSamples();

    // The selection mode 0..3 (None, X, Y, X + Y).
    int SelectionMode() const;
    // The drawing width of the curves (cmbThick).
    int LineWidth() const;

    // ---- controls ----------------------------------------------------------
    DeviceGrid* sprdMCGrid = nullptr;
    GridView* sprdMC = nullptr;
    RangeGrid* sprdDT_SEGrid = nullptr;
    GridView* sprdDT_SE = nullptr;
    ChannelTable* sprdCHGrid = nullptr;
    GridView* sprdCH = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnRegFile = nullptr; // the side button: btnSelectDB in the backup viewer
    QPushButton* btnDataView = nullptr;
    QPushButton* btnCaptureGraph = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnExit = nullptr;
    QGroupBox* frameZoom = nullptr;
    QPushButton* btnZoomReset = nullptr;
    QPushButton* btnZoomOut = nullptr;
    std::array<QRadioButton*, 4> optSelectBlock{};
    QCheckBox* chbViewPoint = nullptr;
    QComboBox* cmbXLabelType = nullptr;
    QComboBox* cmbThick = nullptr;
    QTimer tmrRefreshRange;
    ChartPanel* Picture1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

    // A statement on the window's connection is running and letting events
    // through (the window keeps painting, and can be closed meanwhile), or
    // the samples are being loaded: what would change the range or the
    // channel table waits.
    bool StatementRunning() const { return loading_ || pumping_; }

private:
    void Form_Load();
    void Form_Unload();
    // The connection's progress handler: lets events through now and then
    // while a statement runs; true once the window is closing, which stops
    // the statement.
    bool statementProgress();
    // Everything a Load put on the window, gone: the store, the curves, the
    // read-out and the controls that work on them.
    void clearLoadedView();
    // Channels whose Min equals their Max get the range of their samples.
    void scaleFlatChannels();
    void build();
    void setViewControls(bool samples);
    void hideReadOut();
    // Writes a scale into row k's Min and Max, rounded to its DP.
    void writeScale(int channel, double low, double high);
    // Every scale and the curves as the current zoom level has them.
    void showZoomLevel();
    // The numbers of channel k's bottom and top scale labels.
    double scaleLow(int channel) const;
    double scaleHigh(int channel) const;
    std::optional<double> rangeBound(int row) const;
    // The shown window's start and end, into the state and the time labels.
    void showRange(const QString& start, const QString& end);
    // The level the chart shows: the state's time window and the scales as
    // the labels read.
    ZoomHistory::Level shownLevel() const;
    // The state's band onto the chart.
    void showBand();

    std::unique_ptr<GraphWindowMode> mode_;
    GraphViewerState state_;
    bool startFailed_ = false;
    bool unloaded_ = false;
    bool loading_ = false;        // LoadSamples is reading rows in the background
    bool pumping_ = false;        // the progress handler is letting events through
    bool closeRequested_ = false; // closing waits for the running statement, which stops
    QElapsedTimer statementClock_;
    qint64 lastProgressMs_ = 0;
    qint64 pumpedMs_ = 0;
};
