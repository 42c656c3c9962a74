/*
 * Declares a widget that serves two readers from one stored caption: paintEvent for the screen and
 * PaintedTexts for accessibility. Colours are kept as OleColor and turned into QColor only when
 * painted.
 */
#pragma once
#include "common/Colour.h"
#include "controls/PaintedText.h"

#include <QWidget>

// A caption on a horizontal gradient from leftcolor to rightcolor. It paints
// the caption itself and tells accessibility so (a static text named by it).
class GradientLabel : public QWidget, public PaintedTextSource {
    Q_OBJECT
    Q_PROPERTY(uint leftcolor READ LeftColor WRITE SetLeftColor)
    Q_PROPERTY(uint rightcolor READ RightColor WRITE SetRightColor)
public:
    explicit GradientLabel(QWidget* parent = nullptr);
    explicit GradientLabel(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    // The caption changes only through here, because the repaint and the accessibility notice both
    // hang on it.
    void SetCaption(const QString& caption);
    OleColor LeftColor() const { return left_; }
    OleColor RightColor() const { return right_; }
    void SetLeftColor(OleColor c);
    void SetRightColor(OleColor c);
    OleColor ForeColor() const { return fore_; }
    void SetForeColor(OleColor c);
    void SetAlignment(Qt::Alignment a);

    QSize sizeHint() const override;

    QAccessible::Role PaintedRole() const override { return QAccessible::StaticText; }
    // Gives no entry for an empty caption, otherwise one that covers the whole widget.
    std::vector<PaintedText> PaintedTexts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    OleColor left_ = 0x800000u;
    OleColor right_ = 0xFFC0C0u;
    OleColor fore_ = kWhite;
    // SetAlignment replaces the whole value, so a new one has to name the horizontal and the
    // vertical flag.
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
};
