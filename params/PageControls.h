#pragma once
#include <Qt>

class MyText;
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
