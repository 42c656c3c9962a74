/*
 * Feeds raw Modbus RTU request bytes into a SimBus and checks what comes back: the reply bytes,
 * their CRC, the sending address and the delay. Each test, or each round of a table, builds its
 * own Line, because faults, counters, stored registers and half-received frames live in the bus
 * and would carry over from one case to the next. Requests are either literal hex with the CRC
 * written out or come from the frame builders. Faults are set on the bus before feeding, and
 * stored values are read back through Recorder().
 */
#include "common/ModbusRtu.h"
#include "sim/SimBus.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The bytes given and room for the CRC, completed.
QByteArray WithCrc(const char* text)
{
    // The two zero bytes are the places AppendCrc16 fills, so a request text is written without
    // its CRC and still comes out at full length: 11 bytes of text give a 13-byte frame.
    QByteArray f = Hex(text) + QByteArray(2, '\0');
    return AppendCrc16(f);
}

// Reads 47 registers (0x2F) from 30001 (0x7531) of address 1. The reply has 3 header bytes, 47 * 2
// data bytes and 2 CRC bytes, which is the 99 that several tests expect.
const QByteArray kPoll = Hex("01 03 75 31 00 2F 4F D5");
// One zero byte sent after a request. It is no part of the frame: it must draw no reply and must
// not be left waiting as a partial request.
const QByteArray kPad(1, '\0');

// One recorder at address 1 (and 2 when asked).
struct Line {
    SimBus bus;
    // Recorder 1 keeps the default model code, 10, and recorder 2 gets 20, so the first data word
    // of a reply tells which of them sent it.
    explicit Line(bool two = false)
    {
        bus.AddRecorder(1);
        if (two)
            bus.AddRecorder(2, 20);
    }
};

} // namespace

TEST(SimBus, AnswersTheWorkedRequests)
{
    struct Case {
        const char* request;
        // Twice the registers asked for plus 5 bytes of framing: 0x4A is 74 registers, so 74 * 2 +
        // 5 = 153.
        int replyBytes;
    } cases[] = {
        {"01 03 75 31 00 2F 4F D5", 99},  // poll
        {"01 03 75 31 00 02 8F C8", 9},   // presence probe
        {"01 03 9C 41 00 4A BA 79", 153}, // common block
        {"01 03 9C A5 00 5D BA 40", 191}, // channel block 1
    };
    for (const Case& c : cases) {
        Line line;
        const auto replies = line.bus.Feed(Hex(c.request) + kPad);
        ASSERT_EQ(replies.size(), 1u) << c.request;
        const QByteArray& r = replies[0].bytes;
        EXPECT_EQ(r.size(), c.replyBytes) << c.request;
        EXPECT_TRUE(CheckCrc16(r)) << c.request;
        EXPECT_EQ(r[0], 1);
        EXPECT_EQ(r[1], 3);
        // The byte count covers the data alone. The cast matters for the channel block, where 191
        // - 5 = 186 would come out negative from a signed char.
        EXPECT_EQ(uint8_t(r[2]), c.replyBytes - 5);
        EXPECT_EQ(replies[0].delayMs, 0);
    }
}

TEST(SimBus, PollReplyCarriesTheInputBlock)
{
    Line line;
    // Fed without the pad byte: the reply has to come on the request's last CRC byte, not on
    // anything after it.
    const auto replies = line.bus.Feed(kPoll);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(WordAt(replies[0].bytes, ReplyRegisterOffset(1)), 10); // model code
    EXPECT_EQ(WordAt(replies[0].bytes, ReplyRegisterOffset(2)), 0x0A01);
}

TEST(SimBus, OneRegisterWriteIsStoredAndEchoed)
{
    Line line;
    // Writes 5 to register 40110 (0x9CAE). The byte after the register count holds 1, the number
    // of registers, although two data bytes follow; standard Modbus would put 2 there.
    const QByteArray write = Hex("01 10 9C AE 00 01 01 00 05 D3 D4");
    const auto replies = line.bus.Feed(write + kPad);
    ASSERT_EQ(replies.size(), 1u);
    const QByteArray& r = replies[0].bytes;
    ASSERT_EQ(r.size(), 8);
    // A write reply repeats address, function, first register and count, six bytes, and then
    // carries a CRC of its own, hence 8 bytes.
    EXPECT_EQ(r.left(6), write.left(6));
    EXPECT_TRUE(CheckCrc16(r));
    EXPECT_EQ(line.bus.Recorder(1)->Holding(40110), 5);
}

