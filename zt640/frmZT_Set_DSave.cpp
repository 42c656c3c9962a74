/*
 * Fills a modal dialog with the eight data-save settings, taken from the lines of the saved file
 * or, when those cannot be read, from the logger's current settings. While the dialog is open the
 * widgets hold the only working copy, and the slots adjust or read them directly. OK normalises
 * the interval, checks the folder and filename, then sends the same values out twice: as text
 * lines to the settings file and as a DSaveSettings to the logger. Cancel closes without doing
 * either. The line order used for loading and for saving must stay identical, since the lines are
 * matched by position.
 */
#include "zt640/frmZT_Set_DSave.h"

#include "controls/MessageBox.h"
#include "controls/SettingsSave.h"
#include "link/DataLogger.h"
#include "link/SaveSettings.h"
#include "platform/NumberText.h"
#include "platform/SettingsFile.h"
#include "zt640/frmDSave_Folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <limits>

namespace {
int32_t wholeNumber(const QString& text)
{
    // Clamping happens in 64 bits before the cast, so a parsed value of 3000000000 becomes
    // 2147483647 instead of wrapping to a negative number.
    const int64_t v = WholeNumberText(text);
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

frmZT_Set_DSave::frmZT_Set_DSave(DataLogger& logger, QWidget* parent)
    : QDialog(parent)
    , cmbSave(new QComboBox(this))
    , txtSaveInterval(new QLineEdit(this))
    , cmbUnit(new QComboBox(this))
    , lblFolder(new QLabel(this))
    , txtFName(new QLineEdit(this))
    , chbDSaveF(new QCheckBox(QStringLiteral("Save by date"), this))
    , txtDayHH(new QLineEdit(this))
    , txtDayMM(new QLineEdit(this))
    , lblMSG(new QLabel(this))
    , lblMSG2(new QLabel(this))
    , btnOK(new QPushButton(QStringLiteral("&OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("&Cancel"), this))
    , ExecFolderPicker([](frmDSave_Folder& picker) { return picker.exec(); })
    , logger_(logger)
{
    setWindowTitle(QStringLiteral("Data Save Setup"));
    setModal(true);

    // The choice lists take any text, so a hand-edited word is shown and kept as it is.
    cmbSave->setEditable(true);
    cmbUnit->setEditable(true);
    lblFolder->setFrameShape(QFrame::StyledPanel);
    lblFolder->setTextFormat(Qt::PlainText); // a folder name is never markup
    lblFolder->setMinimumWidth(320);
    lblFolder->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so mouse events are caught in eventFilter, which turns a
    // left-button release into lblFolder_Click.
    lblFolder->installEventFilter(this);
    txtDayHH->setMaximumWidth(50);
    txtDayMM->setMaximumWidth(50);

    auto* grid = new QGridLayout(this);
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("Save"), this), r, 0);
    grid->addWidget(cmbSave, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Interval"), this), r, 0);
    grid->addWidget(txtSaveInterval, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Unit"), this), r, 0);
    grid->addWidget(cmbUnit, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Folder"), this), r, 0);
    grid->addWidget(lblFolder, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Filename"), this), r, 0);
    grid->addWidget(txtFName, r++, 1);
    grid->addWidget(chbDSaveF, r, 0);
    auto* time = new QHBoxLayout;
    time->addWidget(new QLabel(QStringLiteral("TIME :"), this));
    time->addWidget(txtDayHH);
    time->addWidget(txtDayMM);
    time->addStretch();
    grid->addLayout(time, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("EX) Create filename "), this), r++, 0, 1, 2);
    grid->addWidget(lblMSG, r++, 0, 1, 2);
    grid->addWidget(lblMSG2, r++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, r, 0, 1, 2);

    // Loading runs before the signals are connected, so ticking the box here does not reach
    // chbDSaveF_Click. Form_Load therefore calls it directly at its end.
    Form_Load();

    // editingFinished comes on Return or loss of focus, not on each keystroke, so the field can be
    // empty for a moment while a new number is typed without being forced to 1.
    connect(txtSaveInterval, &QLineEdit::editingFinished, this, [this] { txtSaveInterval_Change(); });
    connect(chbDSaveF, &QCheckBox::toggled, this, [this] { chbDSaveF_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
}

void frmZT_Set_DSave::Form_Load()
{
    // The items go in before any value is set, because adding the first items to an empty combo
    // box selects the first one and would replace a text already loaded.
    cmbSave->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    cmbUnit->addItems({QStringLiteral("sec"), QStringLiteral("min")});
    QDir().mkpath(SaveDataFolder());

    if (const std::optional<QStringList> lines = ReadSaveDataLines()) {
        cmbSave->setCurrentText(lines->at(0));
        txtSaveInterval->setText(lines->at(1));
        cmbUnit->setCurrentText(lines->at(2));
        // The folder as the logger takes it (an empty line is the program folder).
        lblFolder->setText(SaveSettingsFromLines(*lines).DSaveFolder);
        txtFName->setText(lines->at(4));
        // Just the value 1 ticks the box; a line that parses to 0 or 2 leaves it clear.
        chbDSaveF->setChecked(WholeNumberText(lines->at(5)) == 1);
        txtDayHH->setText(lines->at(6));
        txtDayMM->setText(lines->at(7));
    } else {
        // No usable file: show what the logger runs with.
        const DSaveSettings& s = logger_.Settings;
        cmbSave->setCurrentText(s.DSaveEnable);
        txtSaveInterval->setText(IntText(s.DSaveInterval));
        cmbUnit->setCurrentText(s.DSaveUnit);
        lblFolder->setText(s.DSaveFolder);
        txtFName->setText(s.DSavePrefix);
        chbDSaveF->setChecked(s.DSaveDaily);
        txtDayHH->setText(IntText(s.DayChangeHour));
        txtDayMM->setText(IntText(s.DayChangeMinute));
    }
    // Silently: a folder that cannot be created is reported when OK needs it.
    if (!lblFolder->text().isEmpty())
        QDir().mkpath(lblFolder->text());
    chbDSaveF_Click(); // the examples follow the loaded state
}

// Keeps the interval within 1 to 60, whichever unit is chosen. A parsed 0.5 becomes 1 and 75
// becomes 60, while 2.5 is in range and stays as typed. setText does not emit editingFinished, so
// the correction does not call this again.
void frmZT_Set_DSave::txtSaveInterval_Change()
{
    const double v = LeadingNumber(txtSaveInterval->text());
    if (v < 1)
        txtSaveInterval->setText(QStringLiteral("1"));
    else if (v > 60)
        txtSaveInterval->setText(QStringLiteral("60"));
}

// The example names are fixed texts that depend on the check box alone, so typing another filename
// needs no refresh.
void frmZT_Set_DSave::chbDSaveF_Click()
{
    if (chbDSaveF->isChecked()) {
        lblMSG->setText(QStringLiteral("-. DEVICE = 1 :  _01_YYYYMMDD.ZTD"));
        lblMSG2->setText(QStringLiteral("-. DEVICE = 99 :  _99_YYYYMMDD.ZTD"));
    } else {
        lblMSG->setText(QStringLiteral("-. DEVICE = 1 :  _01.ZTD"));
        lblMSG2->setText(QStringLiteral("-. DEVICE = 99 :  _99.ZTD"));
    }
}

// The picker starts from the folder now shown. Cancelling, or accepting with nothing selected,
// keeps the old one. A new choice changes just the label; it reaches the file and the logger
// through OK.
void frmZT_Set_DSave::lblFolder_Click()
{
    frmDSave_Folder picker(lblFolder->text(), this);
    if (ExecFolderPicker(picker) == QDialog::Accepted && !picker.SelectedFolder().isEmpty())
        lblFolder->setText(picker.SelectedFolder());
}

bool frmZT_Set_DSave::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must come first, since the cast to QMouseEvent is valid only for mouse events.
    // Returning true ends handling of that release; other events go on to QDialog.
    if (watched == lblFolder && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblFolder_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every check comes before the save, so an early return leaves the dialog open with the settings
// file and the logger unchanged.
void frmZT_Set_DSave::btnOK_Click()
{
    txtSaveInterval_Change(); // an entry still being typed is committed first

    const QString folder = lblFolder->text();
    if (folder.isEmpty()) {
        MsgBox(QStringLiteral("Select Folder."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    if (txtFName->text().isEmpty()) {
        MsgBox(QStringLiteral("Input Filename."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    // mkpath also succeeds when the folder already exists, so this stops only when the path cannot
    // be made.
    if (!QDir().mkpath(folder)) {
        MsgBox(QStringLiteral("Cannot create folder %1.").arg(QDir::toNativeSeparators(folder)),
               MsgBoxStyle::Exclamation, QString(), this);
        return;
    }

    // Stored as text because the file holds plain lines; Form_Load compares the parsed number with
    // 1 to restore the tick.
    const QString daily = chbDSaveF->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // A file that cannot be saved is reported in a box (SaveSettingsLines) and the
    // old one stays whole; the settings still hold for this run.
    SaveSettingsLines(SaveDataIniPath(),
                       {cmbSave->currentText(), txtSaveInterval->text(), cmbUnit->currentText(), folder,
                        txtFName->text(), daily, txtDayHH->text(), txtDayMM->text()},
                       this);

    // The logger gets numbers where the file got the raw text, so interval, hour and minute pass
    // through wholeNumber here.
    DSaveSettings s;
    s.DSaveEnable = cmbSave->currentText();
    s.DSaveInterval = wholeNumber(txtSaveInterval->text());
    s.DSaveUnit = cmbUnit->currentText();
    s.DSaveFolder = folder;
    s.DSavePrefix = txtFName->text();
    s.DSaveDaily = chbDSaveF->isChecked();
    s.DayChangeHour = wholeNumber(txtDayHH->text());
    s.DayChangeMinute = wholeNumber(txtDayMM->text());
    // Applied before accept(), so the logger already has the new settings when the caller's exec()
    // returns.
    logger_.ApplySettings(s);
    accept();
}

void frmZT_Set_DSave::btnCancel_Click()
{
    // Drops the edits, though folders created while loading remain on disk.
    reject();
}
