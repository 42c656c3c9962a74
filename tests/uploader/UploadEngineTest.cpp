/*
 * Runs the upload engine against a simulated recorder, bus and clock, and checks the outcome, the
 * file left on disk, the progress texts, the commands sent and the simulated time spent. A test
 * sets the record count and perhaps a fault function, which the recorder consults for each read,
 * and then starts one upload. The expected file is 512 header bytes followed by 64 bytes a record,
 * and the data travels in blocks of 600 records closed by an end marker. Tests that try several
 * cases build a fresh UploadRig for each, so clocks and command counts do not carry over.
 */
#include "common/LogDataFile.h"
#include "platform/UsbRecorderTransport.h"
#include "sim/SimUsbBus.h"
#include "sim/SimUsbClock.h"
#include "sim/SimUsbRecorder.h"
#include "tests/support/TestSupport.h"
#include "uploader/UploadEngine.h"
#include "uploader/UploaderStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The recorder on a simulated bus, an engine over it, and a destination
// folder; the simulated clock starts at 2024-03-05 14:07:09, so every upload
// writes <folder>/Up20240305_140709.DAT.
class UploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The bus gets the recorder's address, so a test can still change its records and faults
        // after plugging it in. The id is what Unplug needs.
        recorderId = bus.Plug(SimUsbBus::RecorderDevice(&recorder));
    }

    UploadOutcome Run()
    {
        // Progress is appended to texts, which is not cleared between runs, so the exact
        // comparisons of texts suit one Run per test.
        return engine.RunUpload(UploadNaming{2, dir.path() + "/Up"}, [this](int panel, const QString& text) {
            EXPECT_EQ(panel, 1);
            texts << text;
        });
    }

    QString File() const { return dir.path() + "/Up20240305_140709.DAT"; }
    QByteArray FileBytes() const
    {
        QFile f(File());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool FolderEmpty() const { return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }
    // The recorder's records [first, last) as they travel.
    static QByteArray Records(qint64 first, qint64 last)
    {
        QByteArray bytes;
        for (qint64 i = first; i < last; ++i)
            bytes += SimUsbRecorder::RecordBytes(i);
        return bytes;
    }

    QTemporaryDir dir;
    // The order of these members matters: the recorder takes the clock, the transport the bus and
    // clock, and the engine the transport and clock. Destruction runs the other way, so each goes
    // before what it refers to.
    SimUsbClock clock;
    SimUsbRecorder recorder{clock};
    SimUsbBus bus;
    int recorderId = 0;
    UsbRecorderTransport usb{bus, clock, [] { return std::optional<UsbRecorderIds>(); }};
    UploadEngine engine{usb, clock};
    QStringList texts;
};

const QString kNoResponseAdvice = LoadUploaderString(IDS_NO_RESPONSE);

// A recorder on a bus of its own and an engine over it: one upload for each
// case of a table.
struct UploadRig {
    SimUsbClock clock;
    SimUsbRecorder recorder{clock};
    SimUsbBus bus;
    UsbRecorderTransport usb{bus, clock, [] { return std::optional<UsbRecorderIds>(); }};
    UploadEngine engine{usb, clock};
    // Plugged in the constructor body, when all the members exist. As each rig has a new clock,
    // cases run with the same base name produce the same output file name.
    UploadRig() { bus.Plug(SimUsbBus::RecorderDevice(&recorder)); }
};

