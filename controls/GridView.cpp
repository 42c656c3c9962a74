/*
 * Shows a Grid in a table view, with a header of several rows and merged cells that Qt's own
 * header does not draw. The grid counts from 1 and keeps row 0 and column 0 for headings, while Qt
 * counts cells from 0, so indexes shift by one at each crossing. SetGrid connects the grid's
 * signals; from then on applyLayoutHints copies hidden rows, hidden columns and spans into the
 * view. GridHeaderCells works out the header cells for both the header and the corner block. The
 * current cell runs both ways between view and grid, with syncing_ stopping the echo.
 */
#include "controls/GridView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

std::vector<GridHeaderCell> GridHeaderCells(const Grid& grid, int firstCol, int lastCol)
{
    const int headerRows = 1 + grid.ColHeaderRows();
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, grid.MaxCols());
    std::vector<GridHeaderCell> cells;
    if (lastCol < firstCol)
        return cells;
    const int width = lastCol - firstCol + 1;
    // One flag for each header cell, row after row. With columns 1 to 3, header row 1 and column 2
    // give 1 * 3 + 1 = 4.
    std::vector<bool> covered(size_t(headerRows) * size_t(width), false);
    // Returns the proxy reference of vector<bool>, so that an assignment through cover() reaches
    // the flag.
    auto cover = [&](int hr, int col) -> std::vector<bool>::reference {
        return covered[size_t(hr) * size_t(width) + size_t(col - firstCol)];
    };

    // Spans first, in the order they were made: a cell already taken by an
    // earlier span stays with it.
    std::vector<Grid::Span> spans;
    // Only the ordinary spans that start in row 0 belong to the header. They come before
    // HeaderSpans, so they win where both claim a cell.
    for (const Grid::Span& s : grid.Spans())
        if (s.row == 0)
            spans.push_back(s);
    for (const Grid::Span& s : grid.HeaderSpans())
        spans.push_back(s);
    for (const Grid::Span& s : spans) {
        // A span that starts left of the range is left out, not cut: one from column 0 is drawn by
        // the corner and not by the header over the columns.
        if (s.row >= headerRows || s.col > lastCol || s.col < firstCol)
            continue;
        if (cover(s.row, s.col))
            continue;
        // Cut to the header block and the asked columns. A span of 4 columns from column 3 with
        // lastCol 5 keeps min(4, 5 - 3 + 1) = 3.
        const int rows = std::min(s.rows, headerRows - s.row);
        const int cols = std::min(s.cols, lastCol - s.col + 1);
        for (int r = s.row; r < s.row + rows; ++r)
            for (int c = s.col; c < s.col + cols; ++c)
                cover(r, c) = true;
        cells.push_back({s.row, s.col, rows, cols, grid.HeaderText(s.row, s.col)});
    }
    // What no span covers becomes a cell of its own.
    for (int r = 0; r < headerRows; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            if (!cover(r, c))
                cells.push_back({r, c, 1, 1, grid.HeaderText(r, c)});
    // The spans were added ahead of the single cells, so the list is brought into order by row,
    // then column.
    std::sort(cells.begin(), cells.end(), [](const GridHeaderCell& a, const GridHeaderCell& b) {
        return std::pair(a.headerRow, a.col) < std::pair(b.headerRow, b.col);
    });
    return cells;
}

namespace {

void paintHeaderCell(QPainter& p, const QWidget& w, const QRect& r, const QString& text)
{
    p.fillRect(r, w.palette().color(QPalette::Button));
    p.setPen(w.palette().color(QPalette::Mid));
    // Only the right and bottom edges are drawn; the neighbours supply the other two, which keeps
    // the lines between cells single.
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.setPen(w.palette().color(QPalette::ButtonText));
    p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter, text);
}

} // namespace

