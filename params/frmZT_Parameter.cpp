#include "params/frmZT_Parameter.h"

#include "common/ChannelPalette.h"
#include "common/ParamKeys.h"
#include "controls/GridView.h"
#include "controls/MessageBox.h"
#include "controls/MyLabel.h"
#include "controls/XButton.h"
#include "controls/XProgressBar.h"
#include "link/LiveTables.h"
#include "params/frmZT_P_ARM_DI.h"
#include "params/frmZT_P_Channel.h"
#include "params/frmZT_P_Display.h"
#include "params/frmZT_P_Main.h"
#include "params/frmZT_P_System.h"
#include "params/ParamConvert.h"
#include "params/ParamFile.h"
#include "params/ParamGrid.h"
#include "params/ParamVocabulary.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kRefreshMs = 50;

// ---- the dispatch tables --------------------------------------------------

struct RowRange {
    int first, last;
    ParamPage page;
    int tab;
};

constexpr RowRange kCommonPages[] = {
    {1, 1, ParamPage::Main, 0},     {2, 9, ParamPage::Display, 0},  {10, 14, ParamPage::System, 0},
    {15, 15, ParamPage::System, 1}, {16, 16, ParamPage::System, 5}, {17, 17, ParamPage::System, 0},
    {18, 30, ParamPage::System, 2}, {31, 37, ParamPage::System, 3}, {38, 44, ParamPage::System, 4},
    {45, 68, ParamPage::ArmDi, 0},
};

// Row 0 stands for both heading rows of the channel grid.
constexpr RowRange kChannelPages[] = {
    {0, 0, ParamPage::Channel, 0},   {1, 2, ParamPage::Channel, 0},   {3, 3, ParamPage::Main, 0},
    {4, 4, ParamPage::Channel, 0},   {5, 6, ParamPage::Channel, 1},   {7, 7, ParamPage::Channel, 0},
    {8, 9, ParamPage::Channel, 2},   {10, 10, ParamPage::System, 1},  {11, 16, ParamPage::Channel, 3},
    {17, 20, ParamPage::Channel, 1}, {21, 22, ParamPage::Channel, 4}, {23, 25, ParamPage::Channel, 2},
    {26, 61, ParamPage::ArmDi, 0},
};

template <size_t N>
ParamPageChoice lookUp(const RowRange (&table)[N], int row)
{
    for (const RowRange& r : table) {
        if (row >= r.first && row <= r.last)
            return {r.page, r.tab, 0};
    }
    return {};
}

// ---- the repaint from ParamCache -----------------------------------------

void showCached(const ParamKey& k, const QString& cached, Grid& grid, int row, int col)
{
    const int64_t code = WholeNumberText(cached);
    switch (k.kind) {
    case ParamKind::Coded:
        // A code without a word leaves the cell as it was.
        if (const auto word = CodeToWord(k.vocab, code, WordSource::Cache))
            grid.SetText(row, col, *word);
        break;
    case ParamKind::Colour:
        grid.SetText(row, col, cached);
        grid.SetBackColor(row, col, PaletteColor(code));
        break;
    case ParamKind::Name: {
        // The cache keeps every byte of the name field, zero fill included;
        // the name is what stands before the first zero, as a file shows it
        // (otherwise the entry would already be full of invisible zeros).
        const qsizetype end = cached.indexOf(QChar(0));
        grid.SetText(row, col, end < 0 ? cached : cached.left(end));
        break;
    }
    default:
        grid.SetText(row, col, cached);
        break;
    }
}

} // namespace

ParamPageChoice CommonPageFor(int col, int row)
{
    if (col < kCommonValueCol || row < 1)
        return {};
    return lookUp(kCommonPages, row);
}

ParamPageChoice ChannelPageFor(int col, int row)
{
    if (col < ChannelCol(1) || col > ChannelCol(kGridChannels))
        return {};
    ParamPageChoice choice = lookUp(kChannelPages, std::max(row, 0));
    if (choice.page == ParamPage::Channel)
        choice.channel = col - 2;
    return choice;
}