TEST_F(UploadTest, StrayPacketsAreDroppedAndTenRecordsEndAtTheMarker)
{
    recorder.strayPackets = 3;
    recorder.SetRecordCount(10);

    const UploadOutcome out = Run();

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_SUCCESS);
    EXPECT_FALSE(out.noResponse);
    EXPECT_EQ(out.file, File());
    const QByteArray file = FileBytes();
    // 512 header bytes and 10 records of 64 make 1152. The three stray packets must add nothing to
    // it.
    EXPECT_EQ(file.size(), 1152);
    EXPECT_TRUE(file.startsWith("ZT640"));
    EXPECT_EQ(file, recorder.ExpectedFile());
    EXPECT_EQ(texts, QStringList({"Upload header 1", "Block 1 uploding..."}));
    // One header command and one data command, each its nine characters
    // zero-filled to 16 bytes.
    ASSERT_EQ(recorder.RawCommands().size(), 2);
    EXPECT_EQ(recorder.RawCommands()[0], QByteArray("UP_DATHDR\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(recorder.RawCommands()[1], QByteArray("UP_DATBIN\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(clock.NowMs(), kStartPauseMs); // the recorder answered at once
    EXPECT_EQ(bus.OpenHandles(), 0);

    // What the uploader wrote is a log data file the archive reads.
    LogDataContent content;
    ASSERT_TRUE(ReadLogDataFile(File(), content));
    EXPECT_TRUE(content.Header.HasLogTitle());
    EXPECT_EQ(content.Records.size(), 10u);
}

// 600 records fill block 1 exactly, leaving no room for the marker, so the engine has to ask for
// block 2 to learn that the data has ended. That block adds nothing to the file: 512 + 600 * 64 =
// 38912.
TEST_F(UploadTest, EndMarkerAtTheStartOfBlockTwoLeavesSixHundredRecords)
{
    recorder.SetRecordCount(600);

    const UploadOutcome out = Run();

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_SUCCESS);
    EXPECT_EQ(FileBytes().size(), 38912);
    EXPECT_EQ(FileBytes(), recorder.ExpectedFile());
    EXPECT_EQ(texts.mid(1), QStringList({"Block 1 uploding...", "Block 2 uploding..."}));
}

TEST_F(UploadTest, EmptyBufferFailsThreeDataAttemptsAndLeavesNoFile)
{
    recorder.SetRecordCount(0);

    const UploadOutcome out = Run();

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_NO_DATA);
    EXPECT_FALSE(out.noResponse);
    EXPECT_TRUE(FolderEmpty());
    EXPECT_EQ(texts, QStringList({"Upload header 1", "Block 1 uploding...", "Upload retry 1", "Block 1 uploding...",
                                  "Upload retry 2", "Block 1 uploding...", "Upload retry 3"}));
    // Only the data command is repeated. The header arrived in the first attempt and is not asked
    // for again.
    EXPECT_EQ(recorder.Commands(), QStringList({"UP_DATHDR", "UP_DATBIN", "UP_DATBIN", "UP_DATBIN"}));
}

TEST_F(UploadTest, HeaderThatNeverComesTimesOutThreeTimesWithTheAdviceAtTheLast)
{
    recorder.answersHeader = false;

    // With no header at all, the three attempts use up their full waits, 3 * 2500 = 7500 ms after
    // the start pause. No data command may follow.
    const UploadOutcome out = Run();

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_RUNNING); // shown as "Upload fail (Unknowned error)"
    EXPECT_TRUE(out.noResponse);
    EXPECT_TRUE(FolderEmpty());
    EXPECT_EQ(texts, QStringList({"Upload header 1", "Upload fail", "Upload header 2", "Upload fail",
                                  "Upload header 3", "Upload fail"}));
    // Each attempt waits its 1000 + 1500 ms to the millisecond.
    EXPECT_EQ(clock.NowMs(), kStartPauseMs + 3 * (kHeaderFirstWaitMs + kHeaderSecondWaitMs));
    EXPECT_EQ(recorder.Commands(), QStringList({"UP_DATHDR", "UP_DATHDR", "UP_DATHDR"}));
}

TEST_F(UploadTest, UnpluggedRecorderFailsThreeQuickAttemptsWithoutTheAdvice)
{
    // Unplugged before the run, so the pipes cannot be opened and no command reaches the recorder.
    // An attempt costs 30 + 1000 + 10 = 1040 ms, well short of the header's 2500 ms, and
    // noResponse stays false.
    bus.Unplug(recorderId);

    const UploadOutcome out = Run();

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_READ_FAIL);
    EXPECT_FALSE(out.noResponse);
    EXPECT_TRUE(FolderEmpty());
    const QString cant = QString::fromLatin1(kCantOpenUsbText);
    EXPECT_EQ(texts, QStringList({"Upload header 1", cant, "Upload header 2", cant, "Upload header 3", cant}));
    // Per attempt: three PIPE01 opens of 10 ms with two 500 ms pauses, then
    // the PIPE00 open of 10 ms.
    EXPECT_EQ(clock.NowMs(), kStartPauseMs + 3 * (3 * 10 + 2 * kPipeRetryWaitMs + 10));
    EXPECT_TRUE(recorder.Commands().isEmpty());
}

