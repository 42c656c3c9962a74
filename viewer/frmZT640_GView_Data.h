#pragma once
#include "archive_windows/ExportDialog.h"
#include "common/Grid.h"
#include "viewer/SampleTable.h"

#include <QDialog>
#include <QString>
#include <QTimer>

class ChoiceButton;
class GridView;

// "Data View": the samples the graph window has loaded, one row each, and
// their export as tab text (.XLS) or comma text (.TXT). It reads the sample
// store and changes nothing in it; the table is filled once, 50 ms after the
// window opened.
class frmZT640_GView_Data : public QDialog {
    Q_OBJECT
public:
    explicit frmZT640_GView_Data(const SampleStore& store, QWidget* parent = nullptr);
    ~frmZT640_GView_Data() override;

    ChoiceButton* btnFileConvert = nullptr;
    ChoiceButton* btnClose = nullptr;
    GridView* sprdDAT = nullptr;
    QTimer tmrRefresh;

    SampleTable::SampleTableModel& Rows() { return rows_; }
    Grid& Headings() { return headings_; }

    void tmrRefresh_Timer();
    void btnFileConvert_Click();
    void btnClose_Click();

    inline static const QString kExportFilter = FileView::kExportDialogFilter;

private:
    void Form_Load();
    void FitColumns();

    Grid headings_;
    SampleTable::SampleTableModel rows_;
};