QString DownloadStepText(int32_t step, int32_t channels)
{
    const int32_t n = std::max<int32_t>(channels, 0);
    int32_t k = 0;
    QString what;
    if (step > CMD_DOWNLOAD_RANGE && step < CMD_DOWNLOAD_NAME) {
        k = step - CMD_DOWNLOAD_RANGE;
        what = QStringLiteral("input type of channel %1").arg(k);
    } else if (step > CMD_DOWNLOAD_NAME && step < CMD_DOWNLOAD_CHANNEL) {
        what = QStringLiteral("name and unit of channel %1").arg(step - CMD_DOWNLOAD_NAME);
        k = n + step - CMD_DOWNLOAD_NAME;
    } else if (step > CMD_DOWNLOAD_CHANNEL && step < CMD_DOWNLOAD_COMMON1) {
        what = QStringLiteral("settings of channel %1").arg(step - CMD_DOWNLOAD_CHANNEL);
        k = 2 * n + step - CMD_DOWNLOAD_CHANNEL;
    } else if (step == CMD_DOWNLOAD_COMMON1) {
        what = QStringLiteral("common settings, first block");
        k = 3 * n + 1;
    } else if (step == CMD_DOWNLOAD_COMMON2) {
        what = QStringLiteral("common settings, second block");
        k = 3 * n + 2;
    } else {
        return QStringLiteral("step %1").arg(step);
    }
    return QStringLiteral("step %1 of %2 (%3)").arg(k).arg(3 * n + 2).arg(what);
}

int EditorChannels(int32_t channelCount)
{
    return std::clamp<int32_t>(channelCount, 1, kGridChannels);
}

void CacheToParamGrid(const Grid& cacheCommon, const Grid& cacheChannels, int channels, Grid& sprdP,
                      Grid& sprdP_CH)
{
    for (int row = 1; row <= cacheCommon.MaxRows(); ++row) {
        if (const ParamKey* k = CommonKey(row))
            showCached(*k, cacheCommon.Text(row, 1), sprdP, row, kCommonValueCol);
    }
    channels = std::clamp(channels, 0, kGridChannels);
    for (int ch = 1; ch <= channels; ++ch) {
        for (int row = 1; row <= cacheChannels.MaxRows(); ++row) {
            if (const ParamKey* k = ChannelKey(row))
                showCached(*k, cacheChannels.Text(row, ch), sprdP_CH, row, ChannelCol(ch));
        }
    }
}

// ---------------------------------------------------------------- window

frmZT_Parameter::frmZT_Parameter(ZtProgram& program, LinkEngine* link, QWidget* parent)
    : QDialog(parent)
    , prog_(program)
    , link_(link)
{
    setWindowTitle(kCaption);
    ShowModal = [](QDialog& dialog) { dialog.exec(); };
    tmrRefresh.setInterval(kRefreshMs);
    tmrRefresh.setSingleShot(true);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT_Parameter::tmrRefresh_Timer);
    buildControls();
    Form_Load();
    // Descriptions readable at a glance; the common value takes the rest.
    sprdPView->setColumnWidth(0, 250);
    sprdPView->horizontalHeader()->setStretchLastSection(true);
    sprdP_CHView->setColumnWidth(0, 220);
}

frmZT_Parameter::~frmZT_Parameter()
{
    // A window that goes without being closed (its owner ended) still hands
    // the link back to polling.
    Form_Unload();
}

int frmZT_Parameter::ChannelCount() const
{
    return EditorChannels(prog_.ZT.ChannelCount);
}