TEST(SimBus, DownloadSizedWriteIsStored)
{
    Line line;
    QByteArray data;
    for (int i = 0; i < CHANNEL_WRITE_COUNT; ++i)
        PutWord(data, 2 * i, uint16_t(1000 + i));
    const QByteArray frame = BuildWriteFrame(1, ChannelBlockBase(2) + CHANNEL_WRITE_OFFSET, data);
    // 83 registers: 7 bytes of header, 166 of data and 2 of CRC make 175.
    ASSERT_EQ(frame.size(), 175);
    const auto replies = line.bus.Feed(frame + kPad);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes.size(), 8);
    EXPECT_EQ(line.bus.Recorder(1)->Holding(40211), 1000);
    // The last register of the run, 40211 + 82, holds 1000 + 82. Checking both ends catches a
    // shifted or cut-off block.
    EXPECT_EQ(line.bus.Recorder(1)->Holding(40293), 1082);
}

TEST(SimBus, FramingOverChunks)
{
    Line line(true);
    const QByteArray probe2 = BuildReadFrame(2, 30001, 2);
    const QByteArray stream = kPoll + kPad + probe2 + kPad;

    // Byte by byte: each request answered once its last byte is in.
    std::vector<SimReply> got;
    for (char b : stream) {
        for (auto& r : line.bus.Feed(QByteArray(1, b)))
            got.push_back(r);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].address, 1);
    EXPECT_EQ(got[0].bytes.size(), 99);
    EXPECT_EQ(got[1].address, 2);
    // Register 1 starts at byte 3, after address, function and byte count.
    EXPECT_EQ(WordAt(got[1].bytes, 3), 20);

    // Both requests in one chunk, and a chunk boundary inside a write.
    const auto both = line.bus.Feed(stream);
    ASSERT_EQ(both.size(), 2u);
    const QByteArray write = Hex("01 10 9C AE 00 01 01 00 05 D3 D4");
    // The cuts fall inside the register count (after 5 bytes) and inside the data word (after 8).
    // At the first one the byte-count field is not in yet, so the bus has to keep bytes whose
    // frame length it cannot know.
    EXPECT_TRUE(line.bus.Feed(write.left(5)).empty());
    EXPECT_TRUE(line.bus.Feed(write.mid(5, 3)).empty());
    EXPECT_TRUE(line.bus.HasPartial());
    EXPECT_EQ(line.bus.Feed(write.mid(8) + kPad).size(), 1u);
    EXPECT_FALSE(line.bus.HasPartial());
    // Two requests byte by byte, two in one chunk and one write in three pieces. The pieces count
    // as one request and the pad bytes as none.
    EXPECT_EQ(line.bus.Stats().requests, 5);
}

TEST(SimBus, BadCrcRequestIsIgnoredAndTheNextOneAnswered)
{
    Line line;
    QByteArray bad = kPoll;
    // Only the last CRC byte changes, D5 to D4, so address, function and length still look right
    // and the CRC alone gives the frame away.
    bad[7] = char(0xD4);
    EXPECT_TRUE(line.bus.Feed(bad + kPad).empty());
    // Exactly one error: looking for a new frame start among the rejected bytes must not count
    // further ones.
    EXPECT_EQ(line.bus.Stats().crcErrors, 1);
    EXPECT_FALSE(line.bus.HasPartial());
    EXPECT_EQ(line.bus.Feed(kPoll + kPad).size(), 1u);
}

TEST(SimBus, NoiseBeforeARequestIsSkipped)
{
    // 05 03 looks like the start of a read, so the first eight bytes, 05 03 01 03 75 31 00 2F,
    // have the length of a request. They fail the CRC, and the real request that starts two bytes
    // in must still be found, not thrown away with them.
    const char* noise[] = {"FF", "01 7F", "05 03", "00 00 F8"};
    for (const char* n : noise) {
        Line line;
        const auto replies = line.bus.Feed(Hex(n) + kPoll + kPad);
        ASSERT_EQ(replies.size(), 1u) << n;
        EXPECT_EQ(replies[0].bytes.size(), 99) << n;
    }
}

TEST(SimBus, UnknownAddressStaysQuiet)
{
    Line line;
    EXPECT_TRUE(line.bus.Feed(BuildReadFrame(3, 30001, 2) + kPad).empty());
    // Counted although no recorder has address 3: the counter follows the requests seen on the
    // line, not the replies.
    EXPECT_EQ(line.bus.Stats().requests, 1);
}

