#pragma once
#include "controls/ChoiceButton.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

class ClockPanel;
class Grid;
class MyLabel;
class MyText;
class QLabel;
class QPushButton;
class QTabWidget;

// Colour of channel-colour swatch `index` (0-11): the channel palette's,
// except the brighter 6, 8 and 10 of the page. Nothing outside 0-11.
std::optional<OleColor> SwatchColor(int64_t index);

// The step buttons of the system page. Each takes the cell text and gives the
// new one.
// Baud rate: 9600, 19200, 38400, 57600 round in a circle; a number that is
// none of them is written back as it is (an empty cell as "0").
QString BaudStep(const QString& cell, bool up);
// Parity: NONE -> ODD -> EVEN -> NONE upwards, the reverse downwards; any
// other text has no step (the cell stays).
std::optional<QString> ParityStep(const QString& cell, bool up);
// Data length 7 <-> 8 and stop bits 1 <-> 2; any other number gives 7 or 1.
QString DataLengthStep(const QString& cell);
QString StopBitStep(const QString& cell);
// Response time 0-9999 ms and record period 1-900, wrapping around.
QString ResponseTimeStep(const QString& cell, bool up);
QString RecordPeriodStep(const QString& cell, bool up);

// "SYSTEM SETUP": the recorder's system parameters in six tabs, edited in the
// editor's grids: record period, blackout resume, beep, screen saver,
// recording with buffer (PAGE 1), screen and channel colours (PAGE 2), the
// reserved start and clock shown read-only (PAGE 3), the RS232 and RS422/485
// interfaces (PAGE 4, 5) and the display language (PAGE 6). Every change is
// written into its cell at once; nothing is sent to a recorder from here.
class frmZT_P_System : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTabs = 6;
    static constexpr int kColourChannels = 6; // channels whose colours the page offers
    static constexpr int kSwatches = 12;
    static constexpr int kRefreshMs = 50;
    static constexpr int kClockTickMs = 1000;
    static constexpr int kColourRow = 10; // sprdP_CH: COLOR

    // The two serial interfaces and their rows in sprdP.
    enum Port { RS232, RS485 };
    // The stepped items of an interface, in row order after the address and
    // the protocol.
    enum SerialItem { Baud, Parity, Data, Stop, ResT };
    static constexpr int kSerialItems = 5;
    // Row of the machine address; the protocol row follows, then the items.
    static constexpr int SerialFirstRow(Port p) { return p == RS232 ? 31 : 38; }
    static constexpr int SerialRow(Port p, SerialItem item) { return SerialFirstRow(p) + 2 + item; }

    // sprdP, sprdP_CH: the editor's grids. now: the PC clock (tests set
    // their own). Runs Form_Load.
    frmZT_P_System(Grid& sprdP, Grid& sprdP_CH, QWidget* parent = nullptr, std::function<QDateTime()> now = {});

    // The tab shown (SSTab1's Tab, 0-5).
    void SetTab(int tab);
    int Tab() const;

    // ---- controls ------------------------------------------------------
    QTabWidget* SSTab1;
    // PAGE 1
    MyText* txtSaveInterval;
    QPushButton *btnDN_SI, *btnUP_SI;
    std::array<ChoiceButton*, 2> btnPowReturn{}, btnBeep{}, btnBufferAfter{};
    MyText* txtScrSaver_T;
    // PAGE 2
    std::array<ChoiceButton*, 2> obtBK_Color{};
    MyLabel* lblBColor;
    std::array<MyLabel*, kColourChannels> lblCH_Color{};
    // obtCH01_Color .. obtCH06_Color
    std::array<std::array<ChoiceButton*, kSwatches>, kColourChannels> obtCH_Color{};
    // PAGE 3 (shown only)
    ClockPanel* clock;
    QLabel* lblDateTime;
    // PAGE 4 and 5, by port: txt232ID / txt485ID, the labels lblBaud232 ..
    // lblStop485, txtResT232 / txtResT485, and their DN and UP buttons.
    struct SerialControls {
        MyText* txtID;
        MyLabel *lblBaud, *lblParity, *lblData, *lblStop;
        MyText* txtResT;
        std::array<QPushButton*, kSerialItems> btnDN{}, btnUP{};
    };
    std::array<SerialControls, 2> serial{};
    // PAGE 6
    std::array<ChoiceButton*, 2> obtLanguage{};
    QPushButton* btnClose;
    QTimer tmrDT;
    QTimer tmrRefresh;

    ChoiceSet PowReturnSet, BeepSet, BufferAfterSet, BkColorSet, LanguageSet;
    std::array<ChoiceSet, kColourChannels> ChColorSets;

    // ---- handlers ------------------------------------------------------
    void Form_Load();
    void tmrRefresh_Timer();
    void tmrDT_Timer();
    void btnClose_Click();
    void btnPowReturn_Click(int index);
    void btnBeep_Click(int index);
    void btnBufferAfter_Click(int index);
    void obtBK_Color_Click(int index);
    void obtLanguage_Click(int index);
    // obtCH01_Color_Click .. obtCH06_Color_Click: swatch `index` of channel 1-6.
    void obtCH_Color_Click(int channel, int index);
    void btnDN_SI_Click();
    void btnUP_SI_Click();
    // btnDN_Baud232_Click .. btnUP_ResT485_Click.
    void btnSerialStep_Click(Port port, SerialItem item, bool up);
    void txtSaveInterval_ValueCommitted();
    void txtScrSaver_T_ValueCommitted();
    // txt232ID_ValueCommitted, txt485ID_ValueCommitted
    void txtID_ValueCommitted(Port port);
    // txtResT232 (on commit, like its twin), txtResT485_ValueCommitted
    void txtResT_ValueCommitted(Port port);

private:
    void buildControls();
    QWidget* buildPage1();
    QWidget* buildPage2();
    QWidget* buildSerialPage(Port port);
    QWidget* buildPage6();
    QString Cell(int row) const;
    void SetCell(int row, const QString& text);
    // An ON/OFF pair: the caption into the row, the pressed one green.
    void OnOff(const ChoiceSet& set, int row, int index);

    Grid& sprdP_;
    Grid& sprdP_CH_;
    std::function<QDateTime()> now_;
};
