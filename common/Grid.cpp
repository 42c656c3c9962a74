/*
 * Keeps a sheet of text cells in memory and presents it as a Qt table model. Storage has an extra
 * row and column at index 0 for headings, so model index (r, c) is cell (r + 1, c + 1). Changes to
 * cells are announced through cellChanged, and those to hidden lines, spans and extra header rows
 * through layoutHintsChanged. Resizing must keep all the arrays in step with maxRows_ and
 * maxCols_, because the bounds checks rely on those counts alone.
 */
#include "common/Grid.h"

#include <QBrush>
#include <algorithm>

Grid::Grid(int maxRows, int maxCols, QObject* parent)
    : QAbstractTableModel(parent)
{
    // The corner cell must exist before sizing, because SetMaxCols and SetMaxRows return early
    // when the count asked for is 0.
    cells_.assign(1, std::vector<Cell>(1));
    rowHidden_.assign(1, false);
    colHidden_.assign(1, false);
    SetMaxCols(maxCols);
    SetMaxRows(maxRows);
}

void Grid::SetMaxRows(int rows)
{
    rows = std::max(rows, 0);
    // An unchanged count must stop here: the remove branch would announce a range whose end lies
    // before its start.
    if (rows == maxRows_)
        return;
    // Rows come and go at the end only, so views keep their place (the
    // communication log grows by one row per frame).
    if (rows > maxRows_)
        beginInsertRows(QModelIndex(), maxRows_, rows - 1);
    else
        beginRemoveRows(QModelIndex(), rows, maxRows_ - 1);
    // Growing from 3 to 5 rows was announced as model rows 3 to 4, while this array goes from 4
    // entries to 6 because of the heading row.
    cells_.resize(size_t(rows) + 1, std::vector<Cell>(size_t(maxCols_) + 1));
    rowHidden_.resize(size_t(rows) + 1, false);
    // Compared before maxRows_ is overwritten, so that the end call matches the begin call.
    const bool grew = rows > maxRows_;
    maxRows_ = rows;
    std::erase_if(spans_, [&](const Span& s) { return s.row > maxRows_; });
    if (grew)
        endInsertRows();
    else
        endRemoveRows();
}

void Grid::SetMaxCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols == maxCols_)
        return;
    // A full reset makes attached views read the whole model afresh, where SetMaxRows announces
    // just the rows affected.
    beginResetModel();
    for (auto& r : cells_)
        r.resize(size_t(cols) + 1);
    for (auto& h : headers_)
        h.resize(size_t(cols) + 1);
    colHidden_.resize(size_t(cols) + 1, false);
    maxCols_ = cols;
    std::erase_if(spans_, [&](const Span& s) { return s.col > maxCols_; });
    std::erase_if(headerSpans_, [&](const Span& s) { return s.col > maxCols_; });
    endResetModel();
}

bool Grid::inside(int row, int col) const
{
    return row >= 0 && col >= 0 && row <= maxRows_ && col <= maxCols_;
}

