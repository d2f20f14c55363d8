// A PNG writer for the painter's pictures. A drawing of flat faces and lines is made of runs: a pixel is
// mostly the one above it or the one before it, and half the rows of a model's picture repeat the row
// above. zlib's fastest level still hashed and searched at every byte (two fifths of a snapshot's
// instructions for its two pictures), so the rows are matched here at the pixel level, against the row
// above, the pixel before and, where neither goes on, the last place a pair of pixels was seen, and the
// matches written as deflate blocks with their own Huffman codes (RFC 1950/1951). A row's checksum is the
// row above's changed by the pixels that differ (zlib's adler32_combine joins the rows'), so a row that
// repeats costs one compare. Any PNG reader gets the same pixels as from libpng's writer.
#include "ScenePaint/PngWrite.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace scene {
namespace {

// Deflate's length and distance codes (RFC 1951, 3.2.5).
constexpr int kLengthCodes = 29, kDistanceCodes = 30, kEndOfBlock = 256, kLiteralCodes = 286;
constexpr uint16_t kLengthBase[kLengthCodes] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[kDistanceCodes] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[kDistanceCodes] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code-length code's lengths are stored in.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr int kMinMatch = 3, kMaxMatch = 258, kWindow = 32768;
// Symbols a block holds before its codes are made (zlib's default at its fastest level).
constexpr size_t kBlockSymbols = 16384;
// Pictures of at least this many bytes of rows (the big snapshot's 3.9 MB) have their blocks coded beside; a
// smaller one's (the small snapshot's 0.35 MB: a few blocks) on the caller's thread, where the coding's thread
// cost about what it saved.
constexpr size_t kCodedBesideBytes = size_t(1) << 20;
// The pairs of pixels remembered where neither the row above nor the pixel before goes on.
constexpr int kRecentBits = 14;

// Code lengths of a Huffman code for the counts, none longer than `limit`. At least two symbols get a
// length, so the code is complete (a reader may refuse a code of one). Over the limit, the counts are
// halved and the code made again: nearer to equal counts give a shallower tree.
std::vector<uint8_t> CodeLengths(std::vector<uint32_t> counts, int limit)
{
    for (size_t i = 0, used = size_t(std::count_if(counts.begin(), counts.end(), [](uint32_t c) { return c; }));
         used < 2 && i < counts.size(); ++i)
        if (!counts[i]) counts[i] = 1, ++used;
    std::vector<uint8_t> lengths(counts.size());
    for (;;) {
        // Leaves first, then each join: a node's parent comes after it, so depths follow from the end.
        std::vector<int> parent, symbol;
        using Node = std::pair<uint64_t, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        for (size_t s = 0; s < counts.size(); ++s)
            if (counts[s]) {
                queue.push({counts[s], int(parent.size())});
                parent.push_back(-1);
                symbol.push_back(int(s));
            }
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = int(parent.size());
            queue.push({a.first + b.first, int(parent.size())});
            parent.push_back(-1);
        }
        std::vector<int> depth(parent.size());
        int deepest = 0;
        for (int n = int(parent.size()) - 2; n >= 0; --n) deepest = std::max(deepest, depth[n] = depth[parent[n]] + 1);
        if (deepest <= limit) {
            for (size_t n = 0; n < symbol.size(); ++n) lengths[symbol[n]] = uint8_t(depth[n]);
            return lengths;
        }
        for (uint32_t& c : counts) c = (c + 1) / 2;
    }
}

// The canonical codes of the lengths (RFC 1951, 3.2.2), bit-reversed: deflate sends a code's first bit
// first, and the writer fills bytes from their lowest bit.
std::vector<uint16_t> Codes(const std::vector<uint8_t>& lengths)
{
    uint16_t perLength[16] = {}, next[16] = {};
    for (uint8_t l : lengths) ++perLength[l];
    perLength[0] = 0;
    for (int bits = 1, code = 0; bits < 16; ++bits) next[bits] = uint16_t(code = (code + perLength[bits - 1]) << 1);
    std::vector<uint16_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s) {
        if (!lengths[s]) continue;
        uint16_t code = next[lengths[s]]++, reversed = 0;
        for (int b = 0; b < lengths[s]; ++b, code >>= 1) reversed = uint16_t(reversed << 1 | (code & 1));
        codes[s] = reversed;
    }
    return codes;
}