TEST_F(UploadTest, ReadFailureInBlockTwoIsRetriedAndEveryRecordIsWrittenOnce)
{
    recorder.SetRecordCount(700);
    recorder.fault = [](const SimUsbRead& r) {
        SimUsbFault f;
        // Reads are counted from 1 within their command, and data commands apart from header
        // commands. This hits block 2 of the first data command only, so the retry goes through.
        f.fail = r.data && r.command == 1 && r.index == 2;
        return f;
    };

    const UploadOutcome out = Run();

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(FileBytes(), recorder.ExpectedFile());
    // Block 1 had already been received when block 2 failed, and the retry starts again at block
    // 1. Keeping the 600 records of the first attempt would make the file 38400 bytes too long.
    EXPECT_EQ(FileBytes().size(), 512 + 700 * 64);
    EXPECT_EQ(texts, QStringList({"Upload header 1", "Block 1 uploding...", "Block 2 uploding...", "Upload retry 1",
                                  "Block 1 uploding...", "Block 2 uploding..."}));
}

TEST_F(UploadTest, ExistingFileOfTheGeneratedNameIsReplaced)
{
    {
        QFile old(File());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Much longer than the new file of 512 + 3 * 64 = 704 bytes, so old bytes left behind its
        // end would show in the comparison.
        old.write(QByteArray(100000, 'x'));
    }
    recorder.SetRecordCount(3);

    EXPECT_TRUE(Run().ok);
    EXPECT_EQ(FileBytes(), recorder.ExpectedFile());
}

TEST_F(UploadTest, DataTimeOutEndsTheUploadAtOnceWithTheAdvice)
{
    recorder.SetRecordCount(2000);
    recorder.fault = [](const SimUsbRead& r) {
        SimUsbFault f;
        // 2000 records need four blocks. Block 1 comes at once and block 2 one millisecond too
        // late, which ends the upload without the retries that a failed read gets.
        if (r.data && r.index == 2)
            f.delayMs = kBlockWaitMs + 1;
        return f;
    };

    const UploadOutcome out = Run();

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_RUNNING);
    EXPECT_TRUE(out.noResponse);
    EXPECT_TRUE(FolderEmpty());
    EXPECT_EQ(texts.last(), "Upload fail");
    EXPECT_EQ(recorder.Reads(true), 2); // no block asked for after it
    EXPECT_EQ(recorder.Commands(), QStringList({"UP_DATHDR", "UP_DATBIN"}));
    // The engine gives up when the wait runs out, not when the late block arrives, so the extra
    // millisecond of the delay is not on the clock.
    EXPECT_EQ(clock.NowMs(), kStartPauseMs + kBlockWaitMs);
}

TEST_F(UploadTest, BudgetsHoldToTheMillisecond)
{
    // (header packet delay, data block delay) -> upload succeeds
    struct Case {
        qint64 headerMs, blockMs;
        bool ok;
    } cases[] = {
        {0, kBlockWaitMs, true},         // a block may take its whole second
        {0, kBlockWaitMs + 1, false},    // not a millisecond more
        {kHeaderFirstWaitMs + kHeaderSecondWaitMs, 0, true},     // the header may take 2.5 s
        {kHeaderFirstWaitMs + kHeaderSecondWaitMs + 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.headerMs << " " << c.blockMs);
        UploadRig rig;
        SimUsbRecorder& rec = rig.recorder;
        rec.SetRecordCount(5);
        rec.fault = [c](const SimUsbRead& r) {
            SimUsbFault f;
            // The first read of a command carries the whole delay and later ones have none, so
            // each case measures a single budget. Five records fit in one block, which makes that
            // block the only data read.
            if (r.index == 1)
                f.delayMs = r.data ? c.blockMs : c.headerMs;
            return f;
        };
        const UploadOutcome out = rig.engine.RunUpload(UploadNaming{2, dir.path() + "/B"}, {});
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(QFileInfo::exists(out.file), c.ok);
    }
}

