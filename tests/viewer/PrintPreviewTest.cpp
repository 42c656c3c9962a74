/*
 * Drives the print path of the graph window from the "&Print" click to the pixels of the page. The
 * print-code tests feed strings straight to Interpret, and the page test gives LayoutPrintPage a
 * sheet of its own. The rest open the real preview through the window's ShowModal hook, where a
 * callback types into the boxes and clicks the buttons while the dialog is alive. What the preview
 * does is read back from three places: the sheet behind the global PrintSpread, the settings file
 * PrintPreView.CFG in the test's folder, and the laid out or rendered page. PrintSpread and
 * PrintHeaderText are shared state that closing the preview clears, so sheet checks belong inside
 * the callback, before the close.
 */
#include "viewer/FrmPrintPreview.h"
#include "viewer/PrintCodes.h"
#include "viewer/PrintHandOff.h"
#include "viewer/PrintPreviewSettings.h"
#include "viewer/PrintSheet.h"

#include "controls/ChoiceButton.h"
#include "tests/viewer/FlatChartSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using PrintCodes::Interpret;

// Twelve columns, so eleven tabs. The rows of the settings file have the same shape, which is why
// an empty row is a string of eleven tabs.
const QString kHeadingRow = QStringLiteral("SCREEN_NAME\tType\tMulti Col Count\tMulti Row Count\tPercent\tTop "
                                           "Margin\tBottom Margin\tLeft Margin\tRight Margin\tHeader\tFooter\tPaper "
                                           "Direction");