// Bits into bytes from their lowest bit, 32 at a time into room grown ahead; the bytes are `out`'s once the
// writer has gone to a byte's end (ToByte). Bits are put through a Run.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out), used_(out.size()) {}

    // A stretch of bits put with the writer's state in the run's own members, which the compiler keeps in
    // registers: put through the writer itself, every byte stored might have been that state for all it knew
    // (a byte may alias anything), so each bit put loaded and stored it again. The room for the `bits` the run
    // expects is made at its start (the stream's vector grows to just that); a run that puts more grows it on.
    // The bytes are the same; the writer has them back at the run's end.
    class Run {
    public:
        Run(BitWriter& writer, size_t bits) : writer_(writer), pending_(writer.pending_), count_(writer.count_)
        {
            Room(writer.used_, (size_t(count_) + bits) / 8 + 4);
        }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        ~Run()
        {
            writer_.used_ = size_t(at_ - writer_.out_.data());
            writer_.pending_ = pending_, writer_.count_ = count_;
        }
        // At most 16 bits at a time.
        void Put(uint32_t value, int bits)
        {
            pending_ |= uint64_t(value) << count_;
            if ((count_ += bits) < 32) return;
            if (size_t(end_ - at_) < 4) Room(size_t(at_ - writer_.out_.data()), 1 << 16);
            const uint8_t word[4] = {uint8_t(pending_), uint8_t(pending_ >> 8), uint8_t(pending_ >> 16),
                                     uint8_t(pending_ >> 24)};
            std::memcpy(at_, word, 4);
            at_ += 4, pending_ >>= 32, count_ -= 32;
        }

    private:
        // Room for `bytes` more after the first `used` (only the bytes short are added: the pages met are those the
        // stream fills).
        void Room(size_t used, size_t bytes)
        {
            std::vector<uint8_t>& out = writer_.out_;
            if (out.size() < used + bytes) out.resize(used + bytes);
            at_ = out.data() + used, end_ = out.data() + out.size();
        }

        BitWriter& writer_;
        uint64_t pending_;
        int count_;
        uint8_t* at_ = nullptr;
        uint8_t* end_ = nullptr;
    };

    void ToByte()
    {
        out_.resize(used_);
        for (; count_ > 0; count_ -= 8, pending_ >>= 8) out_.push_back(uint8_t(pending_));
        pending_ = 0, count_ = 0, used_ = out_.size();
    }

private:
    std::vector<uint8_t>& out_;
    size_t used_;
    uint64_t pending_ = 0;
    int count_ = 0;
};

// Literals and matches gathered into deflate blocks, each with the Huffman codes of its own symbols. A block's
// codes are made and its bits written on a thread of the writer's own while the caller finds the next block's
// symbols (`beside`; on the caller's thread where no thread can be had): the blocks are the same symbols, coded
// one after the other into `out` in their order, so the stream is the same bytes either way. `out` is the
// coding's alone until Finish has returned.
class DeflateBlocks {
public:
    DeflateBlocks(std::vector<uint8_t>& out, bool beside) : bits_(out)
    {
        for (int code = 0; code < kLengthCodes; ++code)
            for (int l = kLengthBase[code]; l < (code + 1 < kLengthCodes ? kLengthBase[code + 1] : kMaxMatch + 1); ++l)
                lengthCode_[l] = uint8_t(code);
        for (int code = 0; code < kDistanceCodes; ++code) {
            const int first = kDistanceBase[code],
                      last = code + 1 < kDistanceCodes ? kDistanceBase[code + 1] - 1 : kWindow;
            for (int d = first; d <= std::min(last, 256); ++d) distanceCode_[d - 1] = uint8_t(code);
            for (int d = std::max(first, 257); d <= last; d += 128) distanceCode_[256 + ((d - 1) >> 7)] = uint8_t(code);
        }
        symbols_ = Room();
        if (!beside) return;
        try {
            coder_ = std::thread([this] { CodeHanded(); });
        } catch (const std::system_error&) {}
    }
    DeflateBlocks(const DeflateBlocks&) = delete;
    DeflateBlocks& operator=(const DeflateBlocks&) = delete;
    // Without Finish (a writer given up) the blocks handed are still coded, the last of them not marked last.
    ~DeflateBlocks()
    {
        if (!coder_.joinable()) return;
        Hand(true, false);
        coder_.join();
    }

