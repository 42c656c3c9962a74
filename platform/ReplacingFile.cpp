/*
 * Collects text in a memory buffer, writes it to a temporary file next to the target and swaps it
 * in by rename. Open has to succeed before anything reaches the disk; Append, Room and Used fill
 * the buffer, Flush and End empty it. The writing calls return no status: the first errno is kept
 * in an atomic shared by the threads in WriteAt, later writes are dropped, and Commit reports it.
 * Without a successful Commit the destructor removes the temporary file.
 */
#include "platform/ReplacingFile.h"

#include "platform/SystemReason.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Room lets the buffer fill to just under flushAt_, so the extra lineMax_ bytes leave space for
// one more line: with the defaults, 262143 bytes used of 263168 leave 1025.
ReplacingFile::ReplacingFile(const QString& target, std::size_t lineMax, std::size_t bufferSize)
    : target_(target)
    , lineMax_(std::max<std::size_t>(lineMax, 1))
    , flushAt_(std::max<std::size_t>(bufferSize, 1))
    , buf_(new char[flushAt_ + lineMax_])
{
    const QFileInfo info(target);
    if (info.isSymLink())
        target_ = info.symLinkTarget();
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Open(QString* error)
{
    int err = 0;
    // Only a name already taken moves on to the next number, as from out.txt.812-0.tmp to
    // out.txt.812-1.tmp; another error ends the search.
    for (int i = 0; fd_ < 0 && i < 100; ++i) {
        temp_ = QStringLiteral("%1.%2-%3.tmp").arg(target_).arg(::getpid()).arg(i);
        // Never over an existing file.
        fd_ = ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        err = errno;
        if (fd_ < 0 && err != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temp_.clear();
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(target_, SystemReason(err));
        return false;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(target_).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd_, st.st_mode & 07777);
    len_ = 0;
    error_ = 0;
    return true;
}

void ReplacingFile::Append(const char* bytes, std::size_t n)
{
    if (n >= flushAt_) {
        // Buffered bytes go first to keep the order; the large piece then skips the copy.
        Flush();
        WriteAll(bytes, n);
        return;
    }
    while (n > 0) {
        char* p = Room();
        const std::size_t part = std::min(n, lineMax_);
        std::memcpy(p, bytes, part);
        Used(p + part);
        bytes += part;
        n -= part;
    }
}

void ReplacingFile::Append(const QByteArray& bytes)
{
    Append(bytes.constData(), std::size_t(bytes.size()));
}

void ReplacingFile::Line(const QByteArray& bytes)
{
    Append(bytes);
    Append("\r\n", 2);
}

void ReplacingFile::Flush()
{
    const std::size_t n = len_;
    // Reset even if the write fails, so Room stays inside the buffer.
    len_ = 0;
    WriteAll(buf_.get(), n);
}

void ReplacingFile::WriteAll(const char* p, std::size_t n)
{
    WriteAt(-1, p, n);
}

std::int64_t ReplacingFile::End()
{
    Flush();
    if (fd_ < 0 || Failed())
        return 0;
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end < 0)
        Fail(errno);
    return end < 0 ? 0 : std::int64_t(end);
}

void ReplacingFile::WriteAt(std::int64_t offset, const char* p, std::size_t left)
{
    if (fd_ < 0 || Failed())
        return;
    while (left > 0) {
        // A negative offset: at the end, after what was written before.
        const ssize_t n = offset < 0 ? ::write(fd_, p, left) : ::pwrite(fd_, p, left, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : ENOSPC);
            return;
        }
        p += n;
        // A negative offset stays negative, so a short write goes on at the file position; a real
        // offset advances past the bytes written.
        offset += offset < 0 ? 0 : n;
        left -= std::size_t(n);
    }
}

void ReplacingFile::MoveEnd(std::int64_t end)
{
    // WriteAt with a real offset leaves the file position alone, so later appends need it set
    // here.
    if (fd_ >= 0 && !Failed() && ::lseek(fd_, off_t(end), SEEK_SET) < 0)
        Fail(errno);
}

void ReplacingFile::Fail(int err)
{
    int none = 0;
    error_.compare_exchange_strong(none, err ? err : EIO); // the first failure is the one told
}

bool ReplacingFile::Commit(QString* error)
{
    if (fd_ < 0) {
        if (error)
            *error = QStringLiteral("Cannot write %1: not open").arg(target_);
        return false;
    }
    Flush();
    // A close error counts too, and must be known before the rename replaces the target.
    if (::close(fd_) != 0)
        Fail(errno);
    fd_ = -1;
    if (!Failed() && ::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        Fail(errno);
    if (Failed()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(target_, SystemReason(error_.load()));
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

void ReplacingFile::Discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
}