TEST_F(UploadTest, HeaderStepFailingAfterTheFirstWaitCountsAsATimeOut)
{
    // The read fails 1.2 s into each attempt: too late for a plain retry.
    recorder.fault = [](const SimUsbRead& r) {
        SimUsbFault f;
        // 1200 ms lies past the first wait of 1000 ms but inside the total of 2500 ms. The result
        // is therefore still UPLOAD_READ_FAIL, while noResponse is set as for a time-out.
        f.delayMs = 1200;
        f.fail = !r.data;
        return f;
    };

    const UploadOutcome out = Run();

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_READ_FAIL);
    EXPECT_TRUE(out.noResponse);
    EXPECT_TRUE(FolderEmpty());
    EXPECT_EQ(texts.count("Upload fail"), 3);
}

TEST_F(UploadTest, ShortHeaderPacketFailsTheAttemptAndTheNextOneSucceeds)
{
    recorder.SetRecordCount(4);
    recorder.fault = [](const SimUsbRead& r) {
        SimUsbFault f;
        // Cuts the third packet of the first header command only. The second attempt sends a new
        // command, whose packets arrive whole.
        if (!r.data && r.command == 1 && r.index == 3)
            f.bytes = 40;
        return f;
    };

    const UploadOutcome out = Run();

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(FileBytes(), recorder.ExpectedFile());
    // The second header line follows the first directly: a short packet shows no "Upload fail"
    // between them, unlike a time-out.
    EXPECT_EQ(texts.mid(0, 2), QStringList({"Upload header 1", "Upload header 2"}));
}

TEST_F(UploadTest, ShortDataBlockWithoutTheEndMarkerFailsEveryAttempt)
{
    recorder.SetRecordCount(700);
    recorder.fault = [](const SimUsbRead& r) {
        SimUsbFault f;
        // No condition on the command here, so block 1 comes short in all three attempts. That
        // gives one data read an attempt, three in total.
        if (r.data && r.index == 1)
            f.bytes = 100 * 64 + 10; // 100 records and a piece of one
        return f;
    };

    const UploadOutcome out = Run();

    // The rest of the block never came: no file with a hole in it.
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_READ_FAIL); // "Upload fail. Please retry upload."
    EXPECT_FALSE(out.noResponse);
    EXPECT_TRUE(FolderEmpty());
    EXPECT_EQ(recorder.Reads(true), 3);
    EXPECT_EQ(texts.mid(1), QStringList({"Block 1 uploding...", "Upload retry 1", "Block 1 uploding...",
                                         "Upload retry 2", "Block 1 uploding...", "Upload retry 3"}));
}

TEST_F(UploadTest, ShortDataBlockFailsOnlyItsAttemptAndTheNextOneWritesEveryRecordOnce)
{
    // (which read of the first attempt comes short, how many bytes)
    struct Case {
        int read;
        int bytes;
    } cases[] = {{1, 100 * 64 + 10}, {2, 64 * 599}, {2, 0}, {1, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.read << " " << c.bytes);
        UploadRig rig;
        SimUsbRecorder& rec = rig.recorder;
        // 1300 records travel as 600, 600 and 100, so the marker lies in block 3 and neither of
        // the blocks cut short can hold it. The cases cover a cut inside a record, a cut on a
        // record boundary one record early (599 of 600), an empty read and less than one record.
        rec.SetRecordCount(1300);
        rec.fault = [c](const SimUsbRead& r) {
            SimUsbFault f;
            if (r.data && r.command == 1 && r.index == c.read)
                f.bytes = c.bytes;
            return f;
        };
        const UploadOutcome out = rig.engine.RunUpload(UploadNaming{2, dir.path() + "/S"}, {});
        EXPECT_TRUE(out.ok);
        QFile f(out.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), rec.ExpectedFile());
        // One header command and two data commands: the retry repeats the data from its first
        // block but keeps the header.
        EXPECT_EQ(rec.Commands(), QStringList({"UP_DATHDR", "UP_DATBIN", "UP_DATBIN"}));
        // The next case writes to the same name, so the file is removed to keep this result from
        // passing for that one's.
        f.remove();
    }
}

TEST_F(UploadTest, ShortDataBlockHoldingTheEndMarkerIsCompleteUpToIt)
{
    recorder.SetRecordCount(650);
    recorder.fault = [](const SimUsbRead& r) {
        SimUsbFault f;
        // Block 2 holds 50 records, so the marker is its 51st entry and ends at byte 3264. The cut
        // at 3284 leaves it whole, and the 20 bytes after it must not count as a missing part.
        if (r.data && r.index == 2)
            f.bytes = 51 * 64 + 20; // records 600..649, the marker and a piece
        return f;
    };

    const UploadOutcome out = Run();

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(FileBytes(), recorder.ExpectedFile());
}