// The column-header block: row 0 and the further header rows, with spans.
class GridHeader : public QHeaderView {
public:
    GridHeader(GridView* view)
        : QHeaderView(Qt::Horizontal, view)
        , view_(view)
    {
        // A header made by hand is not clickable by default, and sectionClicked would not come
        // without this.
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    QSize sizeHint() const override
    {
        const Grid* g = view_->grid();
        const int rows = g ? 1 + g->ColHeaderRows() : 1;
        return {QHeaderView::sizeHint().width(), rows * view_->HeaderRowHeight()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Grid* g = view_->grid();
        if (!g)
            return;
        QPainter p(viewport());
        // The height really shown, not the wished one, so the rows share out the header as it was
        // laid out.
        const int rh = view_->HeaderRowHeightShown();
        for (const GridHeaderCell& c : GridHeaderCells(*g, 1, g->MaxCols())) {
            // Hidden sections add nothing. A span over columns 40 wide, hidden and 60 wide is
            // drawn 100 wide.
            int w = 0;
            for (int col = c.col; col < c.col + c.cols; ++col)
                if (!isSectionHidden(col - 1))
                    w += sectionSize(col - 1);
            if (w == 0)
                continue;
            // A span may start at a hidden column: it begins at the first
            // shown one.
            int x = 0;
            for (int col = c.col; col < c.col + c.cols; ++col)
                if (!isSectionHidden(col - 1)) {
                    x = sectionViewportPosition(col - 1);
                    break;
                }
            paintHeaderCell(p, *this, QRect(x, c.headerRow * rh, w, c.rows * rh), c.text);
        }
    }

private:
    GridView* view_;
};

// The block above the row headings (column 0 of the header rows).
class GridCorner : public QWidget {
public:
    explicit GridCorner(GridView* view)
        : QWidget(view)
        , view_(view)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Grid* g = view_->grid();
        if (!g)
            return;
        QPainter p(this);
        const int rh = view_->HeaderRowHeightShown();
        for (const GridHeaderCell& c : GridHeaderCells(*g, 0, 0))
            paintHeaderCell(p, *this, QRect(0, c.headerRow * rh, width(), c.rows * rh), c.text);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A press that is dragged off the corner before the release does not count as a click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit view_->Click(0, 0);
    }

private:
    GridView* view_;
};

GridView::GridView(QWidget* parent)
    : GridView(nullptr, parent)
{
}

GridView::GridView(Grid* grid, QWidget* parent)
    : QTableView(parent)
{
    header_ = new GridHeader(this);
    setHorizontalHeader(header_);
    corner_ = new GridCorner(this);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current cell shows as a focus frame only: cell colours (green
    // "OK" cells, odd/even rows) stay readable.
    setSelectionMode(QAbstractItemView::NoSelection);

    // Click takes the column first, then the row: the model index with row 4 and column 2 is
    // reported as Click(3, 5).
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& i) { emit Click(i.column() + 1, i.row() + 1); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit DblClick(i.column() + 1, i.row() + 1); });
    // The headings report 0 for the side they stand on: row 0 here, column 0 for the row headings
    // below.
    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) { emit Click(section + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit Click(0, section + 1); });
    // Comes last, because applying the layout uses header_ and corner_.
    SetGrid(grid);
}

GridView::~GridView() = default;

void GridView::SetGrid(Grid* grid)
{
    SetGrid(grid, nullptr);
}

void GridView::SetGrid(Grid* grid, QAbstractItemModel* rows)
{
    // Without this a former grid would go on changing the layout and the current cell here.
    if (grid_)
        disconnect(grid_, nullptr, this, nullptr);
    if (rows_)
        disconnect(rows_, nullptr, this, nullptr);
    grid_ = grid;
    rows_ = rows;
    // With a separate rows model the cells come from it, while headings, spans, hidden columns and
    // the active cell still come from the grid.
    setModel(rows ? rows : grid);
    if (rows)
        connect(rows, &QAbstractItemModel::modelReset, this, &GridView::applyLayoutHints);
    // Without a grid there are no hints to follow.
    if (!grid)
        return;
    connect(grid, &Grid::layoutHintsChanged, this, &GridView::applyLayoutHints);
    connect(grid, &QAbstractItemModel::modelReset, this, &GridView::applyLayoutHints);
    connect(grid, &Grid::activeCellChanged, this, &GridView::followActiveCell);
    // A new heading text may need a wider corner, and both painted blocks have to be drawn again.
    connect(grid, &QAbstractItemModel::headerDataChanged, this, [this] {
        fitCorner();
        header_->viewport()->update();
        corner_->update();
    });
    applyLayoutHints();
    // The signal tells only of later changes, so the cell that is active now is taken over by
    // hand.
    followActiveCell(grid->ActiveRow(), grid->ActiveCol());
}

