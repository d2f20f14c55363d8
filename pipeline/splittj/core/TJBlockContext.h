#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "PrepTJ/TJ_V7_1.h"
#include "os/CString.h"

namespace SplitTJ {

// What every table builder of one block reads: built by the task once the check code is known.
struct StTJBlockContext {
    int projectId = 0;
    CString idText;       // the project id as "%d"
    CString projectKey;
    CString blockKey2;    // the block's kind: "Other", "axispos", "doorwin" or a component key
    CString blockKey1;    // the block's floor list
    CString checkCode;
    CString serverInfo;
    TJ_V7_1::TextMap blockMap;
};

// A quantity text as a number: leading blanks skipped, the longest numeric prefix read, 0 when the
// text does not begin with a number.
double QuantityOf(const CString& text);

// The rows of one table in order of first arrival, with an index of their keys beside the list so
// that the duplicate search does not scan the list for every record.
template <class Row>
class KeyedRows {
public:
    // The row of that key; nullptr when there is none.
    Row* Find(const CString& key)
    {
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_rows[it->second];
    }
    bool Has(const CString& key) const { return m_index.count(key) != 0; }
    // Appends unless the key is known; the row kept is then the first one.
    Row& Add(const CString& key, Row row)
    {
        const auto [it, added] = m_index.emplace(key, m_rows.size());
        if (added) m_rows.push_back(std::move(row));
        return m_rows[it->second];
    }
    // Rows with a row id and a quantity: a known id gets the quantity added, a new one is appended.
    void AddSummed(Row row)
    {
        const auto [it, added] = m_index.emplace(row.rowId, m_rows.size());
        if (added) m_rows.push_back(std::move(row));
        else m_rows[it->second].quantity += row.quantity;
    }
    const std::vector<Row>& Rows() const { return m_rows; }
    bool Empty() const { return m_rows.empty(); }
    void Clear()
    {
        m_rows.clear();
        m_index.clear();
    }

private:
    std::vector<Row> m_rows;
    std::unordered_map<CString, std::size_t> m_index;
};

// The text of a table of one row per result, `append` writing one row. Room for all rows is reserved
// after the first at half as much again as its length: such a table runs to millions of characters,
// and growing it step by step copies it again and again (room never written costs nothing).
template <class Rows, class Append>
CString TableTextOf(const Rows& rows, Append append)
{
    CString text;
    bool first = true;
    for (const auto& row : rows) {
        append(text, row);
        if (first) text.reserve(text.size() * rows.size() * 3 / 2);
        first = false;
    }
    return text;
}

// Digests of the keys that many records of one block share (item, location and result keys), each
// made once: a digest costs far more than finding its text again.
class KeyMemo {
public:
    const CString& Get(std::initializer_list<std::wstring_view> texts)
    {
        CString joined = BlockText::JoinKeyText(texts);
        const auto found = m_keys.find(joined);
        if (found != m_keys.end()) return found->second;
        CString key = BlockText::MakeTextDigest(joined);
        return m_keys.emplace(std::move(joined), std::move(key)).first->second;
    }

private:
    std::unordered_map<CString, CString> m_keys;  // joined text -> its digest
};

// The keys shared by several tables.
namespace TJKeys {

inline CString Digest(std::initializer_list<std::wstring_view> texts) { return BlockText::MakeFieldsKey(texts); }

// Bill and norm item keys of a calculation result and of an other item.
inline CString BillKey(KeyMemo& keys, const CString& library, const TJ_V7_1::CalResultRec& r)
{
    return keys.Get({library, r.strQD2, r.strQD3, r.strQD4, r.strQD5});
}
inline CString NormKey(KeyMemo& keys, const CString& library, const TJ_V7_1::CalResultRec& r)
{
    return keys.Get({library, r.strDE1, r.strDE2, r.strDE3});
}
inline CString BillKey(KeyMemo& keys, const CString& library, const TJ_V7_1::QTXMRec& q)
{
    return keys.Get({library, q.strQD2, q.strQD3, q.strQD4, q.strQD5});
}
inline CString NormKey(KeyMemo& keys, const CString& library, const TJ_V7_1::QTXMRec& q)
{
    return keys.Get({library, q.strDE1, q.strDE2, q.strDE3});
}

inline bool IsBill(const TJ_V7_1::CalResultRec& r) { return r.nItemKind == 1; }
inline bool IsBill(const TJ_V7_1::QTXMRec& q) { return q.nItemKind == 1; }
inline const CString& Unit(const TJ_V7_1::CalResultRec& r) { return IsBill(r) ? r.strQD4 : r.strDE3; }
inline const CString& Unit(const TJ_V7_1::QTXMRec& q) { return IsBill(q) ? q.strQD4 : q.strDE3; }

// The region of a result's floor list; also the key of its "rhdata" record.
inline CString LocationKey(KeyMemo& keys, const StTJBlockContext& c, const TJ_V7_1::CalResultRec& r)
{
    return keys.Get({r.strText2, c.idText, r.strRegion, r.strCategory});
}

// Per calculation result and floor.
inline CString ResultKey(KeyMemo& keys, const StTJBlockContext& c, const TJ_V7_1::CalResultRec& r,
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
