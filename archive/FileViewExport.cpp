#include "archive/FileViewExport.h"

#include "archive/FileViewData.h"
#include "platform/Grid.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FileView {

std::optional<ExportFormat> ExportFormatOf(const QString& name)
{
    const QString tail = name.right(3).toUpper();
    if (tail == QLatin1String("TXT"))
        return ExportFormat::Comma;
    if (tail == QLatin1String("XLS"))
        return ExportFormat::Tab;
    return std::nullopt;
}

namespace {

constexpr qsizetype kFlushAt = 256 << 10; // written in pieces of about 256 KiB
constexpr int kLineMax = kRecordLineMax;

QString SystemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The export file: written under a temporary name in the target's folder
// and renamed over the target only when every byte is out. A failure at any
// step removes the temporary file, so the target (a file the user had
// there) stays as it was. The file is not synced to the disk before the
// rename: the export is a copy of a data file that stays where it is, and
// the rename is atomic for every reader.
class TextWriter {
public:
    explicit TextWriter(const QString& path)
        : target_(path)
        , buf_(new char[size_t(kFlushAt + kLineMax)])
    {
        // A link is followed: the file it names is replaced, the link stays.
        const QFileInfo info(path);
        if (info.isSymLink())
            target_ = info.symLinkTarget();
    }
    ~TextWriter() { Discard(); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    bool Open(QString* error)
    {
        for (int i = 0; fd_ < 0 && i < 100; ++i) {
            temp_ = QStringLiteral("%1.%2-%3.tmp").arg(target_).arg(::getpid()).arg(i);
            // Created like any new file (0666 less the umask), never over
            // an existing one.
            fd_ = ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0) {
            temp_.clear();
            if (error)
                *error = QStringLiteral("Cannot write %1: %2").arg(target_, SystemReason(errno));
            return false;
        }
        // A replaced file keeps its permissions.
        struct stat st {};
        if (::stat(QFile::encodeName(target_).constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(fd_, st.st_mode & 07777);
        return true;
    }

    // Room for one line (kLineMax bytes) at the end of the buffer; Used
    // takes the end of what was written there.
    char* Room()
    {
        if (len_ >= kFlushAt)
            Flush();
        return buf_.get() + len_;
    }
    void Used(const char* end) { len_ = end - buf_.get(); }

    void Line(const QString& text)
    {
        const QByteArray bytes = text.toLatin1();
        for (qsizetype at = 0; at < bytes.size(); at += kLineMax - 2) { // a long header line in pieces
            const qsizetype n = std::min<qsizetype>(bytes.size() - at, kLineMax - 2);
            char* p = Room();
            std::memcpy(p, bytes.constData() + at, size_t(n));
            Used(p + n);
        }
        char* p = Room();
        *p++ = '\r';
        *p++ = '\n';
        Used(p);
    }

    bool Commit(QString* error)
    {
        Flush();
        if (!failed_ && ::close(std::exchange(fd_, -1)) != 0)
            Fail(errno);
        if (!failed_ && ::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
            Fail(errno);
        if (failed_) {
            Discard();
            if (error)
                *error = QStringLiteral("Cannot write %1: %2").arg(target_, reason_);
            return false;
        }
        temp_.clear();
        return true;
    }

private:
    void Flush()
    {
        const char* p = buf_.get();
        qsizetype left = len_;
        while (!failed_ && left > 0) {
            const ssize_t n = ::write(fd_, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                Fail(n < 0 ? errno : ENOSPC);
                break;
            }
            p += n;
            left -= n;
        }
        len_ = 0;
    }
    void Fail(int err)
    {
        if (!failed_)
            reason_ = SystemReason(err);
        failed_ = true;
    }
    void Discard()
    {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
        if (!temp_.isEmpty())
            ::unlink(QFile::encodeName(std::exchange(temp_, QString())).constData());
    }

    QString target_;
    QString temp_;
    int fd_ = -1;
    std::unique_ptr<char[]> buf_;
    qsizetype len_ = 0;
    bool failed_ = false;
    QString reason_;
};

} // namespace

bool ExportText(const QString& path, ExportFormat format, const Grid& h, const FileViewRecords& rows, QString* error)
{
    const bool comma = format == ExportFormat::Comma;
    const char sep = comma ? ',' : '\t';
    const QString S{QLatin1Char(sep)};

    TextWriter out(path);
    if (!out.Open(error))
        return false;

    out.Line(QStringLiteral("TITLE:ZT640 LOG DATA"));
    out.Line(QStringLiteral("MODEL:") + h.Text(1, kHeaderColModel));
    out.Line(QStringLiteral("VERSION:") + h.Text(1, kHeaderColVersion));
    out.Line(comma ? QStringLiteral("CH.No,Ch.Name,Unit,Input Type,High Limit,Low Limit,Decimal Point")
                   : QStringList{"CH.No", "CH.Name", "Unit", "Input Type", "High Limit", "Low Limit",
                                 "Decimal Point"}.join(S));
    for (int c = 1; c <= LOG_CHANNELS; ++c) {
        const int first = HeaderBlockCol(c);
        QString line = QStringLiteral("CH.") + TwoDigits(c);
        for (int field : {kChName, kUnit, kInputType, kHighLimit, kLowLimit, kDecimalPoint})
            line += S + h.Text(1, first + field);
        out.Line(line);
    }

    QStringList heading{QStringLiteral("Save Date/Time")};
    for (int c = 1; c <= 12; ++c)
        heading << QStringLiteral("PV") + TwoDigits(c);
    for (int k = 1; k <= 6; ++k)
        heading << QStringLiteral("DI") + TwoDigits(k);
    for (int c = 1; c <= 12; ++c)
        heading << QStringLiteral("BO") + TwoDigits(c);
    for (int r = 1; r <= 12; ++r)
        heading << QStringLiteral("RY") + TwoDigits(r);
    for (int c = 1; c <= 12; ++c)
        for (int m = 3; m >= 0; --m)
            heading << QStringLiteral("ALM%1_%2").arg(TwoDigits(c)).arg(m);
    out.Line(heading.join(S));

    RecordLineWriter lines(sep);
    for (int row = 1; row <= rows.MaxRows(); ++row)
        out.Used(lines.Put(rows.Record(row), out.Room()));
    return out.Commit(error);
}

bool ExportCommaText(const QString& path, const Grid& sprdHeader, const FileViewRecords& sprdDAT, QString* error)
{
    return ExportText(path, ExportFormat::Comma, sprdHeader, sprdDAT, error);
}

bool ExportTabText(const QString& path, const Grid& sprdHeader, const FileViewRecords& sprdDAT, QString* error)
{
    return ExportText(path, ExportFormat::Tab, sprdHeader, sprdDAT, error);
}

} // namespace FileView
