#pragma once
#include "archive/MdlADO.h"
#include "viewer/SampleStore.h"
#include "viewer/ZoomSelection.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// What the graph viewer works on, apart from the window that shows it: the
// database connection, the chosen device, which channels are drawn, the
// loaded samples, the shown time window, the zoom history and the band being
// dragged. The graph window owns one for the life of the program and shows
// it; its mode, the print hand-off and the tests take it without a window.
// It holds no widget.
class GraphViewerState {
public:
    GraphViewerState() = default;
    GraphViewerState(const GraphViewerState&) = delete;
    GraphViewerState& operator=(const GraphViewerState&) = delete;

    MdlADO& Db() { return db_; }

    // ---- the device -------------------------------------------------------
    QString SelectedMC_ID;   // the shown device; empty: none
    QString SelectedMC_Name; // its name as the device cell shows it
    QString CallerFormName;  // the opener the device picker hands back to

    // ---- the channels ------------------------------------------------------
    std::array<bool, 12> ChannelEnabled{};                  // drawn, with its number label
    std::array<bool, kViewerChannels> ScaleVisible{};       // its scale column shown
    bool ChannelTableEdited = false;                        // Min, Max or DP typed into since the last save
    // Channel n (1..6) drawn with its scale, or neither.
    void ShowChannel(int channel, bool shown);

    // ---- the samples -------------------------------------------------------
    SampleStore Store;
    bool SamplesLoaded = false;

    // ---- the shown time window ----------------------------------------------
    // Its start and end as the time labels show them: the start is the first
    // time label's text. Empty until a device's range is shown.
    QString RangeStartText;
    QString RangeEndText;
    std::optional<double> ShownStart() const;
    std::optional<double> ShownEnd() const;

    // ---- zoom ---------------------------------------------------------------
    ZoomHistory Zoom;
    ZoomSelection Selection;

    // ---- queries of the chosen device ---------------------------------------
    // The first / last sample time with start <= time <= end as the range grid
    // shows it ("YYYY-MM-DD HH:MM:SS"); empty when the statement failed.
    QString QueryFirstSampleTime(double start, double end);
    QString QueryLastSampleTime(double start, double end);
    // The sample a read-out press at pressedTime (a day number) shows: the
    // device's latest sample from the shown start to the pressed second, as
    // the store holds it, or the store's last sample at or before that
    // second; -1 when there is none. Nothing when the statement failed (its
    // report has been given).
    std::optional<int> ReadOutSample(double pressedTime);

private:
    MdlADO db_;
};

// The graph window as what works on its state sees it (the mode, the print
// hand-off): the window message boxes and windows sit over, how a modal
// window is shown, and where a chosen device is handed back (name, id).
struct GraphWindowHooks {
    QWidget* parent = nullptr;
    std::function<void(QDialog&)> ShowModal;
    std::function<void(const QString& name, const QString& mcId)> DeviceChosen;
};