TEST(SimBus, RecordersRefuseWhatTheyDoNotHave)
{
    // The addresses just miss: 40075 is one past the common block, and ten registers from 30040
    // reach 30049 where the input block ends at 30047. 126 is over the protocol's limit of 125
    // registers for one read. That range leaves the block too, so expecting kIllegalValue fixes
    // that the count is judged before the address.
    struct Case {
        QByteArray request;
        int code;
    } cases[] = {
        {BuildReadFrame(1, 40075, 1), SimBus::kIllegalAddress},
        {BuildReadFrame(1, 30040, 10), SimBus::kIllegalAddress},
        {BuildReadFrame(1, 30001, 0), SimBus::kIllegalValue},
        {BuildReadFrame(1, 30001, 126), SimBus::kIllegalValue},
        {BuildWriteFrame(1, 30001, Hex("00 01")), SimBus::kIllegalAddress},
        // Byte-count field 2 (the data-byte count) where the recorder wants q = 1.
        {WithCrc("01 10 9C AE 00 01 02 00 05 00 00"), SimBus::kIllegalValue},
    };
    for (Case& c : cases) {
        Line line;
        // The last request carries two data words to match its field of 2, 7 + 2 * 2 + 2 = 13
        // bytes. It is thus a complete frame and is refused for its content, not kept waiting for
        // more.
        const auto replies = line.bus.Feed(c.request);
        ASSERT_EQ(replies.size(), 1u) << c.request.toHex().constData();
        const QByteArray& r = replies[0].bytes;
        ASSERT_EQ(r.size(), 5);
        // An exception reply is the address, the function with its top bit set, the code and the
        // CRC. A refused read (0x03) comes back as 0x83, a refused write (0x10) as 0x90.
        EXPECT_EQ(uint8_t(r[1]), uint8_t(c.request[1]) | 0x80);
        EXPECT_EQ(r[2], c.code) << c.request.toHex().constData();
        EXPECT_TRUE(CheckCrc16(r));
    }
}

TEST(SimBus, FaultsPerAddress)
{
    struct Case {
        const char* name;
        SimFaults faults;
        int replies;       // how many of two polls get a reply
        int bytes;         // length of each reply
        // Whether CheckCrc16 must pass on the first and the second reply. A shortened reply fails
        // both times because it no longer ends in its CRC.
        bool firstCrcGood;
        bool secondCrcGood;
        int delayMs;
    } cases[] = {
        {"none", {}, 2, 99, true, true, 0},
        {"silent", {.silent = true}, 0, 0, false, false, 0},
        {"bad CRC once", {.badCrc = SimFaults::Crc::BadOnce}, 2, 99, false, true, 0},
        {"bad CRC always", {.badCrc = SimFaults::Crc::BadAlways}, 2, 99, false, false, 0},
        {"late", {.lateMs = 1500}, 2, 99, true, true, 1500},
        {"short", {.shortBy = 4}, 2, 95, false, false, 0},
        {"exception", {.exceptionCode = 4}, 2, 5, true, true, 0},
    };
    for (const Case& c : cases) {
        Line line(true);
        line.bus.Faults(1) = c.faults;
        std::vector<SimReply> got;
        // Two polls, since a one-off fault shows only by contrast: BadOnce spoils the first reply
        // and must be used up by the second.
        for (int i = 0; i < 2; ++i) {
            for (auto& r : line.bus.Feed(kPoll + kPad))
                got.push_back(r);
        }
        // With the silent recorder no reply exists and the loop below does not run, so the length
        // and CRC entries of that case are not used.
        ASSERT_EQ(int(got.size()), c.replies) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].bytes.size(), c.bytes) << c.name;
            EXPECT_EQ(CheckCrc16(got[i].bytes), i == 0 ? c.firstCrcGood : c.secondCrcGood) << c.name << i;
            EXPECT_EQ(got[i].delayMs, c.delayMs) << c.name;
        }
        if (c.faults.exceptionCode) {
            EXPECT_EQ(uint8_t(got[0].bytes[1]), 0x83);
            EXPECT_EQ(got[0].bytes[2], c.faults.exceptionCode);
        }
        // The other recorder on the line is not affected.
        const auto other = line.bus.Feed(BuildReadFrame(2, 30001, 47) + kPad);
        ASSERT_EQ(other.size(), 1u) << c.name;
        EXPECT_TRUE(CheckCrc16(other[0].bytes)) << c.name;
    }
}