// Splits a settings file into its rows. A file that ends in CR LF leaves one empty piece after the
// last break, and that piece is dropped so that the size is the number of rows. Empty bytes give
// an empty list. Only one piece is dropped, so a blank row before the end still counts.
QStringList Lines(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A device "Boiler/n2" (a name holding a print code) with a flat channel 1,
// loaded into the graph window; "&Print" runs the hand-off, and `act` works
// the preview while it is open.
struct Print_ : ::testing::Test {
    // Declared before the window, so the folder outlives it even without the reset in TearDown.
    ViewerFolder folder;
    std::unique_ptr<ViewerWindow> w;
    PrintSheet sheet;
    void SetUp() override
    {
        // An ASSERT that fails in SetUp keeps the test body from running, so the tests can use the
        // window without checking the folder again.
        ASSERT_TRUE(folder.ok());
        w = LoadFlatChannel1(folder, QStringLiteral("Boiler/n2"));
    }
    void TearDown() override { w.reset(); }

    // Runs the hand-off through the window's own hook and works the preview.
    void Print(const std::function<void(FrmPrintPreview&)>& act)
    {
        // An ASSERT inside the hook leaves only the hook, not the test. The count catches the case
        // where no preview came up at all, and also a click that opens two. The hook refers to
        // this call's locals, so each call installs a fresh one before it clicks.
        int shown = 0;
        (*w)->ShowModal = [&](QDialog& d) {
            auto* preview = dynamic_cast<FrmPrintPreview*>(&d);
            ASSERT_NE(preview, nullptr);
            ++shown;
            act(*preview);
        };
        (*w)->btnPrint_Click();
        EXPECT_EQ(shown, 1);
    }
    // The same with a sheet of the test's own.
    void PrintWithSheet(const std::function<void(FrmPrintPreview&)>& act)
    {
        (*w)->ShowModal = [&](QDialog& d) { act(dynamic_cast<FrmPrintPreview&>(d)); };
        // A fixed print time in place of the clock. The sheet is the fixture's member, so a test
        // can still read it after the preview has closed.
        PrintHandOff((*w)->State(), *(*w)->Picture1, sheet, (*w)->Hooks(),
                     QDateTime(QDate(2024, 3, 1), QTime(9, 8, 7)));
    }
    // Reads the file afresh on each call, so a test can compare it before and after a click.
    QByteArray Settings() const { return folder.readBytes(QStringLiteral("PrintPreView.CFG")); }
};

// Whether a dark pixel lies inside a rectangle of twips of a page image.
bool Ink(const QImage& page, const QRectF& twips, double dpi)
{
    // There are 1440 twips to the inch, so at 96 dpi a pixel is 15 twips: a rectangle 1500 twips
    // wide covers 100 pixels.
    const double f = dpi / 1440;
    // Rounding outwards keeps the pixels that the rectangle covers only in part. Clipping to the
    // page keeps the reads in range, and a rectangle wholly off the page leaves nothing to loop
    // over.
    const QRect r = QRectF(twips.topLeft() * f, twips.size() * f).toAlignedRect().intersected(page.rect());
    // QRect's bottom and right are the last row and column inside the rectangle, hence the "<=".
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                return true;
    return false;
}

// Counts the clearly red pixels of a rectangle of twips, with the same scaling and clipping as
// Ink. White has too much green and blue to count, and so has a pale edge blend such as (255, 128,
// 128). Black fails on its red.
int RedPixels(const QImage& page, const QRectF& twips, double dpi)
{
    const double f = dpi / 1440;
    const QRect r = QRectF(twips.topLeft() * f, twips.size() * f).toAlignedRect().intersected(page.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    return n;
}

} // namespace

// ---------------------------------------------------------------- print codes

TEST(PrintCodesTest, ThePagesHeaderReadsAsLinesOfFontsAndAlignments)
{
    using namespace PrintCodes;
    // The codes keep two fonts, centre the title in the first, leave two line breaks, switch to
    // the second and break once more. That makes three breaks before the hand-off text, which
    // therefore starts on line index 3.
    const QString header = F1 + F2 + QStringLiteral("/f1/cTitle/n/n/f2/n")
                           + HandOffHeaderText(QDateTime(QDate(2024, 3, 1), QTime(9, 8, 7)), QStringLiteral("Dev"),
                                               QStringLiteral("2010-06-15 10:00:00"),
                                               QStringLiteral("2010-06-15 11:00:00"));
    const std::vector<Line> lines = Interpret(header);
    // Six breaks make seven lines: three breaks before the hand-off text and one after each of its
    // three lines. The last line is the empty one behind the final break.
    ASSERT_EQ(lines.size(), 7u);
    ASSERT_EQ(lines[0].centre.size(), 1u);
    EXPECT_EQ(lines[0].centre[0].text, QStringLiteral("Title"));
    const Font f1{QStringLiteral("Arial"), 20, true};
    const Font f2{QStringLiteral("Arial"), 9, true};
    EXPECT_EQ(lines[0].centre[0].font, f1);
    EXPECT_TRUE(lines[1].left.empty() && lines[1].centre.empty());
    EXPECT_EQ(lines[1].endFont, f1);
    EXPECT_EQ(lines[2].endFont, f2);
    ASSERT_EQ(lines[3].left.size(), 1u);
    EXPECT_TRUE(lines[3].centre.empty());
    EXPECT_EQ(lines[3].left[0].text, QStringLiteral("Print Date/Time : 2024-03-01 09:08:07"));
    EXPECT_EQ(lines[3].left[0].font, f2);
    EXPECT_EQ(lines[4].Text(), QStringLiteral("Device : Dev"));
    EXPECT_EQ(lines[5].Text(), QStringLiteral("Output Date/Time : 2010-06-15 10:00:00 ~ 2010-06-15 11:00:00"));
    EXPECT_EQ(lines[6].Text(), QString());

    // Keeping a font prints nothing and starts no line: the footer is a single line with a single
    // run.
    const std::vector<Line> footer = Interpret(F3 + QStringLiteral("/f3/cFoot"));
    ASSERT_EQ(footer.size(), 1u);
    ASSERT_EQ(footer[0].centre.size(), 1u);
    EXPECT_EQ(footer[0].centre[0].font, (Font{QStringLiteral("Arial"), 16, true}));
}

// Runs the reader over text that merely looks like codes. A doubled slash gives one slash. An
// unknown letter, an unclosed quote or a missing digit leaves the characters in the text. A recall
// of a font number that was never kept is a real code and vanishes, so "/f7kept?" prints "kept?".
TEST(PrintCodesTest, TextThatIsNoCodePrintsAsItStands)
{
    using namespace PrintCodes;
    struct Case {
        const char* codes;
        const char* text;
    } cases[] = {
        {"a//b", "a/b"},
        {"50/60 /x /", "50/60 /x /"},
        {"/fn\"unclosed", "/fn\"unclosed"},
        {"/fbX /f", "/fbX /f"},
        {"/f7kept?", "kept?"}, // a font never kept: ignored
    };
    for (const Case& c : cases) {
        const std::vector<Line> lines = Interpret(QString::fromUtf8(c.codes));
        ASSERT_EQ(lines.size(), 1u) << c.codes;
        EXPECT_EQ(lines[0].Text(), QString::fromUtf8(c.text)) << c.codes;
    }
    // The name holds a line break, a font size, a centring code and a double slash. Escape must
    // bring it through as one run in the default font; read as codes, the "/n" alone would already
    // make a second line.
    const QString name = QStringLiteral("A/nB/fz\"40\"/c//");
    const std::vector<Line> escaped = Interpret(QStringLiteral("/c") + Escape(name));
    ASSERT_EQ(escaped.size(), 1u);
    ASSERT_EQ(escaped[0].centre.size(), 1u);
    EXPECT_EQ(escaped[0].centre[0].text, name);
    EXPECT_EQ(escaped[0].centre[0].font, Font{});
}

TEST(PrintCodesTest, FontCodesSwitchEachAttribute)
{
    using namespace PrintCodes;
    // Traced: "a" prints in the default font, then five codes change the font for "b". "/fs4"
    // keeps that font, "/fi0" turns italic off for "c", and "/f4" brings the kept font back for
    // "d". The "/l" changes nothing, as the text is already on the left, so "x" joins "d" in one
    // run. After the break "/fb1" makes "e" bold.
    const std::vector<Line> lines =
        Interpret(QStringLiteral("a/fn\"Courier\"/fz\"12.5\"/fi1/fu1/fk1b/fs4/fi0c/f4d/lx/n/fb1e"));
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<PrintCodes::Run>& r = lines[0].left;
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].font, Font{});
    EXPECT_EQ(r[1].text, QStringLiteral("b"));
    // The fields are name, size, bold, italic, underline and strike-out. Bold stays false because
    // no code before "b" turns it on.
    EXPECT_EQ(r[1].font, (Font{QStringLiteral("Courier"), 12.5, false, true, true, true}));
    EXPECT_EQ(r[2].text, QStringLiteral("c"));
    EXPECT_FALSE(r[2].font.italic);
    EXPECT_EQ(r[3].text, QStringLiteral("dx"));
    EXPECT_TRUE(r[3].font.italic);
    ASSERT_EQ(lines[1].left.size(), 1u);
    EXPECT_TRUE(lines[1].left[0].font.bold);
    // The painting font is sized in the page's unit: 12.5 points at 20 twips a point are 250.
    const QFont q = r[1].font.ToQFont();
    EXPECT_EQ(q.pixelSize(), 250); // twips
    EXPECT_TRUE(q.italic() && q.underline() && q.strikeOut());
}

