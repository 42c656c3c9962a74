#include "common/RegularFile.h"

#include "platform/SystemReason.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int refuse(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return -1;
}
const QString kNotRegular = QString::fromLatin1(kNotRegularFileText);

// The descriptor, or -1 with the reason; *notRegular tells the refusal of
// what is no regular file from a failed opening.
int openRegular(const QString& path, RegularFileMode mode, QString* reason, bool* notRegular)
{
    *notRegular = false;
    auto refuseNotRegular = [&] {
        *notRegular = true;
        return refuse(reason, kNotRegular);
    };
    const QByteArray name = QFile::encodeName(path);
    // Something that is there but is no regular file is not even opened: a
    // terminal or a device may act on an opening alone.
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return refuseNotRegular();
    // O_NONBLOCK: should a FIFO take the name in the meantime, its opening
    // does not wait for a writer; fstat then refuses it.
    int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    flags |= mode == RegularFileMode::ReadOnly ? O_RDONLY : (O_RDWR | O_CREAT);
    const int fd = ::open(name.constData(), flags, 0666);
    if (fd < 0)
        return refuse(reason, SystemReason(errno));
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return refuse(reason, SystemReason(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuseNotRegular();
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    if (reason)
        reason->clear();
    return fd;
}

} // namespace

int OpenRegularFile(const QString& path, RegularFileMode mode, QString* reason)
{
    bool notRegular = false;
    return openRegular(path, mode, reason, &notRegular);
}

RegularFileOpen OpenRegularFile(const QString& path, RegularFileMode mode, QFile& file, QString* reason)
{
    bool notRegular = false;
    const int fd = openRegular(path, mode, reason, &notRegular);
    if (fd < 0)
        return notRegular ? RegularFileOpen::NotRegular : RegularFileOpen::Failed;
    const QIODevice::OpenMode openMode = mode == RegularFileMode::ReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite;
    if (!file.open(fd, openMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (reason)
            *reason = file.errorString();
        return RegularFileOpen::Failed;
    }
    return RegularFileOpen::Opened;
}
