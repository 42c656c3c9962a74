#include "link/DecodeReadReply.h"

#include "common/ModbusRtu.h"
#include "common/ParamKeys.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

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

// The registers a parameter of the type takes.
int RegisterCount(ParamRegType type)
{
    switch (type) {
    case ParamRegType::U16: return 1;
    case ParamRegType::U32: return 2;
    case ParamRegType::FLOAT: return 2;
    case ParamRegType::CHAR3: return 3;
    case ParamRegType::CHAR5: return 5;
    }
    return 1;
}

// The cache text of the parameter that begins at register i of the reply;
// none when the reply does not hold it whole or a real has no decimal form.
std::optional<QString> ParamText(const ReplyWords& w, int i, ParamRegType type)
{
    const int count = RegisterCount(type);
    if (!w.has(i, count))
        return std::nullopt;
    switch (type) {
    case ParamRegType::U16: return U16Text(w, i);
    case ParamRegType::U32: return U32Text(w, i);
    case ParamRegType::CHAR3:
    case ParamRegType::CHAR5: return BytesToText(w.bytes().mid(w.offset(i), 2 * count));
    case ParamRegType::FLOAT: {
        const QString t = FloatText(w, i);
        if (t.isNull())
            return std::nullopt;
        return t;
    }
    }
    return std::nullopt;
}

// Every parameter of the table into its row of the cache column. Register i
// of the reply is the one numbered firstReg - 1 + i in the table; the
// registers that hold no parameter of their own (the second half of a
// two-register value, the inside of a name, an unused register) are read
// with the parameter they belong to or not at all.
void DecodeParams(Grid& cache, int col, std::span<const ParamKey> keys, int firstReg, const ReplyWords& w)
{
    for (const ParamKey& k : keys) {
        if (const std::optional<QString> t = ParamText(w, k.reg - firstReg + 1, k.regType))
            cache.SetText(k.row, col, *t);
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
        DecodeParams(tables.sprdP_Common, 1, CommonParamKeys(), COMMON_BLOCK_FIRST, w);
    } else if ((command > CMD_READ_COMMON && command <= CMD_READ_COMMON + MAX_CHANNELS)
               || (command > CMD_UPLOAD_COMMON && command <= CMD_UPLOAD_COMMON + MAX_CHANNELS)) {
        // A channel's table numbers its registers from the block base B,
        // which is register 0 of the reply.
        DecodeParams(tables.sprdP_CH, command % 100, ChannelParamKeys(), 1, w);
    }
}
