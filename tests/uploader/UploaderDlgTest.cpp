#include "sim/SimUsbBus.h"
#include "sim/SimUsbClock.h"
#include "sim/SimUsbRecorder.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestSupport.h"
#include "uploader/CUploaderAboutDlg.h"
#include "uploader/CUploaderApp.h"
#include "uploader/CUploaderDlg.h"
#include "uploader/UploaderStrings.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// $HOME points at a temporary folder while it lives.
class TempHome {
public:
    // The old value is read in the initialiser list, before the body overwrites the variable. dir_
    // is declared first, so its path exists by then.
    TempHome() : old_(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(dir_.path())); }
    // This body runs before the members are destroyed, so HOME is back in place before the
    // temporary folder goes.
    ~TempHome() { qputenv("HOME", old_); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

// The dialog over the simulated bus, with $HOME in a temporary folder and an
// empty program folder (no UsbDevice.CFG: the product string rule applies).
class UploaderDlgTest : public ::testing::Test {
protected:

    // Keeps the id because Unplug asks for it. The device works on the fixture's own recorder
    // through a pointer, so a test can change its settings before or after plugging it in.
    void Plug() { recorderId = bus.Plug(SimUsbBus::RecorderDevice(&recorder)); }
    QString Home(const QString& rel) const { return home.path() + "/" + rel; }
    QByteArray Read(const QString& path) const
    {
        // A file that cannot be opened reads as empty, just like an empty file. A test that must
        // tell them apart needs a check of its own, such as one on the size.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Starts an upload with the button and waits for its result box.
    void Upload(MsgBoxRecorder& boxes)
    {
        // Refreshes the status directly, so the button follows the bus without waiting up to a
        // second for the poll. A failed ASSERT in here leaves only this helper, not the test,
        // which is why tests count the boxes before they index them.
        dlg.UpdateUsbStatus();
        ASSERT_TRUE(dlg.IDC_UPLOAD->isEnabled());
        QTest::mouseClick(dlg.IDC_UPLOAD, Qt::LeftButton);
        // Both conditions are needed: one upload can raise more than one box, so the first box
        // does not prove that the upload is over.
        ASSERT_TRUE(WaitFor([&] { return !dlg.IsUploading() && !boxes.calls().empty(); }, 10000));
        QCoreApplication::processEvents();
    }
    QColor StatusColour() const { return dlg.IDC_USB_STATUS->palette().color(QPalette::WindowText); }
    QColor PictureCentre() const { return dlg.IDC_USB_PICTURE->pixmap().toImage().pixelColor(22, 26); }

    TempHome home; // before the dialog, which makes its folder at once
    TempProgramFolder programFolder;
    SimUsbClock clock;
    SimUsbRecorder recorder{clock};
    SimUsbBus bus;
    int recorderId = 0;
    // The application refers to the bus and the clock, and the dialog to the application. Members
    // are destroyed in reverse order, so the dialog goes first, while everything it uses still
    // exists.
    CUploaderApp app{bus, clock};
    CUploaderDlg dlg{app};
};

TEST_F(UploaderDlgTest, OpensWithTheTemplateStateAndTheDefaultFolder)
{
    EXPECT_EQ(dlg.windowTitle(), "ZT640 USB Uploader V1.1");
    // Before the first poll the text names neither state, and the upload button is enabled
    // although nothing is plugged in. Only a status update turns it off.
    EXPECT_EQ(dlg.IDC_USB_STATUS->text(), "USB : ");
    EXPECT_EQ(PictureCentre(), kRed);
    EXPECT_TRUE(dlg.IDC_UPLOAD->isEnabled());
    EXPECT_EQ(dlg.IDC_UPLOAD->text(), "ZT640 DATA\n\nUSB Upload start");
    EXPECT_TRUE(dlg.IDC_UPLOAD->font().bold());
    EXPECT_EQ(dlg.StatusText(1), "");
    EXPECT_EQ(dlg.StatusText(2), "");
    EXPECT_EQ(dlg.m_nNamingMode, 1);
    // Mode 1 shows the name as a pattern. The placeholders stay in the field and are filled in for
    // each upload.
    EXPECT_EQ(dlg.IDC_DESTINATION->text(), Home("ZT640_DATA/ZT{DATE}_{TIME}.DAT"));
    EXPECT_TRUE(dlg.IDC_DESTINATION->isReadOnly());
    EXPECT_TRUE(QFileInfo(Home("ZT640_DATA")).isDir());
    EXPECT_TRUE(dlg.IDT_USB_POLL.isActive());
    EXPECT_EQ(dlg.IDT_USB_POLL.interval(), 1000);
    EXPECT_GT(dlg.statusPanels[0]->width(), dlg.statusPanels[1]->width());
}

TEST_F(UploaderDlgTest, PlugAndUnplugShowWithinASecond)
{
    dlg.show();
    // The poll comes once a second and the first one after a plug or an
    // unplug shows it: counted in polls, as a busy machine runs timers late.
    ASSERT_EQ(dlg.IDT_USB_POLL.interval(), 1000);
    int polls = 0;
    QObject::connect(&dlg.IDT_USB_POLL, &QTimer::timeout, [&] { ++polls; });
    Plug();
    ASSERT_TRUE(WaitFor([&] { return dlg.IDC_USB_STATUS->text() == "USB : CONNECT"; }, 30000));
    EXPECT_LE(polls, 1);
    EXPECT_EQ(StatusColour(), kBlue);
    EXPECT_EQ(PictureCentre(), QColor(0, 160, 0));
    EXPECT_EQ(dlg.StatusText(2), "USB: OK");
    EXPECT_TRUE(dlg.IDC_UPLOAD->isEnabled());

    bus.Unplug(recorderId);
    // Polls from the first half must not count here, so the counter starts again before the wait,
    // and the limit of one applies to the unplug alone.
    polls = 0;
    ASSERT_TRUE(WaitFor([&] { return dlg.IDC_USB_STATUS->text() == "USB : DISCONNECT"; }, 30000));
    EXPECT_LE(polls, 1);
    EXPECT_EQ(StatusColour(), kRed);
    EXPECT_EQ(PictureCentre(), kRed);
    EXPECT_EQ(dlg.StatusText(2), "USB: NO");
    EXPECT_FALSE(dlg.IDC_UPLOAD->isEnabled());
}

TEST_F(UploaderDlgTest, SuccessfulUploadWritesTheDefaultFileAndSaysSo)
{
    Plug();
    // Stray packets must neither fail the upload nor leave a trace in the file, which is compared
    // byte by byte below.
    recorder.strayPackets = 2;
    recorder.SetRecordCount(10);
    MsgBoxRecorder boxes;

    Upload(boxes);

    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Upload success");
    EXPECT_EQ(boxes.calls()[0].title, "Upload success");
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::Information);
    EXPECT_EQ(dlg.StatusText(1), "Upload success");
    // The name is the pattern filled in: {DATE} became 20240305 and {TIME} became 140709. A fixed
    // name can be expected because the machine's own clock plays no part in it.
    const QString file = Home("ZT640_DATA/ZT20240305_140709.DAT");
    EXPECT_EQ(dlg.m_strOutputFile, file);
    // The fixed size for ten records also catches a missing file, which Read would return as
    // empty.
    EXPECT_EQ(Read(file).size(), 1152);
    EXPECT_EQ(Read(file), recorder.ExpectedFile());
    EXPECT_TRUE(dlg.IDC_UPLOAD->isEnabled());
    EXPECT_TRUE(dlg.IDT_USB_POLL.isActive());
}

TEST_F(UploaderDlgTest, HeaderThatNeverComesShowsTheAdviceThenTheFailure)
{
    Plug();
    recorder.answersHeader = false;
    MsgBoxRecorder boxes;

    Upload(boxes);

    // The order matters: the advice comes first, then the general failure text, which does not
    // repeat the cause.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, LoadUploaderString(IDS_NO_RESPONSE));
    EXPECT_TRUE(boxes.calls()[0].text.startsWith("USB NO RESPONSE!!!\n\nRecommand next\n\n1) USB Cable disconnect."));
    EXPECT_EQ(boxes.calls()[0].title, "Upload fail");
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::Critical);
    EXPECT_EQ(boxes.calls()[1].text, "Upload fail (Unknowned error)");
    EXPECT_EQ(boxes.calls()[1].title, "Upload fail");
    EXPECT_EQ(dlg.StatusText(1), "Upload fail");
    // A failed upload must leave nothing behind, not even an empty file.
    EXPECT_TRUE(QDir(Home("ZT640_DATA")).isEmpty());
}

