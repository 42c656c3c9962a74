/*
 * Lays out and paints one printed page: header lines, a one-cell sheet with the chart's picture,
 * and footer lines. LayoutPrintPage works out each position in twips, and PaintPrintPage draws
 * from that result without measuring again. The image, the printer and the on-screen preview share
 * these two steps and differ only in how they scale the painter from twips to their own pixels.
 * The painter's scale must therefore be set before PaintPrintPage is called.
 */
#include "viewer/PrintSheet.h"

#include "viewer/PrintCodes.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr double kTwipsPerPicturePixel = 15; // the screen the chart was drawn for
constexpr double kHeadingHeight = 300;
constexpr double kHeadingWidth = 480;
constexpr double kSheetGap = 120; // between the header and the sheet, the sheet and the footer
const QColor kShadow(192, 192, 192);

PrintCodes::Font HeadingFont()
{
    return PrintCodes::Font{};
}

// The two margins of one direction, narrowed alike when they leave the
// content less than its minimum.
void ClampMargins(double length, double& a, double& b)
{
    // Negative margins count as 0. With a length of 3000 and margins of 1000 and 2000, the room is
    // 3000 - 1440 = 1560, so both are multiplied by 0.52 and become 520 and 1040, which leaves
    // 1440 for the content. On paper shorter than the minimum both margins become 0.
    a = std::max(0.0, a);
    b = std::max(0.0, b);
    const double room = std::max(0.0, length - kMinContentTwips);
    if (a + b > room) {
        const double f = a + b > 0 ? room / (a + b) : 0;
        a *= f;
        b *= f;
    }
}

// Lays out the lines of a header or footer from `top` down; returns the
// height they take.
double PlaceLines(const std::vector<PrintCodes::Line>& lines, const QRectF& content, double top, bool header,
                  std::vector<PageText>& out)
{
    double y = top;
    int number = 0;
    for (const PrintCodes::Line& line : lines) {
        double ascent = 0;
        double height = 0;
        // The whole line is measured before a run is placed, because its runs share one baseline,
        // set by the largest ascent, and one height. Fonts are sized in twips, so the metrics come
        // out in twips too.
        auto measure = [&](const PrintCodes::Font& f) {
            const QFontMetricsF m(f.ToQFont());
            ascent = std::max(ascent, m.ascent());
            height = std::max(height, m.height());
        };
        for (const auto* part : {&line.left, &line.centre})
            for (const PrintCodes::Run& r : *part)
                measure(r.font);
        // No runs at all: the line's end font gives a blank line its height.
        if (height == 0)
            measure(line.endFont);

        auto place = [&](const std::vector<PrintCodes::Run>& runs, bool centred) {
            std::vector<double> widths;
            double total = 0;
            for (const PrintCodes::Run& r : runs) {
                widths.push_back(QFontMetricsF(r.font.ToQFont()).horizontalAdvance(r.text));
                total += widths.back();
            }
            // The centred runs are centred as one group: their total width is halved around the
            // middle of the content, and they then follow each other from left to right.
            double x = centred ? content.center().x() - total / 2 : content.left();
            for (size_t i = 0; i < runs.size(); ++i) {
                out.push_back(PageText{runs[i].text, runs[i].font.ToQFont(), QRectF(x, y, widths[i], height),
                                       y + ascent, header, number});
                x += widths[i];
            }
        };
        place(line.left, false);
        place(line.centre, true);
        y += height;
        ++number;
    }
    return y - top;
}

} // namespace

