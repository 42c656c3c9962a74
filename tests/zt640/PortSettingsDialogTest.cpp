// The port dialog: its lists, the test of the chosen port, and OK and Cancel
// with Comm.CFG.
#include "link/CommSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"
#include "tests/support/TestSupport.h"
#include "zt640/frmZT_SetPort.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

// A test port: ports listed in `working` open, the others fail with a text.
struct PortLog {
    std::vector<int> opened;     // every Open() attempt, by port number
    int openNow = 0;             // ports open at this moment
    // Left empty, as in several tests here, so that every Open() fails.
    std::set<int> working;
};

// Port number, settings and open state belong to each port object, while the log is shared by all
// ports built on it. The log is held by reference and must outlive them.
class FakePort : public ISerialPort {
public:
    explicit FakePort(PortLog& log) : log_(log) {}
    void SetCommPort(int n) override { n_ = n; }
    int CommPort() const override { return n_; }
    // Any settings string is accepted, so Open() can fail only because of the port number.
    bool SetSettings(const QString& s) override { s_ = s; return true; }
    QString Settings() const override { return s_; }
    bool Open() override
    {
        // Logged before the check, so failed attempts appear in the list too.
        log_.opened.push_back(n_);
        if (!log_.working.count(n_)) {
            error_ = QStringLiteral("COM%1: no such port").arg(n_);
            return false;
        }
        open_ = true;
        ++log_.openNow;
        error_.clear();
        return true;
    }
    void Close() override
    {
        // Only an open port lowers the count: a Close() after a failed Open(), or a second
        // Close(), leaves openNow unchanged.
        if (open_)
            --log_.openNow;
        open_ = false;
    }
    bool IsOpen() const override { return open_; }
    QString LastErrorText() const override { return error_; }
    void ClearInput() override {}
    int InBufferCount() const override { return 0; }
    void SetRThreshold(int) override {}
    int RThreshold() const override { return 0; }
    QByteArray Input() override { return {}; }
    bool Output(const QByteArray&) override { return false; }
    int OutBufferCount() const override { return 0; }
    void SetRTSEnable(bool) override {}
    bool RTSEnable() const override { return false; }

private:
    PortLog& log_;
    int n_ = 1;
    QString s_;
    bool open_ = false;
    QString error_;
};

// Each call of the returned factory builds a new port on the same log. The lambda keeps a
// reference, which is why the tests declare the log before the dialog: it is then destroyed after
// it.
frmZT_SetPort::PortFactory Fake(PortLog& log)
{
    return [&log] { return std::make_unique<FakePort>(log); };
}

using Panels = std::map<int, QString>;

TEST(PortSettingsTest, DialogOffersTheListsAndTestsTheCurrentPort)
{
    TempProgramFolder folder;
    PortLog log;
    // Only port 4 opens, so the empty message expected below also shows that the tested port came
    // from comm.
    log.working = {4};
    mdlComm comm;
    SetCommSettings(comm, {"COM4", "9600", "E", "7", "2", "Modbus RTU"});
    frmZT_SetPort dlg(comm, nullptr, Fake(log));
    EXPECT_EQ(dlg.windowTitle(), "PC Port Setup");
    EXPECT_EQ(dlg.cmbPort->count(), 16);
    EXPECT_EQ(dlg.cmbPort->itemText(0), "COM1");
    EXPECT_EQ(dlg.cmbPort->itemText(15), "COM16");
    EXPECT_EQ(dlg.cmbBaud->count(), 4);
    EXPECT_EQ(dlg.cmbBaud->currentText(), "9600");
    EXPECT_EQ(dlg.cmbParity->currentText(), "E");
    EXPECT_EQ(dlg.cmbData->currentText(), "7");
    EXPECT_EQ(dlg.cmbStop->currentText(), "2");
    EXPECT_EQ(dlg.cmbProtocol->currentText(), "Modbus RTU");
    // Exactly one attempt: constructing the dialog tests the current port once, and filling the
    // lists adds no further test.
    EXPECT_EQ(log.opened, std::vector<int>{4});
    EXPECT_EQ(log.openNow, 0) << "the test port is never left open";
    EXPECT_EQ(dlg.lblMsg->text(), "");
}

TEST(PortSettingsTest, ChoosingAPortTestsItAndShowsWhyItFailed)
{
    TempProgramFolder folder;
    PortLog log;
    // The default settings have to name one of these ports, since the message must be empty right
    // after construction.
    log.working = {1, 5};
    mdlComm comm;
    SetCommSettings(comm, DefaultCommSettings());
    frmZT_SetPort dlg(comm, nullptr, Fake(log));
    EXPECT_EQ(dlg.lblMsg->text(), "");

    dlg.cmbPort->setCurrentIndex(2);
    // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the test emits
    // it itself. The list starts at COM1, so index 2 is port 3.
    emit dlg.cmbPort->activated(2);
    EXPECT_EQ(log.opened.back(), 3);
    EXPECT_EQ(dlg.lblMsg->text(), "COM3: no such port");

    dlg.cmbPort->setCurrentIndex(4);
    emit dlg.cmbPort->activated(4);
    EXPECT_EQ(log.opened.back(), 5);
    // A successful test must also clear the message left by COM3.
    EXPECT_EQ(dlg.lblMsg->text(), "");
    EXPECT_EQ(log.openNow, 0);
}

