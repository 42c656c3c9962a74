#include "link/CommLog.h"

#include "common/ByteConv.h"

#include <algorithm>

void ShowCommData(const QString& tag, const QByteArray& bytes, Grid& grid)
{
    // At the cap the log starts afresh in one step, so its cost stays constant.
    int row = grid.MaxRows() + 1;
    if (row > kCommLogMaxRows) {
        grid.SetMaxRows(0);
        row = 1;
    }
    grid.SetMaxRows(row);
    grid.SetText(row, 0, tag);

    const int shown = int(std::min<qsizetype>(bytes.size(), grid.MaxCols()));
    for (int i = 0; i < shown; ++i)
        grid.SetText(row, i + 1, ByteToHex2(uint8_t(bytes[i])));

    if (tag == QLatin1String("RECV")) {
        for (int c = 1; c <= grid.MaxCols(); ++c)
            grid.SetBackColor(row, c, kCommLogRecvBack);
    }
}