PageLayout LayoutPrintPage(const PrintSheet& sheet, const QSizeF& paperTwips)
{
    PageLayout l;
    l.paper = QRectF(QPointF(0, 0), paperTwips);
    double top = sheet.PrintMarginTop;
    double bottom = sheet.PrintMarginBottom;
    double left = sheet.PrintMarginLeft;
    double right = sheet.PrintMarginRight;
    ClampMargins(paperTwips.height(), top, bottom);
    ClampMargins(paperTwips.width(), left, right);
    l.content = QRectF(left, top, paperTwips.width() - left - right, paperTwips.height() - top - bottom);

    // Interpret returns at least one line even for empty text, so an empty header or footer still
    // takes the height of one line in the default font.
    const double headerHeight = PlaceLines(PrintCodes::Interpret(sheet.PrintHeader), l.content, l.content.top(),
                                           true, l.texts);
    std::vector<PageText> footer;
    // The footer's height is known only after it is laid out, so it is placed from 0 first and
    // then moved down until its last line ends at the bottom margin. Box and baseline must move
    // together.
    const double footerHeight = PlaceLines(PrintCodes::Interpret(sheet.PrintFooter), l.content, 0, false, footer);
    for (PageText& t : footer) {
        const double shift = l.content.bottom() - footerHeight;
        t.rect.translate(0, shift);
        t.baseline += shift;
        l.texts.push_back(t);
    }

    // The sheet: the headings' corner at the top left, the cell below and
    // right of it.
    const double headW = sheet.PrintRowHeaders ? kHeadingWidth : 0;
    const double headH = sheet.PrintColHeaders ? kHeadingHeight : 0;
    const QPointF origin(l.content.left(), l.content.top() + headerHeight + kSheetGap);
    const double roomW = l.content.width() - headW;
    const double roomH = l.content.bottom() - footerHeight - kSheetGap - origin.y() - headH;
    const QSizeF picture = QSizeF(sheet.Picture.size()) * kTwipsPerPicturePixel;
    double scale = 1;
    // The tighter direction decides. A picture 800 pixels wide measures 12000 twips; with 9000
    // twips of width and enough height, the scale is 0.75. Negative room is clamped to 0, which
    // leaves an empty cell, and a missing picture skips the division.
    if (picture.width() > 0 && picture.height() > 0)
        scale = std::clamp(std::min(roomW / picture.width(), roomH / picture.height()), 0.0, 1.0);
    const QSizeF cell = picture * scale;
    l.corner = QRectF(origin, QSizeF(headW, headH));
    l.colHeading = QRectF(origin.x() + headW, origin.y(), cell.width(), headH);
    l.rowHeading = QRectF(origin.x(), origin.y() + headH, headW, cell.height());
    l.cell = QRectF(QPointF(origin.x() + headW, origin.y() + headH), cell);
    return l;
}

