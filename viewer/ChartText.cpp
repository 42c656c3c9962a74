/*
 * Formats scale values, time offsets and day numbers as chart texts, and reads the range grid's
 * date and time cells back into a day number. The functions share no changing state, and input
 * that cannot be used gives "0" or no value.
 */
#include "viewer/ChartText.h"

#include "archive/ArchiveValues.h"
#include "platform/NumberText.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>

QString MaskText(double value, int dp)
{
    dp = std::clamp(dp, 0, 15);
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Room for the longest case: a sign, 309 integer digits, the point and 15 decimals make 326
    // characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, dp);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    QString text = QString::fromLatin1(buf, int(r.ptr - buf));
    // With dp 1, -0.04 comes out as "-0.0"; nothing but zeros after the sign means the sign goes.
    if (text.startsWith(QLatin1Char('-'))
        && std::all_of(text.begin() + 1, text.end(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); }))
        text.remove(0, 1);
    return text;
}

QString IntervalText(double offsetDays)
{
    // Rounding to whole seconds before splitting keeps 59.7 s from showing as 60: it becomes
    // 0:01:00.
    const int64_t t = RoundHalfEven(offsetDays * 86400.0);
    const int64_t a = t < 0 ? -t : t;
    return QStringLiteral("%1%2:%3:%4")
        .arg(t < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 3600)
        .arg((a % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

std::optional<double> RangeDateTime(const QString& dateText, const QString& timeText)
{
    static const QRegularExpression form(
        QStringLiteral("^(?:(\\d{4})-(\\d{2})-(\\d{2}))?\\s*(?:(\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const QString text = (dateText + QLatin1Char(' ') + timeText).trimmed();
    const QRegularExpressionMatch m = form.match(text);
    // Both parts of the pattern are optional, so an empty text would match it.
    if (text.isEmpty() || !m.hasMatch())
        return std::nullopt;
    DateTimeFields f{1899, 12, 30, 0, 0, 0};
    if (m.capturedLength(1)) {
        f.Year = m.captured(1).toInt();
        f.Month = m.captured(2).toInt();
        f.Day = m.captured(3).toInt();
    }
    if (m.capturedLength(4)) {
        f.Hour = m.captured(4).toInt();
        f.Minute = m.captured(5).toInt();
        f.Second = m.captured(6).toInt();
    }
    // The pattern checks digits, not ranges: month 13 gets this far.
    if (!IsRealDateTime(f))
        return std::nullopt;
    return DayNumber(f);
}

QString DayNumberDate(double day)
{
    return DayNumberText(day).left(10);
}

QString DayNumberTime(double day)
{
    return DayNumberText(day).right(8);
}
