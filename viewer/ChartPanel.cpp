/*
 * Paints the chart panel from public fields that its owner fills, and turns mouse input into
 * signals in plot twips. The owner changes the fields and then calls Refresh; paintEvent and
 * RenderImage both draw through paint, which reads the fields and changes none. The label
 * rectangle helpers serve paint and PaintedTexts alike, so a text is announced where it is drawn.
 * A press inside the plot sets pressInPlot_, and moves and releases are passed on only while it is
 * set.
 */
#include "viewer/ChartPanel.h"

#include "viewer/CurveRenderer.h"

#include <QMouseEvent>
#include <QPainter>

using namespace Chart;

namespace {

const QColor kGridGrey(192, 192, 192);
const QColor kPlotBack(255, 255, 255);
const QColor kCursorRed(255, 0, 0);

QRect PanelRectOfPlot(int left, int top, int width, int height)
{
    return PixelRect(kPlotLeft + left, kPlotTop + top, width, height);
}

QRect PlotRect()
{
    return PixelRect(kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight);
}

// Where the texts lie on the panel.
QRect ScaleLabelRect(const ChartPanel::ChannelElements& ch, int j)
{
    // Label 0 belongs to y 6600 and label 10 to y 600. Starting 120 above the line puts the middle
    // of the 255 high box on it.
    const int lineY = kGridStep * (11 - j); // XLine(10 - j)
    return PanelRectOfPlot(ch.ScaleLeft, lineY - 120, kValueLabelWidth, kValueLabelHeight);
}

QRect OuterLabelRect(int j)
{
    const int lineY = kGridStep * (11 - j);
    // -1080 plus the width of 975 ends 105 twips left of the plot.
    return PanelRectOfPlot(-1080, lineY - 120, kValueLabelWidth, kValueLabelHeight);
}

QRect NumberLabelRect(const ChartPanel::ChannelElements& ch)
{
    return PixelRect(ch.NumberLeft, 0, kChannelLabelWidth, kChannelLabelHeight);
}

QString NumberLabelText(int channel)
{
    return QStringLiteral("CH.%1").arg(channel, 2, 10, QLatin1Char('0'));
}

QRect TimeLabelRect(int i)
{
    // 600 is about half the width of 1215, which centres label i on the time axis position 1320 i.
    return PanelRectOfPlot(kColumnWidth * i - 600, kPlotHeight + 105, kTimeLabelWidth, kTimeLabelHeight);
}

QFont LabelFont()
{
    QFont f(QStringLiteral("Sans Serif"));
    // A size in pixels keeps the text in step with the label boxes, which are fixed in pixels too.
    f.setPixelSize(11);
    return f;
}

} // namespace

ChartPanel::ChartPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(sizeHint());
    EnablePaintedTextAccessibility();
    for (int i = 0; i < kTimeLabels; ++i)
        XLabel[size_t(i)] = QString::number(i);
    OuterColour.fill(kBlack);
    // Transparent until curves are drawn, so paint has an image of the plot's size from the start.
    Curves = NewCurveImage();
}

QSize ChartPanel::sizeHint() const
{
    return {Pixels(kPanelWidth), Pixels(kPanelHeight)};
}

QPointF ChartPanel::PlotTwips(const QPoint& panelPixel)
{
    const QRect plot = PlotRect();
    // Nothing is clamped: the plot starts at pixel column 80, so column 90 gives 150 twips and
    // column 79 gives -15.
    return QPointF(double(panelPixel.x() - plot.left()) * kTwipsPerPixel,
                   double(panelPixel.y() - plot.top()) * kTwipsPerPixel);
}

QImage ChartPanel::RenderImage() const
{
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels and paint fills only the plot, so the background must be
    // laid down first.
    image.fill(palette().color(QPalette::Window));
    QPainter p(&image);
    paint(p);
    return image;
}

void ChartPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p);
}