void frmZT_Parameter::buildControls()
{
    sprdPView = new GridView(&sprdP, this);
    sprdP_CHView = new GridView(&sprdP_CH, this);
    connect(sprdPView, &GridView::Click, this, &frmZT_Parameter::sprdP_Click);
    connect(sprdP_CHView, &GridView::Click, this, &frmZT_Parameter::sprdP_CH_Click);

    btnDownload = new XButton(QStringLiteral("  &Download (PC => ZT640)"), 0, this);
    btnUpload = new XButton(QStringLiteral("  &Upload (ZT640 => PC)"), 0, this);
    btnNew = new XButton(QStringLiteral("  &New"), 0, this);
    btnOpen = new XButton(QStringLiteral("  &Open"), 0, this);
    btnSave = new XButton(QStringLiteral("  &Save"), 0, this);
    btnSaveAs = new XButton(QStringLiteral("  Save &As"), 0, this);
    btnClose = new XButton(QStringLiteral("&Close"), 0, this);
    connect(btnDownload, &XButton::Click, this, &frmZT_Parameter::btnDownload_Click);
    connect(btnUpload, &XButton::Click, this, &frmZT_Parameter::btnUpload_Click);
    connect(btnNew, &XButton::Click, this, &frmZT_Parameter::btnNew_Click);
    connect(btnOpen, &XButton::Click, this, &frmZT_Parameter::btnOpen_Click);
    connect(btnSave, &XButton::Click, this, &frmZT_Parameter::btnSave_Click);
    connect(btnSaveAs, &XButton::Click, this, &frmZT_Parameter::btnSaveAs_Click);
    connect(btnClose, &XButton::Click, this, &frmZT_Parameter::btnClose_Click);

    lblFName = new QLabel(this);
    lblFName->setTextFormat(Qt::PlainText);
    lblFName->setFrameShape(QFrame::Panel);
    lblFName->setFrameShadow(QFrame::Sunken);
    lblMsg = new QLabel(this);
    lblMsg->setTextFormat(Qt::PlainText);
    XProgress1 = new XProgressBar(this);

    auto* buttons = new QGridLayout;
    XButton* row[] = {btnDownload, btnUpload, btnNew, btnOpen, btnSave, btnSaveAs};
    for (int i = 0; i < 6; ++i) {
        row[i]->setMinimumHeight(30);
        buttons->addWidget(row[i], 1, i);
    }
    btnClose->setMinimumHeight(30);
    buttons->addWidget(btnClose, 0, 5);

    auto* progress = new QHBoxLayout;
    progress->addWidget(lblMsg, 1);
    progress->addWidget(XProgress1, 1);

    auto* grids = new QHBoxLayout;
    grids->addWidget(sprdPView, 2);
    grids->addWidget(sprdP_CHView, 3);

    auto* top = new QVBoxLayout(this);
    top->addLayout(buttons);
    top->addWidget(lblFName);
    top->addLayout(progress);
    top->addLayout(grids, 1);
    resize(1100, 720);
}

void frmZT_Parameter::Form_Load()
{
    // The channel grid has a column for each of the twelve channels a
    // recorder can have; those beyond this recorder's are hidden.
    SetupParamGrids(sprdP, sprdP_CH, kGridChannels);
    for (int col = ChannelCol(ChannelCount() + 1); col <= sprdP_CH.MaxCols(); ++col)
        sprdP_CH.SetColHidden(col, true);

    // Upload and download are offered once per opening, by the selected
    // recorder's Online mark as it stands now.
    online_ =
        prog_.Tables.sprdStatus.Text(prog_.Comm.SelectedIndex + 1, LiveTables::kStatusOnlineCol) == QLatin1StringView("OK");
    btnDownload->SetEnabled(online_);
    btnUpload->SetEnabled(online_);

    if (link_)
        link_->RegisterParamProgress(this);
    tmrRefresh.start();
}

void frmZT_Parameter::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    tmrRefresh.stop();
    // Progress of a reply still in flight goes nowhere.
    if (link_)
        link_->UnregisterParamProgress(this);
    prog_.Comm.PendingCommand = CMD_POLL;
}

