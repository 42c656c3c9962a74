/*
 * Builds a small modal dialog of fixed size, with an icon, a product line, a version line and an
 * OK button, entirely in its constructor. The controls are children of the dialog, so Qt deletes
 * them with it.
 */
#include "uploader/CUploaderAboutDlg.h"

#include "uploader/UploaderPictures.h"
#include "uploader/UploaderStrings.h"

#include <QLabel>
#include <QPushButton>

CUploaderAboutDlg::CUploaderAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CUploaderAboutDlg"));
    setWindowTitle(QString::fromUtf8(kAboutCaption));
    setModal(true);
    // Laid out as the template, at two pixels per dialog unit.
    setFixedSize(378, 118);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(UploaderIcon().pixmap(32, 32));
    picIcon->setGeometry(20, 20, 40, 40);

    lblProduct = new QLabel(QStringLiteral("ZT640 USB Uploader"), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    lblProduct->setGeometry(70, 16, 238, 24);

    lblVersion = new QLabel(QStringLiteral("Version 1.1 for Linux (USB through libusb)"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(70, 46, 298, 24);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(160, 80, 80, 28);
    btnOK->setDefault(true);
    // As the default button, OK also answers Enter; either way accept() hides the box and ends the
    // exec() that showed it.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}