void ChartPanel::paint(QPainter& p) const
{
    // Set before save(), so the font still holds for the outer labels after restore().
    p.setFont(LabelFont());
    const QRect plot = PlotRect();

    // picGraph and what lies on it, cut to its bounds.
    p.save();
    p.setClipRect(plot);
    p.fillRect(plot, kPlotBack);
    p.setPen(kGridGrey);
    for (int i = 0; i <= 10; ++i) { // XLine(i)
        const int y = plot.top() + Pixels(kGridStep * (i + 1));
        p.drawLine(plot.left(), y, plot.left() + Pixels(kAxisWidth), y);
    }
    for (int i = 0; i <= 9; ++i) { // YLine(i)
        const int x = plot.left() + Pixels(kColumnWidth * (i + 1));
        p.drawLine(x, plot.top(), x, plot.top() + Pixels(kGridHeight));
    }
    // The curve image is transparent where no curve runs, so the grid drawn before it shows
    // through.
    p.drawImage(plot.topLeft(), Curves);

    for (const ChannelElements& ch : Channel) {
        if (!ch.ScaleShown)
            continue;
        p.setPen(kGridGrey);
        for (int m = 0; m < kTicks; ++m) {
            const int y = plot.top() + Pixels(TickY(m));
            // drawLine includes both end points: 120 twips are 8 pixels, hence the - 1.
            p.drawLine(plot.left() + Pixels(ch.TickLeft), y, plot.left() + Pixels(ch.TickLeft + kTickLength) - 1, y);
        }
        p.setPen(ToQColor(ch.Colour));
        for (int j = 0; j < kScaleLabels; ++j)
            p.drawText(ScaleLabelRect(ch, j), Qt::AlignRight | Qt::AlignVCenter, ch.YLabel[size_t(j)]);
    }
    // A second pass over the channels puts the markers above every scale, whichever channel they
    // belong to.
    for (const ChannelElements& ch : Channel) {
        if (!ch.MarkerShown)
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(ch.Colour));
        p.drawEllipse(PanelRectOfPlot(ch.MarkerLeft, ch.MarkerTop, kMarkerSize, kMarkerSize));
    }
    if (CursorShown) {
        p.setPen(kCursorRed);
        const int x = plot.left() + Pixels(CursorX);
        p.drawLine(x, plot.top(), x, plot.top() + Pixels(kGridHeight));
        const QRect box = PanelRectOfPlot(CursorBoxLeft, kCursorBoxTop, kTimeLabelWidth, kTimeLabelHeight);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // An outline one pixel wide reaches one pixel past the rectangle's right and bottom, so
        // the rectangle is shrunk to stay inside the box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, CursorBoxText);
    }
    if (BandShown) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The band keeps its fractions of a pixel, unlike the other elements, which go through
        // Pixels.
        const QRectF r(plot.left() + Band.left() / kTwipsPerPixel, plot.top() + Band.top() / kTwipsPerPixel,
                       Band.width() / kTwipsPerPixel, Band.height() / kTwipsPerPixel);
        p.drawRect(r);
    }
    // Lifts the clip to the plot; the labels that follow lie outside it and would vanish
    // otherwise.
    p.restore();

    // The panel around the plot: outer scale column, number labels, time labels.
    for (int j = 0; j < kScaleLabels; ++j) {
        p.setPen(ToQColor(OuterColour[size_t(j)]));
        p.drawText(OuterLabelRect(j), Qt::AlignRight | Qt::AlignVCenter, OuterLabel[size_t(j)]);
    }
    for (const ChannelElements& ch : Channel) {
        if (!ch.NumberShown)
            continue;
        const QRect r = NumberLabelRect(ch);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(ToQColor(ch.Colour));
        // The channel number comes from the element's place in the array, so the loop must run by
        // reference, not over copies.
        p.drawText(r, Qt::AlignCenter, NumberLabelText(int(&ch - Channel.data()) + 1));
    }
    p.setPen(Qt::black);
    for (int i = 0; i < kTimeLabels; ++i)
        p.drawText(TimeLabelRect(i), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, XLabel[size_t(i)]);
}