// A bad CRC kept for the next echo of a write: the reads before it are
// answered properly, the echo is garbled once, and everything after is good.
TEST(SimBus, BadCrcOnceOnEchoGarblesOnlyTheNextWriteEcho)
{
    Line line;
    line.bus.Faults(1).badCrc = SimFaults::Crc::BadOnceOnEcho;
    const QByteArray write = BuildWriteFrame(1, 40006, Hex("0025")) + kPad;
    const struct {
        QByteArray request;
        bool crcGood;
    } steps[] = {{kPoll + kPad, true}, {kPoll + kPad, true}, {write, false}, {kPoll + kPad, true}, {write, true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto replies = line.bus.Feed(steps[i].request);
        ASSERT_EQ(replies.size(), 1u) << i;
        EXPECT_EQ(CheckCrc16(replies[0].bytes), steps[i].crcGood) << i;
        // Tells a poll from a write by the request's length: a poll with its pad is 9 bytes and
        // gets 99 back, the 12-byte write gets the 8-byte echo.
        EXPECT_EQ(replies[0].bytes.size(), steps[i].request.size() == kPoll.size() + 1 ? 99 : 8) << i;
    }
    // The garbled echo was still a write the recorder made.
    EXPECT_EQ(line.bus.Recorder(1)->Holding(40006), 0x25);
}

// Replies beyond the one asked for: late only now and then, sent twice, or
// drawn from a recorder the request was not meant for.
TEST(SimBus, OccasionallyLateTwiceSentAndForeignReplies)
{
    struct Reply {
        int address;
        int delayMs;
    };
    struct Case {
        const char* name;
        // faults1 goes to recorder 1, which is polled. faults2 goes to recorder 2, which is never
        // addressed in these cases and speaks only through its foreign settings.
        SimFaults faults1, faults2;
        // Delays count from the request, not from the reply before: 100 late and 30 until the
        // repeat give 100 and 130.
        std::vector<std::vector<Reply>> perPoll; // replies to four polls of recorder 1
    };
    const Case cases[] = {
        {"every second reply late", {.lateMs = 1200, .lateEvery = 2}, {},
         {{{1, 0}}, {{1, 1200}}, {{1, 0}}, {{1, 1200}}}},
        {"sent twice", {.twiceAfterMs = 30}, {}, {{{1, 0}, {1, 30}}, {{1, 0}, {1, 30}}, {{1, 0}, {1, 30}}, {{1, 0}, {1, 30}}}},
        {"late and twice", {.lateMs = 100, .twiceAfterMs = 30}, {},
         {{{1, 100}, {1, 130}}, {{1, 100}, {1, 130}}, {{1, 100}, {1, 130}}, {{1, 100}, {1, 130}}}},
        {"recorder 2 answers every third read of 1", {}, {.foreignEvery = 3, .foreignDelayMs = 250},
         {{{1, 0}}, {{1, 0}}, {{1, 0}, {2, 250}}, {{1, 0}}}},
        {"a silent recorder's foreign reply still comes", {.silent = true}, {.foreignEvery = 1},
         {{{2, 0}}, {{2, 0}}, {{2, 0}}, {{2, 0}}}},
    };
    for (const Case& c : cases) {
        Line line(true);
        line.bus.Faults(1) = c.faults1;
        line.bus.Faults(2) = c.faults2;
        // The polls share one bus because the every-nth settings count requests: lateEvery 2 hits
        // polls 2 and 4, foreignEvery 3 hits poll 3 only.
        for (size_t poll = 0; poll < c.perPoll.size(); ++poll) {
            const auto replies = line.bus.Feed(kPoll + kPad);
            // Has to stop the test on a mismatch, as the loop below indexes the expected list by
            // the number of replies received.
            ASSERT_EQ(replies.size(), c.perPoll[poll].size()) << c.name << " poll " << poll;
            for (size_t i = 0; i < replies.size(); ++i) {
                const QByteArray& r = replies[i].bytes;
                EXPECT_EQ(replies[i].address, c.perPoll[poll][i].address) << c.name << poll << i;
                EXPECT_EQ(replies[i].delayMs, c.perPoll[poll][i].delayMs) << c.name << poll << i;
                // Each a whole poll reply naming its sender.
                EXPECT_EQ(r.size(), 99) << c.name;
                EXPECT_TRUE(CheckCrc16(r)) << c.name;
                EXPECT_EQ(r[0], char(c.perPoll[poll][i].address)) << c.name;
                EXPECT_EQ(WordAt(r, 3), c.perPoll[poll][i].address == 2 ? 20 : 10) << c.name; // its own model code
            }
        }
    }

    // A write meant for recorder 1 draws no foreign reply and changes nothing of 2.
    Line line(true);
    // With 1, every read of recorder 1 would draw an extra reply, so getting a single one is due
    // to the request being a write.
    line.bus.Faults(2).foreignEvery = 1;
    const auto replies = line.bus.Feed(Hex("01 10 9C AE 00 01 01 00 05 D3 D4") + kPad);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].address, 1);
    // 1 is the register's default; a write taken by the wrong recorder would leave 5.
    EXPECT_EQ(line.bus.Recorder(2)->Holding(40110), 1);
}

// Both faults act before the register is stored, unlike a garbled echo, where the write is kept.
// 40110 therefore stays at its default of 1.
TEST(SimBus, SilentAndRefusingRecordersStoreNothing)
{
    const QByteArray write = Hex("01 10 9C AE 00 01 01 00 05 D3 D4");
    for (SimFaults f : {SimFaults{.silent = true}, SimFaults{.exceptionCode = 6}}) {
        Line line;
        line.bus.Faults(1) = f;
        line.bus.Feed(write + kPad);
        EXPECT_EQ(line.bus.Recorder(1)->Holding(40110), 1);
    }
}
