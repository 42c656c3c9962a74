#pragma once
#include "archive/ArchiveValues.h"
#include "archive/FileViewExport.h"
#include "viewer/SampleStore.h"

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>

class Grid;
class ReplacingFile;
class WorkControl;

// The sample table of the Data View window: one row per sample of the store,
// the time in column 1 and channels 1..6 in columns 2..7 (grid numbering;
// column 0 holds the row numbers). The rows are made when asked, never kept:
// a million samples are a million rows at no cost beyond the store.
//
// Cell texts: the time as "YYYY-MM-DD HH:MM:SS"; a value as the viewer
// writes numbers (point as decimal separator whatever the locale, leading
// minus, at most 15 significant digits, no trailing zeros), NO_VALUE as
// the empty text. The export writes these same texts.
namespace SampleTable {

constexpr int kCols = 7;
constexpr int kColTime = 1;
constexpr int kColValue1 = 2;
// The longest cell text: a time is 19 characters, a value at most 40 (a
// cell's writer may touch a few bytes more).
constexpr int kCellMax = 40;
constexpr int kLineMax = 19 + 6 * (1 + kCellMax) + 2 + 8;

// Writes the time text of a day number and returns its length (19 from
// day 0 on; an earlier time as DayNumberText writes it).
int TimeText(double day, char* out);
// The same for a run of times: the last text is kept, and a time in its
// minute changes only its seconds (inline: the export writes a million).
class TimeTexts {
public:
    int Put(double day, char* out) { return Put(SecondOf(day), day, out); }

    // The second from day 0 that Put writes of a day number: a day number
    // from 0 to 2.9e6 rounded as DayNumberFields rounds it (half away from
    // zero); kOther for any other (DayNumberText writes those).
    static constexpr int64_t kOther = INT64_MIN;
    static int64_t SecondOf(double day)
    {
        if (!(day >= 0 && day <= 2.9e6))
            return kOther;
        const double x = day * 86400.0;
        const int64_t whole = int64_t(x);
        return whole + (x - double(whole) >= 0.5 ? 1 : 0);
    }
    // Put with the day's second worked out before (the export works out a
    // block's seconds in a pass of their own).
    int Put(int64_t second, double day, char* out)
    {
        if (second != kOther) {
            const uint64_t inMinute = uint64_t(second) - uint64_t(minute_);
            if (inMinute < 60) {
                // The kept text is copied as it stands and its seconds are
                // written over the copy: reading it right after a store
                // into it would wait for that store.
                std::memcpy(out, text_, 19);
                std::memcpy(out + 17, &kDigitPairs[2 * inMinute], 2);
                return 19;
            }
        }
        return PutOther(second, day, out);
    }

private:
    int PutOther(int64_t second, double day, char* out);

    int64_t day_ = -1;      // the day of the text
    int64_t minute_ = -100; // its minute in seconds from day 0
    char text_[19] = {};
};

// Writes the text of a value and returns its length.
int ValueText(double value, char* out);

// The headings of sprdDAT as a Grid without data rows: two header rows;
// the row numbers' corner and "Save Date/Time" each span both, "CH" spans
// channels 1..6 over their numbers "1".."6".
void SetupHeadings(Grid& headings);

class SampleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SampleTableModel(const SampleStore& store, QObject* parent = nullptr);

    // Shows the store's samples as rows (0: none). The views are told once.
    void SetRowCount(int rows);
    int MaxRows() const { return rows_; }
    // The text of cell (row 1.., col 1..7), empty outside.
    QString Text(int row, int col) const;
    const SampleStore& Store() const { return store_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const SampleStore& store_;
    int rows_ = 0;
};

// The export: .XLS tab-separated, .TXT comma-separated, chosen by the last
// three characters of the name in upper case (as the file view's export).
using FileView::ExportFormat;
using FileView::ExportFormatOf;

// Writes the heading line and the line of each table row (CR LF ends every
// line). The file is written under a new name beside `path` and renamed over
// it only when complete: on failure (reason in *error) a former file stays
// as it was and nothing half-written is left.
bool ExportText(const QString& path, ExportFormat format, const SampleTableModel& table, QString* error = nullptr);
// The same lines into an open file (made with room for kLineMax bytes a
// line), without taking the target's place. work, when given, hears how
// many rows are out, and its stop ends the writing early. False when
// stopped or when a write failed (its reason shows at the file's Commit).
bool ExportLines(ReplacingFile& out, ExportFormat format, const SampleTableModel& table, WorkControl* work = nullptr);
bool ExportTabText(const QString& path, const SampleTableModel& table, QString* error = nullptr);
bool ExportCommaText(const QString& path, const SampleTableModel& table, QString* error = nullptr);

} // namespace SampleTable
