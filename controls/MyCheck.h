#pragma once
#include "common/Colour.h"

#include <QCheckBox>

// A check box with a solid back colour. A box of a control array carries its
// index and reports a user's click with it; checking it or colouring it from
// the program reports nothing.
class MyCheck : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(uint backcolor READ BackColor WRITE SetBackColor)
public:
    explicit MyCheck(const QString& caption = QString(), int index = 0, QWidget* parent = nullptr);

    int Index() const { return index_; }
    QString Caption() const { return text(); }
    OleColor BackColor() const { return back_; }
    void SetBackColor(OleColor c);
    bool Value() const { return isChecked(); }
    void SetValue(bool checked) { setChecked(checked); }

signals:
    void Click(int index);

private:
    int index_;
    OleColor back_ = kButtonFace;
};
