#pragma once
#include <QString>
#include <QStringList>

// The "drives" of the folder pickers: on this system the roots of the
// mounted file systems.

// The roots of the mounted file systems that are ready, in the order the
// system lists them (a root mounted twice is listed twice).
QStringList MountedVolumeRoots();

// The root of the mounted file system that holds the path ("/", "/media/usb");
// "/" when no mounted file system does.
QString MountedVolumeRootOf(const QString& path);
