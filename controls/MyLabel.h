/*
 * Declares a label that stores its two colours itself, so the getters return them exactly as they
 * were set.
 */
#pragma once
#include "common/Colour.h"

#include <QLabel>

// A label with a caption and a solid back colour.
class MyLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(uint backcolor READ BackColor WRITE SetBackColor)
public:
    explicit MyLabel(QWidget* parent = nullptr);
    explicit MyLabel(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    OleColor BackColor() const { return back_; }
    void SetBackColor(OleColor c);
    OleColor ForeColor() const { return fore_; }
    void SetForeColor(OleColor c);

private:
    void applyColours();

    // These defaults are in place before the constructor body applies them, so a new label starts
    // black on the button colour.
    OleColor back_ = kButtonFace;
    OleColor fore_ = kBlack;
};
