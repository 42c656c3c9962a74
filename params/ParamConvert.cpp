#include "params/ParamConvert.h"

#include "common/ChannelPalette.h"
#include "common/Grid.h"
#include "common/ParamKeys.h"
#include "common/ParamRecord.h"
#include "params/ParamGrid.h"
#include "params/ParamVocabulary.h"
#include "platform/NumberText.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr int kRecordOnOffRow = 1; // common row 1 stores 1 for "ON" and 0 for any other text

// Name words: character i in the low byte of word i, up to the first zero.
QString nameText(const ParamRecord& rec, int offset, int words)
{
    QByteArray bytes = rec.NameLowBytes(offset, words);
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return BytesToText(bytes);
}

void showField(const ParamKey& k, const ParamRecord& rec, int offset, Grid& grid, int row, int col)
{
    switch (k.kind) {
    case ParamKind::Number:
        grid.SetText(row, col, IntText(k.field == ParamField::I4 ? rec.Int32(offset) : rec.Int16(offset)));
        break;
    case ParamKind::Real:
        grid.SetText(row, col, RealText(rec.Float(offset)));
        break;
    case ParamKind::Name:
        grid.SetText(row, col, nameText(rec, offset, k.nameWords));
        break;
    case ParamKind::Colour: {
        const std::optional<int> index = PaletteIndexOfRgb565(rec.Word(offset));
        grid.SetText(row, col, index ? IntText(*index) : QString());
        grid.SetBackColor(row, col, PaletteColor(index ? *index : -1));
        break;
    }
    case ParamKind::Coded:
        if (const auto word = CodeToWord(k.vocab, rec.Int16(offset), WordSource::Record))
            grid.SetText(row, col, *word);
        break;
    case ParamKind::None:
        break;
    }
}

// A number cell as the field's whole number; nothing when it lies beyond
// the field's range (the field then keeps its value).
template <typename T>
std::optional<T> wholeNumber(const QString& text)
{
    const int64_t v = RoundHalfEven(LeadingNumberSkipBlanks(text));
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return std::nullopt;
    return T(v);
}

std::optional<float> realNumber(const QString& text)
{
    const double v = LeadingNumberSkipBlanks(text);
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        return std::nullopt;
    return float(v);
}

std::optional<int> paletteIndexText(const QString& text)
{
    for (int i = 0; i < kPaletteSize; ++i) {
        if (text == IntText(i))
            return i;
    }
    return std::nullopt;
}

void storeName(const QString& text, int words, ParamRecord& rec, int offset)
{
    const QList<uint> chars = text.toUcs4();
    for (int i = 0; i < words; ++i) {
        const int at = offset + 2 * i;
        uint8_t low = 0;
        if (i < chars.size()) {
            // A character without a single-byte code cannot be stored; the
            // word keeps the character it held.
            low = chars[i] <= 0xFF ? uint8_t(chars[i]) : rec.Byte(at);
        }
        rec.SetWord(at, low);
    }
}

void storeField(const ParamKey& k, bool recordOnOff, const QString& text, ParamRecord& rec, int offset)
{
    switch (k.kind) {
    case ParamKind::Number:
        if (k.field == ParamField::I4) {
            if (const auto v = wholeNumber<int32_t>(text))
                rec.SetInt32(offset, *v);
        } else if (const auto v = wholeNumber<int16_t>(text)) {
            rec.SetInt16(offset, *v);
        }
        break;
    case ParamKind::Real:
        if (const auto v = realNumber(text))
            rec.SetFloat(offset, *v);
        break;
    case ParamKind::Name:
        storeName(text, k.nameWords, rec, offset);
        break;
    case ParamKind::Colour:
        if (const auto index = paletteIndexText(text))
            rec.SetWord(offset, *PaletteRgb565(*index));
        break;
    case ParamKind::Coded:
        if (recordOnOff) {
            rec.SetInt16(offset, text == QLatin1StringView("ON") ? 1 : 0);
        } else if (const auto code = WordToCode(k.vocab, text)) {
            rec.SetInt16(offset, int16_t(*code));
        }
        break;
    case ParamKind::None:
        break;
    }
}

bool hasCell(const Grid& grid, int row, int col)
{
    return row >= 1 && col >= 1 && row <= grid.MaxRows() && col <= grid.MaxCols();
}

} // namespace

void RecordToGrid(const ParamRecord& record, Grid& sprdP, Grid& sprdP_CH)
{
    for (const ParamKey& k : CommonParamKeys()) {
        if (k.HasField())
            showField(k, record, k.offset, sprdP, k.row, kCommonValueCol);
    }
    for (int ch = 1; ch <= ParamRecord::kChannels; ++ch) {
        for (const ParamKey& k : ChannelParamKeys()) {
            if (k.HasField())
                showField(k, record, ParamRecord::ChannelOffset(ch, k.row), sprdP_CH, k.row, ChannelCol(ch));
        }
    }
}

void GridToRecord(const Grid& sprdP, const Grid& sprdP_CH, ParamRecord& record)
{
    for (const ParamKey& k : CommonParamKeys()) {
        if (!k.HasField() || !hasCell(sprdP, k.row, kCommonValueCol))
            continue;
        storeField(k, k.row == kRecordOnOffRow, sprdP.Text(k.row, kCommonValueCol), record, k.offset);
    }
    for (int ch = 1; ch <= ParamRecord::kChannels; ++ch) {
        // A grid showing fewer channels has no cells for the others: their
        // record blocks stay as they are.
        for (const ParamKey& k : ChannelParamKeys()) {
            if (!k.HasField() || !hasCell(sprdP_CH, k.row, ChannelCol(ch)))
                continue;
            storeField(k, false, sprdP_CH.Text(k.row, ChannelCol(ch)), record,
                       ParamRecord::ChannelOffset(ch, k.row));
        }
    }
}
