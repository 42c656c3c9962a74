#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <clocale>
#include <memory>
#include <string>

// While it lives, the process runs under a locale whose decimal point is the
// comma, as on a desktop set to German or French: the C library's
// LC_NUMERIC (what strtod and printf follow) and Qt's default locale. The C
// locale is built once per process from a small definition with localedef
// (Debian: libc-bin and the locales package's charmaps), so the test needs no
// locale installed system-wide. Active() says whether the switch worked; Why()
// why not.
class CommaLocale {
public:
    CommaLocale()
        : savedQt_(QLocale())
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        savedC_ = current ? current : "C";
        hadLocPath_ = qEnvironmentVariableIsSet("LOCPATH");
        savedLocPath_ = qgetenv("LOCPATH");
        const QString dir = Folder(&why_);
        if (dir.isEmpty())
            return;
        qputenv("LOCPATH", QFile::encodeName(dir));
        if (!std::setlocale(LC_ALL, kName)) {
            why_ = QStringLiteral("setlocale refused the comma locale");
            restoreC();
            return;
        }
        const std::lconv* lc = std::localeconv();
        if (!lc || std::string(lc->decimal_point) != ",") {
            why_ = QStringLiteral("the comma locale has no decimal comma");
            restoreC();
            return;
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        active_ = true;
    }
    ~CommaLocale()
    {
        if (active_)
            QLocale::setDefault(savedQt_);
        restoreC();
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }
    const QString& Why() const { return why_; }

private:
    static constexpr const char* kName = "zt_comma";

    void restoreC()
    {
        if (hadLocPath_)
            qputenv("LOCPATH", savedLocPath_);
        else
            qunsetenv("LOCPATH");
        std::setlocale(LC_ALL, savedC_.c_str());
    }

    // The folder holding the built locale, made at the first call.
    static QString Folder(QString* why)
    {
        static std::unique_ptr<QTemporaryDir> dir;
        static QString failure;
        if (dir)
            return dir->path();
        if (!failure.isEmpty()) {
            *why = failure;
            return QString();
        }
        auto made = std::make_unique<QTemporaryDir>();
        const QString def = made->filePath(QStringLiteral("zt_comma.def"));
        QFile f(def);
        if (!made->isValid() || !f.open(QIODevice::WriteOnly)) {
            failure = QStringLiteral("no temporary folder for the locale");
            *why = failure;
            return QString();
        }
        QByteArray text;
        for (const char* category : {"LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER",
                                     "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            text += QByteArray(category) + "\ncopy \"POSIX\"\nEND " + category + "\n";
        text += "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
        f.write(text);
        f.close();
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), def, QStringLiteral("-f"), QStringLiteral("ISO-8859-1"),
                         made->filePath(QString::fromLatin1(kName))});
        localedef.waitForFinished(30000);
        if (!QFile::exists(made->filePath(QString::fromLatin1(kName) + QStringLiteral("/LC_NUMERIC")))) {
            failure = QStringLiteral("localedef could not build a comma locale (%1); install the locales package")
                          .arg(QString::fromLocal8Bit(localedef.readAllStandardError()).trimmed());
            *why = failure;
            return QString();
        }
        dir = std::move(made);
        return dir->path();
    }

    QLocale savedQt_;
    std::string savedC_;
    bool hadLocPath_ = false;
    QByteArray savedLocPath_;
    bool active_ = false;
    QString why_;
};
