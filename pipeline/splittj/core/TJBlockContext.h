#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "PrepTJ/TJ_V7_1.h"
#include "os/CString.h"
#include "os/Memory.h"

namespace SplitTJ {

// What every table builder of one block reads: built by the task once the check code is known.
struct StTJBlockContext {
    int projectId = 0;
    CString idText;  // the project id as "%d"
    CString projectKey;
    CString blockKey2;  // the block's kind: "Other", "axispos", "doorwin" or a component key
    CString blockKey1;  // the block's floor list
    CString checkCode;
    CString serverInfo;
    TJ_V7_1::TextMap blockMap;
};

// A quantity text as a number: its leading decimal number (TKVX_TOOLBOX::LeadingDecimal), 0 when
// the text does not begin with one.
double QuantityOf(const CString& text);

// Positions in a list of texts the caller keeps, found by hash: open addressing over (hash, position)
// slots, so that a lookup reads one small array and a listed text only when the hashes agree. A large
// block puts tens of thousands of keys into some lists, and a map of nodes (with a copy of each key)
// misses the cache at every step of a lookup.
class PositionIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    static std::uint32_t HashOf(std::wstring_view text)
    {
        const std::size_t h = std::hash<std::wstring_view>()(text);
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }
    // The position of the text, or kNone; `textAt(position)` gives the text listed there.
    template <class TextAt>
    std::size_t Find(std::wstring_view text, std::uint32_t hash, TextAt textAt) const
    {
        if (m_slots.empty()) return kNone;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.position == 0) return kNone;
            if (s.hash == hash && std::wstring_view(textAt(s.position - 1)) == text) return s.position - 1;
        }
    }
    // Records that the text of that hash is listed at `position` (not listed yet).
    void Insert(std::uint32_t hash, std::size_t position)
    {
        if (2 * (m_count + 1) > m_slots.size()) Grow();
        Place({hash, static_cast<std::uint32_t>(position + 1)});
        ++m_count;
    }
    void Clear()
    {
        m_slots.clear();
        m_count = 0;
    }
    // Room for `count` texts without growing (an empty index only).
    void Reserve(std::size_t count)
    {
        if (m_count != 0) return;
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        if (size > m_slots.size()) m_slots.assign(size, Slot{});
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = 0;  // position + 1; 0 for a free slot
    };
    void Place(Slot slot)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = slot.hash & mask;
        while (m_slots[i].position != 0) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
    void Grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * m_slots.size()));
        old.swap(m_slots);
        for (const Slot& s : old) {
            if (s.position != 0) Place(s);
        }
    }

    std::vector<Slot> m_slots;  // a power of two of them, at most half in use
    std::size_t m_count = 0;
};

// Texts to values in order of arrival; the values stay where they are (a deque).
template <class Value>
class TextMap {
public:
    Value* Find(std::wstring_view text)
    {
        const std::size_t at = m_index.Find(text, PositionIndex::HashOf(text), TextAt());
        return at == PositionIndex::kNone ? nullptr : &m_entries[at].second;
    }
    const Value* Find(std::wstring_view text) const { return const_cast<TextMap*>(this)->Find(text); }
    // The value of the text, `value` when the text is new (then true).
    std::pair<Value&, bool> Emplace(std::wstring_view text, Value value)
    {
        const std::uint32_t hash = PositionIndex::HashOf(text);
        const std::size_t at = m_index.Find(text, hash, TextAt());
        if (at != PositionIndex::kNone) return {m_entries[at].second, false};
        m_entries.emplace_back(CString(text), std::move(value));
        m_index.Insert(hash, m_entries.size() - 1);
        return {m_entries.back().second, true};
    }
    std::size_t Size() const { return m_entries.size(); }
    void Clear()
    {
        m_entries.clear();
        m_index.Clear();
    }

private:
    auto TextAt() const
    {
        return [this](std::size_t at) -> const CString& { return m_entries[at].first; };
    }

    std::deque<std::pair<CString, Value>> m_entries;
    PositionIndex m_index;
};

