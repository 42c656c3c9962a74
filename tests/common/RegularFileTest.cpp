/*
 * Checks that OpenRegularFile gives a descriptor for plain files alone, reached directly or
 * through a link, and turns down devices, pipes and folders with -1 and a fixed text. A caller
 * gets the descriptor to close, or -1 and the reason in the string it passed.
 */
#include "common/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(RegularFile, OnlyRegularFilesOpenAndNothingWaits)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.bin");
    const QString fifo = dir.filePath("pipe");
    const QString toPlain = dir.filePath("link");
    const QString toDevice = dir.filePath("null");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The target doesn't exist yet, so the link dangles until the first opening below creates the
    // file.
    ASSERT_TRUE(QFile::link(plain, toPlain));
    ASSERT_TRUE(QFile::link("/dev/null", toDevice));

    QString why;
    // Created when asked to, then opened for reading, also through a link.
    int fd = OpenRegularFile(plain, RegularFileMode::ReadWriteCreate, &why);
    ASSERT_GE(fd, 0) << why.toStdString();
    EXPECT_EQ(::write(fd, "ab", 2), 2);
    ::close(fd);
    for (const QString& path : {plain, toPlain}) {
        fd = OpenRegularFile(path, RegularFileMode::ReadOnly, &why);
        ASSERT_GE(fd, 0) << path.toStdString();
        char buf[4] = {};
        EXPECT_EQ(::read(fd, buf, sizeof buf), 2); // blocking again after the opening
        ::close(fd);
        EXPECT_TRUE(why.isEmpty());
    }

    // A plain blocking open of a pipe for reading would wait for a writer and hang the test; here
    // the refusal must come back at once, in both modes.
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo, dir.path(), toDevice}) {
        for (RegularFileMode mode : {RegularFileMode::ReadOnly, RegularFileMode::ReadWriteCreate}) {
            EXPECT_EQ(OpenRegularFile(path, mode, &why), -1) << path.toStdString();
            EXPECT_EQ(why, kNotRegularFileText) << path.toStdString();
        }
    }
    EXPECT_EQ(OpenRegularFile(dir.filePath("none"), RegularFileMode::ReadOnly, &why), -1);
    EXPECT_FALSE(why.isEmpty());
    // The string still held the refusal text from the loop above, so this also shows that a later
    // failure replaces an older reason.
    EXPECT_NE(why, kNotRegularFileText);
    // Reading mode must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("none")));
}
