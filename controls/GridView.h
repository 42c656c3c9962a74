#pragma once
#include "common/Grid.h"

#include <QPointer>
#include <QTableView>
#include <vector>

class GridHeader;
class GridCorner;

// One cell of the column-header block as it is drawn: header row 0 is the
// grid's row 0, header rows 1..ColHeaderRows follow below it. Cells covered
// by another cell's span are left out; spans are clipped to the block.
struct GridHeaderCell {
    int headerRow;
    int col;
    int rows;
    int cols;
    QString text;
};
// The header cells of columns firstCol..lastCol (column 0 is the corner
// above the row headings).
std::vector<GridHeaderCell> GridHeaderCells(const Grid& grid, int firstCol, int lastCol);

// A visible table over a Grid. Row 0 of the grid (with its further header
// rows) is the column-header block, column 0 the row headings; hidden rows
// and columns and spans follow the grid, as do the odd/even and cell colours.
// Clicks are reported in grid coordinates: Click(col, row), row 0 for the
// header block and column 0 for the row headings. The current cell and the
// grid's ActiveRow/ActiveCol follow each other.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    explicit GridView(Grid* grid, QWidget* parent = nullptr);
    ~GridView() override;

    void SetGrid(Grid* grid);
    // A big table: the headings (header block, row-heading corner, hidden
    // columns) come from `headings`, a Grid without data rows, and the data
    // rows from `rows`, a model of as many columns that makes its cells when
    // asked (one row per stored record, no cell kept).
    void SetGrid(Grid* headings, QAbstractItemModel* rows);
    Grid* grid() const { return grid_; }

    // Height of one header row in pixels, as the header asks for it and as
    // it is shown (a window may hold the header lower).
    int HeaderRowHeight() const;
    int HeaderRowHeightShown() const;

signals:
    void Click(int col, int row);
    void DblClick(int col, int row);

protected:
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyLayoutHints();
    void fitCorner();
    void followActiveCell(int row, int col);

    QPointer<Grid> grid_;
    QPointer<QAbstractItemModel> rows_;
    GridHeader* header_ = nullptr;
    GridCorner* corner_ = nullptr;
    bool syncing_ = false;
};
