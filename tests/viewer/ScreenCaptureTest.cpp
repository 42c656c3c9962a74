/*
 * Runs the viewer's chart capture from the button click to the saved BMP and checks the bytes,
 * pixels and messages that result. The fixture loads one graph window; Run replaces its ShowModal
 * hook so that the capture dialog really executes, while FileDialogAnswer supplies the file
 * choice. Two tests build the capture window directly: one calls its timer handlers by hand,
 * Timer1 before Timer2, to see each stage on its own, the other checks its layout and title.
 */
#include "viewer/CaptureScreen.h"
#include "viewer/ChartGeometry.h"
#include "viewer/FrmScreenCapture.h"

#include "tests/support/LayoutCheck.h"
#include "tests/viewer/FlatChartSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A device with a flat channel 1 at 50 on a 0..100 scale (the other
// channels hold no values), loaded into the graph window.
struct Capture_ : ::testing::Test {
    // Declared before the window so that it outlives it: members are destroyed in reverse order,
    // and the window was loaded from this folder.
    ViewerFolder folder;
    std::unique_ptr<ViewerWindow> w;
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        w = LoadFlatChannel1(folder, QStringLiteral("Boiler"));
    }

    // "&Graph Save" with the capture window run as the program runs it.
    FrmScreenCapture* Run(const QString& answer, FileDialogAnswer& dialog)
    {
        // The answer has to be in place before the click, because the whole capture, file dialog
        // included, runs inside btnCaptureGraph_Click.
        dialog.setAnswer(answer);
        FrmScreenCapture* seen = nullptr;
        (*w)->ShowModal = [&](QDialog& d) {
            // Stays null for a dialog of another type, which is then not executed. The tests use
            // the returned pointer only to see that the capture window was run.
            seen = dynamic_cast<FrmScreenCapture*>(&d);
            if (seen) {
                // exec runs the event loop in which the window's timers fire. Accepted is expected
                // after a cancelled file choice too, since the cancel test also comes through
                // here.
                EXPECT_EQ(d.exec(), QDialog::Accepted);
            }
        };
        (*w)->btnCaptureGraph_Click();
        return seen;
    }
    QStringList Bmps() const { return QDir(folder.path()).entryList({QStringLiteral("*.BMP"), QStringLiteral("*.bmp")}); }
};

// BMP headers are little-endian whatever the host is. There is no bounds check, so the caller must
// first make sure that at + 4 bytes exist.
quint32 U32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 U16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

} // namespace

TEST_F(Capture_, GraphSaveWritesTheChartPanelAsA24BitBmpEvenUnderAnotherWindow)
{
    (*w)->show();
    // A window of another program lying over the chart.
    QWidget cover;
    // Keeps the cover above the chart, so a picture copied from the screen would come out black
    // instead of matching the chart.
    cover.setWindowFlag(Qt::WindowStaysOnTopHint);
    cover.setGeometry((*w)->geometry());
    cover.setStyleSheet(QStringLiteral("background: black"));
    cover.show();
    cover.raise();

    FileDialogAnswer dialog{QString()};
    const QString path = folder.file(QStringLiteral("chart.BMP"));
    FrmScreenCapture* capture = Run(path, dialog);
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(dialog.calls().size(), 1u);
    EXPECT_EQ(dialog.calls()[0].kind, FileDialogKind::Save);
    EXPECT_EQ(dialog.calls()[0].filter, QStringLiteral("BMP FILES(*.BMP)"));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bmp = f.readAll();
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    const int width = Chart::Pixels(Chart::kPanelWidth);
    const int height = Chart::Pixels(Chart::kPanelHeight);
    EXPECT_EQ(int(U32(bmp, 18)), width);
    EXPECT_EQ(int(U32(bmp, 22)), height);
    EXPECT_EQ(U16(bmp, 28), 24); // bits per pixel
    // 54 bytes of headers, then rows padded to a multiple of four: a width of 10 takes 30 bytes,
    // and (30 + 3) / 4 * 4 gives 32.
    EXPECT_EQ(bmp.size(), 54 + ((width * 3 + 3) / 4 * 4) * height);

    const QImage picture(path);
    ASSERT_EQ(picture.size(), QSize(width, height));
    const QPoint plot(Chart::Pixels(Chart::kPlotLeft), Chart::Pixels(Chart::kPlotTop));
    const QRgb red = ToQColor(ChannelTable::DesignColour(1)).rgb();
    // Channel 1 at 50 of 0..100 lies on y 3600 across the plot.
    EXPECT_EQ(picture.pixel(plot + QPoint(Chart::Pixels(6600) + 7, Chart::Pixels(3600))), red);
    EXPECT_EQ(picture.pixel(plot + QPoint(Chart::Pixels(9900) + 7, Chart::Pixels(3600))), red);
    // y 3300 is 55 on the scale, just above the curve, so the background must show here.
    EXPECT_EQ(picture.pixel(plot + QPoint(Chart::Pixels(6600) + 7, Chart::Pixels(3300))), qRgb(255, 255, 255));
    // QImage comparison takes the format into account, so the rendering is first converted to the
    // format the file was read in.
    EXPECT_EQ(picture, (*w)->Picture1->RenderImage().convertToFormat(picture.format()));
}

