#pragma once
#include "archive/FileViewData.h"
#include "archive/FileViewExport.h"
#include "common/Grid.h"

#include <QDialog>
#include <QString>

class GradientLabel;
class GridView;
class QLabel;
class QPushButton;
class QTimer;

// What the registration window hands to the file view: its current folder,
// the selected file's name and the file size text shown when it was chosen.
struct FileViewSource {
    QString Folder;
    QString FileName;
    QString SizeText;
};

// "File View": one log data file as stored, its header in sprdHeader and its
// records in sprdDAT, and their export as comma- or tab-separated text. The
// file is only read. Loading starts from tmrRefresh once the window is up.
class frmZT640_FileView : public QDialog {
    Q_OBJECT
public:
    explicit frmZT640_FileView(const FileViewSource& source, QWidget* parent = nullptr);
    ~frmZT640_FileView() override;

    GradientLabel* GradientLabel1;
    GradientLabel* lblFName;
    QLabel* lblSize;
    GridView* sprdHeader;
    GridView* sprdDAT;
    QPushButton* btnFileConvert;
    QPushButton* btnClose;
    QTimer* tmrRefresh;

    // The grids' content: the header grid, the record rows and their headings.
    Grid& HeaderGrid() { return header_; }
    FileView::FileViewRecords& Records() { return records_; }
    Grid& RecordHeadings() { return headings_; }

    void Form_Load();
    void tmrRefresh_Timer();
    void LoadLogFile(const QString& path);
    void btnFileConvert_Click();
    void btnClose_Click();

private:
    FileViewSource source_;
    Grid header_;
    Grid headings_;
    FileView::FileViewRecords records_;
};
