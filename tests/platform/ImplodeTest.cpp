#include "platform/Implode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/common/DynamiteDecoder.h"

using testsupport::dynamiteExplode;

using platform::explode;
using platform::ExplodeStatus;
using platform::implode;
using platform::ImplodeDictionary;
using platform::ImplodeLiterals;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

ExplodeStatus ourExplode(const Bytes& stream, Bytes& out) {
    return explode(stream, out, std::size_t(1) << 24);
}

// Text shaped like a TAB file: titles, banner rows, stubs with counts and
// percentages in fixed columns, page breaks.
std::string tabText(std::size_t size) {
    static const char* stubs[] = {"Total", "Male", "Female", "18-24", "25-34",      "35-44",
                                  "45-54", "55+",  "North",  "South", "Don't know", "Refused"};
    std::mt19937 rng(7);
    std::string s;
    for (int table = 1; s.size() < size; ++table) {
        s += "\fTable " + std::to_string(table) + "\r\nQ" + std::to_string(table) +
             ". How satisfied are you with the service overall?\r\nBase: All respondents\r\n\r\n";
        s += "                    Total   Male Female  18-34  35-54    55+  North  South\r\n";
        s += "                    -----  ----- ------  -----  -----  -----  -----  -----\r\n";
        for (const char* stub : stubs) {
            std::string line = stub;
            line.resize(18, ' ');
            for (int c = 0; c < 8; ++c) {
                char cell[16];
                std::snprintf(cell, sizeof cell, "%7u", unsigned(rng() % 2000));
                line += cell;
            }
            s += line + "\r\n";
            line.assign(18, ' ');
            for (int c = 0; c < 8; ++c) {
                char cell[16];
                std::snprintf(cell, sizeof cell, "%6u%%", unsigned(rng() % 100));
                line += cell;
            }
            s += line + "\r\n";
        }
    }
    s.resize(size);
    return s;
}

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// Bytes shaped like the page code of documents: short codes and texts drawn
// from a small vocabulary, so that most positions have many earlier ones
// with the same first bytes (full match chains, lazy choices, length-2
// matches, matches cut at the end of the input). "\xfemale" and "\x8fZrial"
// are the bytes the digests below were taken from: the words were once
// spelt with a hex escape that ran on into the letters after it ("Fe",
// "A") and was cut to its last byte.
Bytes pageCodeLike(std::size_t n, unsigned seed) {
    static const char* words[] = {"\x68\x80\x9a\xe3",
                                  "\x60\x81\x80\xb4\xe5",
                                  "\xc5Total",
                                  "\xc4Male",
                                  "\xfemale",
                                  "\x7c\x80\xd0",
                                  "\x8fZrial",
                                  "\xa0\xb1",
                                  "\x50\x80\x90\x80\xa4",
                                  "\x4e\n",
                                  "\x6c\x10\x80",
                                  "\xe1",
                                  "\xe2",
                                  "%"};
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        const char* w = words[rng() % std::size(words)];
        b.insert(b.end(), w, w + std::strlen(w));
        if (rng() % 3 == 0) {
            const std::string number = std::to_string(rng() % 1000);
            b.insert(b.end(), number.begin(), number.end());
        }
    }
    b.resize(n);
    return b;
}

// FNV-1a of a stream, to pin the encoder's every choice.
std::uint64_t digest(const Bytes& b) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t c : b) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// ---------------------------------------------------------------------------
// Streams written bit by bit in the test, to reach codes our compressor may
// never choose. Codes are assigned canonically from their bit lengths and
// stored most significant bit first, inverted; libdynamite checks the result.

std::vector<std::string> canonicalCodes(const std::vector<int>& lengths) {
    std::vector<std::string> codes(lengths.size());
    unsigned code = 0;
    for (int len = 1; len <= 16; ++len) {
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] != len) continue;
            for (int i = len - 1; i >= 0; --i) codes[s] += ((code >> i) & 1) ? '1' : '0';
            ++code;
        }
        code <<= 1;
    }
    return codes;
}

