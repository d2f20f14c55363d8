#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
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
using TextPairRef = std::pair<const CString&, const CString&>;

// The answers of a look-up by two texts, kept by the exact texts. The result rows ask for the plan
// region of each component several times, and the manager's answer walks an ordered map of thousands
// of text pairs and makes a new text each time.
template <class Value>
class PairMemo {
public:
    template <class Find>
    const Value& Get(const CString& a, const CString& b, Find&& find)
    {
        m_key.assign(1, static_cast<wchar_t>(a.size()));  // the length first: (a, b) -> key is one to one
        m_key.append(a).append(b);
        auto it = m_values.find(m_key);
        if (it == m_values.end()) it = m_values.emplace(m_key, find()).first;
        return it->second;
    }
    void Clear() { m_values.clear(); }

private:
    std::wstring m_key;  // kept, so a look-up makes no new text
    std::unordered_map<std::wstring, Value> m_values;
};

// (floor, handle) -> the component's attribute GUID.
using GuidHandleMap = std::map<std::pair<CString, CString>, CString, TextPairOrder>;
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
    using AttrTriple = std::tuple<CString, CString, CString>;
    // Field by field; also over a tuple of references, so a look-up copies no text.
    struct TripleLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return TextArchive::FieldsLess(std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)),
                                           std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b)));
        }
    };

    std::map<BlockIdentity, std::unique_ptr<AZ_V8::BlockData>, IdentityLess> m_blocks;
    std::map<CString, AttributeCatalogue, AZ_V8::TextLess> m_catalogues;
    AZ_V8::PublicData m_public;
    CString m_calcMode;
    AZ_V8::LibraryTexts m_libs;
    const GuidHandleMap* m_guids = nullptr;
    std::map<AttrTriple, CString, TripleLess> m_firstTexts;
    AZ_V8::BlockData* m_lastBlock = nullptr;  // the block GetBlock gave last (blocks are never removed)
    mutable CString m_catalogueKey;           // "<guid>@<name>" of the last look-up, its buffer kept for the next
};

}  // namespace PrepAZ
