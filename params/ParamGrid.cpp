#include "params/ParamGrid.h"

#include "common/Grid.h"
#include "common/ParamKeys.h"

#include <algorithm>

namespace {

constexpr OleColor kOddRows = 0xFFFFFFu;
constexpr OleColor kEvenRows = 0xC0FFC0u;
constexpr int kKeyCol = 2;
constexpr int kReservedRow = 17;

void fillDescriptions(Grid& g, std::span<const ParamKey> keys)
{
    for (const ParamKey& k : keys) {
        g.SetText(k.row, 1, k.Description());
        g.SetText(k.row, kKeyCol, k.KeyCell());
    }
}

} // namespace

void SetupParamGrids(Grid& sprdP, Grid& sprdP_CH, int channelCount)
{
    // Common grid: description, key, value.
    sprdP.SetMaxRows(kCommonRows);
    sprdP.SetMaxCols(kCommonValueCol);
    sprdP.SetColHeaderRows(1);
    sprdP.SetText(0, 1, QStringLiteral("COMMON"));
    sprdP.SetHeaderText(1, 1, QStringLiteral("DESCRIPTION"));
    sprdP.SetHeaderText(1, kKeyCol, QStringLiteral("KEY"));
    sprdP.SetHeaderText(1, kCommonValueCol, QStringLiteral("VALUE"));
    fillDescriptions(sprdP, CommonParamKeys());
    sprdP.AddSpan(0, 0, 2, 1);
    sprdP.AddSpan(0, 1, 1, 3);
    sprdP.SetColHidden(kKeyCol, true);
    sprdP.SetRowHidden(kReservedRow, true); // the recorder ignores register 40017

    // Channel grid: description, key, one column per channel.
    const int channels = std::clamp(channelCount, 0, kGridChannels); // a model without channels shows none
    sprdP_CH.SetMaxRows(kChannelRows);
    sprdP_CH.SetMaxCols(ChannelCol(channels));
    sprdP_CH.SetColHeaderRows(1);
    sprdP_CH.SetText(0, 1, QStringLiteral("DESCRIPTION"));
    sprdP_CH.SetHeaderText(1, 1, QStringLiteral("ITEM"));
    sprdP_CH.SetHeaderText(1, kKeyCol, QStringLiteral("KEY"));
    for (int ch = 1; ch <= channels; ++ch) {
        sprdP_CH.SetText(0, ChannelCol(ch), QStringLiteral("CH.%1").arg(ch, 2, 10, QLatin1Char('0')));
        sprdP_CH.AddSpan(0, ChannelCol(ch), 2, 1);
    }
    fillDescriptions(sprdP_CH, ChannelParamKeys());
    sprdP_CH.SetOddEvenRowColor(kOddRows, kEvenRows);
    sprdP_CH.AddSpan(0, 0, 2, 1);
    sprdP_CH.AddSpan(0, 1, 1, 2);
    sprdP_CH.SetColHidden(kKeyCol, true);
}
