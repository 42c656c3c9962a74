#pragma once
#include <QAccessible>
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

// A text that a widget paints itself, where no label holds it.
struct PaintedText {
    QString text;        // what is drawn
    QRect rect;          // where, in the widget's pixels
    QString description; // which element it is ("time label 3")
};

// Widgets that paint their own texts tell accessibility what they show, so
// that screen readers, and tools that drive the programs, read what the
// screen shows. A widget of the role StaticText is one text (a caption): its
// name is that text. A widget of another role (a chart) has one StaticText
// child per text, with the text as its name and the element as its
// description.
class PaintedTextSource {
public:
    virtual ~PaintedTextSource() = default;
    virtual QAccessible::Role PaintedRole() const = 0;
    // The texts as they are drawn now; empty texts are left out.
    virtual std::vector<PaintedText> PaintedTexts() const = 0;
    // The same, kept from the last ask until the widget says they changed
    // (a reader asks for each text one by one).
    const std::vector<PaintedText>& ShownTexts() const;

protected:
    // Serves these widgets to accessibility; each widget's constructor calls
    // it (the first call installs what serves them).
    static void EnablePaintedTextAccessibility();
    // The widget calls it whenever what it shows has changed.
    static void PaintedTextsChanged(QWidget* widget);

private:
    mutable std::vector<PaintedText> shown_;
    mutable bool shownValid_ = false;
};
