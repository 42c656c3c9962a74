#pragma once
#include "common/Grid.h"

#include <QByteArray>
#include <QString>

// The communication log keeps at most this many rows; the next entry empties it.
constexpr int kCommLogMaxRows = 1000;
// Back colour of received rows (light green).
constexpr OleColor kCommLogRecvBack = 0xC0FFC0u;

// Appends one row to the communication log: tag ("SEND" or "RECV") in the
// row-header column, then one byte per column as two hexadecimal digits.
// Bytes beyond the grid's last column are not shown.
void ShowCommData(const QString& tag, const QByteArray& bytes, Grid& grid);
