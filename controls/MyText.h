#pragma once
#include <QLineEdit>

// A text entry that reports committed values. Text set by the program
// (SetText) never reports anything.
//
// Two events, as the pages use them:
// - ValueCommitted(text): Enter, always (also for a text that did not
//   change), and leaving the entry after the user edited it.
// - Committed(): Enter or leaving, only when the text differs from the one
//   last set or committed.
// Enter stops at the entry: the dialog holding it never sees the key.
class MyText : public QLineEdit {
    Q_OBJECT
public:
    explicit MyText(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    // Sets the text as the committed value; no event follows.
    void SetText(const QString& text);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }
    // Longest text the user can type (the name fields of the recorder).
    void SetMaxLength(int chars) { setMaxLength(chars); }
    // Commits what the user has typed and not yet committed, as leaving the
    // entry would; nothing when there is no such edit. For a control that
    // does not take the focus but changes what the entry shows or where its
    // value goes.
    void CommitPending();

signals:
    void ValueCommitted(const QString& text);
    void Committed();

protected:
    // Enter commits the entry and goes no further: it never presses the
    // dialog's default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void commit();
    // Committed() when the text differs from the one last set or committed.
    void settle();

    QString committed_;
    bool edited_ = false;    // typed into since the last set or value commit
    bool returning_ = false; // the editingFinished that follows Enter
};