    void Literal(uint8_t byte) { Add({byte, 0}); }
    // A pixel's red, green and blue as literals.
    void Literals(uint32_t pixel)
    {
        if (count_ + 3 > kBlockSymbols) {
            Literal(uint8_t(pixel >> 16)), Literal(uint8_t(pixel >> 8)), Literal(uint8_t(pixel));
            return;
        }
        Symbol* s = symbols_ + count_;
        s[0] = {uint8_t(pixel >> 16), 0}, s[1] = {uint8_t(pixel >> 8), 0}, s[2] = {uint8_t(pixel), 0};
        if ((count_ += 3) == kBlockSymbols) Full();
    }
    // A match of kMinMatch to kMaxMatch bytes `distance` back.
    void Match(int length, int distance) { Add({uint16_t(length), uint16_t(distance)}); }
    void Finish()
    {
        if (coder_.joinable()) {
            Hand(true, true);
            coder_.join();
        } else {
            WriteBlock(symbols_, count_, true);
        }
        count_ = 0;
        bits_.ToByte();
    }

private:
    struct Symbol {
        uint16_t value;     // the literal's byte, or the match's length
        uint16_t distance;  // 0 for a literal
    };

    // A block's symbols, handed to the coding and back.
    struct Block {
        Symbol* symbols;
        size_t count;
        bool last;
    };

    void Add(Symbol s)
    {
        symbols_[count_] = s;
        if (++count_ == kBlockSymbols) Full();
    }

    Symbol* Room()
    {
        rooms_.push_back(std::make_unique<Symbol[]>(kBlockSymbols));
        return rooms_.back().get();
    }

    // A block's symbols are all found: coded here, or handed to the coding and the next gathered in a free room.
    void Full()
    {
        if (coder_.joinable()) Hand(false, false);
        else WriteBlock(symbols_, count_, false);
        count_ = 0;
    }

