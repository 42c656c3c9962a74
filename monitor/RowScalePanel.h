#pragma once
#include "common/Colour.h"

#include <QWidget>
#include <array>

// A channel's scale panel (picRowScale): its back colour, the nine tick lines
// lineRowScale at the tenths of its height (x 0 to 120), and its shape
// shpRowScale_Bar, a solid rectangle whose place is set in twips (the trend
// window's rounded marker, the bar window's bar). The shape is clipped to the
// panel. The range labels are the window's, placed on the panel.
class RowScalePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTicks = 9;
    static constexpr int kTickLength = 120;

    RowScalePanel(int widthTwips, int heightTwips, OleColor back, QWidget* parent = nullptr);

    int HeightTwips() const { return heightTwips_; }
    // y of tick line k (0..8): height / 10 * (k + 1).
    double TickY(int k) const { return heightTwips_ / 10.0 * (k + 1); }

    struct Shape {
        double left = 0, top = 0, width = 0, height = 0; // twips
        OleColor fill = kBlack;
        bool rounded = false;
    };
    const Shape& Bar() const { return bar_; }
    void SetBarTop(double top);
    void SetBarHeight(double height);
    void SetBar(const Shape& shape);
    void SetBarFill(OleColor fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int heightTwips_;
    OleColor back_;
    Shape bar_;
};
