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

// Entries appended into blocks of about a megabyte; an entry never straddles two blocks, and a
// block whose entries are no longer needed can be given back whole. Past a few megabytes held, the
// full blocks go to an unlinked temporary file and are read through a mapping of it, so a long
// report's bytes cost page cache the kernel may drop, not the process's memory: of the file only the
// block read last stays mapped in, and a block read again is paged in again. A pointer to an entry
// stays good until its block is given back. Without a temporary file everything stays in memory.
class ByteBlocks {
public:
    struct Pos {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
    };

    ByteBlocks() = default;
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
    std::uint32_t TailBlock() const { return static_cast<std::uint32_t>(blocks_.size()) - 1; }
    void Release(std::uint32_t block);
    void Clear();
    // The bytes held in the process's memory (the rest lie in the file).
    std::size_t HeldBytes() const { return held_; }

private:
    struct Block {
        char* data = nullptr;
        std::size_t size = 0;
        bool mapped = false;  // a mapping of the file at `fileOffset`, else our own memory
        std::uint64_t fileOffset = 0;
    };

    void Free(Block& block);
    void SpillOldest();
    void ReadingFrom(std::uint32_t block) const;

    std::vector<Block> blocks_;
    std::size_t tailUsed_ = 0;
    std::size_t held_ = 0;  // bytes of the blocks in memory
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
    std::size_t Size() const { return index_.size(); }
    bool Empty() const { return index_.empty(); }
    void Clear();
    void Add(const std::vector<FieldValue>& values);
    // The record's fields, decoded (one record at a time: the next Load replaces them).
    std::vector<FieldValue>& Load(std::size_t record);
    void Store(std::size_t record);
    FieldView View(std::size_t record, std::size_t field) const;
    // A record no one reads again (a PDF export past its row): its fields read as empty, and
    // blocks holding only such records are given back.
    void Release(std::size_t record);

private:
    void Put(std::size_t record, const std::vector<FieldValue>& values);

    ByteBlocks bytes_;
    static constexpr std::uint32_t kReleased = 0xFFFFFFFF;
    std::vector<ByteBlocks::Pos> index_;
    std::vector<std::uint32_t> live_;  // records whose current entry lies in each block
    std::vector<FieldValue> loaded_;
    std::size_t loadedRecord_ = static_cast<std::size_t>(-1);
    std::string scratch_;
};

// The rows of a streamed report between their making and their page: a row's back colour and cell
// texts, one entry each.
class RowQueue {
public:
    void Add(const GeneratedRow& row);
    std::size_t Size() const { return index_.size(); }
    void Read(std::size_t index, GeneratedRow& row) const;
    // Gives back the blocks that hold only rows before `index`; those rows are not read again.
    void ReleaseBefore(std::size_t index);

private:
    ByteBlocks bytes_;
    std::vector<ByteBlocks::Pos> index_;
    std::uint32_t released_ = 0;  // blocks before this one are given back
    std::string scratch_;
};

}  // namespace report::detail
