/*
 * Asks Qt's storage information for the mounted file systems, leaving out those that are not
 * ready, and for the one holding a path.
 */
#include "platform/MountedVolumes.h"

#include <QDir>
#include <QStorageInfo>

QStringList MountedVolumeRoots()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            roots << volume.rootPath();
    }
    return roots;
}

QString MountedVolumeRootOf(const QString& path)
{
    const QStorageInfo info(path);
    return info.isValid() ? info.rootPath() : QDir::rootPath();
}
