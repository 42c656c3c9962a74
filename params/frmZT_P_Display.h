#pragma once
#include "controls/ChoiceButton.h"

#include <QDialog>
#include <QTimer>
#include <array>

class Grid;
class MyText;
class QFrame;
class QPushButton;
class QToolButton;

// "DISPLAY SETUP": the recorder's screen settings, common rows 2-9, written
// into the editor's grid the moment they are chosen. The mode options stand
// on the left; of the three panels on the right the repaint shows the one of
// the chosen mode.
class frmZT_P_Display : public QDialog {
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("DISPLAY SETUP");
    static constexpr OleColor kModeChosen = 0xFF0000u; // the chosen display mode

    explicit frmZT_P_Display(Grid& sprdP, QWidget* parent = nullptr);

    std::array<ChoiceButton*, 5> obtDisplayMode{};
    ChoiceSet obtDisplayModeSet;
    ChoiceSet btnRuler, btnTextBar, btnAlarmMark, btnTrendDir, btnReadFrom;
    MyText* txtScrollSpeed = nullptr;
    QToolButton* btnUP_ScrollSpeed = nullptr;
    QToolButton* btnDN_ScrollSpeed = nullptr;
    MyText* txtTView_Win = nullptr; // read-only: only the arrows change it
    QToolButton* btnUP_TView_Win = nullptr;
    QToolButton* btnDN_TView_Win = nullptr;
    QFrame* picTREND = nullptr;
    QFrame* picTView = nullptr;
    QFrame* picHISTVIEW = nullptr;
    QPushButton* btnFileList = nullptr; // "FILE LIST": disabled, no action
    QPushButton* btnClose = nullptr;
    QTimer tmrRefresh;

    void Form_Load();
    void obtDisplayMode_Click(int index);
    void btnRuler_Click(int index);
    void btnTextBar_Click(int index);
    void btnAlarmMark_Click(int index);
    void btnTrendDir_Click(int index);
    void btnReadFrom_Click(int index);
    void btnUP_ScrollSpeed_Click();
    void btnDN_ScrollSpeed_Click();
    void btnUP_TView_Win_Click();
    void btnDN_TView_Win_Click();
    void txtScrollSpeed_ValueCommitted(const QString& text);
    void tmrRefresh_Timer();

private:
    void choose(const ChoiceSet& set, int row, int index, const QString& word);
    void stepScrollSpeed(bool up);
    void stepWindowNumber(bool up);
    void selectMode(int index);

    Grid& sprdP_;
};
