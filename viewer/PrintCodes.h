#pragma once
#include <QFont>
#include <QString>
#include <vector>

// The print codes of page headers and footers: text with slash codes that
// set the alignment, break lines and switch fonts.
//
//   /l  /c          what follows is left-aligned / centred (until the next
//                   alignment code, across line breaks)
//   /n              a new line
//   /fn"Arial"      font name          /fz"20"   font size in points
//   /fb1 /fi1 /fu1 /fk1   bold, italic, underline, strike-through on
//                   (0: off)
//   /fs1            keeps the current font as font 1 (any digit)
//   /f1             takes font 1 again (a number never kept is ignored)
//   //              one slash as text
//
// A slash that begins no code is printed as it stands. Text that must print
// exactly as typed (a device name, a time) goes in through
// EscapePrintCodes, which doubles its slashes.
namespace PrintCodes {

// A font of the print codes, its size in points.
struct Font {
    QString name = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    // The font for a painter that draws in twips (20 to a point).
    QFont ToQFont() const;
    bool operator==(const Font&) const = default;
};

struct Run {
    QString text;
    Font font;
};

// One printed line: its left-aligned and its centred part.
struct Line {
    std::vector<Run> left;
    std::vector<Run> centre;
    // The font in force when the line ended: the height of a line without
    // text.
    Font endFont;

    // All the text of the line, left part first (for reading it back).
    QString Text() const;
};

std::vector<Line> Interpret(const QString& codes);

QString Escape(const QString& text);

// The three font definitions of the printed page: F1 Arial 20 bold kept as
// font 1, F2 Arial 9 bold as font 2, F3 Arial 16 bold as font 3.
inline const QString F1 = QStringLiteral("/fn\"Arial\" /fz\"20\"/fb1 /fi0 /fu0 /fk0 /fs1");
inline const QString F2 = QStringLiteral("/fn\"Arial\" /fz\"9\"/fb1 /fi0 /fu0 /fk0 /fs2");
inline const QString F3 = QStringLiteral("/fn\"Arial\" /fz\"16\"/fb1 /fi0 /fu0 /fk0 /fs3");

} // namespace PrintCodes
