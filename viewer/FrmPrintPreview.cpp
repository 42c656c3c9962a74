/*
 * Previews and prints a sheet that belongs to the caller, with header, footer and margins the user
 * can change. Values run from the entries into the shared PrintSpread, and relink then passes the
 * sheet to the preview view. The same entries are also kept in a settings grid, one row per
 * PrintScreenName. PrintSpread, PrintHeaderText and PrintScreenName must be set before
 * construction, since the constructor already loads and applies them. Closing clears the first
 * two, so a caller sets them again for the next window.
 */
#include "viewer/FrmPrintPreview.h"

#include "controls/ChoiceButton.h"
#include "controls/MessageBox.h"
#include "platform/NumberText.h"
#include "viewer/ChartGeometry.h"
#include "viewer/PrintCodes.h"
#include "viewer/PrintHandOff.h"
#include "viewer/PrintPreviewSettings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>

#include <algorithm>
#include <cmath>

using Chart::PixelRect;
using Chart::Pixels;
using namespace PrintPreviewSettings;

namespace {

// A twip is 1/1440 inch, so a millimetre is 1440 / 25.4 = 56.69 twips, rounded here to one
// decimal.
constexpr double kTwipsPerMillimetre = 56.7;
const OleColor kLightOrange = OleRgb(255, 224, 192);

QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    // The parent widget owns the label, so callers may drop the returned pointer.
    auto* l = new QLabel(text, parent);
    l->setGeometry(PixelRect(left, top, width, height));
    return l;
}

ChoiceButton* Button(QWidget* parent, const char* name, const QString& caption, OleColor back, int left, int top,
                     int width, int height)
{
    auto* b = new ChoiceButton(caption, 0, parent);
    b->setObjectName(QLatin1String(name));
    b->SetBackColor(back);
    b->setGeometry(PixelRect(left, top, width, height));
    return b;
}

} // namespace

