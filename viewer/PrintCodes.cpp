/*
 * Turns text with slash codes into lines of text runs, each run carrying its own font. Interpret
 * hands the text to a Reader, which walks it once: code() acts on a code and steps past it, and
 * put() adds a character to the current line. Font and alignment are the Reader's running state
 * and carry over from line to line. Escape prepares plain text for this by doubling its slashes,
 * so that none is read as a code.
 */
#include "viewer/PrintCodes.h"

#include "platform/NumberText.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace PrintCodes {

QFont Font::ToQFont() const
{
    QFont f(name);
    // The size in points times 20 gives the pixel size in twips, so 10 points become 200. The
    // floor of 1 is there because Qt rejects a pixel size of 0 or less.
    f.setPixelSize(std::max(1, int(std::lround(size * 20))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    return f;
}

QString Line::Text() const
{
    QString all;
    for (const Run& r : left)
        all += r.text;
    for (const Run& r : centre)
        all += r.text;
    return all;
}

namespace {

class Reader {
public:
    explicit Reader(const QString& codes)
        : s_(codes)
    {
        // There is one line from the start, so lines_.back() is valid at once and empty text still
        // yields a line.
        lines_.emplace_back();
    }

    std::vector<Line> Read()
    {
        while (i_ < s_.size()) {
            if (s_[i_] != QLatin1Char('/') || !code())
                put(s_[i_++]);
        }
        // The last line has no /n to close it, so its end font is set here. The lines are moved
        // out, so a Reader serves one call.
        lines_.back().endFont = font_;
        return std::move(lines_);
    }

private:
    bool at(const char* text) const { return s_.mid(i_, qsizetype(std::strlen(text))) == QLatin1String(text); }
    bool digitAt(qsizetype k) const { return k < s_.size() && s_[k].isDigit() && s_[k].unicode() < 128; }

    // The code at i_ (a slash): acted on and passed, or false when the slash
    // begins no code.
    bool code()
    {
        if (at("//")) {
            put(QLatin1Char('/'));
            i_ += 2;
            return true;
        }
        if (at("/n")) {
            lines_.back().endFont = font_;
            lines_.emplace_back();
            i_ += 2;
            return true;
        }
        if (at("/l") || at("/c")) {
            centre_ = s_[i_ + 1] == QLatin1Char('c');
            i_ += 2;
            return true;
        }
        if (at("/fn") || at("/fz")) {
            const std::optional<QString> value = quoted(i_ + 3);
            if (!value)
                return false;
            if (s_[i_ + 2] == QLatin1Char('n')) {
                font_.name = *value;
            } else {
                const double size = LeadingNumber(*value);
                if (size > 0 && size < 1000)
                    font_.size = size;
            }
            // Three characters of code, the value and two quotes: /fn"Arial" passes 3 + 5 + 2 =
            // 10. A size out of range is passed as well, but leaves the font as it was.
            i_ += 3 + value->size() + 2;
            return true;
        }
        for (const char* flag : {"/fb", "/fi", "/fu", "/fk"}) {
            if (at(flag) && i_ + 3 < s_.size() && (s_[i_ + 3] == QLatin1Char('0') || s_[i_ + 3] == QLatin1Char('1'))) {
                const bool on = s_[i_ + 3] == QLatin1Char('1');
                switch (flag[2]) {
                case 'b': font_.bold = on; break;
                case 'i': font_.italic = on; break;
                case 'u': font_.underline = on; break;
                default: font_.strike = on; break;
                }
                i_ += 4;
                return true;
            }
        }
        if (at("/fs") && digitAt(i_ + 3)) {
            kept_[size_t(s_[i_ + 3].digitValue())] = font_;
            i_ += 4;
            return true;
        }
        if (at("/f") && digitAt(i_ + 2)) {
            if (const std::optional<Font>& f = kept_[size_t(s_[i_ + 2].digitValue())])
                font_ = *f;
            i_ += 3;
            return true;
        }
        return false;
    }

    // The text between the quotes that open at k; none without both quotes.
    std::optional<QString> quoted(qsizetype k) const
    {
        if (k >= s_.size() || s_[k] != QLatin1Char('"'))
            return std::nullopt;
        const qsizetype end = s_.indexOf(QLatin1Char('"'), k + 1);
        if (end < 0)
            return std::nullopt;
        return s_.mid(k + 1, end - k - 1);
    }

    void put(QChar c)
    {
        std::vector<Run>& runs = centre_ ? lines_.back().centre : lines_.back().left;
        // A new run starts only when the font differs from the last run's, so codes that change
        // nothing don't split the text.
        if (runs.empty() || !(runs.back().font == font_))
            runs.push_back(Run{QString(), font_});
        runs.back().text += c;
    }

    const QString& s_;
    qsizetype i_ = 0;
    std::vector<Line> lines_;
    Font font_;
    bool centre_ = false;
    std::array<std::optional<Font>, 10> kept_;
};

} // namespace

std::vector<Line> Interpret(const QString& codes)
{
    return Reader(codes).Read();
}

QString Escape(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('/'), QStringLiteral("//"));
    return out;
}

} // namespace PrintCodes
