#pragma once
#include "controls/ChoiceButton.h"
#include "params/SettingsPageRules.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>

class Grid;
class MyLabel;
class MyText;
class QLabel;
class QPushButton;

// The alarm-type panel that takes the place of the set-value row: 0 for types
// 3 and 4, 1 for 5 and 6, 2 for 7 to 10, 3 for 15; -1 (the set-value row
// itself) for every other type.
int AlarmTypePanel(int64_t type);

// "ALARM/DI SETUP": the four alarms of one channel and the six digital inputs
// of the editor's grids. Every change is written into its cell at once; the
// page has no OK or Cancel and sends nothing to a recorder. It always opens
// on channel 1, alarm 1 and input 1.
class frmZT_P_ARM_DI : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAlarmFirstRow = 26; // sprdP_CH: alarm a item k in 26 + 9(a - 1) + k
    static constexpr int kAlarmRows = 9;
    static constexpr int kDiFirstRow = 45;    // sprdP: input d item k in 45 + 4(d - 1) + k
    static constexpr int kDiRows = 4;
    static constexpr int kAlarms = 4;
    static constexpr int kInputs = 6;
    static constexpr int kTypes = 16;         // alarm types 0-15
    static constexpr int kRefreshMs = 50;

    // Items of an alarm block (row offset k).
    enum AlarmItem { SV, HYS, RATE, TYPE, CCH, TUNIT, RCD, RYO, RYT };
    // Items of a digital-input block.
    enum DiItem { LEVEL, DI_RCD, DI_RYO, DI_RYT };

    // sprdP and sprdP_CH: the editor's grids. channelCount: the link's
    // ChannelCount as it stands when asked (polling goes on behind the page);
    // below 1 it counts as 1. Runs Form_Load.
    frmZT_P_ARM_DI(Grid& sprdP, Grid& sprdP_CH, std::function<int()> channelCount, QWidget* parent = nullptr);

    // ---- controls ------------------------------------------------------
    QPushButton *btnDN_CH, *btnUP_CH;
    MyText* txtCH_No;
    std::array<ChoiceButton*, kAlarms> obtALM_No{};
    QLabel* lblALM_No;
    QPushButton *btnDN_ALT, *btnUP_ALT;
    MyLabel* lblALM_Type;
    std::array<MyText*, 3> txtALM_SV{};
    std::array<MyText*, 2> txtALM_HYS{};
    MyText* txtALM_RATE;
    MyText* txtALM_CCH;
    QLabel* Label21; // "UP RATE" / "DOWN RATE"
    std::array<ChoiceButton*, 3> obtTUNIT{};
    QWidget* fraSetValue; // the set-value row beneath the panels
    std::array<QWidget*, 4> picALT{};
    QLabel* picALM_Type;
    std::array<ChoiceButton*, 3> btnALM_RCD{};
    MyText *txtALM_RYO, *txtALM_RYT;
    QPushButton *btnDN_DI, *btnUP_DI;
    MyText* txtDI_No;
    std::array<ChoiceButton*, 2> btnDI_Level{};
    std::array<ChoiceButton*, 3> btnDI_RCD{};
    MyText *txtDI_RYO, *txtDI_RYT;
    QPushButton* btnClose;
    QTimer tmrRefresh;

    ChoiceSet AlarmNoSet, TunitSet, AlarmRcdSet, DiLevelSet, DiRcdSet;

    // ---- state ---------------------------------------------------------
    int Channel() const;     // c, from txtCH_No
    int Alarm() const;       // a, from lblALM_No
    int Input() const;       // d, from txtDI_No
    int ChannelCount() const; // at least 1
    // Whether the type picture shows a picture now.
    bool HasTypePicture() const;

    // ---- handlers ------------------------------------------------------
    void Form_Load();
    void tmrRefresh_Timer();
    void RefreshAlarmBlock();
    void RefreshDiBlock();
    void obtALM_No_Click(int index);
    void btnUP_CH_Click();
    void btnDN_CH_Click();
    void btnUP_ALT_Click();
    void btnDN_ALT_Click();
    void obtTUNIT_Click(int index);
    void btnALM_RCD_Click(int index);
    void btnUP_DI_Click();
    void btnDN_DI_Click();
    void btnDI_Level_Click(int index);
    void btnDI_RCD_Click(int index);
    void txtALM_SV_ValueCommitted(int index);
    void txtALM_HYS_ValueCommitted(int index);
    void txtALM_RATE_ValueCommitted();
    void txtALM_CCH_ValueCommitted();
    void txtALM_RYO_ValueCommitted();
    void txtALM_RYT_ValueCommitted();
    void txtDI_RYO_ValueCommitted();
    void txtDI_RYT_ValueCommitted();
    void txtCH_No_ValueCommitted();
    void txtDI_No_ValueCommitted();
    void btnClose_Click();

private:
    void buildControls();
    QString AlarmCell(int item) const;
    void SetAlarmCell(int item, const QString& text);
    QString DiCell(int item) const;
    void SetDiCell(int item, const QString& text);
    void StepChannel(bool up);
    void StepType(bool up);
    void StepInput(bool up);

    Grid& sprdP_;
    Grid& sprdP_CH_;
    std::function<int()> channelCount_;
};