FrmPrintPreview::FrmPrintPreview(QWidget* parent)
    : QDialog(parent)
    , printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("FrmPrintPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    setModal(true);
    setFixedSize(Pixels(14265), Pixels(8625));

    Caption(this, QStringLiteral("Header"), 120, 120, 855, 255);
    txtHeader = new QLineEdit(this);
    txtHeader->setObjectName(QStringLiteral("txtHeader"));
    txtHeader->setGeometry(PixelRect(960, 120, 8895, 270));
    Command4 = Button(this, "Command4", QStringLiteral("Apply"), kLightOrange, 9960, 120, 1095, 255);

    vaSpreadPreview1 = new PrintPreviewView(this);
    vaSpreadPreview1->setObjectName(QStringLiteral("vaSpreadPreview1"));
    vaSpreadPreview1->setGeometry(PixelRect(120, 480, 10935, 7695));

    Caption(this, QStringLiteral("Footer"), 120, 8280, 855, 255);
    txtFooter = new QLineEdit(this);
    txtFooter->setObjectName(QStringLiteral("txtFooter"));
    txtFooter->setGeometry(PixelRect(960, 8280, 8895, 270));
    Command5 = Button(this, "Command5", QStringLiteral("Apply"), kLightOrange, 9960, 8280, 1095, 255);

    Frame1 = new QGroupBox(QStringLiteral("Margin"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(PixelRect(11160, 120, 2895, 2295));
    // This order fixes each margin's index: applyMargins reads 0 to 3 as top, bottom, left and
    // right, and the settings grid keeps them in consecutive columns from ColTopMargin.
    const char* const sides[] = {"Top", "Bottom", "Left", "Right"};
    for (int i = 0; i < 4; ++i) {
        const int top = 240 + 360 * i;
        Caption(Frame1, QLatin1String(sides[i]), 120, top, 1020, 270);
        auto* entry = new QLineEdit(QStringLiteral("0"), Frame1);
        entry->setObjectName(QStringLiteral("txtMagin_%1").arg(i));
        entry->setGeometry(PixelRect(1200, top, 975, 270));
        entry->setAlignment(Qt::AlignRight);
        Caption(Frame1, QStringLiteral("mm"), 2250, top, 500, 270);
        txtMagin[size_t(i)] = entry;
        // Connected before the settings are loaded, so stored margins pass through the same digit
        // filter as typed ones. The entry is already in txtMagin, where the handler looks it up.
        connect(entry, &QLineEdit::textChanged, this, [this, i] { txtMagin_Change(i); });
    }
    Command3 = Button(Frame1, "Command3", QStringLiteral("Apply"), kLightOrange, 240, 1680, 2415, 375);
    Command1 = Button(this, "Command1", QStringLiteral("&Print"), OleRgb(255, 192, 192), 11160, 2520, 2895, 375);
    btnClose = Button(this, "btnClose", QStringLiteral("&Close"), OleRgb(192, 192, 255), 11280, 8160, 2895, 375);

    // Has to come before Form_Load, which reads the settings file into this grid.
    SetupGrid(SprdConfigFile);

    ExecPrintDialog = [](QPrintDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    connect(Command1, &QPushButton::clicked, this, &FrmPrintPreview::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmPrintPreview::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmPrintPreview::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmPrintPreview::Command5_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmPrintPreview::btnClose_Click);
    connect(txtHeader, &QLineEdit::returnPressed, this, [this] { txtHeader_KeyPress(13); });
    connect(txtFooter, &QLineEdit::returnPressed, this, [this] { txtFooter_KeyPress(13); });

    // Comes last because it fills the entries and links the view, which must exist by now.
    Form_Load();
}

FrmPrintPreview::~FrmPrintPreview()
{
    // Covers a window destroyed without passing through done(); after done() this call does
    // nothing.
    Form_Unload();
}

// The order matters: the settings fill the entries, the entries are written to the sheet, and
// relink then shows the sheet as it stands.
void FrmPrintPreview::Form_Load()
{
    LoadPreviewSettings();
    ApplyHeaderFooter();
    applyMargins();
    if (PrintSpread)
        PrintSpread->PrintOrientation = 2;
    relink();
}

// Drops the caller's hand-off once per window. Without the flag, the destructor of a window
// already closed could wipe a sheet that has since been handed over for the next one.
void FrmPrintPreview::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    PrintHeaderText.clear();
    PrintSpread = nullptr;
}

// QDialog's accept() and reject() both end here, so the hand-off is gone before the dialog
// finishes. A caller that needs the sheet after exec() must keep its own pointer.
void FrmPrintPreview::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

// ---------------------------------------------------------------- settings

void FrmPrintPreview::LoadPreviewSettings()
{
    // With no settings loaded the entries keep their initial values: margins 0, header and footer
    // empty.
    if (!Load(SprdConfigFile, FilePath())) {
        SprdConfigFile.SetMaxRows(1);
        return;
    }
    // The first row with this screen name wins; if none matches, the entries stay as they are.
    for (int row = 1; row <= SprdConfigFile.MaxRows(); ++row) {
        if (SprdConfigFile.Text(row, ColScreenName) != PrintScreenName)
            continue;
        for (int i = 0; i < 4; ++i)
            txtMagin[size_t(i)]->setText(SprdConfigFile.Text(row, ColTopMargin + i));
        txtHeader->setText(SprdConfigFile.Text(row, ColHeader));
        txtFooter->setText(SprdConfigFile.Text(row, ColFooter));
        return;
    }
}

void FrmPrintPreview::SavePreviewSettings()
{
    // Ends on the screen's own row or one past the last. With 3 rows and no match, row becomes 4
    // and the grid grows to 4; the rows of other screens are kept and written back with it.
    int row = 1;
    while (row <= SprdConfigFile.MaxRows() && SprdConfigFile.Text(row, ColScreenName) != PrintScreenName)
        ++row;
    if (row > SprdConfigFile.MaxRows()) {
        SprdConfigFile.SetMaxRows(row);
        SprdConfigFile.SetText(row, ColScreenName, PrintScreenName);
    }
    // These columns have no entry in the window, so each save writes the same fixed values.
    SprdConfigFile.SetText(row, ColType, QStringLiteral("0"));
    SprdConfigFile.SetText(row, ColMultiColCount, QStringLiteral("1"));
    SprdConfigFile.SetText(row, ColMultiRowCount, QStringLiteral("1"));
    SprdConfigFile.SetText(row, ColPercent, QStringLiteral("100"));
    for (int i = 0; i < 4; ++i)
        SprdConfigFile.SetText(row, ColTopMargin + i, txtMagin[size_t(i)]->text());
    SprdConfigFile.SetText(row, ColHeader, txtHeader->text());
    SprdConfigFile.SetText(row, ColFooter, txtFooter->text());
    SprdConfigFile.SetText(row, ColPaperDirection, QStringLiteral("2 "));
    // Losing the preview's settings costs the user a retyped line: the
    // window goes on without a word, as before.
    Save(SprdConfigFile, FilePath());
}

// ---------------------------------------------------------------- applying

void FrmPrintPreview::ApplyHeaderFooter()
{
    // The header is built anew from the entry on each call, so applying twice does not pile up
    // text.
    if (!PrintSpread)
        return;
    using namespace PrintCodes;
    PrintSheet& s = *PrintSpread;
    s.PrintAbortMsg = QStringLiteral("Printing - Click Cancel to quit");
    s.PrintJobName = QStringLiteral("Print");
    // The typed texts print as typed: a slash in them begins no code.
    QString header = F1 + F2 + QStringLiteral("/f1/c") + Escape(txtHeader->text()) + QStringLiteral("/n/n/f2/n");
    // The caller's text follows the typed line and is not escaped, so a slash in it can begin a
    // print code.
    if (!PrintHeaderText.isEmpty())
        header += PrintHeaderText;
    s.PrintHeader = header;
    s.PrintFooter = F3 + QStringLiteral("/f3/c") + Escape(txtFooter->text());
    s.PrintBorder = s.PrintColHeaders = s.PrintColor = s.PrintGrid = s.PrintRowHeaders = s.PrintShadows = true;
    s.PrintUseDataMax = false;
}

// Reads the entries afresh at each call. An entry of 12 gives 12 * 56.7 = 680.4, rounded to 680
// twips. The clamp works on the double, before the conversion, so a long row of digits cannot
// overflow the int.
std::array<int, 4> FrmPrintPreview::MarginTwips() const
{
    std::array<int, 4> m{};
    for (int i = 0; i < 4; ++i) {
        // Held to a million twips (about 18 m): the page narrows them further.
        const double twips = std::clamp(LeadingNumber(txtMagin[size_t(i)]->text()) * kTwipsPerMillimetre, 0.0, 1e6);
        m[size_t(i)] = int(std::lround(twips));
    }
    return m;
}

void FrmPrintPreview::applyMargins()
{
    if (!PrintSpread)
        return;
    const std::array<int, 4> m = MarginTwips();
    PrintSpread->PrintMarginTop = m[0];
    PrintSpread->PrintMarginBottom = m[1];
    PrintSpread->PrintMarginLeft = m[2];
    PrintSpread->PrintMarginRight = m[3];
}

// The orientation goes to the printer first because the paper size is taken from its page layout.
// Without a sheet the layout is left alone and the view is linked to null.
void FrmPrintPreview::relink()
{
    if (PrintSpread)
        printer_.setPageOrientation(PrintSpread->Orientation());
    vaSpreadPreview1->Link(PrintSpread, PaperTwips(printer_.pageLayout()));
}

// Applies the margins only, but SavePreviewSettings stores the header and footer entries as well,
// applied or not.
void FrmPrintPreview::Command3_Click()
{
    applyMargins();
    relink();
    SavePreviewSettings();
}

void FrmPrintPreview::Command4_Click()
{
    SavePreviewSettings();
    ApplyHeaderFooter();
    relink();
}

void FrmPrintPreview::Command5_Click()
{
    // ApplyHeaderFooter writes both lines, so applying the footer is the same work as applying the
    // header.
    Command4_Click();
}

void FrmPrintPreview::txtHeader_KeyPress(int key)
{
    // 13 is carriage return and 10 is line feed; other keys do nothing.
    if (key == 13 || key == 10)
        Command4_Click();
}

void FrmPrintPreview::txtFooter_KeyPress(int key)
{
    if (key == 13 || key == 10)
        Command5_Click();
}

// Keeps the codes 48 to 57, which are 0 to 9, and drops everything else, sign and decimal point
// included. "12 mm" becomes "12", so margins are whole millimetres and not negative.
QString FrmPrintPreview::DigitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.unicode() >= 48 && c.unicode() <= 57)
            digits += c;
    return digits;
}

