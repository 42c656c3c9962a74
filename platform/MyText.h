#pragma once
#include <QLineEdit>

// A text entry that reports a committed value: Enter, or leaving the entry,
// after the text was changed since it was last set or committed.
class MyText : public QLineEdit {
    Q_OBJECT
public:
    explicit MyText(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    // Sets the text as the committed value; no Committed() follows.
    void SetText(const QString& text);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }

signals:
    void Committed();

private:
    void commit();

    QString committed_;
};