void Grid::cellChanged(int row, int col)
{
    // Row 0 and column 0 lie outside the Qt model, so they are announced as header changes. The
    // corner cell (0, 0) belongs to neither header and emits nothing.
    if (row == 0) {
        if (col >= 1)
            emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        return;
    }
    if (col == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

QString Grid::Text(int row, int col) const
{
    if (!inside(row, col))
        return QString();
    return cells_[size_t(row)][size_t(col)].text;
}

void Grid::SetText(int row, int col, const QString& text)
{
    if (!inside(row, col))
        return;
    Cell& c = cells_[size_t(row)][size_t(col)];
    if (c.text == text)
        return;
    c.text = text;
    cellChanged(row, col);
}

std::optional<OleColor> Grid::BackColor(int row, int col) const
{
    if (!inside(row, col))
        return std::nullopt;
    return cells_[size_t(row)][size_t(col)].back;
}

void Grid::SetBackColor(int row, int col, OleColor color)
{
    if (!inside(row, col))
        return;
    Cell& c = cells_[size_t(row)][size_t(col)];
    // A cell without a colour compares unequal to any colour, so painting a fresh cell white still
    // counts as a change.
    if (c.back == color)
        return;
    c.back = color;
    cellChanged(row, col);
}

std::optional<OleColor> Grid::ForeColor(int row, int col) const
{
    if (!inside(row, col))
        return std::nullopt;
    return cells_[size_t(row)][size_t(col)].fore;
}

void Grid::SetForeColor(int row, int col, OleColor color)
{
    if (!inside(row, col))
        return;
    cells_[size_t(row)][size_t(col)].fore = color;
    cellChanged(row, col);
}

void Grid::ClearRange(int col1, int row1, int col2, int row2)
{
    // Columns come first here, unlike in SetText. Clipping stops at 0 and not at 1, so a range
    // starting there clears headings too; a range with its ends reversed clears nothing.
    col1 = std::max(col1, 0);
    row1 = std::max(row1, 0);
    col2 = std::min(col2, maxCols_);
    row2 = std::min(row2, maxRows_);
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            SetText(r, c, QString());
}

void Grid::SetRowHidden(int row, bool hidden)
{
    if (row < 0 || row > maxRows_)
        return;
    rowHidden_[size_t(row)] = hidden;
    emit layoutHintsChanged();
}

bool Grid::RowHidden(int row) const
{
    return row >= 0 && row <= maxRows_ && rowHidden_[size_t(row)];
}

void Grid::SetColHidden(int col, bool hidden)
{
    if (col < 0 || col > maxCols_)
        return;
    colHidden_[size_t(col)] = hidden;
    emit layoutHintsChanged();
}

bool Grid::ColHidden(int col) const
{
    return col >= 0 && col <= maxCols_ && colHidden_[size_t(col)];
}

void Grid::AddSpan(int row, int col, int rows, int cols)
{
    if (!inside(row, col) || rows < 1 || cols < 1)
        return;
    spans_.push_back({row, col, rows, cols});
    emit layoutHintsChanged();
}

void Grid::SetOddEvenRowColor(std::optional<OleColor> odd, std::optional<OleColor> even)
{
    oddColor_ = odd;
    evenColor_ = even;
    // Without rows or columns there is no first or last index to announce.
    if (maxRows_ > 0 && maxCols_ > 0)
        emit dataChanged(index(0, 0), index(maxRows_ - 1, maxCols_ - 1));
}

void Grid::SetColHeaderRows(int rows)
{
    headerRows_ = std::max(rows, 0);
    headers_.resize(size_t(headerRows_), std::vector<QString>(size_t(maxCols_) + 1));
    emit layoutHintsChanged();
}

QString Grid::HeaderText(int headerRow, int col) const
{
    // Header row 0 lives in cells_, so headers_ begins with header row 1 at position 0.
    if (headerRow == 0)
        return Text(0, col);
    if (headerRow < 1 || headerRow > headerRows_ || col < 0 || col > maxCols_)
        return QString();
    return headers_[size_t(headerRow - 1)][size_t(col)];
}

void Grid::SetHeaderText(int headerRow, int col, const QString& text)
{
    if (headerRow == 0) {
        SetText(0, col, text);
        return;
    }
    if (headerRow < 1 || headerRow > headerRows_ || col < 0 || col > maxCols_)
        return;
    headers_[size_t(headerRow - 1)][size_t(col)] = text;
    emit layoutHintsChanged();
}

void Grid::AddHeaderSpan(int headerRow, int col, int rows, int cols)
{
    if (headerRow < 0 || col < 0 || col > maxCols_ || rows < 1 || cols < 1)
        return;
    if (headerRow == 0) {
        AddSpan(0, col, rows, cols);
        return;
    }
    headerSpans_.push_back({headerRow, col, rows, cols});
    emit layoutHintsChanged();
}

void Grid::SetActiveCell(int row, int col)
{
    activeRow_ = row;
    activeCol_ = col;
    // Emitted even when the cell was already active, so a directly connected listener that calls
    // this method again would recurse.
    emit activeCellChanged(row, col);
}

int Grid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : maxRows_;
}

int Grid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : maxCols_;
}

QVariant Grid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    if (!inside(row, col))
        return {};
    const Cell& c = cells_[size_t(row)][size_t(col)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c.text;
    case Qt::BackgroundRole: {
        std::optional<OleColor> back = c.back;
        // A painted cell keeps its own colour. The test uses the grid row, so the first data row
        // (model row 0, grid row 1) takes the odd colour.
        if (!back)
            back = (row % 2) ? oddColor_ : evenColor_;
        if (back)
            return QBrush(ToQColor(*back));
        return {};
    }
    case Qt::ForegroundRole:
        if (c.fore)
            return QBrush(ToQColor(*c.fore));
        return {};
    default:
        return {};
    }
}

QVariant Grid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return Text(0, section + 1);
    const QString t = Text(section + 1, 0);
    // A row without heading text shows its grid row number; column headings have no such fallback
    // and stay empty.
    return t.isEmpty() ? QVariant(section + 1) : QVariant(t);
}
