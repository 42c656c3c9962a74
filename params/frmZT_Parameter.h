#pragma once
#include "common/Grid.h"
#include "link/LinkEngine.h"
#include "link/ZtProgram.h"

#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>

class GridView;
class QLabel;
class XButton;
class XProgressBar;

// ---------------------------------------------------------------- page dispatch

// The settings pages a click on a value cell of the editor's grids opens.
enum class ParamPage { None, Main, Display, System, ArmDi, Channel };

struct ParamPageChoice {
    ParamPage page = ParamPage::None;
    int tab = 0;     // SSTab1 of the System and Channel pages
    int channel = 0; // lblCH_No of the Channel page (1-12)
    bool operator==(const ParamPageChoice&) const = default;
};

// The page of a click on sprdP at (col, row): value column 3 and rows 1-68
// only; the heading rows (row 0), the description column and the corner
// open nothing.
ParamPageChoice CommonPageFor(int col, int row);
// The page of a click on sprdP_CH at (col, row): channel columns 3-14 only;
// the heading rows (row 0) open the Channel page on its first tab.
ParamPageChoice ChannelPageFor(int col, int row);

// ---------------------------------------------------------------- the editor

// Where a download step stands among the steps of a download of `channels`
// channels, in the editor's words: "step 8 of 20 (name and unit of channel
// 2)". step: the link's command code of the step.
QString DownloadStepText(int32_t step, int32_t channels);

// Channels the editor shows and the pages address: ChannelCount clipped to
// 1-12, so no page ever writes into the key column or past the grid.
int EditorChannels(int32_t channelCount);

// The repaint of ParamGrid from ParamCache (the main window's sprdP_Common,
// one row per common parameter in column 1, and sprdP_CH, channel c in column
// c): coded rows get the word of the cached code (the recorder's form of the
// vocabulary), a code without a word keeps the cell's text; COLOR cells get
// the cached index text and its palette colour; every other row the cached
// text unchanged. Channels 1..channels are written, the others not.
void CacheToParamGrid(const Grid& cacheCommon, const Grid& cacheChannels, int channels, Grid& sprdP,
                      Grid& sprdP_CH);

// "Parameter Setup": one recorder's parameter set in two grids, with upload
// from and download to the selected recorder, New, Open, Save and Save As of
// parameter files, and the settings page of a row opened by a click on a
// value cell. It never touches the port: upload and download are posted to
// the link through PendingCommand, and the link writes its progress here
// (IParamProgress) while the window is open.
//
// The settings pages edit the two grids in place: sprdP (common rows 1-68,
// value in column 3) and sprdP_CH (channel rows 1-61, channel c in column
// c + 2). sprdP_CH always has 14 columns; those above ChannelCount + 2 are
// hidden. A page is shown modally through ShowModal, as every window here.
class frmZT_Parameter : public QDialog, public IParamProgress {
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("Parameter Setup");

    // link: the link the progress is registered with while the window is
    // open; null runs without one (nothing is written here then).
    explicit frmZT_Parameter(ZtProgram& program, LinkEngine* link = nullptr, QWidget* parent = nullptr);
    ~frmZT_Parameter() override;

    // The channels shown and addressed by the pages: EditorChannels of the
    // program's ChannelCount as it stands now (it follows the polling).
    int ChannelCount() const;

    // Shows a page (or any secondary window) modally and returns when it is
    // closed. The main window hands its own hook on; tests answer here.
    std::function<void(QDialog&)> ShowModal;

    // ---- ParamGrid ------------------------------------------------------
    Grid sprdP;    // common parameters
    Grid sprdP_CH; // channel parameters

    // ---- controls -------------------------------------------------------
    GridView* sprdPView = nullptr;
    GridView* sprdP_CHView = nullptr;
    XButton* btnDownload = nullptr;
    XButton* btnUpload = nullptr;
    XButton* btnNew = nullptr;
    XButton* btnOpen = nullptr;
    XButton* btnSave = nullptr;
    XButton* btnSaveAs = nullptr;
    XButton* btnClose = nullptr;
    QLabel* lblFName = nullptr; // full path of the current parameter file; empty: none
    QLabel* lblMsg = nullptr;
    XProgressBar* XProgress1 = nullptr;
    QTimer tmrRefresh; // 50 ms, one shot per arming

    // ---- handlers -------------------------------------------------------
    void Form_Load();
    // Posts CMD_POLL and leaves the link's progress; runs once, at closing.
    void Form_Unload();
    void btnUpload_Click();
    void btnDownload_Click();
    void btnNew_Click();
    void btnOpen_Click();
    void btnSave_Click();
    void btnSaveAs_Click();
    void btnClose_Click();
    void sprdP_Click(int col, int row);
    void sprdP_CH_Click(int col, int row);
    void tmrRefresh_Timer();

    // IParamProgress: what the link writes while the window is open.
    void SetMessage(const QString& text) override;
    void SetProgress(int value, const QString& text) override;
    void EnableRefresh() override;
    // Unlocks the buttons; a download that did not complete is reported
    // (lblMsg at once, a message box right after the link's handler).
    void DownloadEnded(DownloadEnd how, int32_t step) override;
    // The recorder did not answer an upload: said in lblMsg at once and in a
    // message box right after the link's handler; the grids keep what they
    // showed.
    void UploadGivenUp() override;
    // True from Download until the link reports the download's end.
    bool Downloading() const { return downloading_; }

    // Opens a page of the dispatch (used by sprdP_Click and sprdP_CH_Click).
    void OpenPage(const ParamPageChoice& choice);

    // Closing (the Close button, the close box, Esc) unloads the window.
    void done(int result) override;

private:
    void buildControls();
    // The Save dialog with its overwrite question; empty when cancelled.
    QString askSavePath(const QString& proposed);
    // While a download runs, the buttons that would change the record it
    // reads or post another command are off.
    void lockForDownload(bool on);
    // An upload or download has stopped short: message in lblMsg at once,
    // why in a message box once the link's handler that tells it is done.
    void SayStopped(const QString& message, const QString& why);

    ZtProgram& prog_;
    LinkEngine* link_ = nullptr;
    bool unloaded_ = false;
    bool online_ = false; // the selected recorder's Online mark at the opening
    bool downloading_ = false;
};
