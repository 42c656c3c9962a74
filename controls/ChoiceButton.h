#pragma once
#include "common/Colour.h"

#include <QPushButton>
#include <vector>

// A button of the settings pages painted in one solid back colour: the
// choice buttons (chosen one green, the others button face), the option
// buttons shown as buttons and the colour swatches. A button of a control
// array carries its index and reports presses with it.
//
// An option button also holds a value (selected or not), shown as a sunken
// frame. Setting the value or the colour from the program never reports a
// press, so a repaint that selects an option stores nothing.
class ChoiceButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(uint backcolor READ BackColor WRITE SetBackColor)
public:
    explicit ChoiceButton(const QString& caption = QString(), int index = 0, QWidget* parent = nullptr);

    int Index() const { return index_; }
    QString Caption() const { return text(); }
    OleColor BackColor() const { return back_; }
    void SetBackColor(OleColor c);
    bool Value() const { return value_; }
    void SetValue(bool selected);

signals:
    void Click(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
    OleColor back_ = kButtonFace;
    bool value_ = false;
};

// The buttons of one choice set or option set, by index.
class ChoiceSet {
public:
    ChoiceSet() = default;
    explicit ChoiceSet(std::vector<ChoiceButton*> buttons)
        : buttons_(std::move(buttons))
    {
    }
    void Add(ChoiceButton* b) { buttons_.push_back(b); }
    ChoiceButton* operator[](int index) const { return buttons_.at(size_t(index)); }

    // The chosen button green, every other one of the set button face.
    void MarkChosen(int index) const;
    // The button of the index selected, every other one deselected.
    void Select(int index) const;
    // Index of the selected button; -1 when none is.
    int Selected() const;
    // Index of the button whose caption is the text; -1 when none has it.
    int IndexOfCaption(const QString& caption) const;

    static constexpr OleColor kChosen = kGreen;

private:
    std::vector<ChoiceButton*> buttons_;
};
