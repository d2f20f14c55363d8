/*
 * Keeps records and finished rows as packed bytes instead of objects, so long reports need little
 * memory. ByteBlocks appends entries to large blocks, moves the oldest full ones to a temporary
 * file mapped back into memory, and frees blocks on request. RecordStore puts one such store for
 * the data beside one for the index, and rewrites a record by appending a new copy. RowQueue keeps
 * rows and heights in two stores, read in order through a Cursor and released behind it.
 */
#include "Records.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "os/ConfigFolder.h"
#include "os/TextCodec.h"

namespace report::detail {

namespace {

// The record index counts on this size as well: its chunks divide a block exactly.
constexpr std::size_t kBlockBytes = 256 << 10;
// What a store keeps in memory before its full blocks go to the temporary file.
constexpr std::size_t kHeldBytes = 8 << 20;

// Rounds up to whole memory pages: with pages of 4096 bytes, 5000 becomes 8192 and 4096 stays as
// it is.
std::size_t PageRounded(std::size_t n)
{
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

// An unlinked file in the temporary folder (TMPDIR, else /tmp); -1 when none can be made.
int OpenScratchFile()
{
    const std::string folder = os::TemporaryFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Not every file system supports O_TMPFILE. The named file made instead loses its name at
    // once, so its space returns to the system when the process ends, however that happens.
    std::string name = folder + "/report-rows-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

// pwrite may take fewer bytes than asked, so the loop goes on with the rest. A result of zero
// counts as failure, or the loop might never end.
bool WriteAll(int fd, const char* data, std::size_t size, std::uint64_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

enum : char { kNull = 0, kText = 1, kNumber = 2 };

// Seven bits to a byte, lowest first, with the high bit set on all but the last: 300 is stored as
// 0xAC 0x02, and anything below 128 takes one byte.
void PutLength(std::string& out, std::size_t n)
{
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

// The reverse of PutLength: 0xAC 0x02 gives 44 + (2 << 7) = 300. The pointer must stand at a
// stored length and is left just behind it.
std::size_t GetLength(const char*& p)
{
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        n |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return n;
    }
}

// Steps over one stored field; its view in `view`.
void ReadField(const char*& p, FieldView& view)
{
    // A null is its kind byte alone, and the view stays at its default. A text view points into
    // the stored bytes and lasts only as long as they do. A number is copied out, since entries
    // are packed without alignment.
    const char kind = *p++;
    view = FieldView{};
    if (kind == kText) {
        std::size_t n = GetLength(p);
        view.isNull = false;
        view.utf8 = std::string_view(p, n);
        p += n;
    } else if (kind == kNumber) {
        view.isNull = false;
        view.isNumber = true;
        std::memcpy(&view.number, p, sizeof view.number);
        p += sizeof view.number;
    }
}

// A block's own memory is a mapping of its own, not the heap's: blocks a quarter megabyte each, made
// and given back all through a long report, left holes in the heap that its pages stayed in (1.3 MB
// more at 500,000 rows), where an unmapped block leaves the process.
char* NewBlockMemory(std::size_t size)
{
    void* memory = ::mmap(nullptr, PageRounded(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(memory);
}

void FreeBlockMemory(char* data, std::size_t size) { ::munmap(data, PageRounded(size)); }

}  // namespace

ByteBlocks::~ByteBlocks() { Clear(); }

ByteBlocks::Pos ByteBlocks::Append(std::string_view entry)
{
    // An entry is never split over two blocks: with 262,000 of 262,144 bytes used, an entry of 200
    // opens a new block and the rest stays empty. An entry larger than a block gets one of its own
    // size.
    if (blocks_.empty() || tailUsed_ + entry.size() > blocks_.back().size) {
        if (!blocks_.empty()) blocks_.back().used = tailUsed_;
        const std::size_t size = std::max(kBlockBytes, entry.size());
        blocks_.push_back(Block{NewBlockMemory(size), size});
        // held_ counts only the blocks in the process's own memory. With the limit at 8 MB that is
        // 32 blocks, and the 33rd sends the first to the file. The tail is never spilled, as it is
        // still being written.
        held_ += size;
        tailUsed_ = 0;
        while (held_ > holds_ && nextToSpill_ < TailBlock()) SpillOldest();
    }
    Pos pos{TailBlock(), static_cast<std::uint32_t>(tailUsed_)};
    std::memcpy(blocks_.back().data + tailUsed_, entry.data(), entry.size());
    tailUsed_ += entry.size();
    return pos;
}

// The oldest full block still in memory goes to the file, and is read from there on through a
// mapping; when no file can be had, the blocks stay where they are.
void ByteBlocks::SpillOldest()
{
    // The index moves on whatever happens next, so Append's loop ends even when nothing can be
    // spilled.
    Block& block = blocks_[nextToSpill_++];
    if (!block.data || block.mapped || file_ == -2) return;
    // -1 means that no file was asked for yet, -2 that none could be made; the latter holds until
    // Clear, so failed attempts are not repeated for each block.
    if (file_ == -1) file_ = OpenScratchFile();
    if (file_ < 0) {
        file_ = -2;
        return;
    }
    // fileEnd_ moves only after the mapping has succeeded, so a failed attempt leaves its place in
    // the file to the next block.
    const std::uint64_t offset = fileEnd_;
    const bool written = WriteAll(file_, block.data, block.size, offset);
    void* map = written
                    ? ::mmap(nullptr, block.size, PROT_READ | PROT_WRITE, MAP_SHARED, file_, static_cast<off_t>(offset))
                    : MAP_FAILED;
    if (map == MAP_FAILED) return;  // kept in memory
    FreeBlockMemory(block.data, block.size);
    held_ -= block.size;
    block.data = static_cast<char*>(map);
    block.mapped = true;
    block.fileOffset = offset;
    // The next offset must be a multiple of the page size for mmap, and an oversized block need
    // not be one.
    fileEnd_ = offset + PageRounded(block.size);
}

// The pages of the block read before leave the process (they stay in the file and come back when
// read again); a pointer into that block stays good.
void ByteBlocks::ReadingFrom(std::uint32_t block) const
{
    if (readLast_ < blocks_.size()) {
        const Block& last = blocks_[readLast_];
        // Only mapped blocks may be dropped this way: their bytes come back from the file, whereas
        // a block in anonymous memory would read as zeros afterwards.
        if (last.data && last.mapped) ::madvise(last.data, last.size, MADV_DONTNEED);
    }
    readLast_ = block;
}

void ByteBlocks::Free(Block& block)
{
    // A null pointer marks a block already freed, so Clear can pass over blocks that were released
    // before.
    if (!block.data) return;
    if (block.mapped) {
        ::munmap(block.data, block.size);
        // The file's space goes back too (where the file system can).
        ::fallocate(file_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(block.fileOffset),
                    static_cast<off_t>(PageRounded(block.size)));
    } else {
        FreeBlockMemory(block.data, block.size);
        held_ -= block.size;
    }
    block.data = nullptr;
}

// The freed block keeps its slot in the list, so the block numbers in stored positions remain
// right.
void ByteBlocks::Release(std::uint32_t block)
{
    // The tail still takes entries.
    if (block < TailBlock()) Free(blocks_[block]);
}

void ByteBlocks::Clear()
{
    // The blocks go before the file is closed, since freeing a mapped one still uses the
    // descriptor.
    for (Block& block : blocks_) Free(block);
    blocks_.clear();
    tailUsed_ = 0;
    nextToSpill_ = 0;
    readLast_ = 0xFFFFFFFF;
    if (file_ >= 0) ::close(file_);
    file_ = -1;
    fileEnd_ = 0;
}

std::string FieldView::Text() const { return isNumber ? NumberText(number) : std::string(utf8); }

// Finds the fewest digits that read back as the same value, avoiding an exponent below 1e15: 1200
// is already exact as 1.2e+03 with two digits, but the loop goes on to four and gives 1200.
// Seventeen digits bring back any finite double.
std::string NumberText(double value)
{
    char buf[40];
    bool plain = std::fabs(value) < 1e15;
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value && (!plain || !std::strchr(buf, 'e'))) break;
    }
    return buf;
}

// Sets the limit only; blocks already held are spilled when Append next opens a block.
void ByteBlocks::HoldFor(bool inOrder) { holds_ = inOrder ? kBlockBytes : kHeldBytes; }

void RecordStore::ReadInOrder(bool inOrder)
{
    bytes_.HoldFor(inOrder);
    index_.HoldFor(inOrder);
}

void RecordStore::Clear()
{
    bytes_.Clear();
    index_.Clear();
    size_ = 0;
    live_.clear();
    loaded_.clear();
    // Marks the buffer as holding no record, or Load(0) after a clear could return old values.
    loadedRecord_ = static_cast<std::size_t>(-1);
}

// Stores a count of the fields, then each field behind its kind byte. A changed record may differ
// in size, so it is appended as a new entry and the index is pointed at it.
void RecordStore::Put(std::size_t record, const std::vector<FieldValue>& values)
{
    scratch_.clear();
    PutLength(scratch_, values.size());
    for (const FieldValue& v : values) {
        if (v.isNull) {
            scratch_.push_back(kNull);
        } else if (v.isNumber) {
            // The text of a number is NumberText's, made again when read.
            scratch_.push_back(kNumber);
            scratch_.append(reinterpret_cast<const char*>(&v.number), sizeof v.number);
        } else {
            scratch_.push_back(kText);
            const std::string utf8 = os::text::ToUtf8(v.text);
            PutLength(scratch_, utf8.size());
            scratch_ += utf8;
        }
    }
    ByteBlocks::Pos pos = Where(record);
    // live_ counts the records whose current copy lies in each block. When the last one moves
    // away, the whole block can go; a new record has no old place and skips this.
    if (pos.block != kReleased && pos.block < live_.size() && live_[pos.block] > 0 && --live_[pos.block] == 0)
        bytes_.Release(pos.block);
    pos = bytes_.Append(scratch_);
    SetWhere(record, pos);
    live_.resize(bytes_.TailBlock() + 1, 0);
    ++live_[pos.block];
}

namespace {

// Records a chunk of the index places: an entry of a block's size exactly, so chunk n lies in block
// n / kChunksPerBlock.
constexpr std::size_t kChunksPerBlock = 8;
// With eight bytes to a Pos, a chunk holds 262,144 / 8 / 8 = 4096 records.
constexpr std::size_t kChunk = kBlockBytes / kChunksPerBlock / sizeof(ByteBlocks::Pos);

// The place is computed, not looked up, which works because the index takes nothing but whole
// chunks. With 4096 records to a chunk, record 40,000 is in chunk 9, place 3136: block 1, offset
// (4096 + 3136) * 8 = 57,856.
ByteBlocks::Pos ChunkPos(std::size_t record)
{
    const std::size_t chunk = record / kChunk;
    return ByteBlocks::Pos{static_cast<std::uint32_t>(chunk / kChunksPerBlock),
                           static_cast<std::uint32_t>((chunk % kChunksPerBlock) * kChunk * sizeof(ByteBlocks::Pos) +
                                                      record % kChunk * sizeof(ByteBlocks::Pos))};
}

}  // namespace

// A record past the end and a released one give the same answer, kReleased, so callers need one
// test for both.
ByteBlocks::Pos RecordStore::Where(std::size_t record) const
{
    ByteBlocks::Pos pos{kReleased, 0};
    if (record < size_) std::memcpy(&pos, index_.At(ChunkPos(record)), sizeof pos);
    return pos;
}

void RecordStore::SetWhere(std::size_t record, ByteBlocks::Pos pos)
{
    std::memcpy(index_.MutableAt(ChunkPos(record)), &pos, sizeof pos);
}

void RecordStore::Add(const std::vector<FieldValue>& values)
{
    if (size_ % kChunk == 0) {
        // A new chunk, every place in it empty.
        static const std::vector<ByteBlocks::Pos> empty(kChunk, ByteBlocks::Pos{kReleased, 0});
        index_.Append(std::string_view(reinterpret_cast<const char*>(empty.data()), kChunk * sizeof(ByteBlocks::Pos)));
    }
    // Raised before Put, because Where looks only below size_. The place it finds there is the
    // empty one from the new chunk, so no old copy is counted off.
    ++size_;
    Put(size_ - 1, values);
}

// There is one buffer for all records: the reference can be changed and written back with Store,
// but loading another record overwrites it. A released record loads as an empty list.
std::vector<FieldValue>& RecordStore::Load(std::size_t record)
{
    if (loadedRecord_ != record) {
        loaded_.clear();
        if (const ByteBlocks::Pos pos = Where(record); pos.block != kReleased) {
            const char* p = bytes_.At(pos);
            std::size_t n = GetLength(p);
            FieldView view;
            for (std::size_t i = 0; i < n; ++i) {
                ReadField(p, view);
                if (view.isNull) loaded_.emplace_back();
                else if (view.isNumber)
                    loaded_.push_back(FieldValue{CString(os::text::FromUtf8(view.Text())), false, true, view.number});
                else loaded_.push_back(FieldValue{CString(os::text::FromUtf8(view.utf8)), false, false, 0});
            }
        }
        loadedRecord_ = record;
    }
    return loaded_;
}

void RecordStore::Store(std::size_t record)
{
    // Only the record now in the buffer can be written back; for any other the call does nothing.
    if (record != loadedRecord_ || record >= size_) return;
    Put(record, loaded_);
}

FieldView RecordStore::View(std::size_t record, std::size_t field) const
{
    FieldView view;
    const ByteBlocks::Pos pos = Where(record);
    if (pos.block == kReleased) return view;
    const char* p = bytes_.At(pos);
    std::size_t n = GetLength(p);
    if (field >= n) return view;
    // Fields vary in length, so the earlier ones are stepped over to reach this one. The view
    // copies no text, and a missing record or field gives a null view.
    for (std::size_t i = 0; i <= field; ++i) ReadField(p, view);
    return view;
}

void RecordStore::Release(std::size_t record)
{
    const ByteBlocks::Pos pos = Where(record);
    // A second release ends here, so the block's count is not lowered twice.
    if (pos.block == kReleased) return;
    if (--live_[pos.block] == 0) bytes_.Release(pos.block);
    SetWhere(record, ByteBlocks::Pos{kReleased, 0});
    // The buffer is dropped too, or Load would still return the released values.
    if (loadedRecord_ == record) {
        loaded_.clear();
        loadedRecord_ = static_cast<std::size_t>(-1);
    }
}

void RowQueue::Add(const GeneratedRow& row, double height, const std::vector<std::string>& shaped)
{
    scratch_.assign(reinterpret_cast<const char*>(&row.backColor), sizeof row.backColor);
    PutLength(scratch_, row.cells.size());
    for (const std::string& cell : row.cells) {
        PutLength(scratch_, cell.size());
        scratch_ += cell;
    }
    PutLength(scratch_, shaped.size());
    for (const std::string& glyphs : shaped) {
        PutLength(scratch_, glyphs.size());
        scratch_ += glyphs;
    }
    rows_.Append(scratch_);
    // Heights are kept apart from the rows so that pages can be cut without reading the rows'
    // texts back.
    heights_.Append(std::string_view(reinterpret_cast<const char*>(&height), sizeof height));
    ++count_;
}

double RowQueue::NextHeight(Cursor& at) const
{
    double height = 0;
    std::memcpy(&height, heights_.InOrder(at.height), sizeof height);
    at.height.offset += sizeof height;
    return height;
}

void RowQueue::NextRow(Cursor& at, GeneratedRow& row) const
{
    std::vector<std::string> shaped;
    NextRow(at, row, shaped);
}

// Reads the fields in the order Add wrote them. The caller's strings are assigned to rather than
// replaced, so their memory can serve row after row.
void RowQueue::NextRow(Cursor& at, GeneratedRow& row, std::vector<std::string>& shaped) const
{
    const char* const start = rows_.InOrder(at.row);
    const char* p = start;
    std::memcpy(&row.backColor, p, sizeof row.backColor);
    p += sizeof row.backColor;
    row.cells.resize(GetLength(p));
    for (std::string& cell : row.cells) {
        std::size_t n = GetLength(p);
        cell.assign(p, n);
        p += n;
    }
    shaped.resize(GetLength(p));
    for (std::string& glyphs : shaped) {
        std::size_t n = GetLength(p);
        glyphs.assign(p, n);
        p += n;
    }
    // A row lies in one block, so the distance between the two pointers is exactly the size of its
    // entry.
    at.row.offset += static_cast<std::uint32_t>(p - start);
}

void RowQueue::ReleaseBefore(const Cursor& at)
{
    // The cursor's own block stays, as later rows may still lie in it. released_ remembers how far
    // this got, so each block is released once, and rows and heights advance separately because
    // they fill their blocks at different rates.
    for (; released_.row.block < at.row.block; ++released_.row.block) rows_.Release(released_.row.block);
    for (; released_.height.block < at.height.block; ++released_.height.block) heights_.Release(released_.height.block);
}

}  // namespace report::detail
