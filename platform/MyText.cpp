/*
 * Compares the text with the last committed one whenever editing finishes, and signals only a
 * difference.
 */
#include "platform/MyText.h"

MyText::MyText(QWidget* parent)
    : QLineEdit(parent)
{
    // editingFinished covers both Enter and focus-out.
    connect(this, &QLineEdit::editingFinished, this, &MyText::commit);
}

void MyText::SetText(const QString& text)
{
    committed_ = text;
    setText(text);
}

void MyText::commit()
{
    if (text() == committed_)
        return;
    // Stored before the signal, so a slot that makes editing finish again does not commit the same
    // text twice.
    committed_ = text();
    emit Committed();
}
