/*
 * Exports 40 text blocks into a ReplacingFile, first with one block that throws and then with
 * none, and checks that a failed export leaves the former file alone and does not spoil the next.
 */
#include "platform/ReplacingFile.h"
#include "platform/TextBlocks.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(TextBlocks, AnExceptionOfAMakerComesBackToTheCallerAndTheBlocksServeTheNextExport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.TXT"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("former");
    }
    constexpr int kBlocks = 40;
    // Copies the text without a terminating zero and returns its length: block 17 gives "17" and
    // the line end, 4 bytes.
    auto line = [](int block, char* into) {
        const QByteArray text = QByteArray::number(block) + "\r\n";
        std::memcpy(into, text.constData(), size_t(text.size()));
        return std::size_t(text.size());
    };
    // The first block (the calling thread's), blocks any worker may take,
    // the last.
    for (int bad : {0, 1, 2, 17, kBlocks - 1}) {
        SCOPED_TRACE(bad);
        ReplacingFile out(path);
        ASSERT_TRUE(out.Open());
        // An exception that escaped from a worker thread would end the whole process, so it has to
        // be carried over and thrown again in the calling thread.
        EXPECT_THROW(AppendTextBlocks(out, kBlocks, 16,
                                      [&](int block, int, char* into) {
                                          if (block == bad)
                                              throw std::runtime_error("no room");
                                          return line(block, into);
                                      }),
                     std::runtime_error);
    }
    // None of the rounds got to Commit, so the old content must stand and no temporary file may be
    // left beside it.
    EXPECT_EQ(ReadFile(path), QByteArray("former"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.TXT")});

    ReplacingFile out(path);
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(AppendTextBlocks(out, kBlocks, 16, [&](int block, int, char* into) { return line(block, into); }));
    ASSERT_TRUE(out.Commit());
    // Blocks must appear in order of their number, whichever thread finished first.
    QByteArray expected;
    for (int b = 0; b < kBlocks; ++b)
        expected += QByteArray::number(b) + "\r\n";
    EXPECT_EQ(ReadFile(path), expected);
}
