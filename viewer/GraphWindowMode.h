#pragma once
#include "viewer/GraphViewerState.h"

#include <QString>

enum class DevicePickerMode;

// What sets the graph viewer's window apart from the backup viewer's, which
// is the same window: the caption and name, the button beside Quit (file
// registration or the choice of a database), the help file, whether the
// device choice is kept in CFG/SelectMC.CFG, how the database is opened and
// what guards the device cell and the range refresh. It works on the
// viewer's state; where it shows a window it does so through the hooks.
//
// This class is the graph viewer's own behaviour; the backup viewer derives
// from it and overrides what sets it apart.
class GraphWindowMode {
public:
    virtual ~GraphWindowMode() = default;

    // The window's name: the opener's name for the device picker.
    virtual QString WindowName() const { return QStringLiteral("frmZT640_GView"); }
    virtual QString Caption() const { return QStringLiteral("ZT640 - Graph Viewer Ver 1.00"); }
    // The title of the program's message boxes.
    virtual QString ProgramTitle() const { return QStringLiteral("ZT640_GView"); }
    // The button at the right under Quit: its control name and caption.
    virtual QString SideButtonName() const { return QStringLiteral("btnRegFile"); }
    virtual QString SideButtonCaption() const { return QStringLiteral("&File Registration"); }
    // Under the program folder.
    virtual QString HelpFile() const { return QStringLiteral("Help/ZT640_GView_ENG.chm"); }
    // The device choice is read from and written to CFG/SelectMC.CFG.
    virtual bool RemembersDevice() const { return true; }

    // The device kept from the last run into the state's device (name and
    // id); keeping the state's device.
    virtual void LoadRememberedDevice(GraphViewerState& state);
    virtual void RememberDevice(const GraphViewerState& state, QWidget* parent);

    // How the device cell's picker opens: with the registry's editing or
    // for selecting only.
    virtual DevicePickerMode PickerMode() const;

    // Start-up's first step. False ends the program before the window is
    // shown (the message has been given over parent).
    virtual bool OpenDatabaseAtStart(GraphViewerState& state, QWidget* parent);
    // The device cell's button: opens the device picker, or says why not.
    virtual void DeviceButton(GraphViewerState& state, const GraphWindowHooks& window);
    // The range refresh runs only when this holds (silently otherwise).
    virtual bool RangeRefreshAllowed(GraphViewerState& state);
    // The button beside Quit.
    virtual void SideButton(GraphViewerState& state, const GraphWindowHooks& window);
    // Closing the window: closes the database.
    virtual void CloseDatabase(GraphViewerState& state);
};
