#include "params/ParamFile.h"

#include "common/ParamRecord.h"
#include "common/RegularFile.h"
#include "controls/MessageBox.h"
#include "params/ParamConvert.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes the content into a new file in the target's folder and renames it
// over the target, so the target is either the former file or the whole new
// one. Returns 0 or the errno of the step that failed. The folder must exist:
// saving into a folder that is not there is an error, not a reason to make it.
int writeReplacing(const QString& path, const QByteArray& content)
{
    if (path.isEmpty())
        return ENOENT;
    QFileInfo info(path);
    if (info.isSymLink()) {
        // Save into the file the link names; replacing the link itself would
        // leave that file unchanged.
        const QString linked = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
        if (!linked.isEmpty())
            info = QFileInfo(linked);
    }
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // A write-protected file is refused as opening it for writing would be,
    // not silently replaced (the permission bits count for every user).
    struct stat former;
    if (::stat(target.constData(), &former) == 0 && S_ISREG(former.st_mode)
        && ((former.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0))
        return EACCES;
    QByteArray temp = QFile::encodeName(info.absolutePath()) + "/.cfgsave-XXXXXX";

    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return errno;
    int err = 0;
    const char* p = content.constData();
    qsizetype left = content.size();
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno != EINTR)
                err = errno;
            continue;
        }
        p += n;
        left -= n;
    }
    if (err == 0) {
        // A replaced file keeps its permissions; a new one gets rw-r--r--.
        struct stat st;
        const mode_t mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        ::fchmod(fd, mode);
        if (::fsync(fd) != 0)
            err = errno;
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err != 0)
        ::unlink(temp.constData());
    return err;
}

} // namespace

bool LoadCfgFile(const QString& path, ParamRecord& record, Grid& sprdP, Grid& sprdP_CH, QWidget* parent)
{
    auto refuse = [&](const QString& why) {
        MsgBox(QStringLiteral("%1\nis not a parameter file (%2).").arg(QDir::toNativeSeparators(path), why),
               MsgBoxStyle::OkOnly, QString(), parent);
        return false;
    };
    // A device (/dev/zero reads as an endless run of zeros) or a FIFO (whose
    // opening waits for a writer) is no parameter file: refused at once.
    QString why;
    QFile f;
    switch (OpenRegularFile(path, RegularFileMode::ReadOnly, f, &why)) {
    case RegularFileOpen::Opened:
        break;
    case RegularFileOpen::NotRegular:
        return refuse(why);
    case RegularFileOpen::Failed:
        return false; // cannot be opened: nothing changes, silently
    }
    const QByteArray image = f.read(ParamRecord::kSize); // never more, however long the file
    const bool readFailed = f.error() != QFileDevice::NoError;
    f.close();
    if (readFailed)
        return false;
    if (image.size() < ParamRecord::kSize) {
        // Taking a short file would mix its bytes with the former record.
        return refuse(QStringLiteral("%1 of %2 bytes").arg(image.size()).arg(ParamRecord::kSize));
    }
    record.SetImage(image);
    RecordToGrid(record, sprdP, sprdP_CH);
    return true;
}

bool SaveCfgFile(const QString& path, ParamRecord& record, const Grid& sprdP, const Grid& sprdP_CH, QWidget* parent)
{
    GridToRecord(sprdP, sprdP_CH, record);
    const int err = writeReplacing(path, record.Image());
    if (err == 0)
        return true;
    MsgBox(QStringLiteral("[%1]%2").arg(err).arg(SystemReason(err)),
           MsgBoxStyle::OkOnly, QString(), parent);
    return false;
}
