#pragma once
#include "archive/MdlADO.h"

class QWidget;

// The archive's reports as the windows show them.

// A failure: a box with "[" number "]" and the description, then a box with
// the text of the failing statement, both over parent (may be null).
void ShowDbError(const DbError& error, QWidget* parent);

// The connection reports to the window: each failure in those boxes, each
// busy spell as the hourglass.
void ShowArchiveReports(MdlADO& db, QWidget* parent);
