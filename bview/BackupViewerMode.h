#pragma once
#include "bview/MdlADO_BView.h"
#include "viewer/GraphWindowMode.h"

#include <memory>

// The graph window as the backup viewer's main window "frmZT640_BView": it
// starts without a database and opens, read-only, the one the user chooses
// with "&Select DB"; its device cell and range refresh act only while that
// database is open, its device picker only selects, and the device choice
// is never kept in a file (every start begins without a device).
class BackupViewerMode : public GraphWindowMode {
public:
    QString WindowName() const override { return QStringLiteral("frmZT640_BView"); }
    QString Caption() const override { return QStringLiteral("ZT640 - Backup Viewer Ver 1.00"); }
    QString ProgramTitle() const override { return QStringLiteral("ZT640_BView"); }
    QString SideButtonName() const override { return QStringLiteral("btnSelectDB"); }
    QString SideButtonCaption() const override { return QStringLiteral("&Select DB"); }
    QString HelpFile() const override { return QStringLiteral("Help/ZT640_BView_ENG.chm"); }
    bool RemembersDevice() const override { return false; }
    DevicePickerMode PickerMode() const override;

    bool OpenDatabaseAtStart(GraphViewerState& state, QWidget* parent) override;
    void DeviceButton(GraphViewerState& state, const GraphWindowHooks& window) override;
    bool RangeRefreshAllowed(GraphViewerState& state) override;
    void SideButton(GraphViewerState& state, const GraphWindowHooks& window) override;
    void CloseDatabase(GraphViewerState& state) override;

    // "&Select DB" (the button beside Quit): the chooser, modal. Nothing of
    // the window is refreshed when it closes.
    void btnSelectDB_Click(const GraphWindowHooks& window);

    // The program's database module, bound to the state's connection at
    // start-up; null before.
    MdlADO_BView* Db() { return db_.get(); }

private:
    std::unique_ptr<MdlADO_BView> db_;
};
