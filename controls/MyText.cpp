/*
 * Turns the line edit's own signals into the two commit events. On Enter, returnPressed reports
 * the value and the editingFinished after it only settles; on leaving, editingFinished does both.
 */
#include "controls/MyText.h"

#include <QKeyEvent>

MyText::MyText(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    // Enter commits whatever the entry holds; editingFinished follows it.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        returning_ = true;
        edited_ = false;
        emit ValueCommitted(text());
    });
    // editingFinished covers both Enter and focus-out.
    connect(this, &QLineEdit::editingFinished, this, &MyText::commit);
}

void MyText::SetText(const QString& text)
{
    // Stored before the text is shown, so the two already agree when setText sends its signals.
    committed_ = text;
    edited_ = false;
    setText(text);
}

void MyText::commit()
{
    const bool leaving = !returning_;
    returning_ = false;
    if (leaving)
        CommitPending();
    settle();
}

void MyText::CommitPending()
{
    if (!edited_)
        return;
    edited_ = false;
    emit ValueCommitted(text());
    settle();
}

void MyText::settle()
{
    if (text() == committed_)
        return;
    // Updated before the signal, so a slot that leads back here finds nothing left to report.
    committed_ = text();
    emit Committed();
}

void MyText::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}