    // The block gathered so far to the coding (`end`: none follows; `last`: it is marked the stream's last), and
    // the room for the next: a free one, a new one while there are fewer than kRooms, else the first one the
    // coding frees.
    void Hand(bool end, bool last)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        handed_.push_back({symbols_, count_, last});
        ended_ = end;
        handedCondition_.notify_one();
        if (end) return;
        if (free_.empty() && rooms_.size() < kRooms) {
            lock.unlock();
            symbols_ = Room();
            return;
        }
        freeCondition_.wait(lock, [&] { return !free_.empty(); });
        symbols_ = free_.back();
        free_.pop_back();
    }

    // The coding's thread: each block handed, in its order, until the end's.
    void CodeHanded()
    {
        for (;;) {
            Block block;
            bool end;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                handedCondition_.wait(lock, [&] { return !handed_.empty(); });
                block = handed_.front();
                handed_.pop_front();
                end = ended_ && handed_.empty();
            }
            WriteBlock(block.symbols, block.count, block.last);
            if (end) return;
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(block.symbols);
            freeCondition_.notify_one();
        }
    }

    // As zlib looks them up: a distance up to 256 by itself, a longer one by its 128s (those codes start
    // on them).
    int DistanceCode(int distance) const
    {
        return distanceCode_[distance <= 256 ? distance - 1 : 256 + ((distance - 1) >> 7)];
    }

    void WriteBlock(const Symbol* first, size_t count, bool last)
    {
        std::vector<uint32_t> literalCounts(kLiteralCodes), distanceCounts(kDistanceCodes);
        // Few distances repeat (a row and a pixel back): their codes are looked up once each.
        int lastDistance = -1, lastCode = 0;
        codes_.clear();
        const Symbol* end = first + count;
        for (const Symbol* p = first; p < end; ++p) {
            const Symbol& s = *p;
            if (!s.distance) {
                ++literalCounts[s.value];
                continue;
            }
            if (s.distance != lastDistance) lastDistance = s.distance, lastCode = DistanceCode(s.distance);
            ++literalCounts[kEndOfBlock + 1 + lengthCode_[s.value]];
            ++distanceCounts[lastCode];
            codes_.push_back(uint8_t(lastCode));
        }
        literalCounts[kEndOfBlock] = 1;
        const std::vector<uint8_t> literalLengths = CodeLengths(literalCounts, 15);
        const std::vector<uint8_t> distanceLengths = CodeLengths(distanceCounts, 15);
        int literals = kLiteralCodes, distances = kDistanceCodes;
        while (literals > kEndOfBlock + 1 && !literalLengths[literals - 1]) --literals;
        while (distances > 1 && !distanceLengths[distances - 1]) --distances;

        // The two codes' lengths, run-length coded with the code-length alphabet's 16 (repeat the last 3-6
        // times), 17 (3-10 zeros) and 18 (11-138 zeros).
        std::vector<uint8_t> all(literalLengths.begin(), literalLengths.begin() + literals);
        all.insert(all.end(), distanceLengths.begin(), distanceLengths.begin() + distances);
        struct Run {
            uint8_t symbol, extra;
        };
        std::vector<Run> runs;
        for (size_t i = 0; i < all.size();) {
            size_t n = 1;
            while (i + n < all.size() && all[i + n] == all[i]) ++n;
            i += n;
            if (all[i - n] == 0) {
                for (; n >= 11; n -= std::min<size_t>(n, 138))
                    runs.push_back({18, uint8_t(std::min<size_t>(n, 138) - 11)});
                if (n >= 3) runs.push_back({17, uint8_t(n - 3)}), n = 0;
            } else {
                runs.push_back({all[i - n], 0}), --n;
                for (; n >= 3; n -= std::min<size_t>(n, 6)) runs.push_back({16, uint8_t(std::min<size_t>(n, 6) - 3)});
            }
            for (; n; --n) runs.push_back({all[i - n], 0});
        }
        std::vector<uint32_t> runCounts(19);
        for (const Run& r : runs) ++runCounts[r.symbol];
        const std::vector<uint8_t> runLengths = CodeLengths(runCounts, 7);
        int stored = 19;
        while (stored > 4 && !runLengths[kCodeLengthOrder[stored - 1]]) --stored;

        const std::vector<uint16_t> literalCodes = Codes(literalLengths), distanceCodes = Codes(distanceLengths);
        static constexpr int kRunExtra[3] = {2, 3, 7};
        // The block's bits, from its header, its codes' lengths and its symbols' counts (literalCounts holds the
        // end of block's).
        size_t bits = 3 + 5 + 5 + 4 + 3 * size_t(stored);
        for (const Run& r : runs) bits += runLengths[r.symbol] + (r.symbol >= 16 ? kRunExtra[r.symbol - 16] : 0);
        for (int s = 0; s < kLiteralCodes; ++s) bits += size_t(literalCounts[s]) * literalLengths[s];
        for (int lc = 0; lc < kLengthCodes; ++lc)
            bits += size_t(literalCounts[kEndOfBlock + 1 + lc]) * kLengthExtra[lc];
        for (int dc = 0; dc < kDistanceCodes; ++dc)
            bits += size_t(distanceCounts[dc]) * (distanceLengths[dc] + kDistanceExtra[dc]);

        BitWriter::Run put(bits_, bits);
        put.Put(last ? 1 : 0, 1);
        put.Put(2, 2);  // dynamic Huffman codes
        put.Put(uint32_t(literals - 257), 5);
        put.Put(uint32_t(distances - 1), 5);
        put.Put(uint32_t(stored - 4), 4);
        for (int i = 0; i < stored; ++i) put.Put(runLengths[kCodeLengthOrder[i]], 3);
        const std::vector<uint16_t> runCodes = Codes(runLengths);
        for (const Run& r : runs) {
            put.Put(runCodes[r.symbol], runLengths[r.symbol]);
            if (r.symbol >= 16) put.Put(r.extra, kRunExtra[r.symbol - 16]);
        }

        size_t match = 0;
        for (const Symbol* p = first; p < end; ++p) {
            const Symbol& s = *p;
            if (!s.distance) {
                put.Put(literalCodes[s.value], literalLengths[s.value]);
                continue;
            }
            const int lc = lengthCode_[s.value], dc = codes_[match++];
            put.Put(literalCodes[kEndOfBlock + 1 + lc], literalLengths[kEndOfBlock + 1 + lc]);
            put.Put(uint32_t(s.value - kLengthBase[lc]), kLengthExtra[lc]);
            put.Put(distanceCodes[dc], distanceLengths[dc]);
            put.Put(uint32_t(s.distance - kDistanceBase[dc]), kDistanceExtra[dc]);
        }
        put.Put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
    }

    // Rooms of a block's symbols: the one gathered into and those handed (the coding is seldom more than one
    // block behind).
    static constexpr size_t kRooms = 3;

    BitWriter bits_;  // the coding's
    std::vector<std::unique_ptr<Symbol[]>> rooms_;
    Symbol* symbols_ = nullptr;  // the block being gathered, count_ of them
    size_t count_ = 0;
    std::vector<uint8_t> codes_;  // the coding's: the distance code of each match of the block
    uint8_t lengthCode_[kMaxMatch + 1] = {};
    uint8_t distanceCode_[512] = {};
    std::mutex mutex_;
    std::condition_variable handedCondition_, freeCondition_;
    std::deque<Block> handed_;   // under the mutex
    std::vector<Symbol*> free_;  // under the mutex
    bool ended_ = false;         // under the mutex
    std::thread coder_;          // last: started once the rest is made
};