void frmZT_Parameter::done(int result)
{
    // Closing ends a running download at the link's next request; what was
    // already written stays in the recorder.
    const bool cut = downloading_ && !unloaded_;
    Form_Unload();
    if (cut)
        MsgBox(QStringLiteral("The download was stopped part-way.\nThe recorder may now hold part of the new settings."),
               MsgBoxStyle::Exclamation, QString(), this);
    QDialog::done(result);
}

void frmZT_Parameter::btnClose_Click()
{
    reject();
}

void frmZT_Parameter::btnUpload_Click()
{
    prog_.Comm.PendingCommand = CMD_UPLOAD_COMMON;
}

void frmZT_Parameter::btnDownload_Click()
{
    GridToRecord(sprdP, sprdP_CH, prog_.Record);
    prog_.Comm.PendingCommand = CMD_DOWNLOAD_RANGE + 1;
    // With the port closed the request only waits in the mailbox (opening
    // the port replaces it): nothing runs that the buttons could upset.
    if (link_ && link_->IsPortOpen())
        lockForDownload(true);
}

void frmZT_Parameter::lockForDownload(bool on)
{
    downloading_ = on;
    btnDownload->SetEnabled(online_ && !on);
    btnUpload->SetEnabled(online_ && !on);
    for (XButton* b : {btnNew, btnOpen, btnSave, btnSaveAs})
        b->SetEnabled(!on);
}

void frmZT_Parameter::btnNew_Click()
{
    // The cache is emptied (texts only) and the grid repainted from it.
    Grid& common = prog_.Tables.sprdP_Common;
    Grid& channels = prog_.Tables.sprdP_CH;
    common.ClearRange(1, 1, 1, sprdP.MaxRows());
    channels.ClearRange(1, 1, sprdP_CH.MaxCols(), sprdP_CH.MaxRows());
    lblFName->clear();
    tmrRefresh.start();
}

namespace {

// Where the file dialogs start: the folder of the current file, else the
// program folder.
QString startFolder(const QString& current)
{
    if (!current.isEmpty()) {
        const QFileInfo info(current);
        if (info.dir().exists())
            return info.absolutePath();
    }
    return ProgramFolder();
}

} // namespace

void frmZT_Parameter::btnOpen_Click()
{
    const QString path = FileDialog(
        {FileDialogKind::Open, QString(), startFolder(lblFName->text()), QString::fromLatin1(kCfgFileFilter)}, this);
    if (path.isEmpty())
        return;
    // The name changes only once the file has loaded: a refused file must not
    // become the target of a later Save.
    if (LoadCfgFile(path, prog_.Record, sprdP, sprdP_CH, this))
        lblFName->setText(path);
}

QString frmZT_Parameter::askSavePath(const QString& proposed)
{
    FileDialogCall call{FileDialogKind::Save, QString(), proposed, QString::fromLatin1(kCfgFileFilter)};
    call.confirmOverwrite = false; // asked below, where it can be answered
    const QString path = WithDefaultExtension(FileDialog(call, this), QStringLiteral("CFG"));
    if (path.isEmpty() || !MayReplaceFile(path, QString(), this))
        return QString();
    return path;
}

void frmZT_Parameter::btnSave_Click()
{
    if (!lblFName->text().isEmpty()) {
        SaveCfgFile(lblFName->text(), prog_.Record, sprdP, sprdP_CH, this);
        return;
    }
    const QString path = askSavePath(startFolder(QString()));
    // As with Open, the name shows only a file that holds these settings.
    if (!path.isEmpty() && SaveCfgFile(path, prog_.Record, sprdP, sprdP_CH, this))
        lblFName->setText(path);
}

void frmZT_Parameter::btnSaveAs_Click()
{
    const QString current = lblFName->text();
    const QString path = askSavePath(current.isEmpty() ? startFolder(current) : current);
    if (path.isEmpty())
        return;
    // A file that could not be written does not become the current file: the
    // former name (and its file) stay what a later Save writes to.
    if (SaveCfgFile(path, prog_.Record, sprdP, sprdP_CH, this))
        lblFName->setText(path);
}

