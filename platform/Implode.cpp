#include "platform/Implode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// ---------------------------------------------------------------------------
// The format's fixed code tables.
//
// Every code is given by its bit lengths per symbol. Codes are assigned in
// canonical order (shorter codes first, equal lengths in symbol order), then
// written most significant bit first with every bit inverted.

// Match lengths: symbol s stands for kLengthBase[s] plus kLengthExtra[s] plain
// bits. Symbol 0 (the shortest code) is length 3, symbol 1 is length 2.
constexpr std::array<std::uint8_t, 16> kLengthBits = {2, 3, 3, 3, 4, 4, 4, 5,
                                                      5, 5, 5, 6, 6, 6, 7, 7};
constexpr std::array<std::uint16_t, 16> kLengthBase = {3,  2,  4,  5,  6,  7,  8,   9,
                                                       10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<std::uint8_t, 16> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0,
                                                       1, 2, 3, 4, 5, 6, 7, 8};

// High six bits of (distance - 1); the low bits follow plainly: 2 of them for
// a match of length 2, the dictionary's number for every longer match.
constexpr std::array<std::uint8_t, 64> kDistanceBits = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// Literal bytes in ASCII mode: short codes for letters, digits, blanks and
// line ends; long ones for control and high bytes.
constexpr std::array<std::uint8_t, 256> kLiteralBits = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  //
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   //
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  //
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   //
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   //
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   //
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  //
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13};

constexpr unsigned kEndLength = 519;  // length 264 + 255: the end code
constexpr unsigned kMaxMatch = 518;
constexpr unsigned kLengthPeek = 7;
constexpr unsigned kDistancePeek = 8;
constexpr unsigned kLiteralPeek = 13;

// The bit pattern of each symbol as it appears in the stream read least
// significant bit first: the canonical code reversed and inverted.
template <std::size_t N>
constexpr std::array<std::uint16_t, N> streamPatterns(const std::array<std::uint8_t, N>& bits) {
    std::array<std::uint16_t, N> out{};
    unsigned code = 0;
    for (unsigned len = 1; len <= 16; ++len) {
        for (std::size_t s = 0; s < N; ++s) {
            if (bits[s] != len) continue;
            unsigned pattern = 0;
            for (unsigned i = 0; i < len; ++i) {
                unsigned bit = ((code >> (len - 1 - i)) & 1u) ^ 1u;
                pattern |= bit << i;
            }
            out[s] = static_cast<std::uint16_t>(pattern);
            ++code;
        }
        code <<= 1;
    }
    return out;
}

// Decoding entry: the symbol and the number of stream bits its code takes.
struct Entry {
    std::uint16_t symbol;
    std::uint8_t bits;
};

template <std::size_t N, unsigned Peek>
constexpr std::array<Entry, (1u << Peek)> decodeTable(const std::array<std::uint8_t, N>& bits) {
    std::array<Entry, (1u << Peek)> table{};
    const auto patterns = streamPatterns(bits);
    for (std::size_t s = 0; s < N; ++s) {
        for (unsigned fill = patterns[s]; fill < (1u << Peek); fill += 1u << bits[s]) {
            table[fill] = Entry{static_cast<std::uint16_t>(s), bits[s]};
        }
    }
    return table;
}

constexpr auto kLengthTable = decodeTable<16, kLengthPeek>(kLengthBits);
constexpr auto kDistanceTable = decodeTable<64, kDistancePeek>(kDistanceBits);
constexpr auto kLiteralTable = decodeTable<256, kLiteralPeek>(kLiteralBits);

constexpr auto kDistancePatterns = streamPatterns(kDistanceBits);
constexpr auto kLiteralPatterns = streamPatterns(kLiteralBits);

// Encoding of a whole length (2..519) with its leading 1 flag bit, its code
// and its extra bits, ready to be put into the stream in one go.
struct Code {
    std::uint32_t value;
    std::uint8_t bits;
};

constexpr std::array<Code, kEndLength + 1> lengthCodes() {
    std::array<Code, kEndLength + 1> out{};
    const auto patterns = streamPatterns(kLengthBits);
    for (unsigned s = 0; s < 16; ++s) {
        unsigned count = 1u << kLengthExtra[s];
        for (unsigned extra = 0; extra < count; ++extra) {
            unsigned len = kLengthBase[s] + extra;
            if (len > kEndLength) break;
            out[len].value = 1u | (unsigned(patterns[s]) << 1) | (extra << (1 + kLengthBits[s]));
            out[len].bits = static_cast<std::uint8_t>(1 + kLengthBits[s] + kLengthExtra[s]);
        }
    }
    return out;
}

