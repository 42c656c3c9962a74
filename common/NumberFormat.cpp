/*
 * Turns numbers into display text of a fixed shape, with "." as the point, through independent
 * functions that share no state.
 */
#include "common/NumberFormat.h"

#include <cmath>

QString DecimalFormat(int dp)
{
    if (dp < 1)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(dp, QLatin1Char('0'));
}

QString FormatDecimal(double value, int dp)
{
    const int decimals = dp < 1 ? 0 : dp;
    if (!std::isfinite(value))
        value = 0.0;
    QString s = QString::number(value, 'f', decimals);
    // A value that rounds to zero shows no minus sign.
    if (s.startsWith(QLatin1Char('-'))) {
        bool zero = true;
        for (QChar c : s.mid(1))
            zero = zero && (c == QLatin1Char('0') || c == QLatin1Char('.'));
        if (zero)
            s.remove(0, 1);
    }
    return s;
}

QString ZeroPadded(int64_t n, int digits)
{
    // Negating the smallest int64_t directly would overflow, so -(n + 1) is taken first and the 1
    // added back unsigned: -5 gives 4, then 5.
    const QString magnitude = QString::number(n < 0 ? -(n + 1) + uint64_t(1) : uint64_t(n));
    return (n < 0 ? QStringLiteral("-") : QString()) + magnitude.rightJustified(digits, QLatin1Char('0'));
}
