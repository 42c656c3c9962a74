#pragma once
#include "common/Colour.h"
#include "common/Grid.h"
#include "viewer/SampleStore.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// The channel table sprdCH of the graph window: row n is channel n (1..6).
// Column 1 is a check box whose text is "1" when ticked, column 2 shows the
// channel colour as its background, Min, Max and DP are typed by the user;
// everything else is written by the program. Cell texts are the table's
// content; the chart reads its scales and colours from them.
class ChannelTable : public Grid {
    Q_OBJECT
public:
    enum Column {
        ColEnable = 1,
        ColColor = 2,
        ColName = 3,
        ColMin = 4,
        ColMax = 5,
        ColDP = 6,
        ColPValue = 7,
        ColUnit = 8,
    };
    static constexpr int kColumns = 8;

    // The design state: every channel ticked, scale -30..30 with one
    // decimal place, the design colours.
    explicit ChannelTable(QObject* parent = nullptr);

    bool Ticked(int row) const { return Text(row, ColEnable) == QLatin1String("1"); }
    OleColor Colour(int row) const;
    // DP of a row for a format: its leading number rounded to a whole
    // number (a half to the even one), held to 0..15.
    int DecimalPlaces(int row) const;

    // The colour each channel has before any colour file is read.
    static OleColor DesignColour(int channel);

    // QAbstractTableModel: the check box and the typed cells.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The check box of (col, row) was clicked; its text has changed already.
    void ButtonClicked(int col, int row);
};

// Decimal places as a format takes them: 0 for none or fewer, at most 15.
int ClampDecimalPlaces(double places);

// A scale taken from a channel's samples: the lowest and the highest value
// (NO_VALUE left out), moved out to whole steps of dp decimals (a value on a
// step stays where it is) and, when the two are still equal, one step wider
// each way. Nothing when the channel holds no value or the numbers are too
// large for a scale.
std::optional<std::pair<double, double>> ScaleOfSamples(const std::vector<double>& values, int dp);

// CFG/CH_Info.CFG: every cell text of rows 1..6, columns 1..8 (no colours).
// Loading fails, changing nothing, when the file is missing or is not such a
// table. Saving creates the CFG folder; a failure is reported to the user.
QString ChannelTablePath();
bool SaveChannelTable(const ChannelTable& table, QWidget* parent = nullptr);
bool LoadChannelTable(ChannelTable& table);

// CFG/ChartColor.CFG: one line "channel,colour" per channel, the colour a
// 24-bit number with red in the low byte. Reading applies line after line
// and stops, returning false, at a line that cannot be applied (no comma, a
// channel outside 1..6, a colour outside 0..16777215); false also when the
// file cannot be read. Saving writes the six Color cells.
QString ChartColorPath();
bool LoadChartColorFile(const std::function<void(int channel, OleColor colour)>& apply);
bool SaveChartColorFile(const ChannelTable& table, QWidget* parent = nullptr);