constexpr auto kLengthCodes = lengthCodes();

// ---------------------------------------------------------------------------
// Writing.

class BitWriter {
public:
    explicit BitWriter(std::uint8_t* out) : out_(out) {}

    // n is at most 32. Stores the whole 8-byte buffer every time and moves on
    // by its complete bytes, which spares a branch per item; the bytes past
    // them are written again by the next store.
    void put(std::uint32_t value, unsigned n) {
        acc_ |= std::uint64_t(value) << count_;
        count_ += n;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out_, &acc_, 8);
        } else {
            for (int i = 0; i < 8; ++i) out_[i] = static_cast<std::uint8_t>(acc_ >> (8 * i));
        }
        out_ += count_ >> 3;
        acc_ >>= count_ & ~7u;
        count_ &= 7;
    }

    // Pads the last byte with zero bits; returns the end of the output.
    std::uint8_t* finish() {
        if (count_ > 0) *out_++ = static_cast<std::uint8_t>(acc_);
        return out_;
    }

private:
    std::uint8_t* out_;
    std::uint64_t acc_ = 0;
    unsigned count_ = 0;  // bits in acc_ not yet stored as whole bytes: under 8
};

// A match longer than this is taken at once, without looking one byte ahead.
constexpr unsigned kLazyLimit = 32;
// How many chain links the match finder follows: in general, and when looking
// one byte ahead of a match at least kGoodLength long.
constexpr int kMaxChain = 16;
constexpr unsigned kGoodLength = 8;
constexpr int kGoodChain = 8;

std::uint16_t load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Four bytes as a little-endian number, whatever the machine's order.
std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// Hash-chain match finder over a window of the dictionary size, holding
// positions as Pos: 16 bits for inputs of up to kMaxInput bytes (every block
// of a document), which halves its tables and keeps more of them in the
// nearest cache, 32 bits for longer ones (up to 2 GB).
//
// Its tables outlive one stream: positions are numbered on from stream to
// stream, each stream starting more than a window past the end of the one
// before, so that whatever the tables still hold of earlier streams lies out
// of reach and reads as empty, as does 0, the empty entry. The tables are
// cleared only when the numbers run out, instead of for every stream. Which
// earlier positions a search sees, and in what order, is exactly what fresh
// tables would give.
template <class Pos>
class HashChains {
public:
    // The first position number: 0, the empty entry, lies a whole window
    // and one byte before it, out of reach of every dictionary.
    static constexpr std::uint32_t kFirst = 4096 + 1;
    // Position numbers stay below this. For 32 bits it is far more than any
    // input, and a clearing that rare costs nothing.
    static constexpr std::uint64_t kLimit =
        sizeof(Pos) == 2 ? std::uint64_t(1) << 16 : std::uint64_t(1) << 31;
    // The longest input whose positions fit.
    static constexpr std::size_t kMaxInput = kLimit - kFirst;

    HashChains() : head3_(kHash3Size, 0), head2_(kHash2Size, 0), prev_(kWindow, 0) {}

    struct Match {
        unsigned length = 0;
        unsigned distance = 0;
    };

    // n is at most kMaxInput.
    void start(const std::uint8_t* data, std::size_t n, unsigned dictionary) {
        if (next_ + n > kLimit) {
            // A chain link is read only from a position within reach, and
            // every such position was entered in this stream, so prev_ keeps
            // what it holds.
            std::fill(head3_.begin(), head3_.end(), Pos(0));
            std::fill(head2_.begin(), head2_.end(), Pos(0));
            next_ = kFirst;
        }
        data_ = data;
        n_ = n;
        dictionary_ = dictionary;
        base_ = static_cast<std::uint32_t>(next_);
        next_ += n + kWindow + 1;
    }