// ---------------------------------------------------------------- the page

TEST(PrintPageTest, ThePictureKeepsItsSizeOrShrinksAndHugeMarginsAreHeldToThePage)
{
    PrintSheet s;
    s.Picture = QImage(400, 200, QImage::Format_RGB888);
    s.Picture.fill(Qt::red);
    s.PrintColHeaders = s.PrintRowHeaders = true;
    // A4 on its side: 297 mm by 210 mm in twips.
    const QSizeF a4(16838, 11906);
    PageLayout l = LayoutPrintPage(s, a4);
    EXPECT_EQ(l.cell.size(), QSizeF(6000, 3000)); // 15 twips a pixel, never enlarged
    // The heading strips touch the picture without a gap or an overlap, so they take their share
    // of the space before the picture is placed.
    EXPECT_EQ(l.cell.left(), l.rowHeading.right());
    EXPECT_EQ(l.cell.top(), l.colHeading.bottom());

    // The margins leave 16838 - 11000 = 5838 twips, and the row heading takes its part of that.
    // The 6000 twips of the picture no longer fit, so it must shrink, and its height must follow
    // to keep the ratio of 2 to 1.
    s.PrintMarginLeft = 5000;
    s.PrintMarginRight = 6000;
    l = LayoutPrintPage(s, a4);
    EXPECT_DOUBLE_EQ(l.cell.right(), l.content.right()); // fitted into the width left
    EXPECT_NEAR(l.cell.width() / l.cell.height(), 2.0, 1e-9);
    EXPECT_LT(l.cell.width(), 6000);

    // Margins far larger than the paper, once on both sides and once on one side only. The layout
    // must hold them back so that the content keeps its least size and still lies on the paper.
    s.PrintMarginTop = s.PrintMarginBottom = 1000000;
    s.PrintMarginLeft = 1000000;
    s.PrintMarginRight = 0;
    l = LayoutPrintPage(s, a4);
    EXPECT_GE(l.content.height(), kMinContentTwips - 1e-6);
    EXPECT_GE(l.content.width(), kMinContentTwips - 1e-6);
    EXPECT_TRUE(l.paper.contains(l.content));
    // The headings may use up the small content area, so the picture may come down to zero but
    // never to a negative size.
    EXPECT_GE(l.cell.width(), 0);
    EXPECT_GE(l.cell.height(), 0);
    const QImage page = RenderPrintPage(s, a4, 48); // paints without stopping
    EXPECT_FALSE(page.isNull());
}