TEST_F(UploadTest, AFullBufferUploadsWithTheMarkerOfBlock73AndOneMoreRecordFails)
{
    // (records buffered) -> upload succeeds
    const int full = USB_MAX_BLOCKS * 600;
    struct Case {
        int records;
        bool ok;
    } cases[] = {{full, true}, {full - 1, true}, {full + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        UploadRig rig;
        SimUsbRecorder& rec = rig.recorder;
        rec.SetRecordCount(c.records);
        QStringList shown;
        const UploadOutcome out = rig.engine.RunUpload(UploadNaming{2, dir.path() + "/F"},
                                              [&](int, const QString& text) { shown << text; });
        EXPECT_EQ(out.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(out.result, UPLOAD_SUCCESS);
            QFile f(out.file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            EXPECT_EQ(bytes.size(), 512 + 64 * c.records);
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files on a mismatch,
            // over 2.7 million bytes each.
            EXPECT_TRUE(bytes == rec.ExpectedFile());
            EXPECT_EQ(rec.Reads(true), c.records == full ? USB_MAX_BLOCKS + 1 : USB_MAX_BLOCKS);
            EXPECT_EQ(rec.Commands(), QStringList({"UP_DATHDR", "UP_DATBIN"}));
            f.remove();
        } else {
            EXPECT_EQ(out.result, UPLOAD_STEP_DONE); // shown as "Upload fail (Unknowned error)"
            EXPECT_FALSE(QFileInfo::exists(out.file));
            // Block 73 is read for the marker in each attempt, never written.
            EXPECT_EQ(rec.Reads(true), 3 * (USB_MAX_BLOCKS + 1));
            EXPECT_EQ(shown.last(), "Upload retry 3");
        }
    }
}

TEST_F(UploadTest, FullDiskEndsTheUploadAsCreateFail)
{
    recorder.SetRecordCount(1000);
    // Header and block 1 together take 38912 bytes, so the limit of 20000 is passed within the
    // first block. The limit object has to live through the run.
    FileSizeLimit limit(20000);
    ASSERT_TRUE(limit.active());

    const UploadOutcome out = Run();

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_CREATE_FAIL);
    EXPECT_TRUE(FolderEmpty());
    // One read shows that a failed write is final: neither block 2 nor a retry is asked for.
    EXPECT_EQ(recorder.Reads(true), 1);
}

TEST_F(UploadTest, FileThatCannotBeCreatedEndsBeforeAnyCommand)
{
    // The folder "missing" does not exist, so the output file cannot be opened. The engine finds
    // this out before it talks to the recorder, though the first header line has already been
    // shown.
    const UploadOutcome out =
        engine.RunUpload(UploadNaming{2, dir.path() + "/missing/Up"}, [this](int, const QString& t) { texts << t; });

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, UPLOAD_CREATE_FAIL);
    EXPECT_TRUE(recorder.Commands().isEmpty());
    EXPECT_EQ(texts, QStringList({"Upload header 1"}));
}

TEST(UploadFileName, BuiltFromTheBaseAndTheStartTime)
{
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(BuildOutputFileName("/data/ZT.DAT", at), "/data/ZT20240305_140709.DAT");
    // The dot in the folder name must not be taken for the start of the extension; only the file
    // name's own dot counts.
    EXPECT_EQ(BuildOutputFileName("/my.data/ZT.DAT", at), "/my.data/ZT20240305_140709.DAT");
    // A base without an extension still gets the dot, so the name ends in one.
    EXPECT_EQ(BuildOutputFileName("ZT", at), "ZT20240305_140709.");
    // Kind 2 takes the caller's base and adds .DAT, while kind 1 ignores the base and uses ZT in
    // the default data folder. Hours, minutes and seconds are padded to two digits, so 0:00:05
    // becomes 000005.
    EXPECT_EQ(OutputFileNameFor({2, "/d/MyLog"}, QDateTime(QDate(2009, 12, 31), QTime(0, 0, 5))),
              "/d/MyLog20091231_000005.DAT");
    EXPECT_EQ(OutputFileNameFor({1, {}}, at), DefaultDataFolder() + "ZT20240305_140709.DAT");
}

} // namespace
