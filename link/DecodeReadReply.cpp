#include "link/DecodeReadReply.h"

#include "common/ModbusRtu.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

// The registers of one reply: register i (from 1) is at bytes 3 + 2(i - 1).
// Only the data bytes count; the CRC at the end is never read as data.
class ReplyWords {
public:
    explicit ReplyWords(const QByteArray& reply)
        : reply_(reply)
        , dataEnd_(reply.size() - 2)
    {
    }
    // True when registers i .. i + count - 1 all lie inside the reply.
    bool has(int i, int count = 1) const
    {
        return i >= 1 && ReplyRegisterOffset(i) + 2 * count <= dataEnd_;
    }
    int offset(int i) const { return ReplyRegisterOffset(i); }
    const QByteArray& bytes() const { return reply_; }

private:
    const QByteArray& reply_;
    qsizetype dataEnd_;
};

QString U16Text(const ReplyWords& w, int i)
{
    return IntText(WordAt(w.bytes(), w.offset(i)));
}

QString U32Text(const ReplyWords& w, int i)
{
    return IntText(int32_t(LongAt(w.bytes(), w.offset(i))));
}

// Empty when the value has no decimal form (NaN, infinity): such a register
// is skipped rather than shown as a number it is not.
QString FloatText(const ReplyWords& w, int i)
{
    const float v = FloatAt(w.bytes(), w.offset(i));
    if (!std::isfinite(v))
        return QString();
    return RealText(double(v));
}

QString TwoDigits(uint16_t v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

void DecodePoll(Grid& mon, mdlZT640& zt, int row, bool selected, const ReplyWords& w)
{
    QString date, time;
    for (int reg = INPUT_BLOCK_FIRST; reg < INPUT_BLOCK_FIRST + INPUT_BLOCK_COUNT; ++reg) {
        const QString type = RegisterType(reg);
        if (type.isEmpty())
            continue;
        const int i = reg - INPUT_BLOCK_FIRST + 1;
        const int count = type == QLatin1String("U16") ? 1 : 2;
        if (!w.has(i, count))
            continue;
        const uint16_t word = WordAt(w.bytes(), w.offset(i));
        switch (reg) {
        case 30001:
            mon.SetText(row, LiveTables::kMonModelCol, IntText(word));
            if (selected)
                zt.ChannelCount = ChannelCountOfModel(word);
            break;
        case 30002: // low byte, ".", high byte: 0x0A01 is 1.10
            mon.SetText(row, LiveTables::kMonVersionCol,
                        IntText(word & 0xFF) + QLatin1Char('.') + IntText(word >> 8));
            break;
        case 30003:
            date = IntText(word);
            break;
        case 30004:
        case 30005:
            date += QLatin1Char('-') + TwoDigits(word);
            break;
        case 30006:
            time = TwoDigits(word);
            break;
        case 30007:
            time += QLatin1Char(':') + TwoDigits(word);
            break;
        case 30008:
            time += QLatin1Char(':') + TwoDigits(word);
            mon.SetText(row, LiveTables::kMonClockCol, date + QLatin1Char(' ') + time);
            break;
        default: {
            // The status words, the reals (two registers each), then the two
            // U32 and the U16, each in its own column.
            const int col = MonColOfRegister(reg);
            if (col == 0)
                break;
            QString text;
            if (type == QLatin1String("FLOAT"))
                text = FloatText(w, i);
            else if (type == QLatin1String("U32"))
                text = U32Text(w, i);
            else
                text = IntText(word);
            if (!text.isNull())
                mon.SetText(row, col, text);
            break;
        }
        }
    }
}

void DecodeCommon(Grid& cache, const ReplyWords& w)
{
    for (int reg = COMMON_BLOCK_FIRST; reg < COMMON_BLOCK_FIRST + COMMON_BLOCK_COUNT; ++reg) {
        const int i = reg - COMMON_BLOCK_FIRST + 1;
        if (reg <= 40044) {
            if (w.has(i))
                cache.SetText(reg - 40000, 1, U16Text(w, i));
            continue;
        }
        // Digital input k: LEVEL, RCD, RYO (one register each), RYT (two).
        const int k = (reg - 40045) / 5;
        const int part = (reg - 40045) % 5;
        const int row = 45 + 4 * k + part;
        if (part < 3) {
            if (w.has(i))
                cache.SetText(row, 1, U16Text(w, i));
        } else if (part == 3) {
            if (w.has(i, 2))
                cache.SetText(row, 1, U32Text(w, i));
        }
        // part 4: second half of RYT
    }
}

void DecodeChannel(Grid& cache, int col, const ReplyWords& w)
{
    // i is the register's offset from the block base B (B + i is register i of the reply).
    for (int i = 1; i <= CHANNEL_BLOCK_COUNT; ++i) {
        if (i == 1) {
            if (w.has(i, 5))
                cache.SetText(1, col, BytesToText(w.bytes().mid(w.offset(i), 10)));
        } else if (i == 6) {
            if (w.has(i, 3))
                cache.SetText(2, col, BytesToText(w.bytes().mid(w.offset(i), 6)));
        } else if (i >= 9 && i <= 21) {
            if (w.has(i))
                cache.SetText(i - 6, col, U16Text(w, i));
        } else if (i >= 22 && i <= 40 && i % 2 == 0) {
            if (w.has(i, 2)) {
                const QString t = FloatText(w, i);
                if (!t.isNull())
                    cache.SetText(16 + (i - 22) / 2, col, t);
            }
        } else if (i >= 42) {
            // Alarm a spans A .. A + 12 with A = B + 42 + 13(a - 1).
            const int a = (i - 42) / 13;
            const int part = (i - 42) % 13;
            const int base = 26 + 9 * a;
            if (part <= 4 && part % 2 == 0) {
                if (w.has(i, 2)) {
                    const QString t = FloatText(w, i);
                    if (!t.isNull())
                        cache.SetText(base + part / 2, col, t);
                }
            } else if (part >= 6 && part <= 10) {
                if (w.has(i))
                    cache.SetText(base + 3 + (part - 6), col, U16Text(w, i));
            } else if (part == 11) {
                if (w.has(i, 2))
                    cache.SetText(base + 8, col, U32Text(w, i));
            }
        }
        // Everything else is inside a name or unit, the second half of a
        // two-register value, or the unused register B+41.
    }
}

} // namespace

int32_t ChannelCountOfModel(uint32_t modelCode)
{
    // A damaged or unknown model code must not claim more channels than any
    // recorder has.
    return int32_t(std::min<uint32_t>((modelCode / 10) * 6, MAX_CHANNELS));
}

void DecodeReadReply(LiveTables& tables, mdlZT640& zt, int32_t pollIndex, int32_t selectedIndex,
                     int32_t command, const QByteArray& reply)
{
    const int row = pollIndex + 1;
    MarkMonOK(tables, row);

    const ReplyWords w(reply);
    if (command == CMD_POLL) {
        if (row >= 1 && row <= tables.sprdMon.MaxRows())
            DecodePoll(tables.sprdMon, zt, row, pollIndex == selectedIndex, w);
    } else if (command == CMD_READ_COMMON || command == CMD_UPLOAD_COMMON) {
        DecodeCommon(tables.sprdP_Common, w);
    } else if ((command > CMD_READ_COMMON && command <= CMD_READ_COMMON + MAX_CHANNELS)
               || (command > CMD_UPLOAD_COMMON && command <= CMD_UPLOAD_COMMON + MAX_CHANNELS)) {
        DecodeChannel(tables.sprdP_CH, command % 100, w);
    }
}
