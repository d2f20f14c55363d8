#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ReportKit/Generated.h"
#include "os/CString.h"

// Bytes kept compactly: the posted records of a recordset and the rows a PDF export holds between
// making them and drawing them.
namespace report::detail {

// Entries appended into blocks of a quarter megabyte; an entry never straddles two blocks, and a
// block whose entries are no longer needed can be given back whole. Past what a store holds (8 MB,
// or only the block being filled for entries read in the order they came), the full blocks go to an
// unlinked temporary file and are read through a mapping of it, so a long report's bytes cost page
// cache the kernel may drop, not the process's memory: of the file only the block read last stays
// mapped in, and a block read again is paged in again. A pointer to an entry stays good until its
// block is given back. Without a temporary file everything stays in memory.
class ByteBlocks {
public:
    struct Pos {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
    };

    // `inOrder`: the entries are read in about the order they came, so only the block being filled
    // stays in memory.
    explicit ByteBlocks(bool inOrder = false) { HoldFor(inOrder); }
    ByteBlocks(const ByteBlocks&) = delete;
    ByteBlocks& operator=(const ByteBlocks&) = delete;
    ~ByteBlocks();

    Pos Append(std::string_view entry);
    const char* At(Pos pos) const
    {
        const Block& block = blocks_[pos.block];
        if (block.mapped && pos.block != readLast_) ReadingFrom(pos.block);
        return block.data + pos.offset;
    }
    // The same, to change an entry in place (its block's bytes in the file when it lies there).
    char* MutableAt(Pos pos) { return const_cast<char*>(At(pos)); }
    // The entry at `pos` of entries read in the order they came: a `pos` past its block's entries
    // moves to the start of the next block first. The reader moves `pos` past what it read.
    const char* InOrder(Pos& pos) const
    {
        if (pos.block < TailBlock() && pos.offset >= blocks_[pos.block].used) pos = Pos{pos.block + 1, 0};
        return At(pos);
    }
    std::uint32_t TailBlock() const { return static_cast<std::uint32_t>(blocks_.size()) - 1; }
    void Release(std::uint32_t block);
    void Clear();
    // What stays in memory from the next block on (see the constructor).
    void HoldFor(bool inOrder);
    // The bytes held in the process's memory (the rest lie in the file).
    std::size_t HeldBytes() const { return held_; }

private:
    struct Block {
        char* data = nullptr;
        std::size_t size = 0;
        std::size_t used = 0;  // of a full block, the bytes of its entries
        bool mapped = false;   // a mapping of the file at `fileOffset`, else our own memory
        std::uint64_t fileOffset = 0;
    };

    void Free(Block& block);
    void SpillOldest();
    void ReadingFrom(std::uint32_t block) const;

    std::vector<Block> blocks_;
    std::size_t tailUsed_ = 0;
    std::size_t held_ = 0;   // bytes of the blocks in memory
    std::size_t holds_ = 0;  // the most held before a full block goes to the file
    std::uint32_t nextToSpill_ = 0;
    int file_ = -1;  // the temporary file, opened at the first spill; -2 when none can be
    std::uint64_t fileEnd_ = 0;
    mutable std::uint32_t readLast_ = 0xFFFFFFFF;  // the mapped block read last
};

struct FieldValue {
    CString text;
    bool isNull = true;
    bool isNumber = false;
    double number = 0;
};

// One field of a posted record as it is stored: a text as UTF-8, a number as its value.
struct FieldView {
    bool isNull = true;
    bool isNumber = false;
    double number = 0;
    std::string_view utf8;     // a text's bytes; empty for a number
    std::string Text() const;  // a number as NumberText gives it
};

// Numbers keep their value; the text is the shortest that reads back the same, in plain digits
// (980, not 9.8e+02) wherever plain digits can hold it.
std::string NumberText(double value);

// The posted records: each one entry of its fields (a kind byte, then a text's length and UTF-8
// bytes or a number's eight bytes). A handle reads and writes one record at a time through
// `Load`; a write goes back with `Store` as a new entry.
class RecordStore {
public:
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    void Clear();
    // `inOrder`: the records will be read about in order, each once (a streamed export), so only the
    // blocks being filled stay in memory; it holds until changed (emptying keeps it).
    void ReadInOrder(bool inOrder);
    void Add(const std::vector<FieldValue>& values);
    // The record's fields, decoded (one record at a time: the next Load replaces them).
    std::vector<FieldValue>& Load(std::size_t record);
    void Store(std::size_t record);
    FieldView View(std::size_t record, std::size_t field) const;
    // A record no one reads again (a PDF export past its row): its fields read as empty, and
    // blocks holding only such records are given back.
    void Release(std::size_t record);

private:
    static constexpr std::uint32_t kReleased = 0xFFFFFFFF;

    void Put(std::size_t record, const std::vector<FieldValue>& values);
    // Where each record's entry lies, kept in blocks as the entries are, so a long report's positions
    // lie in the temporary file too: one entry per kChunk records in a row.
    ByteBlocks::Pos Where(std::size_t record) const;
    void SetWhere(std::size_t record, ByteBlocks::Pos pos);

    ByteBlocks bytes_, index_;
    std::size_t size_ = 0;
    std::vector<std::uint32_t> live_;  // records whose current entry lies in each block
    std::vector<FieldValue> loaded_;
    std::size_t loadedRecord_ = static_cast<std::size_t>(-1);
    std::string scratch_;
};

// The rows of a streamed report between their making and their page: a row's back colour, cell
// texts and kept glyphs, one entry each, and apart from them its height. Both are read in the order they came, through
// cursors, so the queue keeps nothing of a row in memory but its bytes' block.
class RowQueue {
public:
    // A place in the queue, from its first row on; the rows and the heights are read apart.
    struct Cursor {
        ByteBlocks::Pos row, height;
    };

    // `shaped`: what the measurer kept of each cell's glyphs (empty where it kept none).
    void Add(const GeneratedRow& row, double height, const std::vector<std::string>& shaped = {});
    std::size_t Size() const { return count_; }
    // The height at the cursor, which moves past it (not past its row).
    double NextHeight(Cursor& at) const;
    // The row at the cursor and the glyphs kept with it, and the cursor moves past them (not past its height).
    void NextRow(Cursor& at, GeneratedRow& row) const;
    void NextRow(Cursor& at, GeneratedRow& row, std::vector<std::string>& shaped) const;
    // Gives back the blocks that hold only rows and heights before the cursor; those are not read again.
    void ReleaseBefore(const Cursor& at);

private:
    ByteBlocks rows_{true}, heights_{true};
    std::size_t count_ = 0;
    Cursor released_;  // blocks before these are given back
    std::string scratch_;
};

}  // namespace report::detail
