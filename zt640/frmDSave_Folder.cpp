/*
 * Lets the user pick a folder by volume and by tree, and hands back the text of lblFolder. A
 * change of drive goes through SetDir1Path, and a move in the tree goes through the currentChanged
 * handler; both store the place in dir1Path_ and end in Dir1_Change, which copies it to the label.
 * Code that moves the two widgets itself blocks their signals, so that only the user's own moves
 * reach the handlers. The constructor sets the starting folder before it connects those handlers.
 */
#include "zt640/frmDSave_Folder.h"

#include "platform/MountedVolumes.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>

frmDSave_Folder::frmDSave_Folder(const QString& startFolder, QWidget* parent)
    : QDialog(parent)
    , Drive1(new QComboBox(this))
    , Dir1(new QTreeView(this))
    , lblFolder(new QLabel(this))
    , btnOK(new QPushButton(QStringLiteral("&OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("&Cancel"), this))
    , dirModel_(new QFileSystemModel(this))
{
    setWindowTitle(QStringLiteral("Select Folder"));
    setModal(true);

    Drive1->addItems(MountedVolumeRoots());

    dirModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Keeps the tree from renaming, moving or deleting folders on the disk.
    dirModel_->setReadOnly(true);
    Dir1->setModel(dirModel_);
    for (int c = 1; c < dirModel_->columnCount(); ++c)
        Dir1->hideColumn(c);
    Dir1->header()->hide();

    lblFolder->setFrameShape(QFrame::StyledPanel);
    lblFolder->setTextFormat(Qt::PlainText); // a folder name is never markup
    lblFolder->setMinimumWidth(360);
    lblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Drive1, 0, 0, 1, 2);
    grid->addWidget(Dir1, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Selected Folder"), this), 2, 0);
    grid->addWidget(lblFolder, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    resize(480, 420);

    // The drive and the tree start on the folder chosen so far (the program
    // folder when there is none or it is gone), selected and in view.
    const QString chosen = startFolder.isEmpty() ? ProgramFolder() : startFolder;
    const QString start = QDir::cleanPath(QFileInfo(QFileInfo(chosen).isDir() ? chosen : ProgramFolder()).absoluteFilePath());
    selectDriveOf(start);
    SetDir1Path(start);
    // Replaces the cleaned path SetDir1Path has just written, so OK without a choice returns the
    // caller's text as it came, even when the tree had to start on the program folder.
    lblFolder->setText(chosen);
    // The tree reads its folders in the background: each folder read on the
    // way down may move the chosen one, so it is brought into view again
    // until the user moves the tree.
    connect(dirModel_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (!followStart_)
            return;
        const QModelIndex at = dirModel_->index(dir1Path_);
        if (!at.isValid())
            return;
        // Unblocked, this move would reach the currentChanged handler below, which would take it
        // for the user's and stop the following after the first folder read.
        const QSignalBlocker block(Dir1->selectionModel());
        Dir1->setCurrentIndex(at);
        Dir1->scrollTo(at, QAbstractItemView::PositionAtCenter);
    });

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid())
            return;
        // The user has moved the tree, so folders read later no longer pull the view back. A
        // change of drive leaves the flag set, and the following goes on with the new root.
        followStart_ = false;
        dir1Path_ = dirModel_->filePath(current);
        Dir1_Change();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
}

QString frmDSave_Folder::SelectedFolder() const
{
    return lblFolder->text();
}

void frmDSave_Folder::selectDriveOf(const QString& path)
{
    const QString root = MountedVolumeRootOf(path);
    int i = Drive1->findText(root);
    // A volume missing from the list, such as one mounted since, is added so that the box can name
    // it.
    if (i < 0) {
        Drive1->addItem(root);
        i = Drive1->count() - 1;
    }
    // Drive1_Change would otherwise run and move the tree from the wanted folder up to the
    // volume's root.
    const QSignalBlocker block(Drive1);
    Drive1->setCurrentIndex(i);
}

void frmDSave_Folder::SetDir1Path(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QString root = MountedVolumeRootOf(clean);
    dirModel_->setRootPath(root);
    Dir1->setRootIndex(dirModel_->index(root));
    const QModelIndex at = dirModel_->index(clean);
    {
        // The blocked signal means the handler does not run, so dir1Path_ and the label are set by
        // hand below, and followStart_ keeps its value.
        const QSignalBlocker block(Dir1->selectionModel());
        Dir1->setCurrentIndex(at);
    }
    if (at.isValid())
        Dir1->scrollTo(at, QAbstractItemView::PositionAtCenter);
    dir1Path_ = clean;
    Dir1_Change();
}

void frmDSave_Folder::Drive1_Change()
{
    const QString root = Drive1->currentText();
    // A file system that has gone away since the list was made: stay where we are.
    if (!QFileInfo(root).isDir()) {
        // The box already shows the lost volume; this puts it back to the one the tree still
        // stands on.
        selectDriveOf(dir1Path_);
        return;
    }
    SetDir1Path(root);
}

void frmDSave_Folder::Dir1_Change()
{
    lblFolder->setText(dir1Path_);
}

void frmDSave_Folder::btnOK_Click()
{
    if (lblFolder->text().isEmpty())
        return;
    accept();
}

void frmDSave_Folder::btnCancel_Click()
{
    reject();
}
