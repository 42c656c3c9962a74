/*
 * Provides two grids with fixed headings and a delegate that reports typing. User edits come in
 * through setData, which checks them, while the program writes with SetText and skips that check.
 * Grid cells count from 1, with headings at 0, but model indexes count from 0, hence the + 1 at
 * each crossing.
 */
#include "viewer/GraphGrids.h"

#include "archive/ArchiveValues.h"
#include "common/Colour.h"

#include <QLineEdit>
#include <QRegularExpression>

RangeGrid::RangeGrid(QObject* parent)
    : Grid(2, 2, parent)
{
    SetText(0, ColDate, QStringLiteral("DATE"));
    SetText(0, ColTime, QStringLiteral("TIME"));
    SetText(RowStart, 0, QStringLiteral("START"));
    SetText(RowEnd, 0, QStringLiteral("END"));
}

bool RangeGrid::AcceptsDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    const DateTimeFields f{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), 0, 0, 0};
    // Comparing as text is enough for the range, because fixed-width year-month-day strings sort
    // in date order.
    return IsRealDateTime(f) && text >= QLatin1String("1990-01-01") && text <= QLatin1String("2100-12-31");
}

// Both digits are required: "9:05:00" is refused, and so is "24:00:00", as hours end at 23.
bool RangeGrid::AcceptsTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    return m.hasMatch() && m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59 && m.captured(3).toInt() <= 59;
}

Qt::ItemFlags RangeGrid::flags(const QModelIndex& index) const
{
    return Grid::flags(index) | Qt::ItemIsEditable;
}

bool RangeGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString().trimmed();
    const int col = index.column() + 1;
    // Empty text skips the check, so blanks alone, once trimmed, clear the cell.
    if (!text.isEmpty() && !(col == ColDate ? AcceptsDate(text) : AcceptsTime(text)))
        return false;
    SetText(index.row() + 1, col, text);
    return true;
}

DeviceGrid::DeviceGrid(QObject* parent)
    : Grid(1, 3, parent)
{
    SetText(1, 0, QStringLiteral("DEVICE"));
    SetBackColor(1, 1, OleRgb(128, 255, 128));
    SetText(1, 2, QStringLiteral("..."));
}

QWidget* GridEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        // textEdited fires for the user's typing but not for setText, so filling the editor with
        // the cell's value reports nothing. The position is captured by value because the index is
        // only valid during this call.
        connect(line, &QLineEdit::textEdited, this, [this, col, row] { emit EditChange(col, row); });
    }
    return editor;
}
