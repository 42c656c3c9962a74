#pragma once
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <vector>

class QPainter;
class QPrinter;

// The sheet the graph window prints (its hidden grid vaSpread1): one cell
// holding the chart's picture, with the print settings the preview applies.
// Measures are twips (1/1440 inch).
struct PrintSheet {
    QImage Picture;       // the cell's picture, one pixel per 15 twips
    QString PrintHeader;  // print codes (PrintCodes.h)
    QString PrintFooter;
    int PrintMarginTop = 0;
    int PrintMarginBottom = 0;
    int PrintMarginLeft = 0;
    int PrintMarginRight = 0;
    int PrintOrientation = 1; // 1 portrait, 2 landscape
    QString PrintAbortMsg;
    QString PrintJobName;
    bool PrintBorder = false;     // a frame around the sheet
    bool PrintColHeaders = false; // the column heading "A"
    bool PrintRowHeaders = false; // the row heading "1"
    bool PrintColor = false;      // the picture in colour (else in grey)
    bool PrintGrid = false;       // lines between the cells
    bool PrintShadows = false;    // headings on grey
    bool PrintUseDataMax = false;
    int PrintType = 0; // what to print: 0 all pages

    QPageLayout::Orientation Orientation() const
    {
        return PrintOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    }
};

// Where everything of the printed page lies, in twips from the paper's top
// left corner.
struct PageText {
    QString text;
    QFont font;
    QRectF rect;      // the text's box: its advance and its line
    double baseline;  // y of the text's baseline
    bool header;      // a header line (else a footer line)
    int line;         // the line's number within the header or the footer
};

struct PageLayout {
    QRectF paper;
    QRectF content;         // inside the margins
    std::vector<PageText> texts;
    QRectF corner;          // the headings' corner (empty without headings)
    QRectF colHeading;      // "A" over the cell
    QRectF rowHeading;      // "1" beside the cell
    QRectF cell;            // the cell, as large as its picture
};

// The minimum width and height the margins leave for the page's content:
// margins that would leave less are narrowed alike.
constexpr double kMinContentTwips = 1440;

// The layout of the one page: the header lines from the top margin down,
// the footer lines up from the bottom margin, the sheet in between, its
// picture at its own size or scaled down (never up) to fit.
PageLayout LayoutPrintPage(const PrintSheet& sheet, const QSizeF& paperTwips);

// Paints the page on a painter that draws in twips.
void PaintPrintPage(QPainter& painter, const PrintSheet& sheet, const PageLayout& layout);

// The paper of a page layout in twips, its orientation applied.
QSizeF PaperTwips(const QPageLayout& page);

// The page as a picture of the given resolution.
QImage RenderPrintPage(const PrintSheet& sheet, const QSizeF& paperTwips, double dotsPerInch);

// Prints the page on a printer (a PDF file included); the printer's own
// paper and resolution decide the page, its margins are ours. False with a
// reason when the printer cannot be started.
bool PrintSheetOn(QPrinter& printer, const PrintSheet& sheet, QString* error = nullptr);

// The preview of the page: the paper on grey, scaled to fit the view.
class PrintPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreviewView(QWidget* parent = nullptr);

    // The sheet shown and its paper; redraws.
    void Link(const PrintSheet* sheet, const QSizeF& paperTwips);

    const PrintSheet* Sheet() const { return sheet_; }
    QSizeF Paper() const { return paper_; }
    // Where the paper lies in the view, in pixels.
    QRectF PaperRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PrintSheet* sheet_ = nullptr;
    QSizeF paper_;
};