    // The longest earlier match for position p, after which p is entered into
    // the chains. Length 2 matches are reported only when no longer one exists
    // and they lie within 256 bytes (all their distance code can reach).
    //
    // Of the candidates the chain gives, nearest first, the first of the
    // greatest length wins; a candidate is measured only when it agrees
    // with p in its first three bytes and in the four ending at the byte
    // that would make it longer than the best so far, since any other
    // cannot beat it. Skipping those changes no choice, only the time.
    //
    // With `beat` given, only a match longer than that is wanted: the result
    // is the same when it is longer, else some match no longer than `beat`.
    // The same links are followed, but from the first of them a candidate
    // is measured only when it could be longer than `beat`.
    [[gnu::always_inline]] Match findAndInsert(std::size_t p, int maxChain = kMaxChain,
                                               unsigned beat = 0) {
        Match best;
        const std::size_t avail = n_ - p;
        if (avail < 2) return best;
        const std::uint8_t* const cur = data_ + p;
        const std::uint32_t at = base_ + static_cast<std::uint32_t>(p);
        Pos* const prev = prev_.data();

        if (avail >= 4) {
            const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(avail, kMaxMatch));
            const std::uint32_t head = load32(cur);
            const std::uint32_t h = hash3(head);
            const std::uint32_t chainHead = head3_[h];
            // A candidate must agree with p where `tail` lies: in the three
            // bytes every match has until one is found, then in the four
            // ending where it would beat the best (read only while the best
            // can be beaten: there is a byte after it).
            unsigned tailAt = 0;
            std::uint32_t tail = head & 0xFFFFFFu;
            std::uint32_t tailMask = 0xFFFFFFu;
            if (beat >= 3) {
                best.length = beat;
                tailAt = beat - 3;
                tail = beat < limit ? load32(cur + tailAt) : 0;
                tailMask = 0xFFFFFFFFu;
            }
            if (best.length < limit) {
                // Candidates are followed by their numbers alone: the
                // furthest one in reach, and the address of position 0.
                const std::uint32_t furthest = at - dictionary_;
                const std::uintptr_t origin = reinterpret_cast<std::uintptr_t>(cur) - at;
                std::uint32_t cand = chainHead;
                for (int chain = maxChain; chain > 0; --chain) {
                    if (cand < furthest) break;
                    const auto* c = reinterpret_cast<const std::uint8_t*>(origin + cand);
                    if (((load32(c + tailAt) ^ tail) & tailMask) == 0 &&
                        ((load32(c) ^ head) & 0xFFFFFFu) == 0) {
                        const unsigned len = matchLength(c, cur, 3, limit, avail);
                        if (len > best.length) {
                            best.length = len;
                            best.distance = at - cand;
                            if (len >= kNiceLength || len == limit) break;
                            tailAt = len - 3;
                            tail = load32(cur + tailAt);
                            tailMask = 0xFFFFFFFFu;
                        }
                    }
                    cand = prev[cand & (kWindow - 1)];
                }
            }
            // Entered only now: its slot is that of the position a whole
            // window back, whose link the walk may still have to follow.
            prev[at & (kWindow - 1)] = static_cast<Pos>(chainHead);
            head3_[h] = static_cast<Pos>(at);
        } else if (avail == 3) {
            best = findNearEnd(cur, at, static_cast<unsigned>(avail), maxChain);
        }

        const unsigned h2 = hash2(cur);
        if (best.length < 3 && beat < 2) {
            const std::uint32_t cand = head2_[h2];
            if (at - cand <= 256 && load16(cur - (at - cand)) == load16(cur)) {
                best.length = 2;
                best.distance = at - cand;
            }
        }
        head2_[h2] = static_cast<Pos>(at);
        return best;
    }

    // Enters the positions [from, to) into the chains without looking for
    // matches.
    [[gnu::always_inline]] void insert(std::size_t from, std::size_t to) {
        Pos* const prev = prev_.data();
        Pos* const head3 = head3_.data();
        Pos* const head2 = head2_.data();
        // Every position but the last two has three bytes to hash, and all
        // but the last three four bytes to read at once.
        const std::size_t four = n_ >= 3 ? std::min(to, n_ - 3) : 0;
        std::size_t p = from;
        for (; p < four; ++p) {
            const std::uint32_t v = load32(data_ + p);
            const Pos at = static_cast<Pos>(base_ + p);
            const std::uint32_t h = hash3(v);
            prev[at & (kWindow - 1)] = head3[h];
            head3[h] = at;
            head2[hash2(v)] = at;
        }
        const std::size_t whole = n_ >= 2 ? std::min(to, n_ - 2) : 0;
        for (; p < whole; ++p) {
            const std::uint8_t* cur = data_ + p;
            const Pos at = static_cast<Pos>(base_ + p);
            const std::uint32_t h = hash3(bytes3(cur));
            prev[at & (kWindow - 1)] = head3[h];
            head3[h] = at;
            head2[hash2(cur)] = at;
        }
        for (; p < to && p + 2 <= n_; ++p) head2[hash2(data_ + p)] = static_cast<Pos>(base_ + p);
    }