TEST(PortSettingsTest, BareComTestsPortZero)
{
    TempProgramFolder folder;
    PortLog log;
    mdlComm comm;
    SetCommSettings(comm, {"COM", "19200", "N", "8", "1", "Modbus RTU"});
    frmZT_SetPort dlg(comm, nullptr, Fake(log));
    // Without digits after "COM" the port number comes out as 0. The port is still tried, and it
    // fails because no port is listed as working.
    EXPECT_EQ(log.opened, std::vector<int>{0});
    EXPECT_FALSE(dlg.lblMsg->text().isEmpty());
    // A setting the lists do not offer is shown and kept.
    EXPECT_EQ(dlg.cmbPort->currentText(), "COM");
}

TEST(PortSettingsTest, OkSavesAppliesAndShows)
{
    TempProgramFolder folder;
    // No port opens in this test, yet OK must accept and save: a failed port test does not block
    // the choice.
    PortLog log;
    mdlComm comm;
    SetCommSettings(comm, DefaultCommSettings());
    frmZT_SetPort dlg(comm, nullptr, Fake(log));
    Panels panels;
    // Connected after construction, so the map holds only what is sent from here on, with the last
    // text for each panel.
    QObject::connect(&dlg, &frmZT_SetPort::statusPanelText, [&](int p, const QString& t) { panels[p] = t; });
    dlg.cmbPort->setCurrentText("COM2");
    dlg.cmbBaud->setCurrentText("9600");
    dlg.cmbParity->setCurrentText("E");
    dlg.cmbData->setCurrentText("7");
    dlg.cmbStop->setCurrentText("2");
    dlg.btnOK->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // One setting per line, each ended by CR LF, in the same order as the list given to
    // SetCommSettings().
    EXPECT_EQ(folder.readBytes("Comm.CFG"), "COM2\r\n9600\r\nE\r\n7\r\n2\r\nModbus RTU\r\n");
    EXPECT_EQ(CommSettingsOf(comm), (QStringList{"COM2", "9600", "E", "7", "2", "Modbus RTU"}));
    EXPECT_EQ(panels[kPanelCommPort], "COM2");
    EXPECT_EQ(panels[kPanelCommSettings], "9600,E,7,2");
    EXPECT_EQ(panels[kPanelCommProtocol], "Modbus RTU");

    // And the next start reads them back.
    mdlComm next;
    // A separate object is loaded, so the equal settings can only have come from the file.
    LoadCommConfig(next);
    EXPECT_EQ(CommSettingsOf(next), CommSettingsOf(comm));
}

TEST(PortSettingsTest, CancelChangesNothing)
{
    TempProgramFolder folder;
    folder.writeText("Comm.CFG", "COM3\r\n9600\r\nE\r\n7\r\n2\r\nModbus RTU\r\n");
    PortLog log;
    mdlComm comm;
    LoadCommConfig(comm);
    frmZT_SetPort dlg(comm, nullptr, Fake(log));
    int shown = 0;
    QObject::connect(&dlg, &frmZT_SetPort::statusPanelText, [&] { ++shown; });
    dlg.cmbBaud->setCurrentText("57600");
    dlg.btnCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // The edited baud rate stays in the combo box: only OK carries it into comm and the file.
    EXPECT_EQ(comm.CommBaud, "9600");
    EXPECT_EQ(folder.readBytes("Comm.CFG"), "COM3\r\n9600\r\nE\r\n7\r\n2\r\nModbus RTU\r\n");
    EXPECT_EQ(shown, 0);
}

TEST(PortSettingsTest, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    TempProgramFolder folder;
    folder.writeText("Comm.CFG", "COM3\r\n9600\r\nE\r\n7\r\n2\r\nModbus RTU\r\n");
    PortLog log;
    mdlComm comm;
    LoadCommConfig(comm);
    frmZT_SetPort dlg(comm, nullptr, Fake(log));
    MsgBoxRecorder boxes;
    dlg.cmbPort->setCurrentText("COM9");
    {
        // The full text takes 33 bytes, so a limit of 8 cuts it inside the second line, after
        // "COM9", CR LF and "96".
        FileSizeLimit diskFull(8); // the new file cannot be written whole
        ASSERT_TRUE(diskFull.active());
        dlg.btnOK->click();
    }

    // ASSERT rather than EXPECT, because the next line reads the first entry and there must be
    // one.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("Comm.CFG"));
    // Writing straight over the old file would have left a shortened one here.
    EXPECT_EQ(folder.readBytes("Comm.CFG"), "COM3\r\n9600\r\nE\r\n7\r\n2\r\nModbus RTU\r\n");
    EXPECT_EQ(comm.CommPort, "COM9") << "applied for this run";
}

TEST(PortSettingsTest, SaveIntoAnUnwritableFolderIsReported)
{
    TempProgramFolder folder;
    folder.writeText("blocker", "a file where the program folder should be");
    // A directory cannot be made beneath a plain file. This replaces the folder set up for the
    // test, so it must come before OK is clicked.
    SetProgramFolder(folder.file("blocker/bin")); // cannot be created, whoever runs the test
    PortLog log;
    mdlComm comm;
    SetCommSettings(comm, DefaultCommSettings());
    frmZT_SetPort dlg(comm, nullptr, Fake(log));
    MsgBoxRecorder boxes;
    dlg.cmbBaud->setCurrentText("57600");
    dlg.btnOK->click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("Comm.CFG")) << boxes.calls()[0].text.toStdString();
    EXPECT_EQ(comm.CommBaud, "57600") << "applied for this run";
    // The failed save is reported, but the dialog still closes as accepted, because the new
    // settings are already in comm.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace
