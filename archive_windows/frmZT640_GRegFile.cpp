/*
 * Registers log data files under a device in a database, and lists, previews and deletes the
 * registrations. A change of drive or folder runs down to the file list, and a click there scans
 * the file into the info labels. Those labels are the selection itself: btnSave_Click builds its
 * input from them, so whatever changes folder or file type must clear them. The registration runs
 * on a background thread with its own connection; results and errors are shown afterwards on the
 * window's thread. A click in the registered list fills a second set of labels, which
 * btnDelete_Click works from.
 */
#include "archive_windows/frmZT640_GRegFile.h"

#include "archive/ArchiveValues.h"
#include "archive/MdlADO.h"
#include "archive/Registration.h"
#include "archive_windows/FolderLists.h"
#include "archive_windows/frmZT640_BackupDB.h"
#include "archive_windows/frmZT640_FileView.h"
#include "archive_windows/frmZT640_GRegMC.h"
#include "common/Grid.h"
#include "controls/BackgroundWork.h"
#include "controls/GradientLabel.h"
#include "controls/GridView.h"
#include "controls/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Loading and saving both take the location from here, so they cannot drift apart.
QString LastFolderPath() { return ProgramPath(QStringLiteral("CFG/Last.FLD")); }

// The order must match ListCol: column c takes entry c - 1, so kColDevice, 1, gets "Device" and
// kColF_ID, 7, gets "F_ID".
const char* const kListHeadings[] = {"Device", "Filename", "File Size", "Start Date/Time", "End Date/Time",
                                     "MC_ID", "F_ID"};
// These are Grid columns, counted from 1. Calls on the view count from 0 and subtract one.
enum ListCol { kColDevice = 1, kColFName, kColSize, kColStart, kColEnd, kColMC_ID, kColF_ID };

QLabel* ValueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // names from the disk and the database are never markup
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(160);
    return l;
}

} // namespace

