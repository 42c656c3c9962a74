#pragma once
#include "common/Colour.h"
#include "controls/PaintedText.h"
#include "viewer/ChartGeometry.h"
#include "viewer/SampleStore.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>

// The chart panel Picture1 of the graph window: the plot picGraph with its
// grid, the scale columns, the channel number labels, the time labels, the
// read-out cursor and the zoom band. It is one widget that paints all of
// them; the curves are an image of their own (drawn by DrawCurves), so a
// press, a drag, the cursor or an uncovered window repaints without drawing
// a single curve again.
//
// The panel only holds and shows these elements: the graph window decides
// their texts, places and visibility. Positions are in twips, those of the
// plot's elements relative to the plot's top left corner.
//
// The texts it paints (the channel labels, the scale labels, the time labels
// and the read-out time) are told to accessibility as its children.
class ChartPanel : public QWidget, public PaintedTextSource {
    Q_OBJECT
public:
    explicit ChartPanel(QWidget* parent = nullptr);

    static constexpr int kTimeLabels = 11;
    static constexpr int kScaleLabels = 11;

    // A channel's scale column and the elements that go with it (n - 1).
    struct ChannelElements {
        std::array<QString, kScaleLabels> YLabel; // label j: 0 bottom (Low) .. 10 top (High)
        OleColor Colour = kBlack;                 // labels, number label and marker
        bool ScaleShown = true;                   // value labels and ticks
        int ScaleLeft = 0;                        // plot x of the value labels' left edge
        int TickLeft = 0;                         // plot x where the ticks start
        bool NumberShown = true;                  // lblCH_No
        int NumberLeft = 0;                       // panel x of lblCH_No
        bool MarkerShown = false;                 // ShapePNT
        int MarkerLeft = 0;                       // plot x, y of ShapePNT's box
        int MarkerTop = 0;
    };
    std::array<ChannelElements, kViewerChannels> Channel;

    // Time labels XLabel(0..10) under the plot.
    std::array<QString, kTimeLabels> XLabel;
    // The outer scale column YLabel(0..10) left of the plot.
    std::array<QString, kScaleLabels> OuterLabel;
    std::array<OleColor, kScaleLabels> OuterColour{};

    // The read-out cursor: PLine at plot x, lblP_DT with its left edge.
    bool CursorShown = false;
    int CursorX = 7320;
    int CursorBoxLeft = 7320;
    QString CursorBoxText;

    // The band ShapeSelect, in plot twips.
    bool BandShown = false;
    QRectF Band;

    // The curves, drawn by DrawCurves; the plot's size in pixels.
    QImage Curves;

    // picGraph takes no pointer input while false.
    bool PlotEnabled = true;

    // Repaints after the elements above changed.
    void Refresh();

    // The whole panel as the screen shows it.
    QImage RenderImage() const;

    QSize sizeHint() const override;

    QAccessible::Role PaintedRole() const override { return QAccessible::Chart; }
    std::vector<PaintedText> PaintedTexts() const override;

    // Where a panel pixel lies in plot twips.
    static QPointF PlotTwips(const QPoint& panelPixel);

signals:
    // Pointer events of picGraph (and of the value labels on it), in plot
    // twips. button: the button pressed or released; buttons: those held.
    void PlotMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, float x, float y);
    void PlotMouseMove(Qt::MouseButtons buttons, float x, float y);
    void PlotMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, float x, float y);
    // lblCH_No(index) was clicked.
    void ChannelNumberClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paint(QPainter& p) const;
    bool pressInPlot_ = false;
};