void frmZT_Parameter::sprdP_Click(int col, int row)
{
    OpenPage(CommonPageFor(col, row));
}

void frmZT_Parameter::sprdP_CH_Click(int col, int row)
{
    OpenPage(ChannelPageFor(col, row));
}

void frmZT_Parameter::OpenPage(const ParamPageChoice& choice)
{
    switch (choice.page) {
    case ParamPage::Main: {
        frmZT_P_Main page(sprdP, sprdP_CH, this);
        ShowModal(page);
        break;
    }
    case ParamPage::Display: {
        frmZT_P_Display page(sprdP, this);
        ShowModal(page);
        break;
    }
    case ParamPage::Channel: {
        frmZT_P_Channel page(sprdP_CH, [this] { return ChannelCount(); }, this);
        page.SSTab1->setCurrentIndex(choice.tab);
        page.lblCH_No->SetCaption(IntText(choice.channel));
        ShowModal(page);
        break;
    }
    case ParamPage::System: {
        frmZT_P_System page(sprdP, sprdP_CH, this);
        page.SetTab(choice.tab);
        ShowModal(page);
        break;
    }
    case ParamPage::ArmDi: {
        frmZT_P_ARM_DI page(sprdP, sprdP_CH, [this] { return ChannelCount(); }, this);
        ShowModal(page);
        break;
    }
    case ParamPage::None:
        break;
    }
}

void frmZT_Parameter::tmrRefresh_Timer()
{
    tmrRefresh.stop();
    CacheToParamGrid(prog_.Tables.sprdP_Common, prog_.Tables.sprdP_CH, ChannelCount(), sprdP, sprdP_CH);
}

void frmZT_Parameter::SetMessage(const QString& text)
{
    lblMsg->setText(text);
}

void frmZT_Parameter::SetProgress(int value, const QString& text)
{
    XProgress1->SetValue(value);
    XProgress1->SetText(text);
}

void frmZT_Parameter::EnableRefresh()
{
    tmrRefresh.start();
}

void frmZT_Parameter::DownloadEnded(DownloadEnd how, int32_t step)
{
    // Only a download this window started is its to report (one that an
    // editor closed a moment ago ends when the link takes the next command).
    if (!downloading_)
        return;
    lockForDownload(false);
    if (how == DownloadEnd::Complete)
        return;
    const QString where = DownloadStepText(step, link_ ? link_->DownloadChannels() : 6);
    QString why;
    switch (how) {
    case DownloadEnd::NoAnswer:
        why = QStringLiteral("Device [%1] did not answer at %2: the download was stopped.")
                  .arg(prog_.Comm.SelectedDevice)
                  .arg(where);
        break;
    case DownloadEnd::PortClosed:
        why = QStringLiteral("The port was closed at %1: the download was stopped.").arg(where);
        break;
    default:
        why = QStringLiteral("The download was stopped at %1.").arg(where);
        break;
    }
    SayStopped(QStringLiteral("Parameter download stopped.(PC==>ZT640)"),
               why + QStringLiteral("\nThe recorder may now hold part of the new settings."));
}

void frmZT_Parameter::UploadGivenUp()
{
    // The grids are repainted only once the last block has come in, so they
    // still show what they showed before the upload.
    SayStopped(QStringLiteral("Parameter upload stopped.(ZT640==>PC)"),
               QStringLiteral("Device [%1] did not answer: nothing was uploaded.").arg(prog_.Comm.SelectedDevice));
}

void frmZT_Parameter::SayStopped(const QString& message, const QString& why)
{
    lblMsg->setText(message);
    // The link is inside its reply handling: the box waits until it is done.
    QTimer::singleShot(0, this, [this, why] { MsgBox(why, MsgBoxStyle::Exclamation, QString(), this); });
}