TEST_F(UploaderDlgTest, DuringAnUploadThePollIsOffAndClosingStopsIt)
{
    Plug();
    recorder.holdReadsUntilCancelled = true; // hangs in real time until cancelled
    MsgBoxRecorder boxes;
    dlg.show();
    dlg.UpdateUsbStatus();
    QTest::mouseClick(dlg.IDC_UPLOAD, Qt::LeftButton);
    // Waiting for this text makes sure the upload is really under way before the window is closed.
    // Otherwise the test could pass without having cancelled anything.
    ASSERT_TRUE(WaitFor([&] { return dlg.StatusText(1) == "Upload header 1"; }, 2000));
    EXPECT_TRUE(dlg.IsUploading());
    EXPECT_FALSE(dlg.IDT_USB_POLL.isActive());
    EXPECT_FALSE(dlg.IDC_UPLOAD->isEnabled());

    // The read waits until it is cancelled: closing ends it instead of
    // waiting for it (the bound only leaves room for a busy machine).
    QElapsedTimer t;
    t.start();
    dlg.close();
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsUploading());
    // Delivers whatever the upload still had queued, so that a late result box would be recorded
    // and fail the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(QDir(Home("ZT640_DATA")).isEmpty());
}

TEST_F(UploaderDlgTest, DestroyingAnOpenWindowDuringAnUploadStopsIt)
{
    Plug();
    recorder.holdReadsUntilCancelled = true; // hangs in real time until cancelled
    MsgBoxRecorder boxes;
    // Both windows share one application object. The fixture's own window stops polling, so only
    // the second one follows the bus here.
    dlg.IDT_USB_POLL.stop();
    auto window = std::make_unique<CUploaderDlg>(app);
    window->show();
    window->UpdateUsbStatus();
    QTest::mouseClick(window->IDC_UPLOAD, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return window->StatusText(1) == "Upload header 1"; }, 2000));
    EXPECT_TRUE(window->IsUploading());

    QElapsedTimer t;
    t.start();
    // The destructor has to end the upload by itself, since no close event comes first. The events
    // pumped afterwards would reach a leftover call into the destroyed window.
    window.reset(); // without close(); the read waits until it is cancelled
    EXPECT_LT(t.elapsed(), 10000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(QDir(Home("ZT640_DATA")).isEmpty());
}

