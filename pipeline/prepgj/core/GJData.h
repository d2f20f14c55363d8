#pragma once

#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "InnerTool.h"
#include "PrepGJ/GJ_V8.h"

namespace QVIMEXPIMP::Interface {
class IQVIMFloorSource;
}
namespace AttrMng_Extract {
class IAttributeMng;
}
namespace AxisPosMng_Extract {
class IAxisPosMng;
}

namespace PrepGJ {

// The data writer of one run: groups the model's components, rebar and identical components into
// blocks (a floor or floor-level user folder crossed with a type-folder path, and per floor the
// "$$area" and "$$axispos" blocks) and writes them with the public data.
class CGJData : public CInnerToolHolder {
public:
    // (BlockInfo field 1 blockName, field 5 comIndex), ordinal order.
    using BlockKey = std::pair<CString, CString>;
    struct KeyLess {
        bool operator()(const BlockKey& a, const BlockKey& b) const
        {
            return TextArchive::FieldsLess(std::tie(a.first, a.second), std::tie(b.first, b.second));
        }
    };
    using KeySet = std::set<BlockKey, KeyLess>;
    using Blocks = std::map<BlockKey, std::unique_ptr<GJ_V8::BlockData>, KeyLess>;

    struct FloorEntry {
        CString code;
        double area = 0;    // m²
        double height = 0;  // mm
        std::vector<CString> codes;
    };

    GJ_V8::PublicData& Public() { return m_public; }
    const Blocks& GetBlocks() const { return m_blocks; }
    const std::map<CString, FloorEntry, GJ_V8::TextLess>& Floors() const { return m_floors; }

    bool ReadFloors(QVIMEXPIMP::Interface::IQVIMFloorSource* source);
    bool BuildAttributeCache(AttrMng_Extract::IAttributeMng* attributes);
    void AddFolder(const GJ_V8::Fold_Rec& folder);
    // The records are taken by value and moved into their block.
    void AddComponent(GJ_V8::Component_Rec component);
    void AddRebar(GJ_V8::SteelBar_Rec bar);
    // The same in two steps, the record made in its block's list and filled there: NewRebar gives
    // the record of a bar of the component, its field 1 set (null when the component has no block);
    // RebarFilled takes note of its region once it is filled.
    GJ_V8::SteelBar_Rec* NewRebar(int componentId);
    void RebarFilled(const GJ_V8::SteelBar_Rec& bar);
    void AddSameComponent(GJ_V8::SameData_Rec same);
    void AttachFolders();
    void AddAreaBlocks();
    bool AddAxisBlocks(AxisPosMng_Extract::IAxisPosMng* axes);
    // The block files and the public data. Each block's lists are let go as soon as its file is
    // written (nothing reads them again; freed while they are still in the cache); its info stays.
    bool Write();

    // Millimetres per length unit code, square metres per area unit code.
    static double HeightFactor(int unit);
    // A floor code's list of floor texts: split at ",", else "，", else "/", ranges filled.
    static std::vector<CString> SplitFloorCodes(const CString& code);
    // Names over 32 characters: their first 29 and "...".
    static CString CutName(const CString& text);

private:
    struct ChainItem {
        CString name, type;
        int id = 0;
    };
    using AttrMap = std::map<CString, std::pair<CString, CString>, GJ_V8::TextLess>;

    bool WalkChain(int folderId, std::vector<ChainItem>& chain, std::vector<int>& passed) const;
    bool MakeBlock(const std::vector<ChainItem>& chain, BlockKey& key);
    GJ_V8::BlockData& Store(const BlockKey& key, std::unique_ptr<GJ_V8::BlockData> block, bool replace);
    void AddAttributes(GJ_V8::BlockData& block, const GJ_V8::Component_Rec& component);
    const AttrMap& AttributesOf(const CString& floorCode);
    GJ_V8::BlockInfo FloorInfo(const CString& name, const FloorEntry& floor, const wchar_t* key) const;

    Blocks m_blocks;
    GJ_V8::PublicData m_public;
    std::map<int, GJ_V8::Fold_Rec> m_folders;
    // A component's block: its node in m_blocks (nodes stay where they are).
    std::unordered_map<int, Blocks::iterator> m_componentBlocks;
    // A folder's block, m_blocks.end() when its chain gives none: the components of one folder share
    // their walk and block.
    std::unordered_map<int, Blocks::iterator> m_folderBlocks;
    // The region records made so far by their three texts, the views into the records themselves (set
    // nodes stay where they are), so a bar's are looked up without copies; hashed, as every bar asks.
    using RegionTexts = std::tuple<std::wstring_view, std::wstring_view, std::wstring_view>;
    struct RegionHash {
        std::size_t operator()(const RegionTexts& t) const
        {
            const std::hash<std::wstring_view> h;
            return (h(std::get<0>(t)) * 31 + h(std::get<1>(t))) * 31 + h(std::get<2>(t));
        }
    };
    std::unordered_set<RegionTexts, RegionHash> m_regionTexts;
    std::map<int, KeySet> m_folderKeys;
    std::map<CString, FloorEntry, GJ_V8::TextLess> m_floors;
    std::map<CString, AttrMap, GJ_V8::TextLess> m_attributes;
    std::map<CString, CString, GJ_V8::TextLess> m_pathDigests;
    AttrMng_Extract::IAttributeMng* m_attributeMng = nullptr;
};

// Texts of the folder tree.
inline const wchar_t* const kUserMark = L"∮";
inline const wchar_t* const kOtherFolder = L"其它";
inline const wchar_t* const kNoRegion = L"未分区";
inline const wchar_t* const kNoCategory = L"未分类";

}  // namespace PrepGJ
