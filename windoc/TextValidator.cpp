/*
 * Judges text about to enter a document field, checking every character before the length, so one
 * unrepresentable character outranks an overlong insert.
 */
#include "windoc/TextValidator.h"

#include "platform/Cp1252.h"

TextVerdict checkInsertedText(const std::u32string& inserted, std::size_t otherBytes,
                              std::size_t maxBytes) {
    // The first character outside Windows-1252 decides; a one-character insert counts as typed, a
    // longer one as pasted.
    for (char32_t c : inserted)
        if (platform::unicodeToCp1252(c) < 0)
            return inserted.size() == 1 ? TextVerdict::RefuseTyped : TextVerdict::RefusePasted;
    // Every accepted character is one Windows-1252 byte.
    if (maxBytes != 0 && otherBytes + inserted.size() > maxBytes) return TextVerdict::TooLong;
    return TextVerdict::Accept;
}

platform::UserText pastedTextMessage() {
    return "The pasted text contains characters that cannot be kept in a document "
           "(only Western European characters can). Nothing was pasted.";
}
