#pragma once
#include "common/Colour.h"

#include <QWidget>

// A small round lamp filled with its back colour (the SEND / RECV lamps).
class Shape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint backcolor READ BackColor WRITE SetBackColor)
public:
    explicit Shape(QWidget* parent = nullptr);

    OleColor BackColor() const { return back_; }
    void SetBackColor(OleColor c);

    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OleColor back_ = kBlack;
};
