/*
 * Builds the About box and supplies the product and version texts, which the main window's caption
 * uses too. ReadmePath decides whether there is a README to show; its result becomes the text of
 * lblHomePage, and an empty one hides the label. A click on the label comes in through
 * eventFilter, passes to lblHomePage_Click and ends in OpenAddress, which can be replaced after
 * construction.
 */
#include "zt640/frmZT_About.h"

#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

QString ZT640VersionText()
{
    return QStringLiteral("Ver 1.00");
}

QString ZT640ProductText()
{
    return QStringLiteral("ZT640 ") + ZT640VersionText();
}

// Looks at the disk at each call and accepts only a file, so a folder of that name counts as no
// README.
QString frmZT_About::ReadmePath()
{
    const QString path = ProgramPath(QStringLiteral("README.md"));
    return QFileInfo(path).isFile() ? QDir::toNativeSeparators(path) : QString();
}

frmZT_About::frmZT_About(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZT_About"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    OpenAddress = [](const QString& address) {
        // An absolute path must not be parsed as a URL: in "C:\x\README.md" the drive letter would
        // be read as the scheme. Text that is not an absolute path is left to fromUserInput to
        // interpret.
        QDesktopServices::openUrl(QFileInfo(address).isAbsolute() ? QUrl::fromLocalFile(address)
                                                                   : QUrl::fromUserInput(address));
    };

    picLogo = new QLabel(this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));

    lblProduct = new QLabel(ZT640ProductText(), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont f = lblProduct->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblProduct->setFont(f);

    // The programs' own description: the README that comes with them, shown
    // by its path and opened by a click. Without one the label stays empty.
    lblHomePage = new QLabel(this);
    lblHomePage->setObjectName(QStringLiteral("lblHomePage"));
    lblHomePage->setTextFormat(Qt::PlainText);
    lblHomePage->setText(ReadmePath());
    lblHomePage->setVisible(!lblHomePage->text().isEmpty());
    lblHomePage->setToolTip(QStringLiteral("Open the README of the programs"));
    lblHomePage->setCursor(Qt::PointingHandCursor);
    lblHomePage->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    // QLabel has no clicked signal, so the box watches the label's events itself.
    lblHomePage->installEventFilter(this);

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &frmZT_About::btnClose_Click);

    auto* text = new QVBoxLayout;
    text->addWidget(lblProduct);
    text->addWidget(lblHomePage);
    text->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picLogo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(bottom);
}

bool frmZT_About::eventFilter(QObject* watched, QEvent* event)
{
    // Only the event type is tested, so the release of whichever mouse button opens the file.
    // Returning true keeps the event from the label; other events take the normal way.
    if (watched == lblHomePage && event->type() == QEvent::MouseButtonRelease) {
        lblHomePage_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmZT_About::lblHomePage_Click()
{
    // The caption is the file, so what is shown is what opens.
    if (OpenAddress && !lblHomePage->text().isEmpty())
        OpenAddress(lblHomePage->text());
}

void frmZT_About::btnClose_Click()
{
    accept();
}
