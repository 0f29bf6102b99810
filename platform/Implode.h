#pragma once

// Compression codec of the block-compressed document files: the "implode"
// format of the PKWARE Data Compression Library (not the ZIP method of the
// same name). A stream is two header bytes (literal mode, dictionary size)
// followed by a bit stream, least-significant bit first, that ends with the
// end code (a match of length 519). Documents written on Windows and here read
// alike, so both directions follow that format to the bit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// How literals are coded: binary stores each byte as 8 plain bits; ASCII
// codes them with the format's fixed table that favours printable text.
enum class ImplodeLiterals : std::uint8_t { Binary = 0, Ascii = 1 };

// Dictionary size: how far back a match may reach. The value is the number of
// low distance bits written plainly, as stored in the stream header.
enum class ImplodeDictionary : std::uint8_t { Size1024 = 4, Size2048 = 5, Size4096 = 6 };

// Compresses `input` into one self-contained stream (header and end code
// included) and returns it. Documents use binary literals and 4096 bytes.
std::vector<std::uint8_t> implode(std::span<const std::uint8_t> input,
                                  ImplodeLiterals literals = ImplodeLiterals::Binary,
                                  ImplodeDictionary dictionary = ImplodeDictionary::Size4096);

// The most bytes the stream of n input bytes takes.
std::size_t implodeBound(std::size_t n);

// Compresses one input after another into the streams implode() gives,
// keeping its tables from one to the next rather than making them anew:
// the way to compress many blocks. One thread at a time.
class Imploder {
public:
    explicit Imploder(ImplodeLiterals literals = ImplodeLiterals::Binary,
                      ImplodeDictionary dictionary = ImplodeDictionary::Size4096);
    ~Imploder();
    Imploder(const Imploder&) = delete;
    Imploder& operator=(const Imploder&) = delete;

    // Writes the stream of input to out, which has room for
    // implodeBound(input.size()) bytes; returns the stream's size.
    std::size_t compress(std::span<const std::uint8_t> input, std::uint8_t* out);
    std::vector<std::uint8_t> compress(std::span<const std::uint8_t> input);

private:
    class MatchFinder;
    ImplodeLiterals m_literals;
    ImplodeDictionary m_dictionary;
    std::unique_ptr<MatchFinder> m_finder;
};

enum class ExplodeStatus {
    Ok,
    BadHeader,       // shorter than 2 bytes, unknown literal mode or dictionary size
    BadData,         // a distance reaching before the start of the output
    Truncated,       // the input ends before the end code
    OutputTooLarge,  // the stream decodes to more than the room given
};

struct ExplodeResult {
    ExplodeStatus status;
    std::size_t size;  // bytes written to the output (also on failure)
};

// Decompresses one stream into `output`, whose size is the most it may
// produce. Bytes after the end code are ignored. Never reads outside `input`
// nor writes outside `output`, whatever the input holds.
ExplodeResult explode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

// As above into a vector, which is resized to the bytes produced; a stream
// producing more than `limit` bytes fails with OutputTooLarge.
ExplodeStatus explode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
                      std::size_t limit);

}  // namespace platform