const std::vector<int> kLengthLengths = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
const std::vector<int> kLengthBase = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
const std::vector<int> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

std::vector<int> distanceLengths() {
    std::vector<int> l = {2, 4, 4, 5, 5, 5, 5};
    l.insert(l.end(), 15, 6);
    l.insert(l.end(), 26, 7);
    l.insert(l.end(), 16, 8);
    return l;
}

class StreamBuilder {
public:
    StreamBuilder(int mode, int dictBits) : dictBits_(dictBits) {
        bytes_ = {std::uint8_t(mode), std::uint8_t(dictBits)};
    }

    void plain(unsigned value, int n) {
        for (int i = 0; i < n; ++i) bit((value >> i) & 1);
    }
    void code(const std::string& c) {
        for (char ch : c) bit(ch == '1' ? 0 : 1);
    }
    void literal(std::uint8_t b) {
        bit(0);
        plain(b, 8);
        expected_.push_back(b);
    }
    void match(int length, int distance) {
        bit(1);
        int sym = 15;
        while (sym > 1 && kLengthBase[sym] > length) --sym;
        if (length == 3) sym = 0;
        code(lengthCodes_[sym]);
        plain(length - kLengthBase[sym], kLengthExtra[sym]);
        int low = length == 2 ? 2 : dictBits_;
        int d = distance - 1;
        code(distanceCodes_[d >> low]);
        plain(d & ((1 << low) - 1), low);
        for (int i = 0; i < length; ++i)
            expected_.push_back(expected_[expected_.size() - distance]);
    }
    Bytes finish() {
        bit(1);
        code(lengthCodes_[15]);
        plain(255, 8);
        while (count_ % 8) bit(0);
        return bytes_;
    }
    const Bytes& expected() const { return expected_; }

private:
    void bit(unsigned b) {
        if (count_ % 8 == 0) bytes_.push_back(0);
        bytes_.back() |= std::uint8_t(b << (count_ % 8));
        ++count_;
    }

    int dictBits_;
    Bytes bytes_;
    Bytes expected_;
    unsigned count_ = 0;
    std::vector<std::string> lengthCodes_ = canonicalCodes(kLengthLengths);
    std::vector<std::string> distanceCodes_ = canonicalCodes(distanceLengths());
};

}  // namespace

// ---------------------------------------------------------------------------

TEST(Implode, PublicTestVectorDecodesAndIsReproduced) {
    const Bytes vector = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
    Bytes out;
    ASSERT_EQ(ourExplode(vector, out), ExplodeStatus::Ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "AIAIAIAIAIAIA");
    EXPECT_EQ(
        implode(bytesOf("AIAIAIAIAIAIA"), ImplodeLiterals::Binary, ImplodeDictionary::Size1024),
        vector);
}

TEST(Implode, OutputDecodesThroughAnIndependentDecoder) {
    Bytes runs;
    for (int i = 0; i < 5; ++i) {
        runs.insert(runs.end(), 3000 + i * 700, std::uint8_t(' '));
        runs.insert(runs.end(), 1000, std::uint8_t('x' + i));
    }
    Bytes mixed = bytesOf(tabText(30000));
    Bytes noise = randomBytes(3000, 5);
    mixed.insert(mixed.begin() + 10000, noise.begin(), noise.end());

    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x41}},
        {"two bytes", {0xFF, 0xFF}},
        {"16384 bytes of text", bytesOf(tabText(16384))},
        {"random bytes", randomBytes(20000, 1)},
        {"long runs", runs},
        {"text with noise", mixed},
        {"every byte value",
         [] {
             Bytes b;
             for (int r = 0; r < 3; ++r)
                 for (int i = 0; i < 256; ++i) b.push_back(std::uint8_t(i));
             return b;
         }()},
    };
    for (ImplodeDictionary dict :
         {ImplodeDictionary::Size4096, ImplodeDictionary::Size2048, ImplodeDictionary::Size1024}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", dictionary bits " + std::to_string(int(dict)));
            const Bytes stream = implode(c.data, ImplodeLiterals::Binary, dict);
            ASSERT_GE(stream.size(), 2u);
            EXPECT_EQ(stream[0], 0);
            EXPECT_EQ(stream[1], int(dict));
            const auto theirs = dynamiteExplode(stream);
            ASSERT_TRUE(theirs.has_value());
            EXPECT_TRUE(*theirs == c.data);
            Bytes ours;
            ASSERT_EQ(ourExplode(stream, ours), ExplodeStatus::Ok);
            EXPECT_TRUE(ours == c.data);
        }
    }
}

