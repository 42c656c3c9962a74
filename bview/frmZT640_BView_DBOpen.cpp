#include "bview/frmZT640_BView_DBOpen.h"

#include "archive_windows/FolderLists.h"
#include "bview/MdlADO_BView.h"
#include "controls/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The folder itself or, when it is gone, the nearest folder above it that is
// still there: it tells on which file system the folder was.
QString nearestFolder(QString folder)
{
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    return folder;
}

} // namespace

frmZT640_BView_DBOpen::frmZT640_BView_DBOpen(MdlADO_BView& db, QString title, QWidget* parent)
    : QDialog(parent)
    , sprdTable(0, 1)
    , db_(db)
    , title_(std::move(title))
{
    setObjectName(QStringLiteral("frmZT640_BView_DBOpen"));
    setWindowTitle(QStringLiteral("DB Select"));
    setModal(true);

    Drive1 = new DriveListBox(this);
    Dir1 = new DirListBox(this);
    File1 = new FileListBox(this);
    File1->SetPattern(QStringLiteral("*.MDB"));
    lblFName = new QLabel(this);
    lblFName->setTextFormat(Qt::PlainText);
    lblFName->setFrameShape(QFrame::StyledPanel);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    sprdTable.SetText(0, 1, QStringLiteral("Table_Name"));

    auto* left = new QVBoxLayout;
    left->addWidget(Drive1);
    left->addWidget(Dir1, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addWidget(File1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblFName, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(lists, 1);
    top->addLayout(buttons);
    resize(560, 380);

    connect(Drive1, &DriveListBox::Change, this, &frmZT640_BView_DBOpen::Drive1_Change);
    connect(Dir1, &DirListBox::Change, this, &frmZT640_BView_DBOpen::Dir1_Change);
    connect(File1, &FileListBox::Click, this, &frmZT640_BView_DBOpen::File1_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmZT640_BView_DBOpen::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmZT640_BView_DBOpen::btnCancel_Click);

    Form_Load();
}

frmZT640_BView_DBOpen::~frmZT640_BView_DBOpen() = default;

void frmZT640_BView_DBOpen::Form_Load()
{
    if (db_.DBPath.isEmpty()) {
        // The program's file system, at the program's folder.
        Drive1->SetDrive(ProgramFolder(), false);
        Dir1->SetPath(ProgramFolder());
        return;
    }
    // The last choice: its file system, its folder and its name. A part
    // that is gone (an unmounted medium, a removed folder) is left out, and
    // what follows it too.
    const QFileInfo last(db_.DBPath);
    Drive1->SetDrive(nearestFolder(last.absolutePath())); // the folder list goes to its root
    if (!Dir1->SetPath(last.absolutePath()))
        return;
    lblFName->setText(last.fileName());
    File1->ClickFile(last.fileName()); // shown chosen when it is still there
}

void frmZT640_BView_DBOpen::Drive1_Change()
{
    // A file system that cannot be read leaves the folder list where it was.
    Dir1->SetPath(Drive1->Drive());
}

void frmZT640_BView_DBOpen::Dir1_Change()
{
    File1->SetPath(Dir1->Path());
}

void frmZT640_BView_DBOpen::File1_Click()
{
    lblFName->setText(File1->FileName());
}

bool frmZT640_BView_DBOpen::checkTables()
{
    QStringList tables;
    const bool ok = db_.CheckDBTables(&tables);
    sprdTable.SetMaxRows(0);
    sprdTable.SetMaxRows(int(tables.size()));
    for (int r = 1; r <= int(tables.size()); ++r)
        sprdTable.SetText(r, 1, tables[r - 1]);
    return ok;
}

void frmZT640_BView_DBOpen::btnOK_Click()
{
    if (lblFName->text().isEmpty())
        return;
    db_.DBPath = JoinPath(File1->Path(), lblFName->text());
    db_.CloseDB();
    if (!db_.OpenDB()) {
        MsgBox(QStringLiteral("DB connection fail."), MsgBoxStyle::OkOnly, title_, this);
        return;
    }
    if (!checkTables()) {
        db_.CloseDB();
        MsgBox(QStringLiteral("DB connection fail."), MsgBoxStyle::OkOnly, title_, this);
        return;
    }
    MsgBox(QStringLiteral("DB connected."), MsgBoxStyle::OkOnly, title_, this);
    accept();
}

void frmZT640_BView_DBOpen::btnCancel_Click()
{
    reject();
}
