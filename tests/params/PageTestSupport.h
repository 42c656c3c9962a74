#pragma once
// What the settings-page tests share: the editor's two grids laid out as the
// editor lays them out, a commit typed as a user types it, and a snapshot of
// every cell to show that a page changed nothing.
#include "common/Grid.h"
#include "controls/MyText.h"
#include "params/ParamGrid.h"

#include <QTest>

#include <optional>
#include <vector>

struct PageGrids {
    explicit PageGrids(int channels = 6) { SetupParamGrids(sprdP, sprdP_CH, channels); }
    Grid sprdP;
    Grid sprdP_CH;
};

// Types a text over what an entry shows and commits it with Enter.
inline void CommitText(MyText* entry, const QString& text)
{
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

// Every cell's text and colours.
struct GridSnapshot {
    struct Cell {
        QString text;
        std::optional<OleColor> back, fore;
        bool operator==(const Cell&) const = default;
    };
    explicit GridSnapshot(const Grid& g)
    {
        for (int r = 0; r <= g.MaxRows(); ++r)
            for (int c = 0; c <= g.MaxCols(); ++c)
                cells.push_back({g.Text(r, c), g.BackColor(r, c), g.ForeColor(r, c)});
    }
    bool operator==(const GridSnapshot&) const = default;
    std::vector<Cell> cells;
};
