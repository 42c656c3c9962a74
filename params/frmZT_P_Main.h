#pragma once
#include "controls/ChoiceButton.h"
#include "controls/MyCheck.h"

#include <QDialog>
#include <QTimer>
#include <array>

class Grid;
class QPushButton;

// "RECORD/DISPLAY Setup": recording to the memory card (common row 1) and the
// display switch of channels 1-6 (channel row 3), written into the editor's
// grids the moment they are chosen.
class frmZT_P_Main : public QDialog {
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("RECORD/DISPLAY Setup");
    static constexpr int kChannels = 6; // whatever the recorder's channel count

    frmZT_P_Main(Grid& sprdP, Grid& sprdP_CH, QWidget* parent = nullptr);

    std::array<ChoiceButton*, 2> obtSD_Save{}; // "ON", "OFF"
    ChoiceSet obtSD_SaveSet;
    std::array<MyCheck*, kChannels> chbDispCH{}; // "01" .. "06"
    QPushButton* btnClose = nullptr;
    QTimer tmrRefresh;

    void Form_Load();
    void obtSD_Save_Click(int index);
    void chbDispCH_Click(int index);
    void tmrRefresh_Timer();

private:
    void markRecord(int index);
    void markChannel(int index, bool on);

    Grid& sprdP_;
    Grid& sprdP_CH_;
};
