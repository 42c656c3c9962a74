#pragma once
#include "common/ParamKeys.h"

#include <QString>
#include <cstdint>
#include <optional>

// The words that ParamGrid shows for coded values. Every writer of the grid
// (file load, the copy of ParamCache, the settings pages) uses these words
// and every reader understands only these, compared exactly (case included).

// Where a code comes from: the record of a parameter file, or the recorder's
// values as last read into ParamCache. Two vocabularies differ between them:
// the protocol word ("Modbus RTU" / "Modbus-RTU") and the time unit (a code
// above 2 reads "SEC." from a file but has no word from the recorder).
enum class WordSource { Record, Cache };

// The word of a code; nothing when the code has no word (the cell then keeps
// its text). ParamVocab::None and ParamVocab::Colour have no words.
std::optional<QString> CodeToWord(ParamVocab vocab, int64_t code, WordSource source);

// The code of a word; nothing when the text is no word of the list.
// Every text of the protocol rows stores 0.
std::optional<int> WordToCode(ParamVocab vocab, const QString& word);

// Code stored for "BYPASS" (not 2: the recorder reads any code but 0 and 1 as bypass).
constexpr int kRecordBypassCode = 127;