// ---------------------------------------------------------------- the preview

TEST_F(Print_, TheFirstApplyWithoutASettingsFileWritesTheHeadingsAnEmptyRowAndTheWindowsRow)
{
    Print([&](FrmPrintPreview& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Preview"));
        // With no settings file the table still holds one row, the empty one that later becomes
        // the second line of the file.
        EXPECT_EQ(p.SprdConfigFile.MaxRows(), 1);
        for (QLineEdit* m : p.txtMagin)
            EXPECT_EQ(m->text(), QStringLiteral("0"));
        EXPECT_EQ(p.txtHeader->text(), QString());
        ASSERT_NE(PrintSpread, nullptr);
        EXPECT_EQ(PrintSpread->PrintOrientation, 2);
        EXPECT_EQ(PrintSpread->PrintMarginTop, 0);
        EXPECT_TRUE(PrintSpread->PrintHeader.contains(QStringLiteral("Print Date/Time : ")));
        // Opening the preview writes nothing. The file first appears with the click below.
        EXPECT_TRUE(Settings().isEmpty());
        p.txtHeader->setText(QStringLiteral("Plant 3"));
        p.Command4_Click();
    });
    const QStringList lines = Lines(Settings());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], kHeadingRow);
    // Twelve empty fields between eleven tabs.
    EXPECT_EQ(lines[1], QString(11, QLatin1Char('\t')));
    // In the order of the heading row: caption, type, one column, one row, 100 percent, four
    // margins, header, an empty footer and the direction. The space after the 2 belongs to the
    // field.
    EXPECT_EQ(lines[2], (*w)->windowTitle() + QStringLiteral("\t0\t1\t1\t100\t0\t0\t0\t0\tPlant 3\t\t2 "));
}

TEST_F(Print_, AMarginTypedAs12Point5Is125MillimetresAndComesBackNextTime)
{
    Print([&](FrmPrintPreview& p) {
        // The box rewrites its text while it changes and keeps the digits only. The point of
        // "12.5" is lost, which makes it 125, and "-7mm" becomes 7.
        p.txtMagin[0]->setText(QStringLiteral("12.5"));
        EXPECT_EQ(p.txtMagin[0]->text(), QStringLiteral("125"));
        p.txtMagin[2]->setText(QStringLiteral("-7mm"));
        EXPECT_EQ(p.txtMagin[2]->text(), QStringLiteral("7"));
        p.txtMagin[3]->setText(QString());
        p.Command3_Click();
        // 125 x 56.7 is 7087.5, rounded up to 7088. The 7 of the left margin gives 396.9, so 397.
        // The emptied right box counts as 0.
        EXPECT_EQ(PrintSpread->PrintMarginTop, 7088); // 125 x 56.7 twips
        EXPECT_EQ(PrintSpread->PrintMarginLeft, 397);
        EXPECT_EQ(PrintSpread->PrintMarginRight, 0);
    });
    // A new preview with nothing typed or clicked: the values come from the settings file that the
    // first one wrote, and they are on the sheet before any apply.
    Print([&](FrmPrintPreview& p) {
        EXPECT_EQ(p.txtMagin[0]->text(), QStringLiteral("125"));
        EXPECT_EQ(p.txtMagin[2]->text(), QStringLiteral("7"));
        EXPECT_EQ(PrintSpread->PrintMarginTop, 7088);
    });
}