// A copy from `distance` bytes back that grows while the rows go on matching, written as deflate's
// matches of at most kMaxMatch bytes when it ends. It is always at least kMinMatch long: it starts with a
// pixel, or with a row's filter byte followed by one.
class PendingMatch {
public:
    explicit PendingMatch(DeflateBlocks& out) : out_(out) {}
    void Extend(int distance, size_t bytes)
    {
        if (distance != distance_) End(), distance_ = distance;
        length_ += bytes;
    }
    bool Continues(int distance) const { return length_ && distance_ == distance; }
    void End()
    {
        while (length_) {
            size_t n = std::min<size_t>(length_, kMaxMatch);
            if (length_ - n && length_ - n < kMinMatch) n = length_ - kMinMatch;
            out_.Match(int(n), distance_);
            length_ -= n;
        }
        distance_ = 0;
    }

private:
    DeflateBlocks& out_;
    int distance_ = 0;
    size_t length_ = 0;
};

bool SamePixel(uint32_t a, uint32_t b) { return ((a ^ b) & 0xffffffu) == 0; }

// How many pixels from the start the two rows have the same colour, up to `n`: four pixels a step, then two.
int SameRun(const uint32_t* a, const uint32_t* b, int n)
{
    constexpr uint64_t kColours = 0x00ffffff00ffffffu;
    int same = 0;
    for (uint64_t p[2], q[2]; same + 3 < n; same += 4) {
        std::memcpy(p, a + same, 16), std::memcpy(q, b + same, 16);
        if (((p[0] ^ q[0]) | (p[1] ^ q[1])) & kColours) break;
    }
    for (uint64_t p, q; same + 1 < n; same += 2) {
        std::memcpy(&p, a + same, 8), std::memcpy(&q, b + same, 8);
        if ((p ^ q) & kColours) break;
    }
    while (same < n && SamePixel(a[same], b[same])) ++same;
    return same;
}

