#pragma once
// A text that stands where the file formats and dialogs keep a fixed character
// buffer of Size bytes: it never holds more than Size - 1 bytes, whatever is
// assigned to it, so templates and documents keep their record format while
// the storage itself can never overflow. Texts are raw bytes (Windows-1252).

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

template <std::size_t Size>
class CappedText {
    static_assert(Size >= 2, "a capped text holds at least one byte");

public:
    static constexpr std::size_t capacity = Size - 1;

    CappedText() = default;
    CappedText(std::string_view text) { assign(text); }
    CappedText(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }
    CappedText(const std::string& text) { assign(text); }

    CappedText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    CappedText& operator=(const char* text) {
        assign(text ? std::string_view(text) : std::string_view());
        return *this;
    }
    CappedText& operator=(const std::string& text) {
        assign(text);
        return *this;
    }

    // Keeps at most capacity bytes of text; a NUL inside ends the text, as it
    // would in the buffer this stands for.
    void assign(std::string_view text) {
        auto nul = text.find('\0');
        if (nul != std::string_view::npos) text = text.substr(0, nul);
        text_.assign(text.substr(0, std::min(text.size(), capacity)));
    }
    void clear() { text_.clear(); }

    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }

    friend bool operator==(const CappedText& a, const CappedText& b) { return a.text_ == b.text_; }
    friend bool operator==(const CappedText& a, std::string_view b) { return a.text_ == b; }
    friend bool operator==(const CappedText& a, const std::string& b) { return a.text_ == b; }
    friend bool operator==(const CappedText& a, const char* b) {
        return a.text_ == std::string_view(b ? b : "");
    }
    friend std::ostream& operator<<(std::ostream& out, const CappedText& t) {
        return out << t.text_;
    }

private:
    std::string text_;
};
