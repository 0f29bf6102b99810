#pragma once
// The one check of every field whose text ends up in a document, a template
// or an 8-bit setting: each character must exist in Windows-1252, and a
// length limit counts Windows-1252 bytes. Window-free; the Qt validator
// (windoc/TextValidator_qt.h) applies it to line edits and combo boxes.

#include <cstddef>
#include <string>

#include "platform/UserText.h"

enum class TextVerdict {
    Accept,
    RefuseTyped,   // a typed character 1252 lacks: the field beeps
    RefusePasted,  // pasted text with such a character: the field says why
    TooLong,       // more bytes than the limit: refused without a word
};

// The verdict on `inserted` (UTF-32 code points) going into a field that
// holds otherBytes bytes besides it; maxBytes 0 means no limit. One
// character inserted counts as typed, more as pasted.
TextVerdict checkInsertedText(const std::u32string& inserted, std::size_t otherBytes,
                              std::size_t maxBytes);

// The message for refused pasted text.
platform::UserText pastedTextMessage();
