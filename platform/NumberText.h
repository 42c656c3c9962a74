#pragma once
#include <QString>
#include <cstdint>

// Numbers held as text: grid cells, labels, settings-file lines, log and
// parameter files. Every routine here reads and writes "." as the decimal
// point whatever the system locale, so a file or table written under one
// locale reads back the same under any other.
//
// LeadingNumber reads the number at the start of a text: optional blanks,
// optional sign, digits with at most one decimal point, optional exponent.
// Reading stops at the first other character; empty or non-numeric text gives 0.
double LeadingNumber(const QString& text);

// Like LeadingNumber, but blanks anywhere among the digits are skipped
// ("1 234" reads 1234), as the recorder's own number reader does.
double LeadingNumberSkipBlanks(const QString& text);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values beyond the 64-bit range saturate.
int64_t RoundHalfEven(double value);

// LeadingNumber rounded half to even.
int64_t WholeNumberText(const QString& text);

// Real value as plain decimal text with at most seven significant digits,
// "." as decimal point whatever the locale, no trailing zeros ("12.5", "0.001",
// "1E+08" for large values as the recorder's tools write them).
QString RealText(double value);

// Whole number as decimal text.
QString IntText(int64_t value);

// Texts of recorder strings (channel names, units): one byte per character,
// Latin-1 both ways, so every byte survives a round trip.
QString BytesToText(const QByteArray& bytes);
QByteArray TextToBytes(const QString& text);
