#pragma once
#include <QString>

class frmZT640_GView;
enum class DevicePickerMode;

// What sets the graph viewer's window apart from the backup viewer's, which
// is the same window: the caption and name, the button beside Quit (file
// registration or the choice of a database), the help file, whether the
// device choice is kept in CFG/SelectMC.CFG, how the database is opened and
// what guards the device cell and the range refresh.
//
// This class is the graph viewer's own behaviour; the backup viewer derives
// from it and overrides what its Parts change.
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

    // The device kept from the last run into the device cell; keeping a
    // newly chosen one.
    virtual void LoadRememberedDevice(frmZT640_GView& window);
    virtual void RememberDevice(frmZT640_GView& window);

    // How the device cell's picker opens: with the registry's editing or
    // for selecting only.
    virtual DevicePickerMode PickerMode() const;

    // Start-up's first step. False ends the program before the window is
    // shown (the message has been given).
    virtual bool OpenDatabaseAtStart(frmZT640_GView& window);
    // The device cell's button: opens the device picker, or says why not.
    virtual void DeviceButton(frmZT640_GView& window);
    // The range refresh runs only when this holds (silently otherwise).
    virtual bool RangeRefreshAllowed(frmZT640_GView& window);
    // The button beside Quit.
    virtual void SideButton(frmZT640_GView& window);
    // Closing the window: closes the database.
    virtual void CloseDatabase(frmZT640_GView& window);
};
