#pragma once
#include "link/ZtProgram.h"

#include <QDialog>
#include <QSize>
#include <QTimer>

class Grid;
class GridView;
class QPushButton;

// The two all-recorder tables: one row per listed recorder, rewritten every
// 500 ms from the main window's sprdStatus and sprdMon.
//   PV:   "Multi Monitoring - PV", link state "O"/"X" and channels 1-6 in
//         large type, odd rows light green.
//   Full: "Multi Monitoring", the link text on green or red, channels 1-6,
//         and coloured cells for digital inputs, relays and the four alarms
//         of channels 1-6.
enum class MultiTable { PV, Full };

// The table's design and load: header rows, spans, texts, hidden columns,
// row colours and 500 empty rows.
void BuildMultiTable(Grid& grid, MultiTable kind);
// One refresh of the table from the main tables.
void RefreshMultiTable(Grid& grid, const LiveTables& tables, MultiTable kind);
// The table's size (twips) for a window client area (twips): the design's
// margins around it, never below 0.
QSize MultiGridSize(QSize clientTwips);

// Column numbers of the full table.
namespace MultiCol {
constexpr int Comm = 1;
constexpr int Pv = 2;      // channel c in column 1 + c
constexpr int Di = 14;     // input i (1..) in column 13 + i
constexpr int Relay = 26;  // relay i in column 25 + i
constexpr int Alarm = 38;  // channel c alarm a in column 38 + 4 (c - 1) + a - 1
} // namespace MultiCol

// frmZT_Mon_Multi is the full table; frmZT_Mon_MultiPV the same window with
// the PV table.
class frmZT_Mon_Multi : public QDialog {
    Q_OBJECT
public:
    explicit frmZT_Mon_Multi(ZtProgram& program, QWidget* parent = nullptr);
    ~frmZT_Mon_Multi() override;

    static constexpr int kRefreshMs = 500;

    QPushButton* btnClose = nullptr;
    Grid* sprdMon = nullptr; // the window's own table
    GridView* sprdMonView = nullptr;
    QTimer tmrRefresh;

    void Form_Load();
    void tmrRefresh_Timer();
    void Form_Resize();
    void btnClose_Click();

protected:
    frmZT_Mon_Multi(ZtProgram& program, MultiTable kind, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

private:
    ZtProgram& prog_;
    MultiTable kind_;
};

class frmZT_Mon_MultiPV : public frmZT_Mon_Multi {
    Q_OBJECT
public:
    explicit frmZT_Mon_MultiPV(ZtProgram& program, QWidget* parent = nullptr);
};
