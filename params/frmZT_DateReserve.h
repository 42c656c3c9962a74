#pragma once
#include "link/ZtProgram.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ClockPanel;
class MyText;
class QCheckBox;
class QLabel;
class QPushButton;
class ChoiceButton;

// Days of a month: 31 or 30 by the month; February (and any month outside
// 1-12) 28 or 29 by the Gregorian leap-year rule.
int DaysInMonth(int64_t year, int64_t month);

// The function-16 frame that writes the given register values (one or six)
// from firstRegister on to the recorder at `address`, CRC included. A value
// outside 0-65535 is limited to the register's range.
QByteArray RegisterWriteFrame(int32_t address, int firstRegister, const std::vector<int64_t>& values);

// "System DateTime/Reserve Setup": sets the selected recorder's clock and its
// reserved start over the line. Every write is one function-16 frame that
// the link sends through CMD_SEND_FRAME; the link then reads the recorder's
// parameters again, and the window refills from that read, so it always shows
// what the recorder holds rather than what was typed.
class frmZT_DateReserve : public QDialog {
    Q_OBJECT
public:
    // Registers of the common block the window writes.
    static constexpr int kReserveOnOffRegister = 40018;
    static constexpr int kReserveFirstRegister = 40019; // year .. second: 40019-40024
    static constexpr int kClockFirstRegister = 40025;   // year .. second: 40025-40030
    // ParamCache rows of the same registers.
    static constexpr int kReserveOnOffRow = 18;
    static constexpr int kReserveFirstRow = 19;
    static constexpr int kClockFirstRow = 25;

    static constexpr int kClockTickMs = 1000; // tmrDT
    static constexpr int kRefreshMs = 50;     // tmrRefresh, tmrPRefesh

    // now: the PC clock (tests set their own). Runs Form_Load.
    explicit frmZT_DateReserve(ZtProgram& program, QWidget* parent = nullptr,
                               std::function<QDateTime()> now = {});
    ~frmZT_DateReserve() override;

    // ---- controls ------------------------------------------------------
    ClockPanel* panel = nullptr;
    QLabel* lblDateTime = nullptr;
    QCheckBox* chbSameDT = nullptr;
    QPushButton* btnSYS_DTSet = nullptr;
    std::array<ChoiceButton*, 2> btnRSV{};
    MyText *txtSYS_Year, *txtSYS_Month, *txtSYS_Day, *txtSYS_Hour, *txtSYS_Minute, *txtSYS_Second;
    MyText *txtRSV_Year, *txtRSV_Month, *txtRSV_Day, *txtRSV_Hour, *txtRSV_Minute, *txtRSV_Second;
    QPushButton* btnClose = nullptr;
    QTimer tmrDT;
    QTimer tmrRefresh;
    QTimer tmrPRefesh;

    // ---- handlers ------------------------------------------------------
    void Form_Load();
    // Posts the poll so the link returns to polling; runs once, when the
    // window closes (or goes away without having been closed).
    void Form_Unload();
    void btnClose_Click();
    void tmrDT_Timer();
    void btnRSV_Click(int index);
    void btnSYS_DTSet_Click();
    // Commits of the reserved-start entries (field 0 year .. 5 second):
    // clamp, then write the one register.
    void txtRSV_ValueCommitted(int field);
    // Commits of the clock entries: clamp only; "SET" writes them.
    void txtSYS_ValueCommitted(int field);
    void tmrPRefesh_Timer();
    void tmrRefresh_Timer();

    void done(int result) override;

private:
    // What a write changes, for the words that say it was not made.
    enum class WriteKind { Clock, ReserveOn, ReserveOff, ReserveTime };
    void SendWrite(WriteKind kind, int firstRegister, const std::vector<int64_t>& values);
    // The clamp of a committed entry of a row (year, month, day, ...).
    void ClampEntry(const std::array<MyText*, 6>& row, int field);

    ZtProgram& prog_;
    std::function<QDateTime()> now_;
    bool unloaded_ = false;
    WriteKind lastWrite_ = WriteKind::Clock;
    int32_t lastAddress_ = 0;
};