TEST_F(Print_, ThePageHoldsHeaderHandOffLinesPictureAndFooterInOrder)
{
    Print([&](FrmPrintPreview& p) {
        p.txtHeader->setText(QStringLiteral("Plant 3"));
        p.txtHeader_KeyPress(13); // Enter applies and saves
        p.txtFooter->setText(QStringLiteral("Signed"));
        p.Command5_Click();
        ASSERT_EQ(p.vaSpreadPreview1->Sheet(), PrintSpread);
        const QSizeF paper = p.vaSpreadPreview1->Paper();
        EXPECT_GT(paper.width(), paper.height()); // landscape
        // Laid out from the same sheet and paper as the rendering below, so these rectangles tell
        // where the ink must be.
        const PageLayout l = LayoutPrintPage(*PrintSpread, paper);

        std::vector<const PageText*> header;
        std::vector<const PageText*> footer;
        // The spacing lines between the title and the hand-off text may have blank texts and are
        // left out. The pointers lead into l.texts, which stays unchanged until the callback ends.
        for (const PageText& t : l.texts)
            if (!t.text.trimmed().isEmpty())
                (t.header ? header : footer).push_back(&t);
        ASSERT_EQ(header.size(), 4u);
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(header[0]->text, QStringLiteral("Plant 3"));
        EXPECT_TRUE(header[1]->text.startsWith(QStringLiteral("Print Date/Time : ")));
        // The name's own "/n" must print as two characters. Taken as a code it would split the
        // line, and there would be five header texts instead of four.
        EXPECT_EQ(header[2]->text, QStringLiteral("Device : Boiler/n2"));
        EXPECT_EQ(header[3]->text,
                  QStringLiteral("Output Date/Time : 2010-06-15 10:00:00 ~ 2010-06-15 11:00:00"));
        EXPECT_EQ(footer[0]->text, QStringLiteral("Signed"));
        for (size_t i = 1; i < header.size(); ++i) {
            // The lines may touch but not overlap. The small allowance is for rounding in the sums
            // of line heights.
            EXPECT_GE(header[i]->rect.top(), header[i - 1]->rect.bottom() - 1e-6);
            EXPECT_DOUBLE_EQ(header[i]->rect.left(), l.content.left()); // left-aligned
        }
        EXPECT_NEAR(header[0]->rect.center().x(), l.content.center().x(), 1); // centred
        EXPECT_NEAR(footer[0]->rect.center().x(), l.content.center().x(), 1);
        EXPECT_GE(l.cell.top(), header.back()->rect.bottom());
        EXPECT_GE(footer[0]->rect.top(), l.cell.bottom());
        // Twenty twips a point: the title in 20 points is 400, the hand-off lines in 9 points are
        // 180 and the footer in 16 points is 320.
        EXPECT_EQ(header[0]->font.pixelSize(), 400);
        EXPECT_EQ(header[1]->font.pixelSize(), 180);
        EXPECT_EQ(footer[0]->font.pixelSize(), 320);

        // The picture as the page shows it: the chart, its channel 1 curve
        // in red; every text where the layout puts it.
        const double dpi = 96;
        // At 96 dpi a page pixel is 15 twips, the same as a picture pixel in the layout, so the
        // chart is drawn at its own scale and the thin red curve can be counted.
        const QImage page = RenderPrintPage(*PrintSpread, paper, dpi);
        for (const PageText* t : header)
            EXPECT_TRUE(Ink(page, t->rect, dpi)) << t->text.toStdString();
        EXPECT_TRUE(Ink(page, footer[0]->rect, dpi));
        EXPECT_GT(RedPixels(page, l.cell, dpi), 600);
        // The strip from the top of the paper down to the picture, over the full width: no part of
        // the curve may stray into the header.
        EXPECT_EQ(RedPixels(page, QRectF(l.paper.topLeft(), QSizeF(l.paper.width(), l.cell.top())), dpi), 0);
        EXPECT_EQ(l.cell.size(), QSizeF(PrintSpread->Picture.size()) * 15); // at its own size on the page
    });
    // Row 0 is the headings and row 1 the empty row, so row 2 is the window's. Both texts must be
    // there although they were applied by separate clicks.
    EXPECT_TRUE(Lines(Settings())[2].contains(QStringLiteral("\tPlant 3\tSigned\t")));
}

