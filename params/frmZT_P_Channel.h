#pragma once
#include "controls/ChoiceButton.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

class Grid;
class MyLabel;
class MyText;
class QPushButton;
class QTabWidget;
class QToolButton;

// "CHANNEL SETUP": rows 1-25 of one channel's column of the editor's channel
// grid (column = channel + 2), on five tabs. Every choice button and every
// committed value entry writes its cell at once; the page keeps no copy of a
// value and reads the cells at each repaint and click. The channel shown is
// the number in lblCH_No, which the editor sets before showing the page and
// the UP / DN buttons step.
class frmZT_P_Channel : public QDialog {
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("CHANNEL SETUP");
    static constexpr OleColor kMathOffLabel = 0xC0C0C0u; // math labels while the function is off
    // The limit labels' red text, dark enough to read on the button face.
    static constexpr OleColor kLimitText = 0x0000C0u;

    // channelCount: the recorder's channels as the editor counts them now
    // (1-12); it bounds the channel and α-channel steppers.
    frmZT_P_Channel(Grid& sprdP_CH, std::function<int()> channelCount, QWidget* parent = nullptr);

    // ---- controls -------------------------------------------------------
    MyLabel* lblCH_No = nullptr;
    QToolButton* btnUP_CHNO = nullptr;
    QToolButton* btnDN_CHNO = nullptr;
    QPushButton* btnClose = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTimer tmrRefresh;

    // PAGE 1
    MyLabel* lblINP = nullptr;
    ChoiceSet btnINP; // "VDC", "RTD", "T/C"
    QToolButton* btnUP_INP = nullptr;
    QToolButton* btnDN_INP = nullptr;
    ChoiceSet btnUnit; // "V", "㎷", "%", "°C", "°F", "USER"
    MyText* txtCH_Name = nullptr;
    MyText* txtUnitName = nullptr;
    // PAGE 2
    MyText* txtURange_L = nullptr;
    MyText* txtURange_H = nullptr;
    MyLabel* lblINP_RangeMin = nullptr;
    MyLabel* lblINP_RangeMax = nullptr;
    QPushButton* btnMaxRange = nullptr;
    ChoiceSet btnSOnOff; // "OFF", "ON"
    MyText* txtSRange_L = nullptr;
    MyText* txtSRange_H = nullptr;
    ChoiceSet btnDP; // "00000" .. "0.0000"
    // PAGE 3
    MyText* txtEOffset = nullptr;
    MyText* txtEHighPoint = nullptr;
    MyText* txtELowPoint = nullptr;
    ChoiceSet btnReadMode; // "DIRECT", "MAX", "MIN", "AVG"
    MyText* txtReadTime = nullptr;
    // PAGE 4
    ChoiceSet btnMOnOff; // "OFF", "ON"
    QToolButton* btnUP_MType = nullptr;
    QToolButton* btnDN_MType = nullptr;
    MyLabel* lblMType_Code = nullptr;
    MyLabel* lblMType = nullptr;
    QToolButton* btnUpA_CH = nullptr;
    QToolButton* btnDnA_CH = nullptr;
    MyLabel* lblA_CH = nullptr;
    MyLabel* lblA_CH_Type = nullptr;
    ChoiceSet btnBType; // "CHANNEL", "CONSTANT"
    MyText* txtBVal = nullptr;
    // PAGE 5
    MyLabel* lblURange_L = nullptr;
    MyLabel* lblURange_H = nullptr;
    MyLabel* lblSRange_L = nullptr;
    MyLabel* lblSRange_H = nullptr;
    std::array<MyLabel*, 2> lblMOnOff{}; // "OFF", "ON"
    MyText* txtDRange_L = nullptr;
    MyText* txtDRange_H = nullptr;
    std::array<MyLabel*, 2> lblDispTT{}; // display-range limits, low and high

    // ---- handlers -------------------------------------------------------
    void Form_Load();
    void tmrRefresh_Timer();
    void btnUP_CHNO_Click();
    void btnDN_CHNO_Click();
    void btnINP_Click(int index);
    void btnUP_INP_Click();
    void btnDN_INP_Click();
    void btnUnit_Click(int index);
    void btnDP_Click(int index);
    void btnSOnOff_Click(int index);
    void btnReadMode_Click(int index);
    void btnMOnOff_Click(int index);
    void btnBType_Click(int index);
    void btnMaxRange_Click();
    void btnUP_MType_Click();
    void btnDN_MType_Click();
    void btnUpA_CH_Click();
    void btnDnA_CH_Click();

    // The value entries: each writes the committed text, unchanged, into its
    // row of the shown channel's column.
    void txtCH_Name_ValueCommitted(const QString& text);
    void txtUnitName_ValueCommitted(const QString& text);
    void txtReadTime_ValueCommitted(const QString& text);
    void txtBVal_ValueCommitted(const QString& text);
    void txtURange_H_ValueCommitted(const QString& text);
    void txtURange_L_ValueCommitted(const QString& text);
    void txtSRange_H_ValueCommitted(const QString& text);
    void txtSRange_L_ValueCommitted(const QString& text);
    void txtDRange_H_ValueCommitted(const QString& text);
    void txtDRange_L_ValueCommitted(const QString& text);
    void txtEOffset_ValueCommitted(const QString& text);
    void txtEHighPoint_ValueCommitted(const QString& text);
    void txtELowPoint_ValueCommitted(const QString& text);

    // ---- the page's own procedures -----------------------------------------
    void ApplyInputTypeDefaults(int code);
    void ApplyDecimalPoint(int dp);
    void ShowInputTypeName(int code);
    void ShowInputTypeRange(int code);
    void EnableMathControls(bool on);

    // The grid column of the channel shown (lblCH_No + 2).
    int Column() const;

    // Closing (the Close button, the close box, Esc) keeps a value still
    // being typed.
    void done(int result) override;

private:
    void buildPage1(QWidget* tab);
    void buildPage2(QWidget* tab);
    void buildPage3(QWidget* tab);
    void buildPage4(QWidget* tab);
    void buildPage5(QWidget* tab);
    void connectEntries();
    // Commits a value typed into an entry and not yet committed, into the
    // channel (and row) it was typed for. Every button of the page runs it
    // first: the stepper and the small arrow buttons take no focus, so the
    // entry would never commit, and the repaint or the button itself would
    // write another value over the typed text.
    void commitPendingEdit();

    QString cell(int row) const;
    void setCell(int row, const QString& text);
    // The whole number of a cell of the shown channel.
    int cellCode(int row) const;
    // The input-type name of channel a (its RANGE_CODE); empty when a is no
    // channel of the recorder.
    QString channelTypeName(int a) const;
    void stepChannel(bool up);
    void stepInputType(bool up);
    void stepMathType(bool up);
    void stepAlphaChannel(bool up);
    bool mathOn() const;

    Grid& grid_;
    std::function<int()> channelCount_;
    std::vector<MyText*> entries_; // the value entries, in connectEntries' order
};
