#include "Records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/TextCodec.h"

namespace report::detail {

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

enum : char { kNull = 0, kText = 1, kNumber = 2 };

void PutLength(std::string& out, std::size_t n)
{
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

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

}  // namespace

ByteBlocks::Pos ByteBlocks::Append(std::string_view entry)
{
    if (blocks_.empty() || tailUsed_ + entry.size() > tailSize_) {
        tailSize_ = std::max(kBlockBytes, entry.size());
        blocks_.push_back(std::make_unique<char[]>(tailSize_));
        tailUsed_ = 0;
    }
    Pos pos{TailBlock(), static_cast<std::uint32_t>(tailUsed_)};
    std::memcpy(blocks_.back().get() + tailUsed_, entry.data(), entry.size());
    tailUsed_ += entry.size();
    return pos;
}

void ByteBlocks::Release(std::uint32_t block)
{
    // The tail still takes entries.
    if (block < TailBlock()) blocks_[block].reset();
}

void ByteBlocks::Clear()
{
    blocks_.clear();
    tailUsed_ = tailSize_ = 0;
}

std::string FieldView::Text() const
{
    return isNumber ? NumberText(number) : std::string(utf8);
}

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

void RecordStore::Clear()
{
    bytes_.Clear();
    index_.clear();
    index_.shrink_to_fit();
    live_.clear();
    loaded_.clear();
    loadedRecord_ = static_cast<std::size_t>(-1);
}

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
    ByteBlocks::Pos& pos = index_[record];
    if (pos.block != kReleased && pos.block < live_.size() && live_[pos.block] > 0 && --live_[pos.block] == 0)
        bytes_.Release(pos.block);
    pos = bytes_.Append(scratch_);
    live_.resize(bytes_.TailBlock() + 1, 0);
    ++live_[pos.block];
}

void RecordStore::Add(const std::vector<FieldValue>& values)
{
    index_.push_back(ByteBlocks::Pos{kReleased, 0});
    Put(index_.size() - 1, values);
}

std::vector<FieldValue>& RecordStore::Load(std::size_t record)
{
    if (loadedRecord_ != record) {
        loaded_.clear();
        if (record < index_.size() && index_[record].block != kReleased) {
            const char* p = bytes_.At(index_[record]);
            std::size_t n = GetLength(p);
            FieldView view;
            for (std::size_t i = 0; i < n; ++i) {
                ReadField(p, view);
                if (view.isNull) loaded_.emplace_back();
                else if (view.isNumber) loaded_.push_back(FieldValue{CString(os::text::FromUtf8(view.Text())), false, true, view.number});
                else loaded_.push_back(FieldValue{CString(os::text::FromUtf8(view.utf8)), false, false, 0});
            }
        }
        loadedRecord_ = record;
    }
    return loaded_;
}

void RecordStore::Store(std::size_t record)
{
    if (record != loadedRecord_ || record >= index_.size()) return;
    Put(record, loaded_);
}

FieldView RecordStore::View(std::size_t record, std::size_t field) const
{
    FieldView view;
    if (record >= index_.size() || index_[record].block == kReleased) return view;
    const char* p = bytes_.At(index_[record]);
    std::size_t n = GetLength(p);
    if (field >= n) return view;
    for (std::size_t i = 0; i <= field; ++i) ReadField(p, view);
    return view;
}

void RecordStore::Release(std::size_t record)
{
    if (record >= index_.size() || index_[record].block == kReleased) return;
    ByteBlocks::Pos& pos = index_[record];
    if (--live_[pos.block] == 0) bytes_.Release(pos.block);
    pos.block = kReleased;
    if (loadedRecord_ == record) {
        loaded_.clear();
        loadedRecord_ = static_cast<std::size_t>(-1);
    }
}

void RowQueue::Add(const GeneratedRow& row)
{
    scratch_.assign(reinterpret_cast<const char*>(&row.backColor), sizeof row.backColor);
    PutLength(scratch_, row.cells.size());
    for (const std::string& cell : row.cells) {
        PutLength(scratch_, cell.size());
        scratch_ += cell;
    }
    index_.push_back(bytes_.Append(scratch_));
}

void RowQueue::Read(std::size_t index, GeneratedRow& row) const
{
    const char* p = bytes_.At(index_[index]);
    std::memcpy(&row.backColor, p, sizeof row.backColor);
    p += sizeof row.backColor;
    row.cells.resize(GetLength(p));
    for (std::string& cell : row.cells) {
        std::size_t n = GetLength(p);
        cell.assign(p, n);
        p += n;
    }
}

void RowQueue::ReleaseBefore(std::size_t index)
{
    const std::uint32_t upTo = index < index_.size() ? index_[index].block : bytes_.TailBlock();
    for (; released_ < upTo; ++released_) bytes_.Release(released_);
}

}  // namespace report::detail
