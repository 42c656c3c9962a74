#pragma once
class Grid;
class ParamRecord;

// Conversions between ParamRecord and the display texts of ParamGrid.
// Both walk common rows 1-16, 18-24, 31-68 and channel columns 3-8
// (channels 1-6) only; rows without a field, the description and key
// columns and channels 7-12 are never touched. Both run to the end whatever
// the cells hold.

// Shows the record in the grids (after a parameter file was read). A code
// without a word leaves its cell's text as it was.
void RecordToGrid(const ParamRecord& record, Grid& sprdP, Grid& sprdP_CH);

// Fills the record from the grids (before every download and save). A cell
// that cannot be understood (no word of its row, a number beyond its field,
// a cell the grid does not have) keeps the field's previous value; reserved
// bytes are never touched.
void GridToRecord(const Grid& sprdP, const Grid& sprdP_CH, ParamRecord& record);
