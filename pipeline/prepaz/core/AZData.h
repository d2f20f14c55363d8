#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "InnerTool.h"
#include "PrepAZ/AZ_V8.h"
#include "PrepCommon/RecordFile.h"

namespace AxisPosMng_Extract {
struct AxisPointRec;
}

namespace PrepAZ {

// One floor of the model: code, name, length, length difference, number and value texts.
struct tagFloorItem {
    CString strCode, strName, strLength, strLengthDiff, strNumber, strValue;
};

bool TextPairLess(const std::pair<CString, CString>& a, const std::pair<CString, CString>& b);
// Pairs of texts field by field; also over a pair of references, so a look-up copies no text.
struct TextPairOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return TextArchive::FieldsLess(std::tie(a.first, a.second), std::tie(b.first, b.second));
    }
};

// The one text that stands for a few texts in a hash map: each text after its length, so the texts
// give the key one to one. Written into a kept buffer, so a look-up makes no new text.
template <class... Texts>
const std::wstring& TextsKey(std::wstring& key, const Texts&... texts)
{
    key.clear();
    ((key.push_back(static_cast<wchar_t>(texts.size())), key.append(texts)), ...);
    return key;
}

// The answers of a look-up by two texts, kept by the exact texts. The result rows ask for the plan
// region of each component several times, and the manager's answer walks an ordered map of thousands
// of text pairs and makes a new text each time.
template <class Value>
class PairMemo {
public:
    template <class Find>
    const Value& Get(const CString& a, const CString& b, Find&& find)
    {
        auto it = m_values.find(TextsKey(m_key, a, b));
        if (it == m_values.end()) it = m_values.emplace(m_key, find()).first;
        return it->second;
    }
    void Clear() { m_values.clear(); }

private:
    std::wstring m_key;  // kept, so a look-up makes no new text
    std::unordered_map<std::wstring, Value> m_values;
};

// (floor, handle) -> the component's attribute GUID, by the exact texts (every result row looks its
// component up; a hash of the two texts is cheaper than a walk of thousands of ordered pairs).
class GuidHandleMap {
public:
    CString& operator[](const std::pair<CString, CString>& key)
    {
        return m_guids[TextsKey(m_key, key.first, key.second)];
    }
    void Set(const CString& floor, const CString& handle, CString guid)
    {
        m_guids.insert_or_assign(TextsKey(m_key, floor, handle), std::move(guid));
    }
    // The GUID of (floor, handle), or null.
    const CString* Find(const CString& floor, const CString& handle) const
    {
        auto it = m_guids.find(TextsKey(m_key, floor, handle));
        return it == m_guids.end() ? nullptr : &it->second;
    }
    bool empty() const { return m_guids.empty(); }
    void clear() { m_guids.clear(); }

private:
    mutable std::wstring m_key;  // kept for the next look-up
    std::unordered_map<std::wstring, CString> m_guids;
};
inline GuidHandleMap MakeGuidHandleMap() { return GuidHandleMap(); }

// A block's identity: (floor text, block key).
using BlockIdentity = std::pair<CString, CString>;
struct IdentityLess {
    bool operator()(const BlockIdentity& a, const BlockIdentity& b) const { return TextPairLess(a, b); }
};

// The attribute catalogue of a floor: "<guid>@<name>" -> (text, group text).
using AttributeCatalogue = std::map<CString, std::pair<CString, CString>>;

using PrepCommon::AppendRecord;

// The number of floors a floor text names, as "%d": the pieces SplitFloor gives for its first
// separator ("," then "，" then "/"), 1 without one.
CString CountFloors(const CString& text);

// The collector of one run: blocks by identity and the public data, written at the end.
class CAZData : public CInnerToolHolder {
public:
    CAZData() = default;
    ~CAZData() override;
    CAZData(const CAZData&) = delete;
    CAZData& operator=(const CAZData&) = delete;

    // Mode word ("清单"/"定额") and the seven library texts; before the first block.
    void SetCalcMode(const CString& mode) { m_calcMode = mode; }
    void SetLibraryTexts(const AZ_V8::LibraryTexts& libs) { m_libs = libs; }
    void SetGuidHandleMap(const GuidHandleMap* map) { m_guids = map; }

    AZ_V8::BlockData* GetBlock(const BlockIdentity& id, const CString& floorName);
    // Trims the row and, when it is kept, moves it into its block (the caller's row is then spent).
    void AddResultRec(AZ_V8::Result_Rec& row, const BlockIdentity& id, const CString& floorName);
    void AddAttribute(const BlockIdentity& id, const CString& floorName, const CString& handle, const CString& name,
                      const CString& value);
    CString GetAttributeGroup(const CString& floorName, const CString& handle, const CString& name) const;
    // The same in place: the catalogue's text, or `replaced` holding it with "基本属性" replaced.
    const CString& AttributeGroup(const CString& floorName, const CString& handle, const CString& name,
                                  CString& replaced) const;
    void AddRegionRec(const CString& floorText, const CString& region);
    void AddSystem(const CString& systemKey);
    void AddBuildingArea(const CString& floorName, const AZ_V8::Result_Rec& row);
    void SetFloorAxes(const std::map<CString, CString>& axisMap, const CString& floorName,
                      const std::vector<AxisPosMng_Extract::AxisPointRec>& points);
    void SetFloorAttributes(AttributeCatalogue catalogue, const CString& floorName);
    void SetFloorInfo(const tagFloorItem& item, const CString& floorText);

    void FillPublicData();
    bool WriteBlocks();
    static bool WriteBlockFile(const AZ_V8::BlockData& block, const CString& path);
    bool WritePublicData();

    AZ_V8::PublicData& Public() { return m_public; }
    const std::map<BlockIdentity, std::unique_ptr<AZ_V8::BlockData>, IdentityLess>& Blocks() const { return m_blocks; }

private:
    std::map<BlockIdentity, std::unique_ptr<AZ_V8::BlockData>, IdentityLess> m_blocks;
    // The same blocks by TextsKey(floor text, block key): rows of different blocks come in turn, and a
    // hash of the two texts is cheaper than the ordered map's walk.
    std::unordered_map<std::wstring, AZ_V8::BlockData*> m_blockOf;
    std::map<CString, AttributeCatalogue, AZ_V8::TextLess> m_catalogues;
    AZ_V8::PublicData m_public;
    CString m_calcMode;
    AZ_V8::LibraryTexts m_libs;
    const GuidHandleMap* m_guids = nullptr;
    // TextsKey(floor name, block key, attribute name) -> the attribute's first text.
    std::unordered_map<std::wstring, CString> m_firstTexts;
    // TextsKey(floor text, region) of the region records given so far (most rows repeat one).
    std::unordered_set<std::wstring> m_regionsGiven;
    // The same for the public data's bill items (TextsKey of their four texts), norm items (three) and
    // system keys.
    std::unordered_set<std::wstring> m_itemsGiven, m_normsGiven, m_systemsGiven;
    AZ_V8::BlockData* m_lastBlock = nullptr;  // the block GetBlock gave last (blocks are never removed)
    mutable CString m_catalogueKey;           // "<guid>@<name>" of the last look-up, its buffer kept for the next
    std::wstring m_key;                       // the buffer of the hash maps' look-ups
};

}  // namespace PrepAZ