TEST_F(Capture_, CancelLeavesNoFileAndTheWindowCloses)
{
    FileDialogAnswer dialog{QString()};
    // An empty answer plays the user cancelling the file dialog.
    FrmScreenCapture* capture = Run(QString(), dialog);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(dialog.calls().size(), 1u);
    EXPECT_TRUE(Bmps().isEmpty());
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
    EXPECT_TRUE(w->Messages().empty());
}

TEST_F(Capture_, TheCaptureWindowTakesThePictureThenAsks)
{
    FileDialogAnswer dialog(folder.file(QStringLiteral("a.bmp")));
    FrmScreenCapture capture(*(*w)->Picture1, &**w);
    EXPECT_EQ(capture.windowTitle(), QStringLiteral("화면프린트"));
    EXPECT_TRUE(capture.Timer1.isActive());
    EXPECT_EQ(capture.Timer1.interval(), 100);
    EXPECT_FALSE(capture.Timer2.isActive());
    // Calling the handlers directly saves waiting for the intervals and lets the state between
    // them be checked: the picture is taken, but no file has been asked for yet.
    capture.Timer1_Timer();
    EXPECT_FALSE(capture.Picture().isNull());
    EXPECT_FALSE(capture.Picture1->pixmap().isNull());
    EXPECT_TRUE(capture.Timer2.isActive());
    EXPECT_EQ(capture.Timer2.interval(), 50);
    EXPECT_TRUE(dialog.calls().empty());
    capture.Timer2_Timer();
    EXPECT_EQ(dialog.calls().size(), 1u);
    EXPECT_EQ(Bmps(), QStringList{QStringLiteral("a.bmp")});
}

TEST_F(Capture_, AFileThatCannotBeWrittenIsReportedAndNoneIsLeft)
{
    FileDialogAnswer dialog{QString()};
    // A path in a regular file's place cannot become a folder.
    folder.writeText(QStringLiteral("file"), "x");
    Run(folder.file(QStringLiteral("file/x.BMP")), dialog);
    ASSERT_EQ(w->Messages().size(), 1u);
    EXPECT_TRUE(w->Messages()[0].startsWith(QStringLiteral("Cannot save the picture.")));
    EXPECT_TRUE(Bmps().isEmpty());
}

TEST_F(Capture_, ANameWithoutExtensionGetsBmpAndAnExistingFileIsReplacedOnlyOnYes)
{
    FileDialogAnswer dialog{QString()};
    Run(folder.file(QStringLiteral("chart")), dialog);
    ASSERT_EQ(dialog.calls().size(), 1u);
    // The dialog would look for "chart", while the file written is "chart.BMP"; the replace
    // question therefore comes from a message box once the extension is added.
    EXPECT_FALSE(dialog.calls()[0].confirmOverwrite) << "asked for the name as it ends up";
    EXPECT_EQ(Bmps(), QStringList{QStringLiteral("chart.BMP")});
    EXPECT_TRUE(w->Messages().empty());
    EXPECT_FALSE(QImage(folder.file(QStringLiteral("chart.BMP"))).isNull());

    // The same name again: the user is asked, and No keeps the old picture.
    folder.writeText(QStringLiteral("chart.BMP"), "old");
    w->boxes.setAnswer(MsgBoxResult::No);
    Run(folder.file(QStringLiteral("chart")), dialog);
    ASSERT_EQ(w->Messages().size(), 1u);
    EXPECT_EQ(w->Messages()[0], QStringLiteral("chart.BMP already exists.\nDo you want to replace it?"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("chart.BMP")), QByteArray("old"));
    w->boxes.setAnswer(MsgBoxResult::Yes);
    Run(folder.file(QStringLiteral("chart")), dialog);
    // "old" is no picture, so an image that loads proves that the file was replaced.
    EXPECT_FALSE(QImage(folder.file(QStringLiteral("chart.BMP"))).isNull());
}

TEST_F(Capture_, TheCaptureWindowReadsWithItsKoreanTitle)
{
    FileDialogAnswer dialog{QString()};
    FrmScreenCapture capture(*(*w)->Picture1, &**w);
    capture.show();
    QApplication::processEvents();
    EXPECT_TRUE(LayoutProblems(&capture).isEmpty()) << LayoutProblems(&capture).join('\n').toStdString();
    EXPECT_TRUE(TitleProblems(&capture).isEmpty()) << TitleProblems(&capture).join('\n').toStdString();
    capture.Timer1.stop();
}
