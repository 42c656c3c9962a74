/*
 * Converts between packed colour integers and Qt colours, and picks text colours by measured
 * contrast. RelativeLuminance feeds ContrastRatio, which decides both ReadableTextOn and the
 * fading in DisabledTextOn. WithReadableDisabledTexts applies that fading to three palette roles,
 * and UseReadableDisabledTexts installs the result for the application.
 */
#include "common/Colour.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

QColor ToQColor(OleColor c)
{
    if (c & 0x80000000u) {
        // System colours: only the button face is used by the program.
        if (QGuiApplication::instance())
            return QGuiApplication::palette().color(QPalette::Button);
        // Without an application object there is no palette to ask, so a fixed light grey stands
        // in.
        return QColor(0xF0, 0xF0, 0xF0);
    }
    // 0xFF0000 gives red 0, green 0 and blue 255.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

OleColor FromQColor(const QColor& c)
{
    return OleRgb(c.red(), c.green(), c.blue());
}

OleColor ReadableTextOn(OleColor back)
{
    const QColor q = ToQColor(back);
    return ContrastRatio(q, Qt::white) > ContrastRatio(q, Qt::black) ? kWhite : kBlack;
}

double RelativeLuminance(const QColor& c)
{
    // Undoes the sRGB gamma curve, because the weights below apply to linear light and not to
    // stored channel values.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor DisabledTextOn(const QColor& text, std::initializer_list<QColor> backs)
{
    if (backs.size() == 0)
        return text;
    const QColor toward = *backs.begin();
    auto mix = [&](double t) {
        return QColor::fromRgbF(float(text.redF() * (1 - t) + toward.redF() * t),
                                float(text.greenF() * (1 - t) + toward.greenF() * t),
                                float(text.blueF() * (1 - t) + toward.blueF() * t));
    };
    // A little above the least, so rounding to whole colour steps stays above it.
    auto readable = [&](const QColor& c) {
        for (const QColor& b : backs)
            if (ContrastRatio(c, b) < kMinTextContrast + 0.1)
                return false;
        return true;
    };
    if (!readable(text))
        return text;
    double lo = 0.0, hi = 1.0; // readable at lo, not (or not known) at hi
    // Twenty halvings narrow the fading factor to about one millionth. lo moves only to mixes that
    // passed the check, so the search ends on the readable side.
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        (readable(mix(mid)) ? lo : hi) = mid;
    }
    return mix(lo);
}

QPalette WithReadableDisabledTexts(QPalette palette)
{
    using P = QPalette;
    // Fading starts from the active text, which stays untouched, so a second pass does not fade
    // the disabled text further.
    palette.setColor(P::Disabled, P::WindowText,
                     DisabledTextOn(palette.color(P::Active, P::WindowText), {palette.color(P::Disabled, P::Window)}));
    palette.setColor(P::Disabled, P::ButtonText,
                     DisabledTextOn(palette.color(P::Active, P::ButtonText),
                                    {palette.color(P::Disabled, P::Button), palette.color(P::Active, P::Button)}));
    // A disabled entry is drawn on its base or on the window's colour, by style.
    palette.setColor(P::Disabled, P::Text,
                     DisabledTextOn(palette.color(P::Active, P::Text),
                                    {palette.color(P::Disabled, P::Base), palette.color(P::Disabled, P::Window)}));
    return palette;
}

void UseReadableDisabledTexts()
{
    QGuiApplication::setPalette(WithReadableDisabledTexts(QGuiApplication::palette()));
}
