/*
 * Fills the drive, folder and file lists from the disk and reports choices through their own
 * signals. The lists do not know each other: the window that owns them passes each Change() on to
 * the next list's setter. A setter stores the new folder or pattern and then reads the list anew.
 */
#include "archive_windows/FolderLists.h"

#include "platform/MountedVolumes.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

QString DefaultBrowseFolder()
{
    return QDir::homePath();
}

QString JoinPath(const QString& folder, const QString& name)
{
    // The root ends in "/" already: "/" and "a" give "/a", not "//a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// ---- Drive1 ----------------------------------------------------------------------

DriveListBox::DriveListBox(QWidget* parent)
    : QComboBox(parent)
{
    QStringList roots = MountedVolumeRoots();
    roots.removeDuplicates(); // each root once, where it first shows
    roots.sort();
    addItems(roots);
    // Connected after the fill, so that the first entry becoming current emits no Change().
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(); });
}

QString DriveListBox::RootOf(const QString& path)
{
    return MountedVolumeRootOf(path);
}

void DriveListBox::SetDrive(const QString& pathOnDrive, bool notify)
{
    const QString root = RootOf(pathOnDrive);
    {
        // Adding and selecting would each emit Change() through the connection above; blocked, the
        // only one is that below.
        const QSignalBlocker block(this);
        int i = findText(root);
        if (i < 0) {
            addItem(root);
            i = count() - 1;
        }
        setCurrentIndex(i);
    }
    if (notify)
        emit Change(); // also for the drive shown already: the folder list goes to its root
}

// ---- Dir1 --------------------------------------------------------------------------

DirListBox::DirListBox(QWidget* parent)
    : QListWidget(parent)
{
    // The path is copied out of the item first, since Refresh() clears the list and deletes the
    // item.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item)
            SetPath(item->data(Qt::UserRole).toString());
    });
}

bool DirListBox::SetPath(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    path_ = QDir::cleanPath(info.absoluteFilePath());
    Refresh();
    emit Change();
    return true;
}

// For "/media/usb" the rows are "/", "media" indented by 2 and "usb" by 4, then the subfolders by
// 6. The texts are indented, so each item carries its full path under Qt::UserRole.
void DirListBox::Refresh()
{
    clear();
    // The chain from the root down to the folder, each one step further in.
    QStringList chain;
    for (QDir d(path_);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& p : chain) {
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // Done before the subfolders are added, while the last row is still the folder itself.
    setCurrentRow(count() - 1);
    const QStringList subs =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + s, this);
        item->setData(Qt::UserRole, JoinPath(path_, s));
    }
}

// ---- File1 -------------------------------------------------------------------------

FileListBox::FileListBox(QWidget* parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
}

void FileListBox::SetPath(const QString& folder)
{
    path_ = folder;
    Refresh();
}

void FileListBox::SetPattern(const QString& pattern)
{
    pattern_ = pattern;
    Refresh();
}

QString FileListBox::FileName() const
{
    const QListWidgetItem* item = currentItem();
    // An item can be current without being selected; only a selected one counts as chosen.
    return item && item->isSelected() ? item->text() : QString();
}

bool FileListBox::ClickFile(const QString& name)
{
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Selecting in code emits no itemClicked, so Click() is emitted by hand.
    setCurrentItem(found.first());
    found.first()->setSelected(true);
    emit Click();
    return true;
}

void FileListBox::Refresh()
{
    clear();
    // An empty path would make QDir list the working directory.
    if (path_.isEmpty())
        return;
    QDir dir(path_);
    dir.setNameFilters({pattern_}); // without QDir::CaseSensitive: any case matches
    addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

std::optional<QString> LoadRememberedPath(const QString& file)
{
    const std::optional<QStringList> lines = ReadSettingsLines(file);
    if (!lines || lines->isEmpty())
        return std::nullopt;
    return lines->first();
}

void SaveRememberedPath(const QString& file, const QString& path)
{
    WriteFileAtomically(file, path.toUtf8() + "\r\n");
}