// The rows of one table in order of first arrival, keyed by their member `Key` (a CString or a
// TableView), with an index of the keys beside the list so that the duplicate search does not scan
// the list for every record.
template <class Row, auto Key = &Row::key>
class KeyedRows {
public:
    // The row of that key; nullptr when there is none.
    Row* Find(std::wstring_view key)
    {
        const std::size_t at = m_index.Find(key, PositionIndex::HashOf(key), KeyAt());
        return at == PositionIndex::kNone ? nullptr : &m_rows[at];
    }
    bool Has(std::wstring_view key) const
    {
        return m_index.Find(key, PositionIndex::HashOf(key), KeyAt()) != PositionIndex::kNone;
    }
    // Appends unless the key is known; the row kept is then the first one.
    Row& Add(Row row)
    {
        const std::uint32_t hash = PositionIndex::HashOf(row.*Key);
        const std::size_t at = m_index.Find(row.*Key, hash, KeyAt());
        if (at != PositionIndex::kNone) return m_rows[at];
        m_rows.push_back(std::move(row));
        m_index.Insert(hash, m_rows.size() - 1);
        return m_rows.back();
    }
    // Rows with a quantity: a known key gets the quantity added, a new one is appended.
    void AddSummed(Row row)
    {
        const std::uint32_t hash = PositionIndex::HashOf(row.*Key);
        const std::size_t at = m_index.Find(row.*Key, hash, KeyAt());
        if (at != PositionIndex::kNone) {
            m_rows[at].quantity += row.quantity;
            return;
        }
        m_rows.push_back(std::move(row));
        m_index.Insert(hash, m_rows.size() - 1);
    }
    // Room for `count` rows: a table of one row per result grows by copies and fresh memory otherwise.
    void Reserve(std::size_t count)
    {
        m_rows.reserve(count);
        m_index.Reserve(count);
    }
    const std::vector<Row>& Rows() const { return m_rows; }
    bool Empty() const { return m_rows.empty(); }
    void Clear()
    {
        m_rows.clear();
        m_index.Clear();
    }

private:
    auto KeyAt() const
    {
        return [this](std::size_t at) -> std::wstring_view { return m_rows[at].*Key; };
    }

    std::vector<Row> m_rows;
    PositionIndex m_index;
};

// A text of a table row that is the block's own: a view of a text of the block's records (which
// stay while RunSteps builds the tables from the rows) or of a key or kept text of the block's
// KeyMemo or of a builder's cache (which stay for the builder's life). The rows of one per result
// keep such texts as views rather than copies: a large block's rows held some twenty heap texts a
// result. Those rows keep the records' texts they print in the memo too, copied side by side while
// the record is at hand: read from the records when the table is written, in the sorted order, a
// large block's texts lay far apart.
using TableView = std::wstring_view;

// Texts copied side by side into chunks that never move, each staying where it is for the arena's
// life. The keys of the tables of a row per result are kept here: as a heap text each, a large
// block's rows made and freed hundreds of thousands of them, scattered, and the allocator walked them
// again when the next table's text asked for room.
class TextArena {
public:
    TableView Keep(std::wstring_view text)
    {
        if (m_chunks.empty() || m_used + text.size() > m_size) {
            m_size = std::max(kChunk, text.size());
            m_chunks.push_back(std::unique_ptr<wchar_t[]>(new wchar_t[m_size]));
            m_used = 0;
        }
        wchar_t* at = m_chunks.back().get() + m_used;
        std::copy(text.begin(), text.end(), at);
        m_used += text.size();
        return {at, text.size()};
    }

private:
    static constexpr std::size_t kChunk = std::size_t(1) << 16;
    std::vector<std::unique_ptr<wchar_t[]>> m_chunks;
    std::size_t m_used = 0, m_size = 0;  // of the last chunk
};

// The text of a table of one row per result, `append` writing one row. Room for all rows is reserved
// after the first at half as much again as its length: such a table runs to millions of characters,
// and growing it step by step copies it again and again (room never written costs nothing). The
// room is asked to be backed by huge pages.
template <class Rows, class Append>
CString TableTextOf(const Rows& rows, Append append)
{
    CString text;
    bool first = true;
    for (const auto& row : rows) {
        append(text, row);
        if (first) {
            text.reserve(text.size() * rows.size() * 3 / 2);
            os::AdviseHugePages(text.data(), text.capacity() * sizeof(wchar_t));
        }
        first = false;
    }
    return text;
}

