#pragma once
#include "common/Colour.h"

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

// A table of text cells with back and text colours, addressed like a
// spreadsheet: data rows 1..MaxRows and data columns 1..MaxCols, row 0 holds
// the column headings and column 0 the row headings. Reading outside the
// table gives empty text; writing outside it does nothing.
//
// The same class serves the hidden in-memory tables and, through GridView,
// the visible ones (as a Qt table model, model row r is grid row r + 1).
class Grid : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Span {
        int row, col, rows, cols;
    };

    explicit Grid(int maxRows = 0, int maxCols = 0, QObject* parent = nullptr);

    int MaxRows() const { return maxRows_; }
    int MaxCols() const { return maxCols_; }
    // Growing adds empty rows/columns; shrinking discards those beyond.
    void SetMaxRows(int rows);
    void SetMaxCols(int cols);

    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString& text);

    // Back colour of a cell; a cell never painted has none (the view shows
    // the row's odd/even colour or the default). Setting the colour a cell
    // already has, like setting the text it already shows, repaints nothing.
    std::optional<OleColor> BackColor(int row, int col) const;
    void SetBackColor(int row, int col, OleColor color);
    std::optional<OleColor> ForeColor(int row, int col) const;
    void SetForeColor(int row, int col, OleColor color);

    // Clears the text of the cells col1..col2 x row1..row2 (bounds clipped),
    // keeping colours.
    void ClearRange(int col1, int row1, int col2, int row2);

    void SetRowHidden(int row, bool hidden);
    bool RowHidden(int row) const;
    void SetColHidden(int col, bool hidden);
    bool ColHidden(int col) const;

    void AddSpan(int row, int col, int rows, int cols);
    const std::vector<Span>& Spans() const { return spans_; }

    // Alternating colours of the data rows (row 1 is odd); none by default.
    void SetOddEvenRowColor(std::optional<OleColor> odd, std::optional<OleColor> even);
    std::optional<OleColor> OddRowColor() const { return oddColor_; }
    std::optional<OleColor> EvenRowColor() const { return evenColor_; }

    // Further column-header rows (header row 1, 2...) shown under row 0's
    // headings, top to bottom, above the data rows. A span added at row 0
    // (AddSpan(0, col, rows, cols)) covers header rows 0..rows-1.
    int ColHeaderRows() const { return headerRows_; }
    void SetColHeaderRows(int rows);
    QString HeaderText(int headerRow, int col) const;
    void SetHeaderText(int headerRow, int col, const QString& text);
    // A span among the header rows that starts below row 0 (header row 1 and
    // further); Span::row is the header row.
    void AddHeaderSpan(int headerRow, int col, int rows, int cols);
    const std::vector<Span>& HeaderSpans() const { return headerSpans_; }

    int ActiveRow() const { return activeRow_; }
    int ActiveCol() const { return activeCol_; }
    void SetActiveCell(int row, int col);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // Hidden rows/columns, spans, header rows or the active cell changed.
    void layoutHintsChanged();
    void activeCellChanged(int row, int col);

private:
    struct Cell {
        QString text;
        std::optional<OleColor> back;
        std::optional<OleColor> fore;
    };
    bool inside(int row, int col) const;
    void cellChanged(int row, int col);

    int maxRows_ = 0;
    int maxCols_ = 0;
    std::vector<std::vector<Cell>> cells_; // [row][col], 0..MaxRows x 0..MaxCols
    std::vector<bool> rowHidden_;
    std::vector<bool> colHidden_;
    std::vector<Span> spans_;
    std::vector<Span> headerSpans_;
    std::optional<OleColor> oddColor_;
    std::optional<OleColor> evenColor_;
    int headerRows_ = 0;
    std::vector<std::vector<QString>> headers_; // [headerRow-1][col]
    int activeRow_ = 1;
    int activeCol_ = 1;
};
