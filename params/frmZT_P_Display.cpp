/*
 * Edits the display settings held in one column of a parameter grid: the display mode, and the
 * options of the panel that goes with it. Clicks, arrow steps and a committed scroll speed write
 * their cell at once, and the repaint on tmrRefresh reads the cells back into the controls, so the
 * grid holds the settings and the page only shows them. A mode click leaves the marks and panels
 * to that repaint, while the other handlers update their own control directly. The tables at the
 * top tie each mode's button index to its text and its panel.
 */
#include "params/frmZT_P_Display.h"

#include "common/Grid.h"
#include "controls/MyText.h"
#include "params/EditorPageRules.h"
#include "params/InputTypes.h"
#include "params/PageControls.h"
#include "params/ParamGrid.h"
#include "platform/NumberText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Grid rows counted up from 2, so the ruler is row 3 and the read-from choice is row 9. An entry
// inserted in the middle moves all later ones to other cells.
enum Row { kModeRow = 2, kRulerRow, kTextBarRow, kAlarmMarkRow, kScrollRow, kWindowRow, kDirectionRow, kReadFromRow };

// These texts are both the button captions and the words stored in the mode cell, so changing one
// means a cell holding the old text no longer matches a button. The position is the button index
// and also the index into kModePanel.
const char* const kModes[] = {"H.TREND", "V.TREND", "TEXT-VIEW", "BAR GRAPH", "HISTORY-VIEW"};

// Which panel each mode shows (none for the bar graph).
enum Panel { kTrendPanel, kTextPanel, kNoPanel, kHistoryPanel };
// Parallel to kModes: both trend modes share one panel, and index 3, the bar graph, has none. A
// new mode needs an entry here, one in kModes and a higher loop bound in the constructor.
constexpr Panel kModePanel[] = {kTrendPanel, kTrendPanel, kTextPanel, kNoPanel, kHistoryPanel};

// Index of the word in a two-word pair: 1 for the second word, 0 for any
// other text (the page then shows the first).
int pairIndex(const QString& text, const char* second)
{
    // The comparison is exact and case-sensitive: with "ON" as the second word, "ON" gives 1,
    // while "on", "OFF" and an empty cell give 0.
    return text == QLatin1StringView(second) ? 1 : 0;
}

} // namespace