// The adler32 of a row on its own, its filter byte (none) and its pixels' R, G, B: of the first row over its
// runs of one colour (n pixels of sum s and weighted sum w = 3R + 2G + B add n s to the first sum and
// 3 n a + 3 s n (n - 1) / 2 + n w to the second, a the first sum before them), of a later row from the
// row above and the pixels that differ from it: a byte k places before the row's end weighs k + 1 in
// the second sum.
class RowChecksum {
public:
    explicit RowChecksum(size_t rowBytes) : rowBytes_(int64_t(rowBytes)) {}

    void Of(const uint32_t* line, int width)
    {
        uint64_t a = 1, b = 1;  // after the filter byte 0
        for (int x = 0; x < width;) {
            const uint32_t p = line[x];
            uint64_t n = 1;
            while (x + int(n) < width && SamePixel(line[x + int(n)], p)) ++n;
            const uint64_t red = (p >> 16) & 0xff, green = (p >> 8) & 0xff, blue = p & 0xff;
            const uint64_t sum = red + green + blue, weighted = 3 * red + 2 * green + blue;
            b = (b + 3 * n * a + 3 * sum * (n * (n - 1) / 2) + n * weighted) % kModulus;
            a = (a + n * sum) % kModulus;
            x += int(n);
        }
        a_ = a, b_ = b;
    }
    // Pixels from `x` on, `n` of them, as they differ from the row above.
    void Change(const uint32_t* line, const uint32_t* up, int x, int n)
    {
        for (int end = x + n; x < end; ++x) {
            const uint32_t p = line[x], q = up[x];
            const int64_t red = int64_t((p >> 16) & 0xff) - int64_t((q >> 16) & 0xff);
            const int64_t green = int64_t((p >> 8) & 0xff) - int64_t((q >> 8) & 0xff);
            const int64_t blue = int64_t(p & 0xff) - int64_t(q & 0xff), sum = red + green + blue;
            changeA_ += sum;
            changeB_ += (rowBytes_ - 1 - 3 * int64_t(x)) * sum - green - 2 * blue;
        }
    }
    uLong Value()
    {
        a_ = uint64_t((int64_t(a_) + changeA_ % int64_t(kModulus) + int64_t(kModulus)) % int64_t(kModulus));
        b_ = uint64_t((int64_t(b_) + changeB_ % int64_t(kModulus) + int64_t(kModulus)) % int64_t(kModulus));
        changeA_ = changeB_ = 0;
        return uLong(b_ << 16 | a_);
    }

private:
    static constexpr uint64_t kModulus = 65521;
    int64_t rowBytes_;
    uint64_t a_ = 1, b_ = 0;
    int64_t changeA_ = 0, changeB_ = 0;
};

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& file, const char* type, const uint8_t* data, size_t size)
{
    PutBigEndian(file, uint32_t(size));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data, data + size);
    PutBigEndian(file, uint32_t(crc32(0, file.data() + start, uInt(size + 4))));
}