TEST_F(Print_, PrintGoesThroughThePrintDialogToAPdfFile)
{
    const QString pdf = folder.file(QStringLiteral("chart.pdf"));
    Print([&](FrmPrintPreview& p) {
        int asked = 0;
        // Stands in for the dialog's exec: it sets up the printer as a user would and returns true
        // for OK.
        p.ExecPrintDialog = [&](QPrintDialog& dialog) {
            ++asked;
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            return true;
        };
        p.Command1_Click();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(p.Printer().docName(), QStringLiteral("Print"));

        // Cancel in the print dialog prints nothing; a file that cannot be
        // written is reported.
        p.ExecPrintDialog = [&](QPrintDialog&) { return false; };
        p.Command1_Click();
        p.ExecPrintDialog = [&](QPrintDialog& dialog) {
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            // The folder in this path does not exist, so the printer cannot open its output.
            dialog.printer()->setOutputFileName(folder.file(QStringLiteral("no/such/folder/x.pdf")));
            return true;
        };
        p.Command1_Click();
    });
    // Read after all three attempts, so neither the cancelled nor the failed one may have harmed
    // the file of the first.
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The page size stands in the PDF as plain text. Latin-1 gives each byte one character, so the
    // binary parts of the file cannot upset the search.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(bytes));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble()); // landscape
    // One message from three attempts: the printed and the cancelled one stay silent.
    ASSERT_EQ(w->Messages().size(), 1u);
    EXPECT_TRUE(w->Messages()[0].startsWith(QStringLiteral("Print failed.")));
}

TEST_F(Print_, ClosingThePreviewEmptiesTheHandOffHeader)
{
    Print([&](FrmPrintPreview& p) {
        // The hand-off keeps its text as print codes, so the device name stands here with its
        // slash doubled.
        EXPECT_TRUE(PrintHeaderText.contains(QStringLiteral("Device : Boiler//n2")));
        EXPECT_EQ(PrintScreenName, (*w)->windowTitle());
        // The click clears both globals at once, while the dialog object still exists. Nothing may
        // go through PrintSpread after it.
        p.btnClose_Click();
        EXPECT_TRUE(PrintHeaderText.isEmpty());
        EXPECT_EQ(PrintSpread, nullptr);
    });
    // A preview opened without a hand-off prints no header of an earlier one.
    PrintSpread = &sheet;
    // The constructor works on the sheet behind PrintSpread, so the pointer has to be set before
    // this line.
    FrmPrintPreview later;
    EXPECT_TRUE(PrintHeaderText.isEmpty());
    EXPECT_FALSE(sheet.PrintHeader.contains(QStringLiteral("Device : ")));
    // The header ends at the break where the hand-off lines would otherwise begin.
    EXPECT_TRUE(sheet.PrintHeader.endsWith(QStringLiteral("/n/n/f2/n")));
}

TEST_F(Print_, EachCaptionHasItsRowAndTextsSurviveTheFile)
{
    // A real tab, a lone backslash, a backslash followed by the letter t, and a print code. An
    // unescaped tab would split the field, and the typed "\t" must not come back as a tab.
    const QString tricky = QStringLiteral("a\tb\\c\\t/n");
    PrintWithSheet([&](FrmPrintPreview& p) {
        p.txtHeader->setText(tricky);
        p.Command4_Click();
    });
    // The caption is the key of a row, so changing the title makes the same window look like
    // another screen.
    const QString first = (*w)->windowTitle();
    (*w)->setWindowTitle(first + QStringLiteral(" 2"));
    PrintWithSheet([&](FrmPrintPreview& p) {
        EXPECT_EQ(p.txtHeader->text(), QString()); // another caption: another row
        p.txtFooter->setText(QStringLiteral("new"));
        p.Command5_Click();
    });
    (*w)->setWindowTitle(first);
    // Back under the first caption its row is found again, and the text returns exactly as typed.
    PrintWithSheet([&](FrmPrintPreview& p) { EXPECT_EQ(p.txtHeader->text(), tricky); });
    const QStringList lines = Lines(Settings());
    // Headings, the empty row and one row for each of the two captions, in the order they were
    // first saved.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].startsWith(first + QLatin1Char('\t')));
    // In the file the tab is a backslash and a "t", and each backslash is doubled. The typed "\t"
    // therefore reads "\\t" and stays apart from the real tab. The "/n" is left alone, since print
    // codes mean nothing here.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\ta\\tb\\\\c\\\\t/n\t")));
    EXPECT_TRUE(lines[3].startsWith(first + QStringLiteral(" 2\t")));
    for (const QString& l : lines)
        EXPECT_EQ(l.count(QLatin1Char('\t')), 11);
}