TEST(Implode, ChoosesTheSameCodesAsEver) {
    // Documents are compared byte for byte between versions, so the encoder
    // may get faster but never choose another match: these digests are of
    // the streams the first encoder wrote.
    Bytes runs(700, std::uint8_t(' '));
    runs.insert(runs.end(), 1500, std::uint8_t('-'));
    const Bytes text = bytesOf(tabText(16384));
    const struct {
        const char* name;
        Bytes data;
        ImplodeLiterals literals;
        ImplodeDictionary dictionary;
        std::uint64_t digest;
    } cases[] = {
        {"page code", pageCodeLike(16384, 3), ImplodeLiterals::Binary, ImplodeDictionary::Size4096,
         0xb956b685b9b2058cull},
        {"page code, short", pageCodeLike(700, 4), ImplodeLiterals::Binary,
         ImplodeDictionary::Size4096, 0xb9d7efabf3d6c826ull},
        {"page code, 1024", pageCodeLike(16384, 5), ImplodeLiterals::Binary,
         ImplodeDictionary::Size1024, 0x22ab43f9c317be17ull},
        {"table text", text, ImplodeLiterals::Binary, ImplodeDictionary::Size4096,
         0x9a629bafca0617c3ull},
        {"table text, ASCII 2048", text, ImplodeLiterals::Ascii, ImplodeDictionary::Size2048,
         0x03af9c5efdb98798ull},
        {"random", randomBytes(5000, 9), ImplodeLiterals::Binary, ImplodeDictionary::Size4096,
         0x38e06edb234a00deull},
        {"runs", runs, ImplodeLiterals::Binary, ImplodeDictionary::Size4096, 0x70e62114e50075e0ull},
        {"three bytes",
         {7, 7, 7},
         ImplodeLiterals::Binary,
         ImplodeDictionary::Size4096,
         0x2c85ae57db8d3b9aull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(digest(implode(c.data, c.literals, c.dictionary)), c.digest);
    }
}

TEST(Implode, ChoosesTheSameCodesAtTheEdgesOfItsTables) {
    // Digests of the first encoder's streams again, for inputs at the edges
    // of the match finder's tables and limits: positions held in 16 bits up
    // to the longest input they fit and in 32 bits past it, a block of one
    // byte value (every chain full), three-byte numbers counting up (chains
    // of hash collisions only), and random bytes as ASCII literals (the
    // longest stream for its input, ending at the very end of its room).
    Bytes counting;
    for (std::uint32_t i = 0; counting.size() < 16384; ++i)
        for (int k = 2; k >= 0; --k) counting.push_back(std::uint8_t(i * 40503u >> (8 * k)));
    counting.resize(16384);
    const struct {
        const char* name;
        Bytes data;
        ImplodeLiterals literals;
        std::uint64_t digest;
    } cases[] = {
        {"longest narrow input", pageCodeLike(61439, 6), ImplodeLiterals::Binary,
         0xa7e831b789453bd6ull},
        {"shortest wide input", pageCodeLike(61440, 6), ImplodeLiterals::Binary,
         0xd5bf4dc7b5d5b854ull},
        {"one byte value", Bytes(16384, std::uint8_t(0xe1)), ImplodeLiterals::Binary,
         0x2249178225f17edaull},
        {"counting", counting, ImplodeLiterals::Binary, 0x557b5b9c84233a55ull},
        {"random, ASCII", randomBytes(16384, 11), ImplodeLiterals::Ascii, 0x382e80c3c52d4675ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = implode(c.data, c.literals);
        EXPECT_EQ(digest(stream), c.digest);
        EXPECT_LE(stream.size(), platform::implodeBound(c.data.size()));
    }

    // Every short input, where the last bytes leave no room for a match or
    // for the byte after one, taken as one digest of all their streams.
    Bytes all;
    for (std::size_t n = 1; n <= 80; ++n) {
        for (unsigned seed : {1u, 2u, 3u}) {
            const Bytes stream = implode(pageCodeLike(n, seed));
            all.insert(all.end(), stream.begin(), stream.end());
        }
    }
    EXPECT_EQ(digest(all), 0x1d87f201f4064253ull);
}

TEST(Implode, OneImploderForManyStreamsWritesWhatFreshOnesWould) {
    // The tables carry over from stream to stream and are cleared only now
    // and then: nothing of an earlier stream may reach into a later one,
    // before or after a clearing (well over a megabyte goes through here).
    platform::Imploder imploder;
    std::vector<std::uint8_t> out(platform::implodeBound(16384));
    for (unsigned i = 0; i < 90; ++i) {
        SCOPED_TRACE(i);
        // The same bytes again and again, so that a stale entry would match.
        const Bytes data = i % 5 == 4 ? randomBytes(1 + i * 37, i) : pageCodeLike(16384 - i, 1);
        const std::size_t size = imploder.compress(data, out.data());
        ASSERT_LE(size, out.size());
        ASSERT_TRUE(Bytes(out.begin(), out.begin() + long(size)) == implode(data));
    }
    EXPECT_TRUE(imploder.compress({}) == implode({}));
}

TEST(Implode, CompressesRepeatedText) {
    // Documents are mostly repeated text: a compressor that only stored
    // literals would pass the round trips and still fail users.
    const Bytes text = bytesOf(tabText(16384));
    EXPECT_LT(implode(text).size(), text.size() / 3);
    Bytes runs(16384, std::uint8_t(' '));
    EXPECT_LT(implode(runs).size(), 128u);
}

TEST(Explode, HandBuiltStreamsWithEveryCodeAgreeWithIndependentDecoder) {
    const int lengths[] = {2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,  15,  16,
                           23, 24, 39, 40, 71, 72, 135, 136, 263, 264, 300, 517, 518};
    for (int dictBits : {4, 5, 6}) {
        SCOPED_TRACE("dictionary bits " + std::to_string(dictBits));
        StreamBuilder b(0, dictBits);
        const Bytes seed = randomBytes(64u << dictBits, 9);
        for (std::uint8_t x : seed) b.literal(x);
        for (int length : lengths) b.match(length, 1 + length % 37);
        // Every distance symbol, for long matches and for the 2-byte kind that
        // keeps only two low distance bits.
        for (int sym = 0; sym < 64; ++sym) {
            const int low = (sym * 5) & ((1 << dictBits) - 1);
            b.match(3 + sym % 5, (sym << dictBits) + low + 1);
            b.match(2, (sym << 2) + (sym & 3) + 1);
        }
        b.match(518, 1);  // overlapping copy of one byte
        const Bytes stream = b.finish();

        const auto theirs = dynamiteExplode(stream);
        ASSERT_TRUE(theirs.has_value());
        EXPECT_TRUE(*theirs == b.expected());
        Bytes ours;
        ASSERT_EQ(ourExplode(stream, ours), ExplodeStatus::Ok);
        EXPECT_TRUE(ours == b.expected());
    }
}

TEST(Explode, AsciiLiteralMode) {
    // Written by hand from the format's literal code table: 'T' 100101,
    // 'a' 00011, 'b' 100110, CR 1011101, LF 1011100, each inverted.
    const Bytes stream = {0x01, 0x06, 0x2c, 0x87, 0x49, 0x44, 0x1c, 0xf0, 0x0f};
    Bytes out;
    ASSERT_EQ(ourExplode(stream, out), ExplodeStatus::Ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), "Tab\r\n");

    // Every byte value has a code in that mode, and matches mix with them.
    Bytes data = bytesOf(tabText(5000));
    for (int i = 0; i < 256; ++i) data.push_back(std::uint8_t(i));
    for (ImplodeDictionary dict : {ImplodeDictionary::Size1024, ImplodeDictionary::Size4096}) {
        const Bytes ascii = implode(data, ImplodeLiterals::Ascii, dict);
        ASSERT_EQ(ascii[0], 1);
        ASSERT_EQ(ourExplode(ascii, out), ExplodeStatus::Ok);
        EXPECT_TRUE(out == data);
    }
}

TEST(Explode, DamagedStreamsFail) {
    const Bytes good = implode(bytesOf(tabText(3000)));
    const struct {
        const char* name;
        Bytes stream;
        ExplodeStatus status;
    } cases[] = {
        {"empty", {}, ExplodeStatus::BadHeader},
        {"one byte", {0x00}, ExplodeStatus::BadHeader},
        {"unknown literal mode", {0x02, 0x06, 0x00}, ExplodeStatus::BadHeader},
        {"dictionary too small", {0x00, 0x03, 0x00}, ExplodeStatus::BadHeader},
        {"dictionary too large", {0x00, 0x07, 0x00}, ExplodeStatus::BadHeader},
        {"header only", {0x00, 0x06}, ExplodeStatus::Truncated},
        // A match before any output: flag 1, length 3 (inverted 00 -> 11),
        // distance symbol 0 (11), low bits.
        {"distance before start", {0x00, 0x06, 0x0F, 0x00, 0x00}, ExplodeStatus::BadData},
        {"no end code", Bytes(good.begin(), good.end() - 1), ExplodeStatus::Truncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        EXPECT_EQ(ourExplode(c.stream, out), c.status);
    }

    // Every strict prefix of a good stream is short of its end code.
    for (std::size_t n = 2; n < good.size(); ++n) {
        Bytes out;
        ASSERT_EQ(ourExplode(Bytes(good.begin(), good.begin() + n), out), ExplodeStatus::Truncated)
            << "prefix " << n;
    }
}

TEST(Explode, OutputStaysWithinTheRoomGiven) {
    const Bytes data = bytesOf(tabText(16385));
    const Bytes stream = implode(data);
    Bytes room(16384, 0xAA);
    const auto r = explode(stream, std::span<std::uint8_t>(room.data(), room.size()));
    EXPECT_EQ(r.status, ExplodeStatus::OutputTooLarge);
    EXPECT_LE(r.size, room.size());

    Bytes out;
    EXPECT_EQ(explode(stream, out, 16384), ExplodeStatus::OutputTooLarge);
    EXPECT_EQ(explode(stream, out, 16385), ExplodeStatus::Ok);
    EXPECT_TRUE(out == data);

    // A tiny stream that would expand to gigabytes stops at the limit.
    StreamBuilder many(0, 6);
    many.literal('x');
    for (int i = 0; i < 2100; ++i) many.match(518, 1);
    EXPECT_EQ(explode(many.finish(), out, 1 << 20), ExplodeStatus::OutputTooLarge);
    EXPECT_LE(out.size(), std::size_t(1) << 20);
}

TEST(Explode, RandomDamageNeverEscapesTheBuffers) {
    // Under the sanitizers this shows that no input makes the decoder read or
    // write outside its spans; the result only has to be a clean status.
    const Bytes good = implode(bytesOf(tabText(4000)));
    std::mt19937 rng(3);
    Bytes room(4096);
    for (int round = 0; round < 3000; ++round) {
        Bytes s = good;
        if (round % 3 == 0) {
            s = randomBytes(1 + rng() % 600, round);
            s[0] = rng() % 2;
            if (s.size() > 1) s[1] = 4 + rng() % 3;
        } else {
            for (int flips = 1 + rng() % 4; flips > 0; --flips)
                s[2 + rng() % (s.size() - 2)] ^= 1 << (rng() % 8);
            if (round % 3 == 2) s.resize(2 + rng() % (s.size() - 2));
        }
        const auto r = explode(s, std::span<std::uint8_t>(room.data(), room.size()));
        ASSERT_LE(r.size, room.size());
    }
}
