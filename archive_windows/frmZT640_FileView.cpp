/*
 * Shows one log data file in two grids and exports it as text. The constructor builds the window
 * and calls Form_Load, which hands the grids their models and starts a one-shot timer; its timeout
 * fills the labels and loads the file if the name qualifies. The labels then carry state: loading
 * derives its record count from the size label, and export works from the path label. The grids
 * are given pointers to header_, headings_ and records_, so those members must outlive the views.
 */
#include "archive_windows/frmZT640_FileView.h"

#include "archive_windows/ExportDialog.h"
#include "controls/GradientLabel.h"
#include "controls/GridView.h"
#include "controls/Hourglass.h"
#include "controls/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// The source is kept as a copy because the timer reads it after the constructor has returned, when
// a temporary passed by the opener may be gone.
frmZT640_FileView::frmZT640_FileView(const FileViewSource& source, QWidget* parent)
    : QDialog(parent)
    , GradientLabel1(new GradientLabel(QStringLiteral("Filename"), this))
    , lblFName(new GradientLabel(this))
    , lblSize(new QLabel(this))
    , sprdHeader(new GridView(this))
    , sprdDAT(new GridView(this))
    , btnFileConvert(new QPushButton(QStringLiteral("&Export"), this))
    , btnClose(new QPushButton(QStringLiteral("&Close"), this))
    , tmrRefresh(new QTimer(this))
    , source_(source)
{
    setWindowTitle(QStringLiteral("File View"));
    setModal(true);

    GradientLabel1->SetAlignment(Qt::AlignCenter);
    GradientLabel1->setMinimumWidth(100);
    lblFName->setMinimumWidth(400);
    lblSize->setFrameShape(QFrame::StyledPanel);
    lblSize->setTextFormat(Qt::PlainText);
    lblSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSize->setMinimumWidth(120);

    auto* top = new QHBoxLayout;
    top->addWidget(GradientLabel1);
    top->addWidget(lblFName, 1);
    top->addWidget(lblSize);
    top->addWidget(new QLabel(QStringLiteral("bytes"), this));

    // The header grid shows its one row whole; the record grid's flag
    // columns are narrow, its value columns wider.
    sprdHeader->horizontalHeader()->setDefaultSectionSize(90);
    // Two heading row heights, one data row, a horizontal scroll bar and the frame above and
    // below: with 20, 24, 16 and 1 pixels that makes 40 + 24 + 16 + 2 = 82. Without the scroll
    // bar's share, the bar would cover the single row.
    sprdHeader->setFixedHeight(2 * sprdHeader->HeaderRowHeight() + sprdHeader->verticalHeader()->defaultSectionSize()
                               + sprdHeader->horizontalScrollBar()->sizeHint().height() + 2 * sprdHeader->frameWidth());
    sprdDAT->horizontalHeader()->setDefaultSectionSize(28);
    sprdDAT->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sprdDAT->setWordWrap(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFileConvert);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sprdHeader);
    layout->addWidget(sprdDAT, 1);
    layout->addLayout(buttons);
    resize(1024, 680);

    // A timeout needs a running event loop, so the load cannot begin inside the constructor even
    // though Form_Load starts the timer there.
    tmrRefresh->setInterval(50);
    tmrRefresh->setSingleShot(true);
    connect(tmrRefresh, &QTimer::timeout, this, [this] { tmrRefresh_Timer(); });
    connect(btnFileConvert, &QPushButton::clicked, this, [this] { btnFileConvert_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    // Records are read while the window is up: one that cannot be read takes
    // the rows away as a file that cannot be read shows none.
    connect(&records_, &FileView::FileViewRecords::ReadFailed, this, [this](const QString& why) {
        MsgBox(QStringLiteral("File fail.\n") + why, MsgBoxStyle::Exclamation, QString(), this);
    });

    Form_Load();
}

// Members are destroyed before the QWidget base deletes its children, so views left to the parent
// would outlive their models. Deleting a child also takes it off the parent's list, so it is not
// deleted twice.
frmZT640_FileView::~frmZT640_FileView()
{
    // The views go before the models they show.
    delete sprdDAT;
    delete sprdHeader;
}

void frmZT640_FileView::Form_Load()
{
    FileView::SetupHeaderGrid(header_);
    FileView::SetupRecordHeadings(headings_);
    sprdHeader->SetGrid(&header_);
    sprdDAT->SetGrid(&headings_, &records_);
    // The column constants count from 1 and the view's from 0, hence the - 1. The sample text sets
    // the width for 19 characters of date and time, plus 12 pixels of margin.
    sprdDAT->setColumnWidth(FileView::kColTime - 1,
                            sprdDAT->fontMetrics().horizontalAdvance(QStringLiteral("2000-00-00 00:00:00")) + 12);
    for (int c = 0; c < 12; ++c)
        sprdDAT->setColumnWidth(FileView::kColPV - 1 + c, 70);
    // Loading starts once the window is up.
    tmrRefresh->start();
}

void frmZT640_FileView::tmrRefresh_Timer()
{
    // Stops a pending timeout if this method is called directly, so the file is not loaded a
    // second time.
    tmrRefresh->stop();
    lblSize->setText(source_.SizeText);
    const QString& folder = source_.Folder;
    // Joins with exactly one slash: "D:/log" and "A.DAT" give "D:/log/A.DAT", while "D:/" keeps
    // its own. An empty folder leaves the bare name, not a path from the root.
    const QString path = folder.isEmpty() || folder.endsWith(QLatin1Char('/'))
                             ? folder + source_.FileName
                             : folder + QLatin1Char('/') + source_.FileName;
    lblFName->SetCaption(path);
    if (FileView::IsLogFileName(path))
        LoadLogFile(path);
}

void frmZT640_FileView::LoadLogFile(const QString& path)
{
    QString error;
    bool ok;
    {
        // Lives only in this block, so it is gone before a message box can open.
        Hourglass busy;
        // The record count comes from the size text of the moment the file was chosen, so lblSize
        // must be filled before this call.
        ok = FileView::LoadLogFile(path, FileView::RecordsAtSelection(lblSize->text()), header_, records_, &error);
    }
    if (!ok)
        MsgBox(QStringLiteral("File fail.\n") + error, MsgBoxStyle::Exclamation, QString(), this);
}

void frmZT640_FileView::btnFileConvert_Click()
{
    // The caption is empty until the timer has run, and then there is nothing to export.
    const QString shown = lblFName->Caption();
    if (shown.isEmpty())
        return;
    // Drops a dot and a three-letter extension: "D:/log/RUN1.DAT" is offered as "D:/log/RUN1".
    const std::optional<FileView::ExportTarget> target = FileView::AskExportTarget(this, shown.left(shown.size() - 4));
    if (!target)
        return;
    // The export writes every record: those not read yet are read first,
    // here; the writing then only reads the records and the header grid,
    // which stay as they are.
    records_.ReadAll();
    FileView::WriteExport(
        this, *target, FileView::kRecordLineMax,
        [this](ReplacingFile& out, FileView::ExportFormat format, QString* error, WorkControl& work) {
            return FileView::ExportLines(out, format, header_, records_, error, &work);
        },
        {btnFileConvert});
}

void frmZT640_FileView::btnClose_Click()
{
    close();
}
