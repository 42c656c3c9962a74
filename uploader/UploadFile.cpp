/*
 * Writes an output file through a bare POSIX descriptor, with fd_ below zero meaning that none is
 * open. Create opens it, Append and TruncateTo move its end and keep size_ in step, and Close or
 * the destructor gives the descriptor back.
 */
#include "uploader/UploadFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
int CreateNew(const QByteArray& name)
{
    int fd;
    do {
        // O_EXCL refuses a name that exists, even a dangling link, so the descriptor always
        // belongs to a new file.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

UploadFile::~UploadFile()
{
    Close();
}

bool UploadFile::Create(const QString& path)
{
    Close();
    const QByteArray name = QFile::encodeName(path);
    size_ = 0;
    fd_ = CreateNew(name);
    if (fd_ < 0) {
        // An earlier file of that name (or a link by it) gives way; the
        // unlink removes the name only, never what a link points to.
        Remove(path);
        fd_ = CreateNew(name);
    }
    if (fd_ < 0) {
        Remove(path);
        return false;
    }
    return true;
}

bool UploadFile::Append(const uint8_t* data, qsizetype n)
{
    if (fd_ < 0)
        return false;
    while (n > 0) {
        // write may take only part: of 100 bytes with 60 taken, the next round offers the
        // remaining 40.
        const ssize_t w = ::write(fd_, data, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= w;
        size_ += w;
    }
    return true;
}

bool UploadFile::TruncateTo(qint64 size)
{
    if (fd_ < 0 || size > size_)
        return false;
    // ftruncate leaves the write position alone; without the lseek the next Append would leave a
    // gap of zeros.
    if (::ftruncate(fd_, off_t(size)) != 0 || ::lseek(fd_, off_t(size), SEEK_SET) != off_t(size))
        return false;
    size_ = size;
    return true;
}

bool UploadFile::Close(bool sync)
{
    if (fd_ < 0)
        return true;
    bool ok = !sync || ::fsync(fd_) == 0;
    // Linux frees the descriptor even on EINTR, so close is not repeated.
    if (::close(fd_) != 0 && errno != EINTR)
        ok = false;
    fd_ = -1;
    return ok;
}

void UploadFile::Remove(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}
