#include "params/ParamVocabulary.h"

#include <array>

namespace {

struct Word {
    int code;
    const char* word;
};

// Lists whose words stand for exactly one code each.
constexpr std::array<Word, 5> kDisplayMode{{{1, "H.TREND"}, {3, "V.TREND"}, {5, "TEXT-VIEW"}, {6, "BAR GRAPH"}, {17, "HISTORY-VIEW"}}};
constexpr std::array<Word, 4> kBaudRate{{{0, "9600"}, {1, "19200"}, {2, "38400"}, {3, "57600"}}};
constexpr std::array<Word, 3> kParity{{{0, "NONE"}, {1, "ODD"}, {2, "EVEN"}}};
constexpr std::array<Word, 4> kReadMethod{{{0, "DIRECT"}, {1, "MAX"}, {2, "MIN"}, {3, "AVG"}}};
constexpr std::array<Word, 3> kTimeUnit{{{0, "HOUR"}, {1, "MIN."}, {2, "SEC."}}};
constexpr std::array<Word, 3> kRecordAction{{{0, "STOP"}, {1, "START"}, {kRecordBypassCode, "BYPASS"}}};

// Two-word lists: 0 or less gives the first word, 1 or more the second.
struct Pair {
    const char* off;
    const char* on;
};

std::optional<Pair> pairOf(ParamVocab vocab)
{
    switch (vocab) {
    case ParamVocab::OnOff: return Pair{"OFF", "ON"};
    case ParamVocab::Direction: return Pair{"HORIZON", "VERTICAL"};
    case ParamVocab::ReadFrom: return Pair{"MEMORY", "SD CARD"};
    case ParamVocab::ScreenColour: return Pair{"BLACK", "WHITE"};
    case ParamVocab::Language: return Pair{"KOREAN", "ENGLISH"};
    case ParamVocab::InputLevel: return Pair{"LOW", "HIGH"};
    case ParamVocab::BetaSource: return Pair{"CHANNEL", "CONSTANT"};
    default: return std::nullopt;
    }
}

template <size_t N>
std::optional<QString> wordOf(const std::array<Word, N>& list, int64_t code)
{
    for (const Word& w : list) {
        if (w.code == code)
            return QString::fromLatin1(w.word);
    }
    return std::nullopt;
}

template <size_t N>
std::optional<int> codeOf(const std::array<Word, N>& list, const QString& word)
{
    for (const Word& w : list) {
        if (word == QLatin1StringView(w.word))
            return w.code;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> CodeToWord(ParamVocab vocab, int64_t code, WordSource source)
{
    if (const auto p = pairOf(vocab))
        return QString::fromLatin1(code <= 0 ? p->off : p->on);
    switch (vocab) {
    case ParamVocab::DisplayMode: return wordOf(kDisplayMode, code);
    case ParamVocab::BaudRate: return wordOf(kBaudRate, code);
    case ParamVocab::Parity: return wordOf(kParity, code);
    case ParamVocab::ReadMethod: return wordOf(kReadMethod, code);
    case ParamVocab::Protocol:
        return source == WordSource::Record ? QStringLiteral("Modbus RTU") : QStringLiteral("Modbus-RTU");
    case ParamVocab::RecordAction:
        // The recorder bypasses for every code but 0 and 1.
        if (code == 0 || code == 1)
            return wordOf(kRecordAction, code);
        return QStringLiteral("BYPASS");
    case ParamVocab::TimeUnit:
        if (code >= 0 && code <= 2)
            return wordOf(kTimeUnit, code);
        if (source == WordSource::Record)
            return QStringLiteral("SEC.");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<int> WordToCode(ParamVocab vocab, const QString& word)
{
    if (const auto p = pairOf(vocab)) {
        if (word == QLatin1StringView(p->off))
            return 0;
        if (word == QLatin1StringView(p->on))
            return 1;
        return std::nullopt;
    }
    switch (vocab) {
    case ParamVocab::DisplayMode: return codeOf(kDisplayMode, word);
    case ParamVocab::BaudRate: return codeOf(kBaudRate, word);
    case ParamVocab::Parity: return codeOf(kParity, word);
    case ParamVocab::ReadMethod: return codeOf(kReadMethod, word);
    case ParamVocab::TimeUnit: return codeOf(kTimeUnit, word);
    case ParamVocab::RecordAction: return codeOf(kRecordAction, word);
    case ParamVocab::Protocol: return 0; // the recorder knows Modbus RTU only
    default: return std::nullopt;
    }
}