TEST_F(UploaderDlgTest, ChosenPrefixNamesTheNextUpload)
{
    QTemporaryDir data;
    FileDialogAnswer answer(data.path() + "/MyLog");
    MsgBoxRecorder boxes;

    QTest::mouseClick(dlg.IDC_SAVE, Qt::LeftButton);

    ASSERT_EQ(answer.calls().size(), 1u);
    EXPECT_EQ(answer.calls()[0].kind, FileDialogKind::Save);
    EXPECT_TRUE(answer.calls()[0].filter.startsWith("DAT Files (*.DAT"));
    EXPECT_EQ(dlg.m_nNamingMode, 2);
    EXPECT_EQ(dlg.m_szDestPrefix, data.path() + "/MyLog");
    // The prefix is joined to the date as it stands: no ZT and no separator go in between, so
    // MyLog becomes MyLog20240305_140709.DAT.
    EXPECT_EQ(dlg.IDC_DESTINATION->text(), data.path() + "/MyLog{DATE}_{TIME}.DAT");

    // A file named MyLog.DAT gives the same title.
    answer.setAnswer(data.path() + "/MyLog.DAT");
    dlg.ChooseDestination();
    EXPECT_EQ(dlg.m_szDestPrefix, data.path() + "/MyLog");

    Plug();
    recorder.SetRecordCount(2);
    Upload(boxes);
    EXPECT_EQ(Read(data.path() + "/MyLog20240305_140709.DAT"), recorder.ExpectedFile());
}

