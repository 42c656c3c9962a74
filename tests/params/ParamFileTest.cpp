/*
 * Checks loading and saving of parameter files against a temporary folder. LoadCfgFile reads a
 * file into the record and shows it in both grids; SaveCfgFile takes the grids' values into the
 * record and writes its image. The tests compare bytes on disk, the record and cell texts, and
 * record the message boxes that failures raise. A failed load must leave record and grids as they
 * were, and a failed save must leave the former file whole, though the record may already hold the
 * grid's values.
 */
#include "common/Grid.h"
#include "common/ParamRecord.h"
#include "params/ParamFile.h"
#include "params/ParamGrid.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using R = ParamRecord;

// Gives the tests a fresh folder, two six-channel grids and a zeroed record. Its sample image is
// built so that a load followed by a save returns the same bytes.
class ParamFile : public ::testing::Test {
protected:
    void SetUp() override { SetupParamGrids(sprdP, sprdP_CH, 6); }

    // A parameter image with every byte set, reserved bytes included, and
    // fields that read back as they are.
    static QByteArray sampleImage(int size = R::kSize)
    {
        // The bytes run from 1 to 251 and start again, so none is zero and a lost or cleared
        // reserved byte is noticed.
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i)
            b[i] = char(1 + i % 251);
        R r;
        r.SetImage(b.left(R::kSize));
        // Coded and name fields get values the grid can show and store back.
        r.SetInt16(R::CommonOffset(1), 1);
        // Code 0 has a word in these rows except in row 2, the display mode, which therefore gets
        // 5, shown as TEXT-VIEW. A code without a word would leave the cell empty.
        for (int row : {2, 3, 4, 5, 8, 9, 11, 12, 14, 15, 16, 18, 32, 33, 34, 39, 40, 41})
            r.SetInt16(R::CommonOffset(row), row == 2 ? 5 : 0);
        for (int k = 1; k <= 6; ++k) {
            r.SetInt16(R::DiOffset(k, R::DI_LEVEL), 1);
            r.SetInt16(R::DiOffset(k, R::DI_RCD), 127);
        }
        for (int ch = 1; ch <= 6; ++ch) {
            // Fills the ten words of row 1 with A to J and the six of row 2 with a to f. High
            // bytes are zero, since a save would clear them anyway.
            for (int i = 0; i < 10; ++i)
                r.SetWord(R::ChannelOffset(ch, 1) + 2 * i, uint16_t('A' + i));
            for (int i = 0; i < 6; ++i)
                r.SetWord(R::ChannelOffset(ch, 2) + 2 * i, uint16_t('a' + i));
            for (int row : {3, 5, 8, 11, 14})
                r.SetInt16(R::ChannelOffset(ch, row), 1);
            // 0x07FF is a palette colour, shown as index 2. A word outside the palette would give
            // an empty cell.
            r.SetWord(R::ChannelOffset(ch, 10), 0x07FF);
            for (int row = 16; row <= 61; ++row) {
                const int at = R::ChannelOffset(ch, row);
                // Picks the rows that hold floats: 16 to 28, then 35 to 37, 44 to 46 and 53 to 55,
                // as the alarm blocks repeat every nine rows. The filler bytes could form floats
                // with more digits than a cell shows, while quarters such as 13.75 in row 55 read
                // back exactly.
                if (row == 16 || (row >= 17 && row <= 28) || row % 9 == 8 || row % 9 == 0 || row % 9 == 1)
                    r.SetFloat(at, 0.25f * row);
            }
            // Time unit 1 and record action 0 have words that map back to them, and the floats are
            // short enough to survive as text.
            for (int a = 1; a <= 4; ++a) {
                r.SetInt16(R::AlarmOffset(ch, a, R::AL_TUNIT), 1);
                r.SetInt16(R::AlarmOffset(ch, a, R::AL_RCD), 0);
                r.SetFloat(R::AlarmOffset(ch, a, R::AL_SV), 1.5f * a);
                r.SetFloat(R::AlarmOffset(ch, a, R::AL_HYS), 0.5f);
                r.SetFloat(R::AlarmOffset(ch, a, R::AL_RATE), -2.0f);
            }
        }
        QByteArray out = r.Image();
        // Puts the bytes beyond the record back on, for tests that want a longer file; at the
        // default size nothing is added.
        out.append(b.mid(R::kSize));
        return out;
    }

    TempProgramFolder dir;
    Grid sprdP;
    Grid sprdP_CH;
    ParamRecord rec;
};

} // namespace