private:
    static constexpr unsigned kHash3Bits = 14;
    static constexpr std::size_t kHash3Size = std::size_t(1) << kHash3Bits;
    static constexpr std::size_t kHash2Size = 4096;
    static constexpr std::size_t kWindow = 4096;  // the largest dictionary
    static constexpr unsigned kNiceLength = 128;

    static std::uint32_t bytes3(const std::uint8_t* p) {
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    }
    // Of the first three bytes of a position, little-endian (bits above
    // them are ignored).
    static std::uint32_t hash3(std::uint32_t v) {
        return ((v & 0xFFFFFFu) * 2654435761u) >> (32 - kHash3Bits);
    }
    // Length of the common prefix of a and b, at most limit, where avail
    // bytes can be read from b (and so from a, which lies before it):
    // compares eight bytes at a time while a whole word is there to read.
    // The first `known` bytes are known to agree (known <= limit).
    static unsigned matchLength(const std::uint8_t* a, const std::uint8_t* b, unsigned known,
                                unsigned limit, std::size_t avail) {
        unsigned len = known;
        if constexpr (std::endian::native == std::endian::little) {
            while (len + 8 <= avail) {
                std::uint64_t x, y;
                std::memcpy(&x, a + len, 8);
                std::memcpy(&y, b + len, 8);
                if (const std::uint64_t diff = x ^ y; diff != 0)
                    return std::min(len + static_cast<unsigned>(std::countr_zero(diff) >> 3),
                                    limit);
                len += 8;
                if (len >= limit) return limit;
            }
        }
        while (len < limit && a[len] == b[len]) ++len;
        return len;
    }

    // The three-byte match search for the last position that has three
    // bytes, the one with no fourth to read.
    Match findNearEnd(const std::uint8_t* cur, std::uint32_t at, unsigned limit, int maxChain) {
        Match best;
        const std::uint32_t h = hash3(bytes3(cur));
        std::uint32_t cand = head3_[h];
        int chain = maxChain;
        while (at - cand <= dictionary_ && chain-- > 0) {
            const std::uint8_t* c = cur - (at - cand);
            if (bytes3(c) == bytes3(cur)) {
                best.length = limit;
                best.distance = at - cand;
                break;
            }
            cand = prev_[cand & (kWindow - 1)];
        }
        prev_[at & (kWindow - 1)] = head3_[h];
        head3_[h] = static_cast<Pos>(at);
        return best;
    }

    static unsigned hash2(const std::uint8_t* p) {
        return ((unsigned(p[0]) << 4) ^ p[1]) & (kHash2Size - 1);
    }
    // The same of the two low bytes of a little-endian number.
    static unsigned hash2(std::uint32_t v) {
        return (((v & 0xFFu) << 4) ^ ((v >> 8) & 0xFFu)) & (kHash2Size - 1);
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t n_ = 0;
    unsigned dictionary_ = 0;
    std::uint32_t base_ = 0;       // the position of data_[0]
    std::uint64_t next_ = kLimit;  // where the next stream's positions start
    std::vector<Pos> head3_;
    std::vector<Pos> head2_;
    std::vector<Pos> prev_;
};

}  // namespace

// The narrow finder for blocks; the wide one made only when a longer input
// comes.
class Imploder::MatchFinder {
public:
    HashChains<std::uint16_t> narrow;
    std::unique_ptr<HashChains<std::uint32_t>> wide;
};

namespace {

// ---------------------------------------------------------------------------
// Reading.

class BitReader {
public:
    BitReader(const std::uint8_t* p, const std::uint8_t* end) : p_(p), end_(end) {}

    // Brings the buffer to at least 56 bits while input lasts. Bits above
    // `count` that the buffer may hold are real input bytes not yet counted.
    void refill() {
        if (end_ - p_ >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p_, 8);
            if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
            buf_ |= w << count_;
            p_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            while (count_ <= 56 && p_ < end_) {
                buf_ |= std::uint64_t(*p_++) << count_;
                count_ += 8;
            }
        }
    }

