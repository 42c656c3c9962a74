#pragma once
#include "common/Colour.h"

#include <QPushButton>

// The program's toolbar and editor button: a push button painted as a
// vertical gradient of three colours with a fixed grey border. A button of a
// control array carries its index and reports clicks with it.
class XButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(uint backcolor1 READ BackColor1 WRITE SetBackColor1)
    Q_PROPERTY(uint backcolor2 READ BackColor2 WRITE SetBackColor2)
    Q_PROPERTY(uint backcolorex READ BackColorEx WRITE SetBackColorEx)
public:
    explicit XButton(QWidget* parent = nullptr, int index = 0);
    XButton(const QString& text, int index, QWidget* parent = nullptr);

    int Index() const { return index_; }
    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }

    // Top, middle and bottom colours of the gradient (&HBBGGRR).
    OleColor BackColor1() const { return back1_; }
    OleColor BackColor2() const { return back2_; }
    OleColor BackColorEx() const { return backEx_; }
    void SetBackColor1(OleColor c);
    void SetBackColor2(OleColor c);
    void SetBackColorEx(OleColor c);

    static constexpr OleColor kBorderColor = 0x808080u;

signals:
    void Click(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_ = 0;
    OleColor back1_ = 0xFFC0C0u;
    OleColor back2_ = 0xFFFFFFu;
    OleColor backEx_ = 0xE0E0E0u;
};
