#pragma once
#include "controls/ChoiceButton.h"

#include <QWidget>
#include <array>
#include <functional>

class MyText;
class QCheckBox;
class QLabel;
class QPushButton;

// The recorder clock and the reserved start as the clock window shows them,
// also shown (read-only) on the third tab of the system page: the PC clock,
// "SYSTEM DATE/TIME" with its six entries and "SET", "RECORD RESERVE" with
// "ON" / "OFF" and its six entries.
class ClockPanel : public QWidget {
    Q_OBJECT
public:
    // withSameAsPc: the clock window's tick box that makes the clock entries
    // follow the PC clock.
    explicit ClockPanel(bool withSameAsPc, QWidget* parent = nullptr);

    // Entries in the order year, month, day, hour, minute, second.
    static constexpr int kFields = 6;

    QLabel* lblDateTime = nullptr;
    QCheckBox* chbSameDT = nullptr; // null without the tick box
    QPushButton* btnSYS_DTSet = nullptr;
    std::array<MyText*, kFields> txtSYS{};
    std::array<ChoiceButton*, 2> btnRSV{}; // 0 "ON", 1 "OFF"
    std::array<MyText*, kFields> txtRSV{};
    ChoiceSet RsvSet;

    // The values of one row from the texts of its six registers: the number
    // of each text, the year with four digits, the rest with two.
    static void ShowRegisters(const std::array<MyText*, kFields>& row, const std::function<QString(int field)>& text);
    // ON green and OFF button face when on, the reverse when off.
    void ShowReserve(bool on) const { RsvSet.MarkChosen(on ? 0 : 1); }
    // The PC clock label; false when it already showed that text.
    bool ShowPcClock(const QString& text);
    // Every entry and button usable (the clock window) or none (the system page).
    void SetEditable(bool on);
};