    std::uint64_t peek() const { return buf_; }
    unsigned count() const { return count_; }

    // Consumes n bits; false when the input holds fewer.
    bool drop(unsigned n) {
        if (n > count_) return false;
        buf_ >>= n;
        count_ -= n;
        return true;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::uint64_t buf_ = 0;
    unsigned count_ = 0;
};

}  // namespace

std::size_t implodeBound(std::size_t n) {
    // No item costs more than 14 bits per byte it covers; the end code takes
    // at most 16 more, and the writer stores 8 bytes at a time from the byte
    // it has reached.
    return 2 + (n * 14 + 16) / 8 + 8;
}

Imploder::Imploder(ImplodeLiterals literals, ImplodeDictionary dictionary)
    : m_literals(literals), m_dictionary(dictionary), m_finder(std::make_unique<MatchFinder>()) {}

Imploder::~Imploder() = default;

namespace {

// Writes the items of one stream: each position's match taken at once when
// long, looked at one byte later when short (lazy matching), else a literal.
template <bool Ascii, class Finder>
void encodeItems(Finder& finder, const std::uint8_t* data, std::size_t n, unsigned dictBits,
                 BitWriter& w) {
    auto literal = [&](std::size_t p) {
        const std::uint8_t b = data[p];
        if constexpr (Ascii) {
            w.put(unsigned(kLiteralPatterns[b]) << 1, 1 + kLiteralBits[b]);
        } else {
            w.put(unsigned(b) << 1, 9);
        }
    };
    auto match = [&](unsigned length, unsigned distance) {
        const Code& lc = kLengthCodes[length];
        w.put(lc.value, lc.bits);
        const unsigned low = length == 2 ? 2 : dictBits;
        const unsigned d = distance - 1;
        const unsigned sym = d >> low;
        w.put(unsigned(kDistancePatterns[sym]) | ((d & ((1u << low) - 1)) << kDistanceBits[sym]),
              kDistanceBits[sym] + low);
    };

    finder.start(data, n, 64u << dictBits);
    std::size_t p = 0;
    typename Finder::Match cur = finder.findAndInsert(0);
    while (p < n) {
        if (cur.length < 2) {
            literal(p);
            if (++p < n) cur = finder.findAndInsert(p);
            continue;
        }
        if (cur.length < kLazyLimit && p + 1 < n) {
            // One byte later a longer match may start: then this byte goes out
            // as a literal and the later match is taken in its place.
            // A good match already in hand needs a shorter search to be beaten.
            typename Finder::Match next = finder.findAndInsert(
                p + 1, cur.length >= kGoodLength ? kGoodChain : kMaxChain, cur.length);
            if (next.length > cur.length) {
                literal(p);
                ++p;
                cur = next;
                continue;
            }
            match(cur.length, cur.distance);
            finder.insert(p + 2, p + cur.length);
        } else {
            match(cur.length, cur.distance);
            finder.insert(p + 1, p + cur.length);
        }
        p += cur.length;
        if (p < n) cur = finder.findAndInsert(p);
    }
}

template <class Finder>
void encodeItems(Finder& finder, bool ascii, const std::uint8_t* data, std::size_t n,
                 unsigned dictBits, BitWriter& w) {
    if (ascii) {
        encodeItems<true>(finder, data, n, dictBits, w);
    } else {
        encodeItems<false>(finder, data, n, dictBits, w);
    }
}

}  // namespace

std::size_t Imploder::compress(std::span<const std::uint8_t> input, std::uint8_t* out) {
    const std::size_t n = input.size();
    const unsigned dictBits = static_cast<unsigned>(m_dictionary);
    const bool ascii = m_literals == ImplodeLiterals::Ascii;

    out[0] = static_cast<std::uint8_t>(m_literals);
    out[1] = static_cast<std::uint8_t>(dictBits);
    BitWriter w(out + 2);
    if (n == 0) {
        // Nothing but the end code.
    } else if (n <= HashChains<std::uint16_t>::kMaxInput) {
        encodeItems(m_finder->narrow, ascii, input.data(), n, dictBits, w);
    } else {
        if (!m_finder->wide) m_finder->wide = std::make_unique<HashChains<std::uint32_t>>();
        encodeItems(*m_finder->wide, ascii, input.data(), n, dictBits, w);
    }

    const Code& end = kLengthCodes[kEndLength];
    w.put(end.value, end.bits);
    return static_cast<std::size_t>(w.finish() - out);
}