void FrmPrintPreview::txtMagin_Change(int index)
{
    QLineEdit* entry = txtMagin[size_t(index)];
    const QString digits = DigitsOnly(entry->text());
    // setText emits textChanged and so re-enters this handler, where the text is now digits only
    // and the recursion ends. Skipping clean text also keeps the cursor in place, since setText
    // moves it to the end.
    if (digits != entry->text())
        entry->setText(digits);
}

// ---------------------------------------------------------------- print and close

void FrmPrintPreview::Command1_Click()
{
    if (!PrintSpread)
        return;
    PrintSpread->PrintType = 0;
    // Set before the dialog is built on this printer, so that it opens with the sheet's
    // orientation.
    printer_.setPageOrientation(PrintSpread->Orientation());
    printer_.setDocName(PrintSpread->PrintJobName);
    QPrintDialog dialog(&printer_, this);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    // Cancelling leaves here, before anything is printed or relinked.
    if (!ExecPrintDialog || !ExecPrintDialog(dialog))
        return;
    QString error;
    // A failed print is reported, and the preview is relinked all the same.
    if (!PrintSheetOn(printer_, *PrintSpread, &error))
        MsgBox(QStringLiteral("Print failed.\n") + error, MsgBoxStyle::Exclamation, windowTitle(), this);
    relink(); // the paper may have changed in the dialog
}

void FrmPrintPreview::btnClose_Click()
{
    reject(); // unloads the window, shown or not
}
