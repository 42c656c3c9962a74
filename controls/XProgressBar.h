#pragma once
#include "common/Colour.h"

#include <QWidget>

// Progress bar of the parameter editor: a whole-number value 0..100 drawn as
// a bar filled with a gradient of two colours, with a text over it ("37%").
class XProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint progresscolor1 READ ProgressColor1 WRITE SetProgressColor1)
    Q_PROPERTY(uint progresscolor2 READ ProgressColor2 WRITE SetProgressColor2)
public:
    explicit XProgressBar(QWidget* parent = nullptr);

    static constexpr int kMin = 0;
    static constexpr int kMax = 100;

    int Value() const { return value_; }
    // Values outside 0..100 are held at the nearer end.
    void SetValue(int value);
    QString Text() const { return text_; }
    void SetText(const QString& text);

    OleColor ProgressColor1() const { return color1_; }
    OleColor ProgressColor2() const { return color2_; }
    void SetProgressColor1(OleColor c);
    void SetProgressColor2(OleColor c);

    QSize sizeHint() const override { return {200, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 0;
    QString text_;
    OleColor color1_ = 0xFF8000u;
    OleColor color2_ = 0xFFC080u;
};