bool WritePng(const unsigned char* pixels, int width, int height, int stride, const std::string& path,
              const std::function<void(int row)>& drawn, PngCoding coding)
{
    const size_t rowBytes = size_t(width) * 3 + 1;  // a row's filter byte (none) and its pixels
    if (!pixels || width <= 0 || height <= 0 || rowBytes > size_t(kWindow) ||
        size_t(width) * size_t(height) > size_t(INT32_MAX))  // the hash's places are pixel numbers
        return false;
    const int above = int(rowBytes), before = 3;

    // The file in one piece, the stream written into its IDAT chunk in place (its length and checksum set once it
    // is made), in room reserved for the streams of most pictures: only the pages written are backed, where
    // growing room twice over and copying the stream into the file met three times the fresh pages of a new
    // process (a snapshot's).
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> file(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    PutBigEndian(header, uint32_t(width));
    PutBigEndian(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    PutChunk(file, "IHDR", header.data(), header.size());
    const size_t idat = file.size();
    file.reserve(idat + 12 + 12 + rowBytes * size_t(height) / 8);
    PutBigEndian(file, 0);
    file.insert(file.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});  // zlib: deflate with a 32 KiB window, "fastest"
    DeflateBlocks blocks(file, coding == PngCoding::kBeside && rowBytes * size_t(height) >= kCodedBesideBytes);
    PendingMatch match(blocks);
    std::vector<int32_t> recent(size_t(1) << kRecentBits, -1);  // the last pixel seen of each pair's hash
    uLong adler = adler32(0, nullptr, 0), rowAdler = adler;
    RowChecksum checksum(rowBytes);
    for (int y = 0; y < height; ++y) {
        if (drawn) drawn(y);  // the rows it reads (this one and those above) are drawn from here on
        const auto* line = reinterpret_cast<const uint32_t*>(pixels + std::ptrdiff_t(y) * stride);
        const auto* up = y ? reinterpret_cast<const uint32_t*>(pixels + std::ptrdiff_t(y - 1) * stride) : nullptr;
        if (up && std::memcmp(line, up, size_t(width) * 4) == 0) {
            match.Extend(above, rowBytes);
            adler = adler32_combine(adler, rowAdler, z_off_t(rowBytes));
            continue;
        }
        if (!up) checksum.Of(line, width);

        if (up && SamePixel(line[0], up[0])) {
            match.Extend(above, 1);
        } else {
            match.End();
            blocks.Literal(0);
        }
        for (int x = 0; x < width;) {
            int best = 0, distance = 0;
            if (up) best = SameRun(line + x, up + x, width - x);
            if (best) distance = above;
            if (x && best < width - x) {
                int repeat = 0;
                while (x + repeat < width && SamePixel(line[x + repeat], line[x - 1])) ++repeat;
                if (repeat > best) best = repeat, distance = before;
            }
            if (best < 2 && x && x + 1 < width) {  // a row's first pixel goes on its filter byte's match
                // The edges of a sloped face or line repeat a few rows up, shifted along the row.
                const uint32_t key = ((line[x] & 0xffffffu) * 0x9E3779B1u) ^ ((line[x + 1] & 0xffffffu) * 0x85EBCA77u);
                int32_t& slot = recent[key >> (32 - kRecentBits)];
                const int32_t seen = slot;
                slot = int32_t(size_t(y) * size_t(width) + size_t(x));
                if (seen >= 0) {
                    const int sy = seen / width, sx = seen % width;
                    const size_t back = size_t(y - sy) * rowBytes + size_t(x) * 3 - size_t(sx) * 3;
                    if (back > 0 && back <= size_t(kWindow)) {
                        const auto* from = reinterpret_cast<const uint32_t*>(pixels + std::ptrdiff_t(sy) * stride);
                        const int n = SameRun(line + x, from + sx, width - std::max(x, sx));
                        if (n > best) best = n, distance = int(back);
                    }
                }
            }
            if (best) {
                if (up && distance != above) checksum.Change(line, up, x, best);
                match.Extend(distance, size_t(best) * 3);
                x += best;
            } else {
                if (up) checksum.Change(line, up, x, 1);
                match.End();
                blocks.Literals(line[x]);
                ++x;
            }
        }
        if (!match.Continues(above)) match.End();
        rowAdler = checksum.Value();
        adler = adler32_combine(adler, rowAdler, z_off_t(rowBytes));
    }
    match.End();
    blocks.Finish();
    PutBigEndian(file, uint32_t(adler));
    const size_t streamSize = file.size() - idat - 8;
    for (int i = 0; i < 4; ++i) file[idat + size_t(i)] = uint8_t(streamSize >> (24 - 8 * i));
    PutBigEndian(file, uint32_t(crc32(0, file.data() + idat + 4, uInt(streamSize + 4))));
    PutChunk(file, "IEND", nullptr, 0);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

bool WriteRgbPng(const unsigned char* pixels, int width, int height, int stride, const std::string& path,
                 PngCoding coding)
{
    return WritePng(pixels, width, height, stride, path, nullptr, coding);
}

bool WriteRgbPngAsDrawn(const unsigned char* pixels, int width, int height, int stride, const std::string& path,
                        const std::function<void(int row)>& drawn)
{
    return WritePng(pixels, width, height, stride, path, drawn, PngCoding::kBeside);
}

}  // namespace scene
