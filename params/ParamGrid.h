#pragma once
class Grid;

// ParamGrid: the parameter editor's grids, sprdP (common parameters, value
// in column 3) and frmZT_Parameter.sprdP_CH (channel parameters, channel c in
// column c + 2). Both hold display texts only; every value cell is text.

constexpr int kCommonValueCol = 3;
constexpr int ChannelCol(int ch) { return ch + 2; }

// Lays the two grids out as the editor shows them: row and column counts,
// headings ("COMMON", "DESCRIPTION", "CH.01" ..), description and key texts,
// heading spans, the hidden key columns and the hidden RESERVED row, the
// alternating row colours of sprdP_CH, and channelCount + 2 columns in
// sprdP_CH (6 or 12 channels). Value cells are left empty. Meant for
// freshly made grids, as the editor window makes them at each opening.
void SetupParamGrids(Grid& sprdP, Grid& sprdP_CH, int channelCount = 6);
