#pragma once
#include "common/Grid.h"
#include "viewer/PrintSheet.h"

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <array>
#include <functional>

class ChoiceButton;
class QGroupBox;
class QLineEdit;
class QPrintDialog;

// "Preview": the page of the sheet handed over by the caller (PrintSpread),
// with a header and a footer line and four margins in millimetres that the
// user sets and applies, and Print. The header, footer and margins are kept
// per calling window (PrintScreenName) in PrintPreView.CFG.
class FrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrintPreview(QWidget* parent = nullptr);
    ~FrmPrintPreview() override;

    QLineEdit* txtHeader = nullptr;
    ChoiceButton* Command4 = nullptr; // Apply (header)
    PrintPreviewView* vaSpreadPreview1 = nullptr;
    QLineEdit* txtFooter = nullptr;
    ChoiceButton* Command5 = nullptr; // Apply (footer)
    QGroupBox* Frame1 = nullptr;
    std::array<QLineEdit*, 4> txtMagin{}; // top, bottom, left, right (mm)
    ChoiceButton* Command3 = nullptr;     // Apply (margins)
    ChoiceButton* Command1 = nullptr;     // Print
    ChoiceButton* btnClose = nullptr;
    Grid SprdConfigFile;

    // Shows the print dialog; true when the user chose to print. Tests put
    // their own answer here.
    std::function<bool(QPrintDialog&)> ExecPrintDialog;
    QPrinter& Printer() { return printer_; }

    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void btnClose_Click();
    void txtHeader_KeyPress(int key);
    void txtFooter_KeyPress(int key);
    void txtMagin_Change(int index);

    void LoadPreviewSettings();
    void SavePreviewSettings();
    void ApplyHeaderFooter();
    static QString DigitsOnly(const QString& text);

    // The four margins of the entries, in twips.
    std::array<int, 4> MarginTwips() const;

    void done(int result) override;

private:
    void Form_Load();
    void Form_Unload();
    void applyMargins();
    void relink();

    QPrinter printer_;
    bool unloaded_ = false;
};
