/*
 * Works out the next or permitted value for the steppers and entries of the settings pages. The
 * functions keep no state: each takes the current value and returns the new one, and the page has
 * to store it.
 */
#include "params/EditorPageRules.h"

#include "common/ParamKeys.h"
#include "params/SettingsPageRules.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kScrollLow = 1;
constexpr int kScrollHigh = 120;
constexpr int kMathTypes = 14;
constexpr std::array<int, 5> kWindowNumbers{1, 2, 3, 4, 6};

} // namespace

int PageChannel(const QString& caption)
{
    return int(std::clamp<int64_t>(WholeNumberText(caption), 1, kGridChannels));
}

int ChannelStep(int n, bool up, int channels)
{
    // The upper end is at least 1, so a count of 0 still leaves a ring with channel 1 in it.
    return int(WrapStep(n, up, 1, std::max(channels, 1)));
}

int ScrollSpeedStep(int v, bool up)
{
    return int(WrapStep(v, up, kScrollLow, kScrollHigh));
}

QString ClampScrollSpeed(const QString& text)
{
    return CheckEntry(text, {kScrollLow, QStringLiteral("1"), kScrollHigh, QStringLiteral("120")});
}

int WindowNumberStep(int v, bool up)
{
    const auto at = std::find(kWindowNumbers.begin(), kWindowNumbers.end(), v);
    if (at == kWindowNumbers.end())
        return up ? kWindowNumbers.front() : kWindowNumbers.back();
    const size_t i = size_t(at - kWindowNumbers.begin());
    const size_t n = kWindowNumbers.size();
    // Adding n - 1 steps back without taking an unsigned index below zero: from 1, at index 0,
    // down gives (0 + 4) % 5 = 4, which is 6.
    return kWindowNumbers[up ? (i + 1) % n : (i + n - 1) % n];
}

int MathTypeStep(int t, bool up)
{
    return int(WrapStep(t, up, 1, kMathTypes));
}

int InputGroupButton(int code)
{
    if (code >= 14 && code <= 16)
        return 1;
    if (code >= 17 && code <= 19)
        return 0;
    return 2;
}