// The database is held by reference and must outlive the window. ShowModal is a replaceable
// function, and every child window here opens through it.
frmZT640_GRegFile::frmZT640_GRegFile(MdlADO& db, QWidget* parent)
    : QDialog(parent)
    , ShowModal([](QDialog& dialog) { dialog.exec(); })
    , DbSizeLimit(DB_SIZE_LIMIT)
    , db_(db)
{
    setWindowTitle(QStringLiteral("File Registration"));
    setModal(true);

    // ---- File Selection Area
    optFType[0] = new QRadioButton(QStringLiteral("*.DAT"), this);
    optFType[1] = new QRadioButton(QStringLiteral("*.ZTD"), this);
    // setChecked does not emit clicked, so optFType_Click does not run here and Form_Load sets the
    // matching pattern itself.
    optFType[0]->setChecked(true);
    Drive1 = new DriveListBox(this);
    Dir1 = new DirListBox(this);
    File1 = new FileListBox(this);
    auto* selection = new QGroupBox(QStringLiteral("File Selection Area"), this);
    auto* types = new QHBoxLayout;
    types->addWidget(optFType[0]);
    types->addWidget(optFType[1]);
    types->addStretch();
    auto* selectionLayout = new QVBoxLayout(selection);
    selectionLayout->addLayout(types);
    selectionLayout->addWidget(Drive1);
    selectionLayout->addWidget(Dir1, 2);
    selectionLayout->addWidget(File1, 2);

    // ---- File Infomation
    lblFName = ValueLabel(this);
    txtFSize = new QLineEdit(this);
    txtFSize->setReadOnly(true);
    txtFSize->setAlignment(Qt::AlignRight);
    lblDateS = ValueLabel(this);
    lblDateE = ValueLabel(this);
    lblMC_Name = new GradientLabel(this);
    lblMC_Name->setMinimumWidth(160);
    lblMC_ID = ValueLabel(this);
    lblMC_ID->setMinimumWidth(40);
    lblFND = new QPushButton(QStringLiteral("..."), this);
    btnFileView = new QPushButton(QStringLiteral("&Preview"), this);
    btnSave = new QPushButton(QStringLiteral("&Register"), this);
    auto* info = new QGroupBox(QStringLiteral("File Infomation"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Filename"), lblFName);
    auto* size = new QHBoxLayout;
    size->addWidget(txtFSize, 1);
    size->addWidget(new QLabel(QStringLiteral("bytes"), this));
    form->addRow(QStringLiteral("File Size"), size);
    form->addRow(QStringLiteral("Start Date/Time"), lblDateS);
    form->addRow(QStringLiteral("End Date/Time"), lblDateE);
    auto* device = new QHBoxLayout;
    device->addWidget(lblMC_Name, 1);
    device->addWidget(lblMC_ID);
    device->addWidget(lblFND);
    form->addRow(QStringLiteral("Device"), device);
    auto* infoButtons = new QHBoxLayout;
    infoButtons->addStretch();
    infoButtons->addWidget(btnFileView);
    infoButtons->addWidget(btnSave);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addLayout(form);
    infoLayout->addStretch();
    infoLayout->addLayout(infoButtons);

    // ---- Registered File List
    sprdList = new Grid(0, 7, this);
    for (int c = kColDevice; c <= kColF_ID; ++c)
        sprdList->SetText(0, c, QString::fromLatin1(kListHeadings[c - 1]));
    sprdListView = new GridView(sprdList, this);
    // An edit in a cell would change only the grid, not the database.
    sprdListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sprdListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    sprdListView->horizontalHeader()->setStretchLastSection(true);
    sprdListView->setWordWrap(false); // a time on one line, never broken in two
    lblDB_MC = ValueLabel(this);
    lblDB_FName = ValueLabel(this);
    lblDB_SDT = ValueLabel(this);
    lblDB_F_ID = ValueLabel(this);
    lblDB_F_ID->setMinimumWidth(40);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnDB_Backup = new QPushButton(QStringLiteral("DB &Backup"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    auto* list = new QGroupBox(QStringLiteral("Registered File List"), this);
    auto* clicked = new QGridLayout;
    clicked->addWidget(new QLabel(QStringLiteral("Device"), this), 0, 0);
    clicked->addWidget(lblDB_MC, 0, 1);
    clicked->addWidget(new QLabel(QStringLiteral("Filename"), this), 0, 2);
    clicked->addWidget(lblDB_FName, 0, 3);
    clicked->addWidget(new QLabel(QStringLiteral("Start Date/Time"), this), 0, 4);
    clicked->addWidget(lblDB_SDT, 0, 5);
    clicked->addWidget(lblDB_F_ID, 0, 6);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(btnDelete);
    listButtons->addWidget(btnDB_Backup);
    listButtons->addWidget(btnClose);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(sprdListView, 1);
    listLayout->addLayout(clicked);
    listLayout->addLayout(listButtons);

    auto* upper = new QHBoxLayout;
    upper->addWidget(selection, 1);
    upper->addWidget(info, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(upper, 1);
    top->addWidget(list, 1);
    resize(900, 720);

    // The connections must stand before Form_Load runs below: it sets only Dir1's path and relies
    // on Dir1_Change to pass the folder on to File1.
    connect(Drive1, &DriveListBox::Change, this, &frmZT640_GRegFile::Drive1_Change);
    connect(Dir1, &DirListBox::Change, this, &frmZT640_GRegFile::Dir1_Change);
    connect(File1, &FileListBox::Click, this, &frmZT640_GRegFile::File1_Click);
    for (QRadioButton* o : optFType)
        connect(o, &QRadioButton::clicked, this, &frmZT640_GRegFile::optFType_Click);
    connect(lblFND, &QPushButton::clicked, this, &frmZT640_GRegFile::lblFND_Click);
    connect(btnFileView, &QPushButton::clicked, this, &frmZT640_GRegFile::btnFileView_Click);
    connect(btnSave, &QPushButton::clicked, this, &frmZT640_GRegFile::btnSave_Click);
    connect(sprdListView, &GridView::Click, this, &frmZT640_GRegFile::sprdList_Click);
    connect(btnDelete, &QPushButton::clicked, this, &frmZT640_GRegFile::btnDelete_Click);
    connect(btnDB_Backup, &QPushButton::clicked, this, &frmZT640_GRegFile::btnDB_Backup_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmZT640_GRegFile::btnClose_Click);

    Form_Load();
}

frmZT640_GRegFile::~frmZT640_GRegFile() = default;

// ---- Browsing ----------------------------------------------------------------------

void frmZT640_GRegFile::Form_Load()
{
    // The ids are hidden but must stay in the grid: sprdList_Click takes the F_ID for a deletion
    // from its column.
    sprdList->SetColHidden(kColMC_ID, true);
    sprdList->SetColHidden(kColF_ID, true);
    File1->SetPattern(QStringLiteral("*.DAT"));
    const QString folder = LoadLastFolder();
    // The drive goes before the folder. Drive1_Change points Dir1 at the drive, so in the other
    // order it could replace the remembered folder.
    Drive1->SetDrive(folder, false);
    Dir1->SetPath(folder); // the file list follows through Dir1_Change
    RefreshFileList();
}

QString frmZT640_GRegFile::LoadLastFolder()
{
    const std::optional<QString> folder = LoadRememberedPath(LastFolderPath());
    if (folder && !folder->isEmpty() && QFileInfo(*folder).isDir())
        return *folder;
    // The first time, and when the remembered folder is gone: the program
    // folder, where ZT640 writes its log files unless told otherwise.
    return ProgramFolder();
}

// Called at each folder change and not on closing, so the folder is remembered however the window
// ends.
void frmZT640_GRegFile::SaveLastFolder(const QString& folder)
{
    SaveRememberedPath(LastFolderPath(), folder);
}

void frmZT640_GRegFile::Drive1_Change()
{
    // A change reported by Dir1 carries on into Dir1_Change, which moves the file list and saves
    // the folder.
    Dir1->SetPath(Drive1->Drive());
    // Cleared here too, so that it does not depend on Dir1 reporting a change.
    ClearFileInfo();
}

void frmZT640_GRegFile::Dir1_Change()
{
    // File1 takes the path first, because the folder saved below is read back from File1.
    File1->SetPath(Dir1->Path());
    // btnSave_Click joins File1's current folder with the name in lblFName. A name left from the
    // old folder would point to a different file in the new one.
    ClearFileInfo();
    SaveLastFolder(File1->Path());
}

void frmZT640_GRegFile::optFType_Click()
{
    // The type stored with a registration is read from these buttons, not from the file name.
    // Clearing the selection keeps a chosen .DAT file from being registered as ZTD.
    ClearFileInfo();
    File1->SetPattern(optFType[0]->isChecked() ? QStringLiteral("*.DAT") : QStringLiteral("*.ZTD"));
}

// Empties the chosen file's fields only. The device stays, so several files of one device can be
// registered in turn. The empty txtFSize is what btnSave_Click takes as no file selected.
void frmZT640_GRegFile::ClearFileInfo()
{
    lblFName->clear();
    txtFSize->clear();
    lblDateS->clear();
    lblDateE->clear();
}

void frmZT640_GRegFile::File1_Click()
{
    // What was shown of the file chosen before goes first: it must never be
    // registered under this file's name.
    ClearFileInfo();
    lblFName->setText(File1->FileName());
    ScannedFile scanned;
    const bool ok = ScanFile(JoinPath(File1->Path(), File1->FileName()), scanned);
    // The texts are shown whether or not the scan succeeded, so what ScanFile could fill in is
    // still seen. If it left the size empty, btnSave_Click will refuse the file.
    txtFSize->setText(scanned.SizeText);
    lblDateS->setText(scanned.StartText);
    lblDateE->setText(scanned.EndText);
    if (!ok)
        MsgBox(QStringLiteral("File fail."), MsgBoxStyle::OkOnly, QString(), this);
}

// ---- Device ---------------------------------------------------------------------------

void frmZT640_GRegFile::lblFND_Click()
{
    DevicePickerCaller caller;
    caller.CallerFormName = QStringLiteral("frmZT640_GRegFile");
    caller.Mode = DevicePickerMode::Register;
    // The picker calls this when a device is selected, before it closes. If it is cancelled the
    // call never comes, and the device chosen earlier stays. Capturing this is sound because the
    // picker lives only within this method.
    caller.HandBack = [this](const QString& mcId, const QString& mcName) {
        lblMC_ID->setText(mcId);
        lblMC_Name->SetCaption(mcName);
    };
    frmZT640_GRegMC picker(db_, caller, this);
    ShowModal(picker);
}

// ---- Registration ------------------------------------------------------------------

void frmZT640_GRegFile::btnSave_Click()
{
    // An empty size stands for no file: ClearFileInfo empties it and only File1_Click fills it.
    if (txtFSize->text().isEmpty()) {
        MsgBox(QStringLiteral("Select File."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    // Name and id are set together by the picker and cleared together below, so a name here means
    // that an id was handed over too.
    if (lblMC_Name->Caption().isEmpty()) {
        MsgBox(QStringLiteral("Select Deive."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    // All values are copied out of the widgets before the work starts, because widgets may only be
    // touched on the window's thread.
    RegistrationInput input;
    input.Path = JoinPath(File1->Path(), lblFName->text());
    input.FileName = lblFName->text();
    input.SizeText = txtFSize->text();
    input.StartText = lblDateS->text();
    input.EndText = lblDateE->text();
    input.MC_ID = lblMC_ID->text();
    input.FileType = optFType[0]->isChecked() ? QStringLiteral("DAT") : QStringLiteral("ZTD");

    // A large file takes a while: it is registered on a thread of its own,
    // over a connection of its own, while the window paints, shows how far
    // the reading has come and can stop it. The registration's transaction
    // ends whole or rolled back: a stop keeps nothing of it.
    const QString database = db_.Path();
    // Starts as Failed so that every early way out of the background work, such as a database that
    // does not open, counts as a failure.
    RegistrationResult result = RegistrationResult::Failed;
    qint64 notStored = 0;
    // Errors raised on the background thread are collected here and shown once the work has ended,
    // since message boxes belong to the window's thread.
    std::vector<DbError> reports;
    WorkView view;
    view.window = this;
    // The window goes on handling events during the work. These controls could change the
    // selection or the registered list, start a second registration or open another window, so
    // they are disabled.
    view.disabled = {optFType[0], optFType[1], Drive1,      Dir1,      File1,        lblFND,
                     btnFileView, btnSave,     sprdListView, btnDelete, btnDB_Backup};
    view.describe = [](const WorkControl& c) {
        return QStringLiteral("Registering %1 of %2 records").arg(CountText(c.Done()), CountText(c.Total()));
    };
    // Nothing the registration throws may reach the window's event loop:
    // no memory for a block of the file ends it rolled back, and says why.
    QString thrown;
    // The work captures this method's locals by reference, so they must stay alive until it has
    // ended; the results are read only after RunInBackground returns.
    const bool whole = RunInBackground(view, [&](WorkControl& work) {
        // Made on the background thread, and outside the guarded call below, so the connection
        // still exists for the Rollback after an exception.
        MdlADO ado;
        thrown = ThrownReason(
            [&] {
                ado.ReportTo.failure = [&reports](const DbError& e) { reports.push_back(e); };
                // When opening fails, the error goes into reports and result stays Failed. After
                // the run the error is shown and the method returns without touching the list.
                if (!ado.OpenDB(database, DbOpenMode::ReadWrite)) {
                    ado.ReportLastError();
                    return;
                }
                // Lets the connection ask for a stop while it is busy, not only when RegisterFile
                // reports its progress.
                ado.Connection().SetProgressHandler([&work] { return work.StopRequested(); });
                result = RegisterFile(
                    ado, input, [&work](qint64 done, qint64 total) { work.Report(done, total); }, &notStored);
            },
            QStringLiteral("Not enough memory to register the file."));
        // An exception can leave a transaction open. It is rolled back here, before ado goes out
        // of scope, which makes the later message that nothing is stored true.
        if (!thrown.isEmpty()) {
            ado.Rollback();
            result = RegistrationResult::Failed;
        }
    });
    // A stop that came after the commit leaves the whole registration.
    const bool registered = result == RegistrationResult::Registered || result == RegistrationResult::Reregistered;
    // Returning ahead of the loop below also drops errors that the stop itself gave rise to.
    // Stopped before the commit, whole and registered are both false and the method ends silently;
    // stopped after it, registered is true and the list is refreshed as usual.
    if (!whole && !registered)
        return; // stopped: nothing stored, nothing to say
    // Passed on in the order they arose, now on the window's thread and through its own db_.
    for (const DbError& e : reports)
        db_.ReportError(e);
    if (!thrown.isEmpty()) {
        MsgBox(thrown + QStringLiteral("\nNothing is stored."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }

    if (result == RegistrationResult::NoTimedRecord) {
        MsgBox(QStringLiteral("No record with a valid Date/Time: the file is not registered."), MsgBoxStyle::OkOnly,
               QString(), this);
        return;
    }
    if (result == RegistrationResult::NoDevice) {
        // The device was deleted after it was chosen: it is chosen again.
        lblMC_ID->clear();
        // With the caption empty, the next Register stops at the device check instead of running
        // the whole registration again.
        lblMC_Name->SetCaption(QString());
        MsgBox(QStringLiteral("Select Deive."), MsgBoxStyle::OkOnly, QString(), this);
        return;
    }
    // Only Failed without an exception is left here, and its collected errors have just been
    // passed on, so no further message is needed.
    if (result != RegistrationResult::Registered && result != RegistrationResult::Reregistered)
        return;
    RefreshFileList();
    if (notStored > 0)
        MsgBox(QStringLiteral("%1 record(s) not stored: their Date/Time is already stored for this file.")
                   .arg(notStored),
               MsgBoxStyle::OkOnly, QString(), this);
    // Registering a grown file again makes the database larger too.
    if (QFileInfo(LiveDatabasePath()).size() > DbSizeLimit)
        showBackupWindow();
}

// Refills the registered list from the database; the browsing list in File1 is not touched. It has
// to run after anything that changes the registrations, because the grid is a copy that does not
// follow the database.
void frmZT640_GRegFile::RefreshFileList()
{
    std::vector<FileListRow> rows;
    db_.RefreshFileList(rows); // a failure has been reported; the rows read so far show
    // Going through zero rows discards the old content, so no text of an earlier list can remain
    // in the new rows.
    sprdList->SetMaxRows(0);
    sprdList->SetMaxRows(int(rows.size()));
    // Row 0 holds the headings, so grid rows count from 1 and the vector from 0: with three files,
    // r runs from 1 to 3 and reads rows[0] to rows[2].
    for (int r = 1; r <= int(rows.size()); ++r) {
        const FileListRow& f = rows[size_t(r - 1)];
        sprdList->SetText(r, kColDevice, f.MC_Name);
        sprdList->SetText(r, kColFName, f.F_Name);
        sprdList->SetText(r, kColSize, f.F_Size);
        sprdList->SetText(r, kColStart, DayNumberText(f.SDT));
        sprdList->SetText(r, kColEnd, DayNumberText(f.EDT));
        sprdList->SetText(r, kColMC_ID, f.MC_ID);
        sprdList->SetText(r, kColF_ID, f.F_ID);
    }
    // Each column as wide as its heading and its longest text.
    for (int c = kColDevice; c <= kColEnd; ++c)
        sprdListView->resizeColumnToContents(c - 1);
}

void frmZT640_GRegFile::sprdList_Click(int /*col*/, int row)
{
    // Row 0 is the heading, and a click there or below the last row keeps the earlier choice.
    if (row < 1 || row > sprdList->MaxRows())
        return;
    lblDB_MC->setText(sprdList->Text(row, kColDevice));
    lblDB_FName->setText(sprdList->Text(row, kColFName));
    lblDB_SDT->setText(sprdList->Text(row, kColStart));
    // This id decides what btnDelete_Click removes; the other three labels only show the user
    // which registration it is.
    lblDB_F_ID->setText(sprdList->Text(row, kColF_ID));
}

void frmZT640_GRegFile::btnDelete_Click()
{
    // An empty id means that no registered row has been clicked yet.
    if (lblDB_F_ID->text().isEmpty())
        return;
    // The question is built from the labels and not from the grid's current row, so it names the
    // registration whose id came with the same click.
    if (MsgBox(QStringLiteral("Device:") + lblDB_MC->text() + QStringLiteral(" , Filename:") + lblDB_FName->text()
                   + QStringLiteral(" ==> Delete?"),
               MsgBoxStyle::YesNo, QStringLiteral("Confirm"), this)
        != MsgBoxResult::Yes)
        return;
    // The list is read again only if the deletion succeeded; otherwise it still shows what is
    // stored.
    if (DeleteRegistration(db_, lblDB_F_ID->text()))
        RefreshFileList();
}

// ---- Other windows ---------------------------------------------------------------

void frmZT640_GRegFile::btnFileView_Click()
{
    // The size text goes along as it was when the file was clicked, because the file view derives
    // its record count from it. The view is a local object, so each preview starts anew.
    frmZT640_FileView view(FileViewSource{File1->Path(), lblFName->text(), txtFSize->text()}, this);
    ShowModal(view);
}

void frmZT640_GRegFile::btnDB_Backup_Click()
{
    showBackupWindow();
}

// Reached from the backup button and from btnSave_Click when the database has outgrown
// DbSizeLimit. ShowModal returns no result, so the list is read again even if no backup was made.
void frmZT640_GRegFile::showBackupWindow()
{
    frmZT640_BackupDB backup(db_, this);
    ShowModal(backup);
    RefreshFileList(); // after a backup the list is empty
}

void frmZT640_GRegFile::btnClose_Click()
{
    accept();
}
