#pragma once
#include <QString>
#include <Qt>

class MyText;
struct EntryLimits;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Small controls the settings pages build alike.
QLabel* PageCaption(const char* text, QWidget* parent);
// A narrow DN ("<") or UP (">") button.
QPushButton* StepButton(const char* text, QWidget* parent);
// A value entry of a fixed width.
MyText* PageEntry(QWidget* parent, int width, Qt::Alignment alignment);
// A stepper button showing an arrow (the UP / DN arrows of the display and
// channel pages).
QToolButton* arrow(Qt::ArrowType type, QWidget* parent);
// Checks a committed entry against its limits (CheckEntry), shows the
// result in it and returns the text it then shows.
QString Check(MyText* entry, const EntryLimits& limits);