// The basic promise: loading and saving without an edit gives the same file, including bytes that
// no cell shows.
TEST_F(ParamFile, LoadThenSaveKeepsEveryByteReservedIncluded)
{
    const QByteArray image = sampleImage();
    dir.writeText("in.CFG", image);
    ASSERT_TRUE(LoadCfgFile(dir.file("in.CFG"), rec, sprdP, sprdP_CH));
    EXPECT_EQ(rec.Image(), image);
    EXPECT_EQ(sprdP.Text(1, kCommonValueCol), "ON");
    EXPECT_EQ(sprdP.Text(2, kCommonValueCol), "TEXT-VIEW");
    EXPECT_EQ(sprdP_CH.Text(1, ChannelCol(6)), "ABCDEFGHIJ");
    EXPECT_EQ(sprdP_CH.Text(10, ChannelCol(2)), "2");

    ASSERT_TRUE(SaveCfgFile(dir.file("out.CFG"), rec, sprdP, sprdP_CH));
    EXPECT_EQ(dir.readBytes("out.CFG"), image);
}

// Bytes after the record are ignored on loading and dropped on saving, so the file shrinks by 500
// bytes.
TEST_F(ParamFile, LongerFileReadsItsFirstBytesAndIsSavedAtItsSize)
{
    const QByteArray image = sampleImage(R::kSize + 500);
    dir.writeText("long.CFG", image);
    ASSERT_TRUE(LoadCfgFile(dir.file("long.CFG"), rec, sprdP, sprdP_CH));
    EXPECT_EQ(rec.Image(), image.left(R::kSize));
    ASSERT_TRUE(SaveCfgFile(dir.file("long.CFG"), rec, sprdP, sprdP_CH));
    EXPECT_EQ(dir.readBytes("long.CFG"), image.left(R::kSize));
}

TEST_F(ParamFile, ShorterFileIsRefusedAndChangesNothing)
{
    MsgBoxRecorder boxes;
    // Record and cell disagree on purpose. A conversion to the grid would put 33 in the cell, and
    // one to the record would turn "before" into 0, so either would be seen.
    rec.SetInt16(R::CommonOffset(6), 33);
    sprdP.SetText(6, kCommonValueCol, "before");
    const ParamRecord old = rec;
    // One byte short is the closest length that must be refused.
    dir.writeText("short.CFG", sampleImage().left(R::kSize - 1));

    EXPECT_FALSE(LoadCfgFile(dir.file("short.CFG"), rec, sprdP, sprdP_CH));

    EXPECT_EQ(rec, old);
    EXPECT_EQ(sprdP.Text(6, kCommonValueCol), "before");
    // Asserted, not just expected, because the lines below index the first call.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains(dir.file("short.CFG"))) << boxes.calls()[0].text.toStdString();
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::OkOnly);
}

// Unlike a file that is too short, a missing one raises no message; the return value alone tells
// the caller.
TEST_F(ParamFile, MissingFileChangesNothingSilently)
{
    MsgBoxRecorder boxes;
    rec.SetInt16(R::CommonOffset(6), 33);
    const ParamRecord old = rec;
    EXPECT_FALSE(LoadCfgFile(dir.file("none.CFG"), rec, sprdP, sprdP_CH));
    EXPECT_EQ(rec, old);
    EXPECT_EQ(sprdP.Text(6, kCommonValueCol), "");
    EXPECT_TRUE(boxes.calls().empty());
}

// A device reads as an endless run of bytes and a FIFO's opening waits for a
// writer: neither is a parameter file, and neither may hold the window.
TEST_F(ParamFile, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    MsgBoxRecorder boxes;
    rec.SetInt16(R::CommonOffset(6), 33);
    sprdP.SetText(6, kCommonValueCol, "before");
    const ParamRecord old = rec;
    const QString fifo = dir.file("pipe.CFG");
    // Creates the FIFO without opening a writer, so a plain blocking open for reading would wait
    // here for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        // Clears the messages of the previous path, so that the count of one below holds for this
        // path alone.
        boxes.clear();
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(LoadCfgFile(path, rec, sprdP, sprdP_CH));
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_EQ(rec, old);
        EXPECT_EQ(sprdP.Text(6, kCommonValueCol), "before");
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_TRUE(boxes.calls()[0].text.contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(boxes.calls()[0].text.contains("not a regular file"));
    }
}

// Saving works on a record that was never loaded. Empty cells leave zeros behind, and the one
// value set shows up in its place.
TEST_F(ParamFile, SaveBeforeAnyLoadWritesZeroReservedBytes)
{
    sprdP.SetText(10, kCommonValueCol, "60");
    ASSERT_TRUE(SaveCfgFile(dir.file("new.CFG"), rec, sprdP, sprdP_CH));
    QByteArray expected(R::kSize, '\0');
    // 60 fits into the low byte, which comes first; the high byte stays zero.
    expected[R::CommonOffset(10)] = 60;
    EXPECT_EQ(dir.readBytes("new.CFG"), expected);
}