void ChartPanel::Refresh()
{
    // update() only schedules a repaint; the changed texts have to be announced separately.
    update();
    PaintedTextsChanged(this);
}

std::vector<PaintedText> ChartPanel::PaintedTexts() const
{
    // In the order a reader goes through the panel: the channel labels above
    // the plot, the scales from the left, the time labels below it and the
    // read-out time. A scale label shows only where it lies on the plot.
    std::vector<PaintedText> texts;
    // Leaves out empty texts and those whose rectangle is empty, such as a scale label lying
    // wholly off the plot.
    auto add = [&](const QString& text, const QRect& rect, const QString& what) {
        if (!text.isEmpty() && !rect.isEmpty())
            texts.push_back({text, rect, what});
    };
    for (int n = 1; n <= kViewerChannels; ++n) {
        const ChannelElements& ch = Channel[size_t(n - 1)];
        if (ch.NumberShown)
            add(NumberLabelText(n), NumberLabelRect(ch), QStringLiteral("channel %1 label").arg(n));
    }
    for (int j = kScaleLabels - 1; j >= 0; --j)
        add(OuterLabel[size_t(j)], OuterLabelRect(j), QStringLiteral("scale label %1").arg(j));
    for (int n = 1; n <= kViewerChannels; ++n) {
        const ChannelElements& ch = Channel[size_t(n - 1)];
        if (!ch.ScaleShown)
            continue;
        // From the top label down. Cutting each rectangle to the plot matches the clip in paint.
        for (int j = kScaleLabels - 1; j >= 0; --j)
            add(ch.YLabel[size_t(j)], ScaleLabelRect(ch, j).intersected(PlotRect()),
                QStringLiteral("channel %1 scale label %2").arg(n).arg(j));
    }
    for (int i = 0; i < kTimeLabels; ++i)
        add(XLabel[size_t(i)], TimeLabelRect(i), QStringLiteral("time label %1").arg(i));
    if (CursorShown)
        add(CursorBoxText, PanelRectOfPlot(CursorBoxLeft, kCursorBoxTop, kTimeLabelWidth, kTimeLabelHeight),
            QStringLiteral("read-out time"));
    return texts;
}

void ChartPanel::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Cleared first, so a press on a label or outside the plot starts no drag.
    pressInPlot_ = false;
    for (int i = 0; i < kViewerChannels; ++i) {
        const ChannelElements& ch = Channel[size_t(i)];
        if (ch.NumberShown && PixelRect(ch.NumberLeft, 0, kChannelLabelWidth, kChannelLabelHeight).contains(pos)) {
            if (event->button() == Qt::LeftButton)
                emit ChannelNumberClicked(i);
            // A number label takes the press of any button, though only the left one is signalled.
            // This comes before the PlotEnabled test, so the labels still work while the plot
            // takes no input.
            return;
        }
    }
    if (!PlotRect().contains(pos) || !PlotEnabled)
        return;
    pressInPlot_ = true;
    const QPointF t = PlotTwips(pos);
    emit PlotMouseDown(event->button(), event->buttons(), float(t.x()), float(t.y()));
}

void ChartPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressInPlot_ || !PlotEnabled)
        return;
    // The position may lie outside the plot during a drag; receivers must expect negative or too
    // large coordinates.
    const QPointF t = PlotTwips(event->position().toPoint());
    emit PlotMouseMove(event->buttons(), float(t.x()), float(t.y()));
}

void ChartPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressInPlot_ || !PlotEnabled)
        return;
    // buttons() no longer holds the button just released, so the drag ends with the last one; with
    // two held, the first release keeps it going.
    if (event->buttons() == Qt::NoButton)
        pressInPlot_ = false;
    const QPointF t = PlotTwips(event->position().toPoint());
    emit PlotMouseUp(event->button(), event->buttons(), float(t.x()), float(t.y()));
}
