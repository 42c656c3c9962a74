#include "params/SettingsPageRules.h"

#include "common/NumberFormat.h"
#include "platform/NumberText.h"

QString CheckEntry(const QString& text, const EntryLimits& limits)
{
    const double v = limits.whole ? double(WholeNumberText(text)) : LeadingNumber(text);
    if (v < limits.low || (!limits.lowPasses && v == limits.low))
        return limits.lowText;
    if (v > limits.high)
        return limits.highText;
    return text;
}

EntryLimits RelayLimits()
{
    return {0, QStringLiteral("--"), 6, QStringLiteral("6"), false};
}

QString DashCellText(const QString& entryText)
{
    return entryText == QLatin1String("--") ? QStringLiteral("0") : entryText;
}

QString DashEntryText(const QString& cellText)
{
    return LeadingNumber(cellText) <= 0 ? QStringLiteral("--") : cellText;
}

int64_t WrapStep(int64_t n, bool up, int64_t low, int64_t high)
{
    if (up)
        return n >= high ? low : n + 1;
    return n <= low ? high : n - 1;
}

QString ClockText(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return ZeroPadded(d.year(), 4) + '-' + ZeroPadded(d.month(), 2) + '-' + ZeroPadded(d.day(), 2) + ' '
        + ZeroPadded(h.hour(), 2) + ':' + ZeroPadded(h.minute(), 2) + ':' + ZeroPadded(h.second(), 2);
}
