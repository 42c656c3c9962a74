#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

// The version text of ZT640, shown in the main window's caption and here.
QString ZT640VersionText();
// "ZT640 " followed by the version text.
QString ZT640ProductText();

// The About box of ZT640 (modal; unloaded when closed).
class frmZT_About : public QDialog {
    Q_OBJECT
public:
    // The README beside the programs, which lblHomePage shows and opens;
    // empty when there is none.
    static QString ReadmePath();

    explicit frmZT_About(QWidget* parent = nullptr);

    // Opens the label's file (or address) directly with the desktop, no
    // fall-back and nothing reported. Tests replace it.
    std::function<void(const QString& address)> OpenAddress;

    QLabel* picLogo = nullptr;
    QLabel* lblProduct = nullptr;
    QLabel* lblHomePage = nullptr;
    QPushButton* btnClose = nullptr;

    void lblHomePage_Click();
    void btnClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