void PaintPrintPage(QPainter& p, const PrintSheet& sheet, const PageLayout& l)
{
    // Pen, font, brush and render hint are changed below, so the caller's painter state is saved
    // here and restored at the end.
    p.save();
    p.fillRect(l.paper, Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // The sheet.
    QImage picture = sheet.Picture;
    // Only the local copy turns grey; the sheet keeps its colours for a later print.
    if (!sheet.PrintColor && !picture.isNull())
        picture = picture.convertToFormat(QImage::Format_Grayscale8);
    if (!picture.isNull() && !l.cell.isEmpty())
        p.drawImage(l.cell, picture);
    const QBrush headingBack = sheet.PrintShadows ? QBrush(kShadow) : QBrush(Qt::white);
    for (const QRectF& r : {l.corner, l.colHeading, l.rowHeading})
        if (!r.isEmpty())
            p.fillRect(r, headingBack);
    p.setPen(Qt::black);
    p.setFont(HeadingFont().ToQFont());
    if (!l.colHeading.isEmpty())
        p.drawText(l.colHeading, Qt::AlignCenter, QStringLiteral("A"));
    if (!l.rowHeading.isEmpty())
        p.drawText(l.rowHeading, Qt::AlignCenter, QStringLiteral("1"));
    QPen line(Qt::black);
    line.setWidthF(15); // one screen pixel
    p.setPen(line);
    // Without this, a brush left on the painter would make the border's drawRect fill over the
    // picture.
    p.setBrush(Qt::NoBrush);
    // Runs from the corner's top left to the cell's bottom right, so it takes in whichever
    // headings are shown.
    const QRectF whole = l.corner.united(l.cell);
    // With a single cell, the only inner lines are those between a heading and the cell.
    if (sheet.PrintGrid) {
        if (!l.colHeading.isEmpty())
            p.drawLine(QPointF(whole.left(), l.cell.top()), QPointF(whole.right(), l.cell.top()));
        if (!l.rowHeading.isEmpty())
            p.drawLine(QPointF(l.cell.left(), whole.top()), QPointF(l.cell.left(), whole.bottom()));
    }
    if (sheet.PrintBorder)
        p.drawRect(whole);

    // Header and footer.
    for (const PageText& t : l.texts) {
        p.setFont(t.font);
        p.drawText(QPointF(t.rect.left(), t.baseline), t.text);
    }
    p.restore();
}

QSizeF PaperTwips(const QPageLayout& page)
{
    // A point is 20 twips, so A4 at 595 by 842 points gives 11900 by 16840.
    return page.fullRect(QPageLayout::Point).size() * 20;
}

QImage RenderPrintPage(const PrintSheet& sheet, const QSizeF& paperTwips, double dotsPerInch)
{
    // Pixels per twip: at 144 dots per inch this is 0.1, so 11900 twips become 1190 pixels. The
    // sizes are rounded and kept at 1 or more, since an image without pixels cannot be painted on.
    const double f = dotsPerInch / 1440;
    QImage image(std::max(1, int(paperTwips.width() * f + 0.5)), std::max(1, int(paperTwips.height() * f + 0.5)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(f, f);
    PaintPrintPage(p, sheet, LayoutPrintPage(sheet, paperTwips));
    return image;
}

bool PrintSheetOn(QPrinter& printer, const PrintSheet& sheet, QString* error)
{
    // Full page puts the painter's origin at the paper's corner, from which the layout measures
    // its margins.
    printer.setFullPage(true); // the margins are the sheet's
    printer.setDocName(sheet.PrintJobName);
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = printer.outputFileName().isEmpty()
                         ? QStringLiteral("The printer cannot be started.")
                         : QStringLiteral("Cannot write %1.").arg(printer.outputFileName());
        return false;
    }
    const QSizeF paper = PaperTwips(printer.pageLayout());
    const QRectF device = printer.paperRect(QPrinter::DevicePixel);
    // Each direction gets its own factor from device pixels to twips, so a printer whose
    // resolutions differ still gets the right proportions.
    p.scale(device.width() / paper.width(), device.height() / paper.height());
    PaintPrintPage(p, sheet, LayoutPrintPage(sheet, paper));
    return p.end();
}

// ---------------------------------------------------------------- the preview

PrintPreviewView::PrintPreviewView(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole view itself.
    setAutoFillBackground(false);
}

void PrintPreviewView::Link(const PrintSheet* sheet, const QSizeF& paperTwips)
{
    // The sheet is not copied, so it must stay alive while it is linked. Since each repaint lays
    // the page out anew, changes to the sheet show at the next one.
    sheet_ = sheet;
    paper_ = paperTwips;
    update();
}

QRectF PrintPreviewView::PaperRect() const
{
    if (paper_.isEmpty())
        return {};
    const double margin = 8;
    const QSizeF room(std::max(1.0, width() - 2 * margin), std::max(1.0, height() - 2 * margin));
    // In a view of 416 by 316 pixels the room is 400 by 300. A4 portrait is then limited by its
    // height and becomes about 212 by 300, placed at (102, 8).
    const QSizeF fitted = paper_.scaled(room, Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void PrintPreviewView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const QRectF paper = PaperRect();
    if (!sheet_ || paper.isEmpty())
        return;
    // The shadow goes first, 3 pixels right and down, so the white paper covers all but its edge.
    p.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
    p.setRenderHint(QPainter::Antialiasing);
    // Moved before scaling, because the paper's corner is in view pixels while what follows is in
    // twips.
    p.translate(paper.topLeft());
    p.scale(paper.width() / paper_.width(), paper.height() / paper_.height());
    PaintPrintPage(p, *sheet_, LayoutPrintPage(*sheet_, paper_));
}