// The grid is kept by reference and used by the handlers and the repaint, so it must outlive the
// dialog.
frmZT_P_Display::frmZT_P_Display(Grid& sprdP, QWidget* parent)
    : QDialog(parent)
    , sprdP_(sprdP)
{
    setWindowTitle(kCaption);
    // Single shot: each start gives one repaint 50 ms later, and a start while one is pending
    // restarts the wait, so quick clicks on the modes end in one repaint.
    tmrRefresh.setInterval(50);
    tmrRefresh.setSingleShot(true);
    connect(&tmrRefresh, &QTimer::timeout, this, &frmZT_P_Display::tmrRefresh_Timer);

    auto* modes = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto* b = new ChoiceButton(QString::fromLatin1(kModes[i]), i, this);
        b->setMinimumSize(130, 30);
        obtDisplayMode[size_t(i)] = b;
        obtDisplayModeSet.Add(b);
        connect(b, &ChoiceButton::Click, this, &frmZT_P_Display::obtDisplayMode_Click);
        modes->addWidget(b);
    }
    modes->addStretch();

    // A labelled pair of choice buttons on a panel.
    auto pair = [this](QWidget* panel, QGridLayout* grid, int row, const QString& label, const char* first,
                       const char* second, ChoiceSet& set, void (frmZT_P_Display::*handler)(int)) {
        grid->addWidget(new QLabel(label, panel), row, 0);
        const char* captions[] = {first, second};
        // The loop index goes to the button and from there to the handler, so 0 is the first word
        // and 1 the second, the same numbering pairIndex returns at the repaint.
        for (int i = 0; i < 2; ++i) {
            auto* b = new ChoiceButton(QString::fromLatin1(captions[i]), i, panel);
            b->setMinimumSize(90, 26);
            set.Add(b);
            connect(b, &ChoiceButton::Click, this, handler);
            grid->addWidget(b, row, 1 + i);
        }
    };
    // The entry and arrow pointers are taken by reference because this call creates the widgets
    // and fills in the members; the connections to them can only be made afterwards.
    auto stepper = [](QWidget* panel, QGridLayout* grid, int row, const QString& label, MyText*& entry,
                      QToolButton*& up, QToolButton*& down) {
        grid->addWidget(new QLabel(label, panel), row, 0);
        entry = new MyText(panel);
        entry->SetText(QStringLiteral("1"));
        up = arrow(Qt::UpArrow, panel);
        down = arrow(Qt::DownArrow, panel);
        grid->addWidget(entry, row, 1);
        auto* arrows = new QHBoxLayout;
        arrows->addWidget(up);
        arrows->addWidget(down);
        grid->addLayout(arrows, row, 2);
    };

    picTREND = new QFrame(this);
    picTREND->setFrameShape(QFrame::StyledPanel);
    auto* trend = new QGridLayout(picTREND);
    pair(picTREND, trend, 0, QStringLiteral("RULER"), "OFF", "ON", btnRuler, &frmZT_P_Display::btnRuler_Click);
    pair(picTREND, trend, 1, QStringLiteral("TEXTBAR"), "OFF", "ON", btnTextBar, &frmZT_P_Display::btnTextBar_Click);
    pair(picTREND, trend, 2, QStringLiteral("AL. MARK"), "OFF", "ON", btnAlarmMark,
         &frmZT_P_Display::btnAlarmMark_Click);
    stepper(picTREND, trend, 3, QStringLiteral("SCROLL SPEED"), txtScrollSpeed, btnUP_ScrollSpeed, btnDN_ScrollSpeed);

    picTView = new QFrame(this);
    picTView->setFrameShape(QFrame::StyledPanel);
    auto* textView = new QGridLayout(picTView);
    stepper(picTView, textView, 0, QStringLiteral("WINDOW NUMBER"), txtTView_Win, btnUP_TView_Win, btnDN_TView_Win);
    // The window number changes only through its arrows, so this entry has no commit handler,
    // unlike the scroll speed.
    txtTView_Win->setReadOnly(true);

    picHISTVIEW = new QFrame(this);
    picHISTVIEW->setFrameShape(QFrame::StyledPanel);
    auto* history = new QGridLayout(picHISTVIEW);
    pair(picHISTVIEW, history, 0, QStringLiteral("TREND DIRECTION"), "HORIZON", "VERTICAL", btnTrendDir,
         &frmZT_P_Display::btnTrendDir_Click);
    pair(picHISTVIEW, history, 1, QStringLiteral("READ FROM"), "MEMORY", "SD CARD", btnReadFrom,
         &frmZT_P_Display::btnReadFrom_Click);
    history->addWidget(new QLabel(QStringLiteral("LOAD FILE"), picHISTVIEW), 2, 0);
    btnFileList = new QPushButton(QStringLiteral("FILE LIST"), picHISTVIEW);
    btnFileList->setEnabled(false);
    history->addWidget(btnFileList, 2, 1);

    connect(btnUP_ScrollSpeed, &QToolButton::clicked, this, &frmZT_P_Display::btnUP_ScrollSpeed_Click);
    connect(btnDN_ScrollSpeed, &QToolButton::clicked, this, &frmZT_P_Display::btnDN_ScrollSpeed_Click);
    connect(btnUP_TView_Win, &QToolButton::clicked, this, &frmZT_P_Display::btnUP_TView_Win_Click);
    connect(btnDN_TView_Win, &QToolButton::clicked, this, &frmZT_P_Display::btnDN_TView_Win_Click);
    connect(txtScrollSpeed, &MyText::ValueCommitted, this, &frmZT_P_Display::txtScrollSpeed_ValueCommitted);

    // Design state: the horizontal trend chosen, its panel shown.
    selectMode(0);
    // Hidden widgets take no room in the layout, so whichever panel is visible moves to the top of
    // the column.
    picTView->hide();
    picHISTVIEW->hide();

    auto* panels = new QVBoxLayout;
    panels->addWidget(picTREND);
    panels->addWidget(picTView);
    panels->addWidget(picHISTVIEW);
    panels->addStretch();
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    panels->addWidget(btnClose, 0, Qt::AlignRight);

    auto* top = new QHBoxLayout(this);
    top->addLayout(modes);
    top->addLayout(panels, 1);
    resize(560, 300);
    // Runs last because the repaint it schedules touches the controls of every panel; the cells'
    // values replace the design state once the event loop runs.
    Form_Load();
}

void frmZT_P_Display::Form_Load()
{
    tmrRefresh.start();
}

void frmZT_P_Display::selectMode(int index)
{
    obtDisplayModeSet.Select(index);
    for (ChoiceButton* b : obtDisplayMode)
        b->SetBackColor(b->Index() == index ? kModeChosen : kButtonFace);
}

void frmZT_P_Display::obtDisplayMode_Click(int index)
{
    // The caption itself is stored, which is what lets the repaint find the button again with
    // IndexOfCaption.
    sprdP_.SetText(kModeRow, kCommonValueCol, obtDisplayMode[size_t(index)]->Caption());
    // The options and panels follow the new mode at the repaint.
    tmrRefresh.start();
}