std::vector<std::uint8_t> Imploder::compress(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> out(implodeBound(input.size()));
    out.resize(compress(input, out.data()));
    return out;
}

std::vector<std::uint8_t> implode(std::span<const std::uint8_t> input, ImplodeLiterals literals,
                                  ImplodeDictionary dictionary) {
    return Imploder(literals, dictionary).compress(input);
}

ExplodeResult explode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    if (input.size() < 2) return {ExplodeStatus::BadHeader, 0};
    const unsigned mode = input[0];
    const unsigned dictBits = input[1];
    if (mode > 1 || dictBits < 4 || dictBits > 6) return {ExplodeStatus::BadHeader, 0};
    const bool ascii = mode == 1;

    BitReader r(input.data() + 2, input.data() + input.size());
    std::uint8_t* const out = output.data();
    const std::size_t cap = output.size();
    std::size_t o = 0;

    for (;;) {
        // One refill covers a whole item: at most 1 + 7 + 8 + 8 + 6 bits.
        r.refill();
        const std::uint64_t bits = r.peek();
        if (!r.drop(1)) return {ExplodeStatus::Truncated, o};

        if ((bits & 1) == 0) {
            unsigned byte;
            if (ascii) {
                const Entry e = kLiteralTable[(bits >> 1) & ((1u << kLiteralPeek) - 1)];
                if (!r.drop(e.bits)) return {ExplodeStatus::Truncated, o};
                byte = e.symbol;
            } else {
                if (!r.drop(8)) return {ExplodeStatus::Truncated, o};
                byte = static_cast<unsigned>(bits >> 1) & 0xFF;
            }
            if (o == cap) return {ExplodeStatus::OutputTooLarge, o};
            out[o++] = static_cast<std::uint8_t>(byte);
            continue;
        }

        const Entry le = kLengthTable[(bits >> 1) & ((1u << kLengthPeek) - 1)];
        if (!r.drop(le.bits)) return {ExplodeStatus::Truncated, o};
        unsigned length = kLengthBase[le.symbol];
        if (const unsigned extra = kLengthExtra[le.symbol]; extra != 0) {
            length += static_cast<unsigned>(r.peek()) & ((1u << extra) - 1);
            if (!r.drop(extra)) return {ExplodeStatus::Truncated, o};
        }
        if (length == kEndLength) return {ExplodeStatus::Ok, o};

        const Entry de = kDistanceTable[r.peek() & ((1u << kDistancePeek) - 1)];
        if (!r.drop(de.bits)) return {ExplodeStatus::Truncated, o};
        const unsigned low = length == 2 ? 2 : dictBits;
        const std::size_t distance = ((std::size_t(de.symbol) << low) |
                                      (static_cast<unsigned>(r.peek()) & ((1u << low) - 1))) +
                                     1;
        if (!r.drop(low)) return {ExplodeStatus::Truncated, o};
        if (distance > o) return {ExplodeStatus::BadData, o};
        if (length > cap - o) return {ExplodeStatus::OutputTooLarge, o};

        std::uint8_t* dst = out + o;
        const std::uint8_t* src = dst - distance;
        if (distance == 1) {
            std::memset(dst, *src, length);
        } else if (distance >= 8 && cap - o >= length + 8) {
            // Whole 8-byte steps may run past the match end: room was checked, and
            // each step reads only bytes already in place since distance >= 8.
            for (unsigned i = 0; i < length; i += 8) std::memcpy(dst + i, src + i, 8);
        } else {
            for (unsigned i = 0; i < length; ++i) dst[i] = src[i];
        }
        o += length;
    }
}

ExplodeStatus explode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
                      std::size_t limit) {
    // Grow the room until the stream fits or the limit is reached: decoding
    // again is cheap next to the risk of an unbounded allocation.
    std::size_t room = std::min(limit, std::max<std::size_t>(input.size() * 4, 4096));
    for (;;) {
        output.resize(room);
        const ExplodeResult r = explode(input, std::span<std::uint8_t>(output));
        if (r.status != ExplodeStatus::OutputTooLarge || room == limit) {
            output.resize(r.size);
            return r.status;
        }
        room = room > limit / 2 ? limit : room * 2;
    }
}

}  // namespace platform
