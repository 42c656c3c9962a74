#pragma once
#include <QString>

class QFile;

// Opening the files the programs read and write by name (log data files,
// parameter files) only when they are regular files. A name that leads to a
// device (/dev/zero never ends), a FIFO (its open or read waits for a writer
// that never comes) or a folder is refused, and opening never waits.
enum class RegularFileMode {
    ReadOnly,
    ReadWriteCreate, // created (mode 0666 less the umask) when missing
};

// The reason given for a name that is there but is no regular file.
inline constexpr const char* kNotRegularFileText = "not a regular file";

// Returns an open descriptor in blocking mode, to close with ::close or to
// hand to a QFile with QFileDevice::AutoCloseHandle; or -1 with the reason in
// *reason: the system's text, or "not a regular file". A link to a regular
// file is followed.
int OpenRegularFile(const QString& path, RegularFileMode mode, QString* reason = nullptr);

// How an opening into a QFile went.
enum class RegularFileOpen {
    Opened,
    NotRegular, // there, but no regular file; the reason is "not a regular file"
    Failed,     // cannot be opened; the reason is the system's or the QFile's text
};

// The same opening, into file (closed beforehand): ReadOnly opens it for
// reading, ReadWriteCreate for reading and writing; the file owns the
// descriptor and closes it. On failure file stays closed and *reason says why;
// on success *reason is cleared.
RegularFileOpen OpenRegularFile(const QString& path, RegularFileMode mode, QFile& file, QString* reason = nullptr);
