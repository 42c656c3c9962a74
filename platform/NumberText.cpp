#include "platform/NumberText.h"

#include <QByteArray>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

double readLeading(const QString& text, bool skipBlanks)
{
    QByteArray s;
    s.reserve(text.size());
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    auto skip = [&] {
        while (skipBlanks && i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
    };
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        s += char(text[i].unicode());
        ++i;
        skip();
    }
    bool digits = false;
    bool point = false;
    while (i < n) {
        const QChar c = text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            s += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            s += '.';
            point = true;
        } else {
            break;
        }
        ++i;
        skip();
    }
    if (!digits)
        return 0.0;
    // Optional exponent: only taken when digits follow it.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        // Blanks inside the exponent count as inside the number too.
        auto skipInExp = [&] {
            while (skipBlanks && j < n && (text[j] == QLatin1Char(' ') || text[j] == QLatin1Char('\t')))
                ++j;
        };
        QByteArray e = "e";
        skipInExp();
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
            e += char(text[j].unicode());
            ++j;
            skipInExp();
        }
        bool expDigits = false;
        while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9') {
            e += char(text[j].unicode());
            expDigits = true;
            ++j;
            skipInExp();
        }
        if (expDigits)
            s += e;
    }
    // from_chars reads the point whatever the process locale (strtod would
    // follow LC_NUMERIC and stop at the "." under a decimal-comma locale).
    // It takes no "+" sign.
    const char* first = s.constData();
    if (*first == '+')
        ++first;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(first, s.constData() + s.size(), v, std::chars_format::general);
    (void)end;
    if (ec != std::errc())
        return 0.0; // beyond the double range either way: no number we could hold
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

double LeadingNumber(const QString& text)
{
    return readLeading(text, false);
}

double LeadingNumberSkipBlanks(const QString& text)
{
    return readLeading(text, true);
}

int64_t RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::nearbyint(value)); // default rounding mode: to nearest, ties to even
}

int64_t WholeNumberText(const QString& text)
{
    return RoundHalfEven(LeadingNumber(text));
}

QString RealText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0");
    // to_chars writes the point whatever the process locale (printf would
    // write "12,5" under a decimal-comma locale); general format with seven
    // digits is printf's %.7g.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    if (ec != std::errc())
        return QStringLiteral("0");
    QString s = QString::fromLatin1(buf, int(end - buf)).toUpper();
    // Split off an exponent, strip trailing zeros of the mantissa.
    QString mant = s;
    QString exp;
    const int e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        mant = s.left(e);
        exp = s.mid(e);
        // E+08 style: sign and at least two digits.
        QChar sign = exp.size() > 1 ? exp[1] : QLatin1Char('+');
        QString digits = exp.mid(2);
        while (digits.size() > 2 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        exp = QStringLiteral("E") + sign + digits;
    }
    if (mant.contains(QLatin1Char('.'))) {
        while (mant.endsWith(QLatin1Char('0')))
            mant.chop(1);
        if (mant.endsWith(QLatin1Char('.')))
            mant.chop(1);
    }
    return mant + exp;
}

QString IntText(int64_t value)
{
    return QString::number(value);
}

QString BytesToText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray TextToBytes(const QString& text)
{
    return text.toLatin1();
}
