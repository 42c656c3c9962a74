/*
 * Asks for a program name in a small modal dialog, or gets it from an installed handler. Ask is
 * the entry point: it tries the handler first, then runs the dialog and returns the trimmed entry,
 * or an empty string when cancelled.
 */
#include "controls/OpenWithDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Holds the one handler of the program, empty until SetOpenWithHandler fills it.
OpenWithHandler& handler()
{
    static OpenWithHandler h;
    return h;
}
} // namespace

OpenWithDialog::OpenWithDialog(const QString& file, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Open With"));
    auto* layout = new QVBoxLayout(this);
    auto* lblFile = new QLabel(QStringLiteral("Choose the program to open this file:\n%1")
                                   .arg(QDir::toNativeSeparators(file)),
                               this);
    lblFile->setWordWrap(true);
    layout->addWidget(lblFile);
    txtProgram_ = new QLineEdit(this);
    txtProgram_->setPlaceholderText(QStringLiteral("Program name or path"));
    layout->addWidget(txtProgram_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // The entry starts empty and textChanged comes only with a change, so the button has to be
    // disabled by hand at first.
    ok->setEnabled(false);
    // Blanks alone do not enable OK, so an accepted dialog never yields an empty name, which would
    // read as cancelled.
    connect(txtProgram_, &QLineEdit::textChanged, ok,
            [ok](const QString& t) { ok->setEnabled(!t.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString OpenWithDialog::Program() const
{
    return txtProgram_->text().trimmed();
}

QString OpenWithDialog::Ask(QWidget* parent, const QString& file)
{
    if (handler())
        return handler()(file);
    OpenWithDialog dlg(file, parent);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.Program();
}

OpenWithHandler SetOpenWithHandler(OpenWithHandler h)
{
    // Moved out before the new handler overwrites it, so the caller can restore it.
    OpenWithHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}