void frmZT_P_Display::choose(const ChoiceSet& set, int row, int index, const QString& word)
{
    // No repaint is scheduled, since no panel depends on these choices; marking the button here
    // keeps the page in step with the cell.
    sprdP_.SetText(row, kCommonValueCol, word);
    set.MarkChosen(index);
}

void frmZT_P_Display::btnRuler_Click(int index)
{
    choose(btnRuler, kRulerRow, index, btnRuler[index]->Caption());
}

void frmZT_P_Display::btnTextBar_Click(int index)
{
    choose(btnTextBar, kTextBarRow, index, btnTextBar[index]->Caption());
}

void frmZT_P_Display::btnAlarmMark_Click(int index)
{
    choose(btnAlarmMark, kAlarmMarkRow, index, btnAlarmMark[index]->Caption());
}

void frmZT_P_Display::btnTrendDir_Click(int index)
{
    // The stored word must stay equal to the one the repaint compares with, or a vertical choice
    // would show as HORIZON after the next repaint.
    choose(btnTrendDir, kDirectionRow, index, index != 0 ? QStringLiteral("VERTICAL") : QStringLiteral("HORIZON"));
}

void frmZT_P_Display::btnReadFrom_Click(int index)
{
    choose(btnReadFrom, kReadFromRow, index, btnReadFrom[index]->Caption());
}

void frmZT_P_Display::stepScrollSpeed(bool up)
{
    // The step starts from the text in the entry, not from the cell, and the result goes to both
    // so that they agree without a repaint.
    const QString v = IntText(ScrollSpeedStep(CodeOfCell(txtScrollSpeed->Text()), up));
    txtScrollSpeed->SetText(v);
    sprdP_.SetText(kScrollRow, kCommonValueCol, v);
}

void frmZT_P_Display::stepWindowNumber(bool up)
{
    const QString v = IntText(WindowNumberStep(CodeOfCell(txtTView_Win->Text()), up));
    txtTView_Win->SetText(v);
    sprdP_.SetText(kWindowRow, kCommonValueCol, v);
}

void frmZT_P_Display::btnUP_ScrollSpeed_Click() { stepScrollSpeed(true); }
void frmZT_P_Display::btnDN_ScrollSpeed_Click() { stepScrollSpeed(false); }
void frmZT_P_Display::btnUP_TView_Win_Click() { stepWindowNumber(true); }
void frmZT_P_Display::btnDN_TView_Win_Click() { stepWindowNumber(false); }

void frmZT_P_Display::txtScrollSpeed_ValueCommitted(const QString& text)
{
    // The limited value goes into the entry first and the cell is filled from the entry, so both
    // hold the same text even when the typed number was out of range.
    txtScrollSpeed->SetText(ClampScrollSpeed(text));
    sprdP_.SetText(kScrollRow, kCommonValueCol, txtScrollSpeed->Text());
}

void frmZT_P_Display::tmrRefresh_Timer()
{
    // Cancels a repaint still pending when this is called directly rather than by the timer; after
    // a timeout the single-shot timer has already stopped.
    tmrRefresh.stop();
    auto cell = [this](int row) { return sprdP_.Text(row, kCommonValueCol); };

    // A text that is no mode leaves the options and panels as they are.
    const int mode = obtDisplayModeSet.IndexOfCaption(cell(kModeRow));
    // The check also guards the kModePanel lookup against a negative index. For example,
    // "HISTORY-VIEW" gives 4 and shows only picHISTVIEW, while "BAR GRAPH" gives 3, whose kNoPanel
    // equals none of the three tests, so all panels are hidden.
    if (mode >= 0) {
        selectMode(mode);
        picTREND->setVisible(kModePanel[mode] == kTrendPanel);
        picTView->setVisible(kModePanel[mode] == kTextPanel);
        picHISTVIEW->setVisible(kModePanel[mode] == kHistoryPanel);
    }
    // The options are refreshed for all panels, hidden ones included, so a panel already shows its
    // cells' values when a later mode change reveals it.
    btnRuler.MarkChosen(pairIndex(cell(kRulerRow), "ON"));
    btnTextBar.MarkChosen(pairIndex(cell(kTextBarRow), "ON"));
    btnAlarmMark.MarkChosen(pairIndex(cell(kAlarmMarkRow), "ON"));
    // The cell's text is passed on as it stands; ClampScrollSpeed is applied only to a committed
    // entry.
    txtScrollSpeed->SetText(cell(kScrollRow));
    txtTView_Win->SetText(cell(kWindowRow));
    btnTrendDir.MarkChosen(pairIndex(cell(kDirectionRow), "VERTICAL"));
    btnReadFrom.MarkChosen(pairIndex(cell(kReadFromRow), "SD CARD"));
}