TEST_F(UploaderDlgTest, TitlesWithAnInnerDotOrTooLongAreRefusedAndCancelChangesNothing)
{
    QTemporaryDir data;
    FileDialogAnswer answer(data.path() + "/Keep");
    MsgBoxRecorder boxes;
    // Sets a valid prefix first, so a refusal can be seen to keep the earlier choice instead of
    // falling back to the default.
    dlg.ChooseDestination();
    const QString before = dlg.IDC_DESTINATION->text();

    // Without its extension my.run.DAT still holds a dot, and the second title is 240 characters
    // long. Each is refused for its own reason, but with the same box.
    for (const QString& chosen : {data.path() + "/my.run.DAT", data.path() + "/" + QString(240, 'L') + ".DAT"}) {
        // Clearing in each pass keeps the count at one and leaves the last refusal as entry 0,
        // which is drawn after the loop.
        boxes.clear();
        answer.setAnswer(chosen);
        dlg.ChooseDestination();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, "비 정상적인 파일 이름 생성!");
        EXPECT_EQ(boxes.calls()[0].title, "파일 이름 생성 Error");
        EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::Critical);
        EXPECT_EQ(dlg.IDC_DESTINATION->text(), before);
        EXPECT_EQ(dlg.m_szDestPrefix, data.path() + "/Keep");
    }
    // The box as it shows: its Korean text and title drawn, not as boxes,
    // and its title whole.
    const std::unique_ptr<QMessageBox> box = MakeMsgBox(boxes.calls()[0], &dlg);
    box->show();
    QApplication::processEvents();
    EXPECT_TRUE(LayoutProblems(box.get()).isEmpty()) << LayoutProblems(box.get()).join('\n').toStdString();
    EXPECT_TRUE(TitleProblems(box.get()).isEmpty()) << TitleProblems(box.get()).join('\n').toStdString();
    box->hide();

    boxes.clear();
    answer.setAnswer(QString()); // cancelled
    dlg.ChooseDestination();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(dlg.IDC_DESTINATION->text(), before);
    EXPECT_EQ(dlg.m_nNamingMode, 2);
}

TEST_F(UploaderDlgTest, EnterAndEscapeLeaveTheWindowOpenAndStartNothing)
{
    Plug();
    dlg.show();
    dlg.UpdateUsbStatus();
    dlg.IDC_UPLOAD->setFocus();
    // In a plain QDialog, Enter presses the default button and Escape closes the dialog. Each key
    // goes to the focused button and to the window itself, as either could react.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(dlg.IDC_UPLOAD, key);
        QTest::keyClick(&dlg, key);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsUploading());
    // An upload that had started and already ended would pass the check above, but it would have
    // left commands at the recorder.
    EXPECT_TRUE(recorder.Commands().isEmpty());
}

TEST_F(UploaderDlgTest, FailureTextsFollowTheResult)
{
    // The last three codes are not failures of their own. When failure is reported with one of
    // them, even with UPLOAD_SUCCESS, the text falls back to the unknown error.
    const struct {
        int result;
        const char* text;
    } cases[] = {
        {UPLOAD_NO_MEMORY, "WARNING: Not enough PC memory"},
        {UPLOAD_CREATE_FAIL, "Create file fail."},
        {UPLOAD_READ_FAIL, "Upload fail. Please retry upload."},
        {UPLOAD_NO_DATA, "ZT640  No response or Buffer data no exist."},
        {UPLOAD_CRC_FAIL, "Upload cancel. (CRC Fail)"},
        {UPLOAD_RUNNING, "Upload fail (Unknowned error)"},
        {UPLOAD_STEP_DONE, "Upload fail (Unknowned error)"},
        {UPLOAD_SUCCESS, "Upload fail (Unknowned error)"},
    };
    MsgBoxRecorder boxes;
    for (const auto& c : cases) {
        boxes.clear();
        // ShowUploadResult takes the reason from the engine and not from its argument, so setting
        // the code here replaces a whole upload.
        app.Engine().m_nUploadResult = c.result;
        // Recreates the state during an upload, with the poll stopped and the buttons off. The
        // last two checks then show that ShowUploadResult itself restores both.
        dlg.IDT_USB_POLL.stop();
        dlg.EnableButtons(false);
        dlg.ShowUploadResult(false);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, c.text);
        EXPECT_EQ(boxes.calls()[0].title, "Upload fail");
        EXPECT_EQ(dlg.StatusText(1), "Upload fail");
        EXPECT_TRUE(dlg.IDC_UPLOAD->isEnabled());
        EXPECT_TRUE(dlg.IDT_USB_POLL.isActive());
    }
}

TEST_F(UploaderDlgTest, AboutBoxComesFromTheContextMenu)
{
    QString caption, product;
    // Replacing ShowModal keeps the test from blocking in a modal loop. The texts are copied out
    // during the call, while the dialog is certain to exist, and the cast relies on the action
    // opening the about box and no other dialog.
    dlg.ShowModal = [&](QDialog& d) {
        caption = d.windowTitle();
        product = static_cast<CUploaderAboutDlg&>(d).lblProduct->text();
    };
    ASSERT_TRUE(dlg.actions().contains(dlg.actAbout));
    EXPECT_EQ(dlg.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(dlg.actAbout->text(), "ZT640 Uploader Info(&A)");

    dlg.actAbout->trigger();

    EXPECT_EQ(caption, "NW350 Uploader Information");
    EXPECT_EQ(product, "ZT640 USB Uploader");
}

} // namespace