int GridView::HeaderRowHeight() const
{
    return fontMetrics().height() + 6;
}

int GridView::HeaderRowHeightShown() const
{
    const int rows = grid_ ? 1 + grid_->ColHeaderRows() : 1;
    // At least 1, even when the header is shorter than its number of rows. A header 50 high with 3
    // rows gives 16.
    return std::max(1, header_->height() / rows);
}

void GridView::applyLayoutHints()
{
    if (!grid_)
        return;
    const Grid& g = *grid_;
    for (int r = 1; r <= g.MaxRows(); ++r)
        setRowHidden(r - 1, g.RowHidden(r));
    for (int c = 1; c <= g.MaxCols(); ++c)
        setColumnHidden(c - 1, g.ColHidden(c));
    // Row 0 and column 0 have no section in the view; hiding one hides the whole header on that
    // side.
    header_->setVisible(!g.RowHidden(0));
    verticalHeader()->setVisible(!g.ColHidden(0));

    // Spans that the grid has since dropped would otherwise stay in the view.
    clearSpans();
    for (const Grid::Span& s : g.Spans()) {
        if (s.row < 1 || s.col < 1)
            continue; // header block and row headings: drawn by the headers
        // Cut to the grid: a span of 4 rows from row 8 in a grid of 10 keeps 3.
        const int rows = std::min(s.rows, g.MaxRows() - s.row + 1);
        const int cols = std::min(s.cols, g.MaxCols() - s.col + 1);
        // A span cut down to a single cell merges nothing and is not set.
        if (rows * cols > 1)
            setSpan(s.row - 1, s.col - 1, rows, cols);
    }
    // Before updateGeometries, since the width of the row headings sets that of the corner.
    fitCorner();
    updateGeometries();
    header_->viewport()->update();
    corner_->update();
}

void GridView::fitCorner()
{
    // The row headings are at least as wide as the headings above them.
    int w = 0;
    // Needs a grid: applyLayoutHints tests for one first, and the other call comes from a signal
    // of the grid.
    for (const GridHeaderCell& c : GridHeaderCells(*grid_, 0, 0))
        w = std::max(w, fontMetrics().horizontalAdvance(c.text) + 8);
    verticalHeader()->setMinimumWidth(w);
}

void GridView::updateGeometries()
{
    // The base goes first, as the corner is placed from the viewport and headers it lays out.
    QTableView::updateGeometries();
    if (!corner_)
        return;
    const bool shown = header_->isVisible() && verticalHeader()->isVisible();
    const QRect vg = viewport()->geometry();
    const int w = verticalHeader()->width();
    const int h = header_->height();
    // Reaches left and up from the viewport's corner: a viewport at (50, 40) with headings 50 wide
    // and 40 high puts it at (0, 0).
    corner_->setGeometry(vg.left() - w, vg.top() - h, w, h);
    corner_->setVisible(shown);
    corner_->raise();
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!grid_ || syncing_ || !current.isValid())
        return;
    const int row = current.row() + 1;
    const int col = current.column() + 1;
    if (row == grid_->ActiveRow() && col == grid_->ActiveCol())
        return;
    // While this is set, followActiveCell ignores the grid's answer to SetActiveCell, so the
    // change does not come back here.
    syncing_ = true;
    grid_->SetActiveCell(row, col);
    syncing_ = false;
}

void GridView::followActiveCell(int row, int col)
{
    if (!grid_ || syncing_)
        return;
    // An active cell that the shown model does not have gives an invalid index, and the view keeps
    // its current cell.
    const QModelIndex target = model()->index(row - 1, col - 1);
    if (!target.isValid() || target == currentIndex())
        return;
    // The same guard the other way round: currentChanged then does not write the cell back to the
    // grid.
    syncing_ = true;
    setCurrentIndex(target);
    syncing_ = false;
}
