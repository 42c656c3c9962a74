#include "viewer/frmZT640_GView_Data.h"

#include "archive_windows/ExportDialog.h"
#include "controls/ChoiceButton.h"
#include "controls/GridView.h"
#include "controls/Hourglass.h"
#include "controls/MessageBox.h"
#include "viewer/ChartGeometry.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

using Chart::PixelRect;
using Chart::Pixels;

frmZT640_GView_Data::frmZT640_GView_Data(const SampleStore& store, QWidget* parent)
    : QDialog(parent)
    , rows_(store)
{
    setObjectName(QStringLiteral("frmZT640_GView_Data"));
    setWindowTitle(QStringLiteral("Data View"));
    setModal(true);
    setFixedSize(Pixels(8760), Pixels(10650));

    btnFileConvert = new ChoiceButton(QStringLiteral("&Export"), 0, this);
    btnFileConvert->setObjectName(QStringLiteral("btnFileConvert"));
    btnFileConvert->SetBackColor(OleRgb(255, 224, 192));
    btnFileConvert->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnFileConvert->setGeometry(PixelRect(120, 120, 1695, 375));
    btnClose = new ChoiceButton(QStringLiteral("&Close"), 0, this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->SetBackColor(OleRgb(192, 192, 255));
    btnClose->setGeometry(PixelRect(6960, 120, 1695, 375));

    sprdDAT = new GridView(this);
    sprdDAT->setObjectName(QStringLiteral("sprdDAT"));
    sprdDAT->setGeometry(PixelRect(120, 600, 8535, 9975));
    sprdDAT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height: a million of them cost the header nothing.
    sprdDAT->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sprdDAT->verticalHeader()->setDefaultSectionSize(18);

    tmrRefresh.setInterval(50);
    tmrRefresh.setSingleShot(true);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT640_GView_Data::tmrRefresh_Timer);
    connect(btnFileConvert, &QPushButton::clicked, this, &frmZT640_GView_Data::btnFileConvert_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmZT640_GView_Data::btnClose_Click);

    Form_Load();
}

frmZT640_GView_Data::~frmZT640_GView_Data()
{
    // The view goes before the models it shows.
    delete sprdDAT;
}

void frmZT640_GView_Data::Form_Load()
{
    SampleTable::SetupHeadings(headings_);
    sprdDAT->SetGrid(&headings_, &rows_);
    FitColumns();
    tmrRefresh.start();
}

void frmZT640_GView_Data::tmrRefresh_Timer()
{
    tmrRefresh.stop();
    Hourglass busy;
    rows_.SetRowCount(rows_.Store().SampleCount());
    FitColumns(); // the row numbers have grown
}

void frmZT640_GView_Data::FitColumns()
{
    // The time column as wide as a time, the six channels share the rest of
    // the width beside the row numbers and the scroll bar, so all six show
    // without scrolling sideways whatever the number of rows.
    const QFontMetrics fm = sprdDAT->fontMetrics();
    const int timeWidth = fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12;
    const int rowNumbers = std::max(sprdDAT->verticalHeader()->sizeHint().width(),
                                    fm.horizontalAdvance(QString::number(rows_.rowCount())) + 12);
    sprdDAT->verticalHeader()->setFixedWidth(rowNumbers);
    const int free = sprdDAT->width() - 2 * sprdDAT->frameWidth() - rowNumbers
                     - sprdDAT->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sprdDAT) - timeWidth;
    const int channelWidth = std::max(fm.horizontalAdvance(QStringLiteral("-0000.0")) + 8, free / kViewerChannels);
    sprdDAT->setColumnWidth(SampleTable::kColTime - 1, timeWidth);
    for (int k = 0; k < kViewerChannels; ++k)
        sprdDAT->setColumnWidth(SampleTable::kColValue1 - 1 + k, channelWidth);
}

void frmZT640_GView_Data::btnFileConvert_Click()
{
    // The rows are written from the store, which stays as it is while this
    // window is open, and from the table's row count, which the first fill
    // sets: an export pressed before it fills the table first, as the
    // writing thread must find nothing changing.
    if (tmrRefresh.isActive())
        tmrRefresh_Timer();
    FileView::ExportThroughDialog(
        this, QString(), SampleTable::kLineMax,
        [this](ReplacingFile& out, SampleTable::ExportFormat format, QString*, WorkControl& work) {
            return SampleTable::ExportLines(out, format, rows_, &work);
        },
        {btnFileConvert});
}

void frmZT640_GView_Data::btnClose_Click()
{
    close();
}
