#pragma once
#include "common/Grid.h"

#include <QStyledItemDelegate>

// The range grid sprdDT_SE of the graph window: rows START and END, columns
// DATE ("YYYY-MM-DD", 1990-01-01 to 2100-12-31) and TIME ("HH:MM:SS",
// 00:00:00 to 23:59:59). A typed text that is not such a date or time is
// refused and the cell keeps what it held; an emptied cell stays empty. The
// program writes any text (the range refresh and the snap of Load).
class RangeGrid : public Grid {
    Q_OBJECT
public:
    enum { RowStart = 1, RowEnd = 2, ColDate = 1, ColTime = 2 };
    explicit RangeGrid(QObject* parent = nullptr);

    static bool AcceptsDate(const QString& text);
    static bool AcceptsTime(const QString& text);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
};

// The device grid sprdMC: one row "DEVICE", column 1 the device name on
// light green, column 2 the button "...", column 3 the MC_ID.
class DeviceGrid : public Grid {
    Q_OBJECT
public:
    explicit DeviceGrid(QObject* parent = nullptr);
};

// The editor of a grid's typed cells: reports each change of the text being
// typed (the grid's EditChange) with the cell's grid column and row.
class GridEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void EditChange(int col, int row) const;
};
