#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The About box of the uploader, opened from the dialog's context menu.
class CUploaderAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUploaderAboutDlg(QWidget* parent = nullptr);

    QLabel* picIcon = nullptr;
    QLabel* lblProduct = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* btnOK = nullptr;
};
