#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;

// Asks which program should open a file the desktop could not open.
class OpenWithDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpenWithDialog(const QString& file, QWidget* parent = nullptr);

    // The program name as entered, trimmed.
    QString Program() const;

    // Shows the dialog (or asks the installed handler) and returns the
    // program chosen; empty when cancelled.
    static QString Ask(QWidget* parent, const QString& file);

private:
    QLineEdit* txtProgram_ = nullptr;
};

using OpenWithHandler = std::function<QString(const QString& file)>;
// Installs a handler that answers in place of the dialog; an empty handler
// restores the dialog. Returns the previous handler.
OpenWithHandler SetOpenWithHandler(OpenWithHandler handler);