TEST_F(Print_, ASettingsFileThatIsNotOursCountsAsMissing)
{
    // Without the heading row nothing of the file is taken over: the preview starts with the one
    // empty row and zero margins.
    folder.writeText(QStringLiteral("PrintPreView.CFG"), "garbage\r\nmore\tfields\r\n");
    PrintWithSheet([&](FrmPrintPreview& p) {
        EXPECT_EQ(p.SprdConfigFile.MaxRows(), 1);
        EXPECT_EQ(p.txtMagin[0]->text(), QStringLiteral("0"));
    });
    // A short row of our own file is read as far as it goes.
    folder.writeText(QStringLiteral("PrintPreView.CFG"),
                     (kHeadingRow + QStringLiteral("\r\n") + (*w)->windowTitle() + QStringLiteral("\t0\t1\t1\t100\t9"))
                         .toUtf8());
    PrintWithSheet([&](FrmPrintPreview& p) {
        // The row stops after the top margin. The boxes of the missing fields stay empty, unlike
        // the "0" they show when there is no file. 9 x 56.7 is 510.3, so 510 twips.
        EXPECT_EQ(p.txtMagin[0]->text(), QStringLiteral("9"));
        EXPECT_EQ(p.txtMagin[1]->text(), QString());
        EXPECT_EQ(sheet.PrintMarginTop, 510);
    });
}

TEST(PrintTypedTexts, HeaderAndFooterPrintAsTypedAndEveryHandOffLineStays)
{
    ViewerFolder folder;
    ASSERT_TRUE(folder.ok());
    // A device name holding a quote.
    std::unique_ptr<ViewerWindow> w = LoadFlatChannel1(folder, QStringLiteral("Tank \"7\""));
    struct Case {
        const char* header;
        const char* footer;
    } cases[] = {
        {"Plant 3/", "Page/"},                      // a slash that would join the next code
        {"Plant /fz\"30 big", "/fn\"Courier"},      // an open font code
        {"a//b /n /c /f1 /fb1", "/l left? //"},     // codes typed as text
    };
    // All three cases use the same window and the same caption, so each overwrites the settings
    // row of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        QString header;
        QString footer;
        (*w)->ShowModal = [&](QDialog& d) {
            auto& preview = dynamic_cast<FrmPrintPreview&>(d);
            preview.txtHeader->setText(QString::fromUtf8(c.header));
            preview.txtFooter->setText(QString::fromUtf8(c.footer));
            preview.Command4_Click();
            // Copied here because the close below sets PrintSpread to null.
            header = PrintSpread->PrintHeader;
            footer = PrintSpread->PrintFooter;
            preview.btnClose_Click();
        };
        (*w)->btnPrint_Click();
        const std::vector<PrintCodes::Line> lines = Interpret(header);
        // Joins the centred runs so that the text is compared whole, however it was split. That
        // the header is a single run is checked on its own.
        auto centred = [](const PrintCodes::Line& line) {
            QString text;
            for (const PrintCodes::Run& r : line.centre)
                text += r.text;
            return text;
        };
        // The same seven lines as for a plain title. A typed "/n" that worked as a code would add
        // one, and an open quote could swallow the hand-off lines.
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(centred(lines[0]), QString::fromUtf8(c.header));
        EXPECT_EQ(lines[0].centre.size(), 1u); // in one font
        EXPECT_TRUE(lines[1].Text().isEmpty());
        EXPECT_TRUE(lines[3].Text().startsWith(QStringLiteral("Print Date/Time : ")));
        EXPECT_EQ(lines[4].Text(), QStringLiteral("Device : Tank \"7\""));
        EXPECT_EQ(lines[5].Text(),
                  QStringLiteral("Output Date/Time : 2010-06-15 10:00:00 ~ 2010-06-15 11:00:00"));
        const std::vector<PrintCodes::Line> foot = Interpret(footer);
        ASSERT_EQ(foot.size(), 1u);
        EXPECT_EQ(centred(foot[0]), QString::fromUtf8(c.footer));
    }
    // The settings file keeps the texts as typed.
    const QStringList lines = Lines(folder.readBytes(QStringLiteral("PrintPreView.CFG")));
    // Headings, the empty row and one row holding the texts of the last case, without the doubled
    // slashes that printing needs.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\ta//b /n /c /f1 /fb1\t/l left? //\t")));
}