// Digests of the keys that many records of one block share (item, location and result keys), each
// made once: a digest costs far more than finding its text again. A digest stays where it is for
// the memo's life, so keys are handed out by reference.
class KeyMemo {
public:
    const CString& Get(std::initializer_list<std::wstring_view> texts)
    {
        m_joined.clear();
        BlockText::AppendKeyText(m_joined, texts);
        if (const CString* found = m_keys.Find(m_joined)) return *found;
        return m_keys.Emplace(m_joined, BlockText::MakeTextDigest(m_joined)).first;
    }
    // The digest of a key of one record (TJKeys::Digest), joined in the memo's buffer and kept in its
    // arena, not looked up: such keys are mostly of one record each.
    TableView Digest(std::initializer_list<std::wstring_view> texts)
    {
        m_joined.clear();
        BlockText::AppendKeyText(m_joined, texts);
        return m_kept.Keep(BlockText::MakeTextDigest(m_joined));
    }
    // A copy of the text that stays for the memo's life.
    TableView Keep(std::wstring_view text) { return m_kept.Keep(text); }

private:
    TextMap<CString> m_keys;  // joined text -> its digest
    CString m_joined;         // reused for every lookup
    TextArena m_kept;         // the digests of Digest and the texts of Keep
};

// The keys shared by several tables.
namespace TJKeys {

inline CString Digest(std::initializer_list<std::wstring_view> texts) { return BlockText::MakeFieldsKey(texts); }

// Bill and norm item keys of a calculation result and of an other item.
inline const CString& BillKey(KeyMemo& keys, const CString& library, const TJ_V7_1::CalResultRec& r)
{
    return keys.Get({library, r.strQD2, r.strQD3, r.strQD4, r.strQD5});
}
inline const CString& NormKey(KeyMemo& keys, const CString& library, const TJ_V7_1::CalResultRec& r)
{
    return keys.Get({library, r.strDE1, r.strDE2, r.strDE3});
}
inline const CString& BillKey(KeyMemo& keys, const CString& library, const TJ_V7_1::QTXMRec& q)
{
    return keys.Get({library, q.strQD2, q.strQD3, q.strQD4, q.strQD5});
}
inline const CString& NormKey(KeyMemo& keys, const CString& library, const TJ_V7_1::QTXMRec& q)
{
    return keys.Get({library, q.strDE1, q.strDE2, q.strDE3});
}

inline bool IsBill(const TJ_V7_1::CalResultRec& r) { return r.nItemKind == 1; }
inline bool IsBill(const TJ_V7_1::QTXMRec& q) { return q.nItemKind == 1; }
inline const CString& Unit(const TJ_V7_1::CalResultRec& r) { return IsBill(r) ? r.strQD4 : r.strDE3; }
inline const CString& Unit(const TJ_V7_1::QTXMRec& q) { return IsBill(q) ? q.strQD4 : q.strDE3; }

// The region of a result's floor list; also the key of its "rhdata" record.
inline const CString& LocationKey(KeyMemo& keys, const StTJBlockContext& c, const TJ_V7_1::CalResultRec& r)
{
    return keys.Get({r.strText2, c.idText, r.strRegion, r.strCategory});
}

// Per calculation result and floor.
inline const CString& ResultKey(KeyMemo& keys, const StTJBlockContext& c, const TJ_V7_1::CalResultRec& r,
                                const CString& floor, const CString& itemName)
{
    return keys.Get({c.blockKey2, c.idText, floor, r.strRegion, r.strCategory, itemName});
}

// Per other item and floor; the empty last part leaves the joined text ending with "$".
inline CString OtherItemKey(const StTJBlockContext& c, const TJ_V7_1::QTXMRec& q, const CString& floor)
{
    return Digest({c.blockKey2, c.idText, floor, q.strRegion, q.strCategory, CString()});
}

// The attribute key of a component text, as "attrname_tj" keys its rows.
inline CString AttributeKey(const StTJBlockContext& c, const CString& component)
{
    return Digest({c.blockKey2, c.idText, c.blockKey1, component});
}

// The private key of a text, as "privattrcode" keys its rows.
inline CString PrivateKey(const StTJBlockContext& c, const CString& text)
{
    return Digest({c.idText, c.blockKey2, text});
}

}  // namespace TJKeys

}  // namespace SplitTJ