TEST_F(ParamFile, SaveIntoMissingFolderReportsPathNotFound)
{
    MsgBoxRecorder boxes;
    sprdP.SetText(6, kCommonValueCol, "12");
    const QString path = dir.file("no/such/folder/p.CFG");

    EXPECT_FALSE(SaveCfgFile(path, rec, sprdP, sprdP_CH));

    ASSERT_EQ(boxes.calls().size(), 1u);
    // The text carries the system's error number in brackets, here 2 for ENOENT.
    EXPECT_EQ(boxes.calls()[0].text, "[2]No such file or directory");
    EXPECT_EQ(boxes.calls()[0].style, MsgBoxStyle::OkOnly);
    // The save must not create missing folders.
    EXPECT_FALSE(QFileInfo::exists(dir.file("no")));
    EXPECT_EQ(rec.Int16(R::CommonOffset(6)), 12); // the grid's values stay in the record
}

// The target is a folder with something in it, which a file cannot replace, so the save fails at
// its last step at the latest.
TEST_F(ParamFile, FailedSaveLeavesNoTraceAndTheFormerFileWhole)
{
    MsgBoxRecorder boxes;
    // A folder in the file's place: the new file cannot replace it.
    QDir(dir.path()).mkpath("taken.CFG/inside");
    EXPECT_FALSE(SaveCfgFile(dir.file("taken.CFG"), rec, sprdP, sprdP_CH));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.startsWith("[")) << boxes.calls()[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(dir.file("taken.CFG/inside")).isDir());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

}

// The write itself fails here, after the save has begun, and the former content must still be
// complete.
TEST_F(ParamFile, WriteFailureLeavesTheFormerFileWhole)
{
    MsgBoxRecorder boxes;
    const QByteArray former = sampleImage();
    dir.writeText("p.CFG", former);
    sprdP.SetText(6, kCommonValueCol, "12");

    // Let the disk refuse the write half-way: files may not grow beyond
    // 1000 bytes while the save runs.
    bool saved_ok = true;
    {
        // The limit holds for this block alone, so the checks afterwards run without it. It works
        // because the image is longer than 1000 bytes.
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        saved_ok = SaveCfgFile(dir.file("p.CFG"), rec, sprdP, sprdP_CH);
    }

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(dir.readBytes("p.CFG"), former);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("[%1]File too large").arg(EFBIG));
    // The former file must be the only one left, with no partly written copy beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.CFG"});
}

// Replacing a file by renaming needs write access to the folder, not to the file, so the file's
// own protection has to be respected separately.
TEST_F(ParamFile, WriteProtectedFileIsRefusedAndKept)
{
    MsgBoxRecorder boxes;
    const QByteArray former = sampleImage();
    dir.writeText("ro.CFG", former);
    QFile::setPermissions(dir.file("ro.CFG"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    sprdP.SetText(6, kCommonValueCol, "12");

    EXPECT_FALSE(SaveCfgFile(dir.file("ro.CFG"), rec, sprdP, sprdP_CH));

    EXPECT_EQ(dir.readBytes("ro.CFG"), former);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("[%1]Permission denied").arg(EACCES));
    // The grid's value reaches the record before the write is refused, as with the missing folder.
    EXPECT_EQ(rec.Int16(R::CommonOffset(6)), 12);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ro.CFG"});
}

// Saving to a link must change the file it points to. Replacing the link itself would leave
// real.CFG with its old content.
TEST_F(ParamFile, SaveThroughALinkWritesTheLinkedFile)
{
    dir.writeText("real.CFG", sampleImage(R::kSize + 10));
    ASSERT_TRUE(QFile::link(dir.file("real.CFG"), dir.file("link.CFG")));
    sprdP.SetText(6, kCommonValueCol, "12");

    ASSERT_TRUE(SaveCfgFile(dir.file("link.CFG"), rec, sprdP, sprdP_CH));

    EXPECT_TRUE(QFileInfo(dir.file("link.CFG")).isSymLink());
    const QByteArray saved = dir.readBytes("real.CFG");
    // The linked file started ten bytes longer, so its new size shows that it was rewritten whole.
    ASSERT_EQ(saved.size(), R::kSize);
    EXPECT_EQ(saved, rec.Image());
}

TEST(ParamFileFilter, DialogsShowParameterFilesUnderTheirCaption)
{
    // A dialog filter reads "caption(patterns)"; anything after the closing
    // parenthesis would turn the whole text into patterns that match nothing.
    const QString filter = QString::fromLatin1(kCfgFileFilter);
    // Captures the caption and the patterns separately. The closing parenthesis has to be the last
    // character, so trailing text makes the match fail.
    const QRegularExpression form(QStringLiteral("^(.*)\\(([^()]*)\\)$"));
    const QRegularExpressionMatch m = form.match(filter);
    ASSERT_TRUE(m.hasMatch()) << filter.toStdString();
    EXPECT_EQ(m.captured(1), "ZT640 Config Files");
    // Patterns are separated by blanks; empty parts are dropped so that a double blank adds no
    // empty pattern.
    const QStringList patterns = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_TRUE(QDir::match(patterns, "PLANT1.CFG"));
    EXPECT_FALSE(QDir::match(patterns, "PLANT1.ZTD"));
}
