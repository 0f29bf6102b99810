#include "windoc/PrintSettings.h"

#include <string_view>
#include <vector>

#include "baselib/FileName.h"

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
}  // namespace

std::string formatDateText(const std::string& dateFormat, std::time_t when) {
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
    // strftime gives 0 both for "too small" and for an empty result; a
    // marker byte after the format tells the two apart.
    format += '\x01';
    std::vector<char> buffer(256);
    for (;;) {
        std::size_t n = std::strftime(buffer.data(), buffer.size(), format.c_str(), &local);
        if (n > 0) return std::string(buffer.data(), n - 1);
        if (buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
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
