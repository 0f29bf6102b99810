#include "windoc/PrintSettings.h"

#include <cwchar>
#include <string_view>
#include <vector>

#include "baselib/FileName.h"
#include "platform/Cp1252.h"

std::string applyPageTemplate(const std::string& pattern, const std::string& path,
                              const std::string& dateText, int page, int pageCount) {
    std::string out;
    out.reserve(pattern.size() + path.size() + dateText.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        switch (pattern[i + 1]) {
            case 'F':
                out += path;
                break;
            case 'f':
                out += leafOf(path);
                break;
            case 'P':
            case 'p':
                out += std::to_string(page);
                break;
            case 'L':
            case 'l':
                out += std::to_string(pageCount);
                break;
            case 'd':
                out += dateText;
                break;
            default:
                // Not a placeholder: the '%' stays and the next character is
                // read on its own, so "%%p" gives '%' and the page number.
                out += '%';
                continue;
        }
        ++i;
    }
    return out;
}

namespace {
// What "%#<conversion>" becomes for strftime.
std::string unpaddedConversion(char conversion) {
    if (conversion == 'x') return "%A, %B %-d, %Y";
    if (conversion == 'c') return "%A, %B %-d, %Y, %H:%M:%S";
    static constexpr std::string_view kNumbers = "dHIjmMSUwWyY";
    if (kNumbers.find(conversion) != std::string_view::npos)
        return std::string{'%', '-', conversion};
    return std::string{'%', conversion};
}

std::string utf8Of(const wchar_t* text, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) platform::appendUtf8(out, static_cast<char32_t>(text[i]));
    return out;
}
}  // namespace

platform::UserText formatDateText(const std::string& dateFormat, std::time_t when) {
    // The Windows runtime's '#' flag: "%#x" is the long date spelled out with
    // the day unpadded ("Friday, June 5, 2026"), "%#c" that date with the
    // time, and before a number the leading zeros go ("%#d" gives 5), which
    // is glibc's '-' flag. Before anything else it is dropped (glibc would
    // read it as "swap the case").
    std::string format;
    for (std::size_t i = 0; i < dateFormat.size(); ++i) {
        char c = dateFormat[i];
        if (c != '%') {
            format += c;
            continue;
        }
        std::size_t rest = dateFormat.size() - i - 1;
        if (rest >= 2 && dateFormat[i + 1] == '#') {
            format += unpaddedConversion(dateFormat[i + 2]);
            i += 2;
        } else if (rest >= 1 && dateFormat[i + 1] != '#') {
            format += std::string{'%', dateFormat[i + 1]};
            i += 1;
        } else {
            format += "%%";  // a lone '%' at the end stays as it is
        }
    }
    if (format.empty()) return {};

    std::tm local{};
    localtime_r(&when, &local);
    // The wide form gives the locale's names as letters, not as bytes of its
    // code set, and the format's own letters go in as the setting's.
    std::wstring wide;
    for (const unsigned char b : format) wide += static_cast<wchar_t>(platform::cp1252ToUnicode(b));
    // wcsftime gives 0 both for "too small" and for an empty result; a
    // marker after the format tells the two apart.
    wide += L'\x01';
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const std::size_t n = std::wcsftime(buffer.data(), buffer.size(), wide.c_str(), &local);
        if (n > 0) return platform::UserText::systemText(utf8Of(buffer.data(), n - 1));
        if (buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

platform::UserText pageLineText(const std::string& pattern, const std::string& path,
                                const platform::UserText& date, int page, int pageCount) {
    // The pattern turns into user text before the path and the date go in.
    return platform::UserText::systemText(applyPageTemplate(
        platform::documentTextForUser(pattern).utf8(), path, date.utf8(), page, pageCount));
}

namespace {
std::time_t fixedPrintTime = 0;
}  // namespace

std::time_t printTime() {
    return fixedPrintTime ? fixedPrintTime : std::time(nullptr);
}

void setPrintTimeForTests(std::time_t when) {
    fixedPrintTime = when;
}

platform::LogFont PrintSettings::defaultFont() {
    platform::LogFont font{};
    font.lfHeight = 90;
    font.lfWeight = 400;
    font.lfCharSet = 0;
    font.lfOutPrecision = 3;
    font.setFaceName("Arial");
    return font;
}

const PrintSettings& defaultPrintSettings() {
    static const PrintSettings settings;
    return settings;
}
