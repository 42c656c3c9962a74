/*
 * Runs the backup window: a folder chosen through three linked lists and a typed name form the
 * target path, which is handed to BackupDatabase. Changes run one way, from Drive1 to Dir1 to
 * File1, each handler setting the next list. The last target is kept in a settings file and read
 * back when the window opens. Both ways of closing ask Form_Unload first.
 */
#include "archive_windows/frmZT640_BackupDB.h"

#include "archive/MdlADO.h"
#include "archive_windows/FolderLists.h"
#include "controls/Hourglass.h"
#include "controls/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

namespace {
QString BackupFolderPath() { return ProgramPath(QStringLiteral("CFG/BackupFolder.CFG")); }
const QString kGraphViewerTitle = QStringLiteral("ZT640 Graph Viewer");
} // namespace

frmZT640_BackupDB::frmZT640_BackupDB(MdlADO& db, QWidget* parent)
    : QDialog(parent)
    , EndProgram([] { std::exit(EXIT_FAILURE); })
    , db_(db)
{
    setWindowTitle(QStringLiteral("DB Backup"));
    setModal(true);

    Drive1 = new DriveListBox(this);
    Dir1 = new DirListBox(this);
    File1 = new FileListBox(this);
    // Set before a folder is known, so the list stays empty until Dir1 reports one.
    File1->SetPattern(QStringLiteral("*.MDB"));
    txtFName = new QLineEdit(this);
    lblFullPath = new QLabel(this);
    // Keeps a path that holds markup characters from being shown as rich text.
    lblFullPath->setTextFormat(Qt::PlainText);
    lblFullPath->setFrameShape(QFrame::StyledPanel);
    btnStart = new QPushButton(QStringLiteral("DB Backup"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);

    auto* frame = new QGroupBox(QStringLiteral("Backup Folder && File"), this);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Drive1);
    left->addWidget(Dir1, 1);
    lists->addLayout(left, 1);
    lists->addWidget(File1, 1);
    auto* name = new QHBoxLayout;
    name->addWidget(txtFName, 1);
    name->addWidget(new QLabel(QStringLiteral(".MDB"), this));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(lists, 1);
    frameLayout->addLayout(name);
    frameLayout->addWidget(lblFullPath);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    auto* top = new QVBoxLayout(this);
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    resize(560, 420);

    // The connections must stand before Form_Load, whose Dir1->SetPath fills File1 only through
    // Dir1_Change.
    connect(Drive1, &DriveListBox::Change, this, &frmZT640_BackupDB::Drive1_Change);
    connect(Dir1, &DirListBox::Change, this, &frmZT640_BackupDB::Dir1_Change);
    connect(btnStart, &QPushButton::clicked, this, &frmZT640_BackupDB::btnStart_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmZT640_BackupDB::btnClose_Click);

    Form_Load();
}

frmZT640_BackupDB::~frmZT640_BackupDB() = default;

void frmZT640_BackupDB::Form_Load()
{
    // No notice here: it would first send Dir1 to the root of the drive, only for the next line to
    // move it again.
    Drive1->SetDrive(DefaultBrowseFolder(), false);
    Dir1->SetPath(DefaultBrowseFolder());
    LoadBackupFolder();
}

void frmZT640_BackupDB::LoadBackupFolder()
{
    const std::optional<QString> remembered = LoadRememberedPath(BackupFolderPath());
    if (!remembered)
        return; // the lists keep their defaults
    const QString p = *remembered;
    lblFullPath->setText(p);
    // Change() moves Dir1 to the drive's root. If the remembered folder is gone, SetPath below
    // refuses it and the lists stay at that root.
    Drive1->SetDrive(p);
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    // "/media/usb/B1.MDB" has its last slash at 10, giving "/media/usb". For "/B1.MDB" the slash
    // is at 0 and left(0) would be empty, which SetPath refuses, hence the explicit "/".
    if (slash >= 0)
        Dir1->SetPath(slash == 0 ? QStringLiteral("/") : p.left(slash));
}

void frmZT640_BackupDB::SaveBackupFolder()
{
    lblFullPath->setText(JoinPath(File1->Path(), txtFName->text() + QStringLiteral(".MDB")));
    SaveRememberedPath(BackupFolderPath(), lblFullPath->text());
}

void frmZT640_BackupDB::Drive1_Change()
{
    Dir1->SetPath(Drive1->Drive());
}

void frmZT640_BackupDB::Dir1_Change()
{
    File1->SetPath(Dir1->Path());
}

void frmZT640_BackupDB::btnStart_Click()
{
    const QString name = txtFName->text();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Input Backup Filename."), MsgBoxStyle::OkOnly, QString(), this);
        txtFName->setFocus();
        return;
    }
    // The name is a file name: a folder in it would put the backup elsewhere
    // than the folder shown.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")) {
        MsgBox(QStringLiteral("The backup file name cannot hold a folder (\"/\")."), MsgBoxStyle::OkOnly, QString(), this);
        txtFName->setFocus();
        return;
    }
    // Sets lblFullPath, from which the target is read next. The path is remembered even when the
    // target exists and the backup is not started.
    SaveBackupFolder();
    const QString target = lblFullPath->text();
    if (QFileInfo::exists(target)) {
        MsgBox(QStringLiteral("Using filename."), MsgBoxStyle::OkOnly, QString(), this);
        txtFName->setFocus();
        return;
    }
    BackupOutcome outcome;
    {
        // The block ends the hourglass before any result box opens.
        Hourglass hourglass;
        outcome = BackupDatabase(db_, target, FileOps);
        File1->Refresh();
    }
    switch (outcome.Result) {
    case BackupOutcome::Done:
        break; // the window stays open; the file list shows the new backup
    case BackupOutcome::Failed:
        MsgBox(QStringLiteral("DB Backup fail.\n") + outcome.Message, MsgBoxStyle::Exclamation, QString(), this);
        break;
    case BackupOutcome::Lost:
        MsgBox(QStringLiteral("DB connection fail\n") + outcome.Message, MsgBoxStyle::OkOnly, kGraphViewerTitle, this);
        // The default exits the process and does not return; a replacement may, and then the
        // window simply stays open.
        EndProgram();
        break;
    }
}

void frmZT640_BackupDB::btnClose_Click()
{
    close();
}

bool frmZT640_BackupDB::Form_Unload()
{
    // A missing file has size 0 and a size equal to the limit passes, so both let the window
    // close.
    return QFileInfo(LiveDatabasePath()).size() <= DB_SIZE_LIMIT;
}

// Escape gets here through reject() without a close event, so the size check is needed here as
// well as in closeEvent.
void frmZT640_BackupDB::done(int result)
{
    if (!Form_Unload())
        return; // without a message: the window stays until a backup is made
    QDialog::done(result);
}

void frmZT640_BackupDB::closeEvent(QCloseEvent* event)
{
    if (!Form_Unload()) {
        // Ignoring the event is what keeps the window open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
