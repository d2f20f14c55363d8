/*
 * Sorts the records of one model into blocks and writes each block, then the public data, to
 * files. A block's key is a floor text plus a digest of the type folder path, both worked out from
 * the chain of folders above a component. Floors and folders must be in before the first
 * component, and components before their bars and identical components, which find their block
 * through the component's number. Folder, area and axis data follow, and the write comes last
 * because it empties the blocks. Several maps hold iterators into the block map; they stay valid
 * because map nodes do not move and nothing here erases one.
 */
#include "GJData.h"

#include <cstdint>
#include <cwchar>

#include "AttrCatalog/AttrCatalog.h"
#include "AxisLocator/AxisPosMng.h"
#include "CommonKit/StringUtils.h"
#include "PrepCommon/FloorValues.h"
#include "PrepCommon/RecordFile.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace PrepGJ {

using namespace QVIMEXPIMP::Interface;

namespace {

constexpr int kMaxName = 32;
// 29 units and the three dots make 32, so a cut name just fits the limit and a second cut leaves
// it alone.
constexpr int kCutName = 29;

using PrepCommon::WriteRecordFile;

}  // namespace

// ---------------------------------------------------------------- floors

double CGJData::HeightFactor(int unit)
{
    // A height of 3.6 in metres becomes 3600. A unit not listed counts as millimetres.
    switch (unit) {
    case QVIM_UNIT_KM: return 1000000;
    case QVIM_UNIT_M: return 1000;
    case QVIM_UNIT_DM: return 100;
    case QVIM_UNIT_CM: return 10;
    default: return 1;
    }
}

std::vector<CString> CGJData::SplitFloorCodes(const CString& code)
{
    // Only the first separator found, in the order of the list, is used: "1,2/3" is split at the
    // comma and the slash is not looked at. A code with none of them, even an empty one, gives a
    // list holding just itself.
    std::vector<CString> codes;
    for (const wchar_t* separator : {L",", L"，", L"/"}) {
        if (code.Find(separator) >= 0) {
            KVX_TOOLS::SplitFloor(codes, separator, code);
            return codes;
        }
    }
    codes.push_back(code);
    return codes;
}

CString CGJData::CutName(const CString& text)
{
    // Lengths count UTF-16 code units, as the readers of the block files count them; the cut keeps
    // whole characters (one beyond U+FFFF is two units).
    if (os::text::Utf16Length(text) <= kMaxName) return text;
    // Units measure the length while kept counts array elements. Forty plain letters keep 29; if
    // the 29th unit would be the first half of a two-unit character, the loop stops at 28 rather
    // than split it.
    std::size_t units = 0, kept = 0;
    for (; kept < text.size(); ++kept) {
        const std::size_t width = static_cast<std::uint32_t>(text[kept]) > 0xFFFF ? 2 : 1;
        if (units + width > kCutName) break;
        units += width;
    }
    return text.Left(static_cast<int>(kept)) + L"...";
}

bool CGJData::ReadFloors(IQVIMFloorSource* source)
{
    // A null source fails with the table already emptied, while a source without floors succeeds.
    // Null floors are passed over, and of two floors with the same name the later one stays.
    m_floors.clear();
    if (!source) return false;
    for (IQVIMFloor* f : source->GetFloors()) {
        if (!f) continue;
        FloorEntry entry;
        entry.code = CString(f->GetCode());
        entry.codes = SplitFloorCodes(entry.code);
        const QVIMValue height = f->GetHeight(), area = f->GetArea();
        // The number is taken from the front of the text and scaled to millimetres by its own
        // unit.
        entry.height = TKVX_TOOLBOX::LeadingDecimal(height.text) * HeightFactor(height.unit);
        entry.area = PrepCommon::AreaValue(area.text, area.unit);
        m_floors[CString(f->GetName())] = entry;
    }
    return true;
}

// ---------------------------------------------------------------- attributes

bool CGJData::BuildAttributeCache(AttrMng_Extract::IAttributeMng* attributes)
{
    // The pointer is borrowed and kept, because AttributesOf may still ask it for codes that no
    // floor has, such as the marked name of a user folder. It must therefore stay usable until the
    // last component is added.
    m_attributeMng = attributes;
    m_attributes.clear();
    for (const auto& [name, floor] : m_floors) AttributesOf(floor.code);
    return true;
}

const CGJData::AttrMap& CGJData::AttributesOf(const CString& floorCode)
{
    auto it = m_attributes.find(floorCode);
    if (it != m_attributes.end()) return it->second;
    // The entry is made before the question is asked, so a floor without attributes, or a run
    // without a manager, is cached as empty and not asked again. The returned reference survives
    // later insertions, as map nodes stay put.
    AttrMap& cached = m_attributes[floorCode];
    if (m_attributeMng) {
        AttrMng_Extract::AttributeTexts texts;
        CString code = floorCode;
        m_attributeMng->GetAttributes(code, texts);
        // Keys go in lower case to match a component's Text7, which arrives lowered. Keys that
        // differ only in case fall together, the last one winning.
        for (const auto& [key, value] : texts) cached[LowerCase(key)] = value;
    }
    return cached;
}

void CGJData::AddAttributes(GJ_V8::BlockData& block, const GJ_V8::Component_Rec& component)
{
    // A component without attributes still gets an empty public entry under Text12. A private
    // entry goes under Text7, and only when it has text.
    const AttrMap& attributes = AttributesOf(block.info.floorCode);
    auto it = attributes.find(component.Text7);
    if (it == attributes.end()) {
        block.pubAttrs.insert({component.Text12, CString()});
        return;
    }
    block.pubAttrs.insert({component.Text12, it->second.first});
    if (!it->second.second.IsEmpty()) block.priAttrs.insert({component.Text7, it->second.second});
}

// ---------------------------------------------------------------- components

void CGJData::AddFolder(const GJ_V8::Fold_Rec& folder) { m_folders[folder.Id] = folder; }

bool CGJData::WalkChain(int folderId, std::vector<ChainItem>& chain, std::vector<int>& passed) const
{
    // Climbs from the folder to the building, innermost folder first. A sub-type in a type in a
    // floor gives three items with the floor at the back; the building itself is not added. A
    // missing parent or unknown type fails, and whatever was collected by then must be discarded.
    std::set<int> visited;
    for (int id = folderId;;) {
        // A cycle in the model's folders would never reach the building.
        if (!visited.insert(id).second) return false;
        auto it = m_folders.find(id);
        if (it == m_folders.end()) return false;
        const GJ_V8::Fold_Rec& f = it->second;
        if (f.Type == L"buiding") return true;
        if (f.Type == L"myfloor") {
            // A floor gives its FloorName, not its Name, because MakeBlock looks that text up in
            // the floor table.
            chain.push_back({f.FloorName, f.Type, f.Id});
        } else if (f.Type == L"userfold" || f.Type == L"comtypeflod" || f.Type == L"ecadype") {
            chain.push_back({f.Name, f.Type, f.Id});
        } else {
            return false;
        }
        passed.push_back(f.Id);
        id = f.ParentId;
    }
}

bool CGJData::MakeBlock(const std::vector<ChainItem>& chain, BlockKey& key)
{
    // The chain is empty when a component hangs directly under the building; it gets no block.
    if (chain.empty()) return false;
    CString userFloor, floorName, typeFolder = kOtherFolder, subTypeFolder = kOtherFolder;
    bool user = false;
    // The levels are read from the back: floor or user folder, then type, then sub-type. Anything
    // deeper is ignored, so components in deeper folders share the block of the third level. A
    // missing level, or one of another type, stays under the "other" name.
    const ChainItem& level1 = chain.back();
    if (level1.type == L"userfold") {
        userFloor = kUserMark + level1.name;
        user = true;
    } else if (level1.type == L"myfloor") {
        floorName = level1.name;
    }
    if (chain.size() >= 2) {
        const ChainItem& level2 = chain[chain.size() - 2];
        if (level2.type == L"userfold") typeFolder = kUserMark + level2.name;
        else if (level2.type == L"comtypeflod") typeFolder = level2.name;
    }
    if (chain.size() >= 3) {
        const ChainItem& level3 = chain[chain.size() - 3];
        if (level3.type == L"userfold") subTypeFolder = kUserMark + level3.name;
        else if (level3.type == L"ecadype") subTypeFolder = level3.name;
    }

    // Many components share a folder path: its digest is made once, and a block already made is kept.
    CString& digest = m_pathDigests[userFloor + L"$" + typeFolder + L"$" + subTypeFolder];
    // For a real floor userFloor is empty, so the same type path has the same digest on each
    // floor; the first half of the key keeps those blocks apart.
    if (digest.IsEmpty()) digest = KVX_TOOLS::GetStrMd5Code(userFloor + L"$" + typeFolder + L"$" + subTypeFolder);
    const FloorEntry* floor = nullptr;
    if (!user) {
        auto it = m_floors.find(floorName);
        if (it == m_floors.end()) return false;
        floor = &it->second;
    }
    key = {user ? userFloor : floor->code, digest};
    // Floors with the same code meet in one block, which keeps the name, area and height of the
    // floor that made it.
    if (m_blocks.count(key)) return true;

    auto block = std::make_unique<GJ_V8::BlockData>();
    GJ_V8::BlockInfo& info = block->info;
    info.floorFolderId = level1.id;
    info.comIndex = digest;
    info.typeFolder = typeFolder;
    info.subTypeFolder = subTypeFolder;
    info.qddeDir = m_public.qddeDimInfo.qddeDir;
    info.projectGuid = m_public.projectGuid;
    if (user) {
        info.blockName = info.floorCode = info.floorKey = userFloor;
    } else {
        info.blockName = info.floorCode = info.floorKey = floor->code;
        info.floorName = floorName;
        info.floorArea = floor->area;
        info.floorHeight = floor->height;
        info.floorCodes = floor->codes;
    }
    // Asked for with the full block name; Write shortens the name only later.
    info.checkCode = CCheckCodeStore::Get().GetBlockCode(info.blockName, info.comIndex);
    Store(key, std::move(block), false);
    return true;
}

GJ_V8::BlockData& CGJData::Store(const BlockKey& key, std::unique_ptr<GJ_V8::BlockData> block, bool replace)
{
    // A new entry holds a null pointer until the next statement fills it. When an existing block
    // is kept, the one passed in is destroyed on return.
    auto [it, added] = m_blocks.try_emplace(key);
    // The first component's block stays; the area and axis blocks replace what stood under their key.
    if (added || replace) it->second = std::move(block);
    return *it->second;
}

void CGJData::AddComponent(GJ_V8::Component_Rec component)
{
    // The folders are all known before the first component: a folder's chain, and so its block, is
    // the same for every component it holds.
    auto [folder, added] = m_folderBlocks.try_emplace(component.FolderId, m_blocks.end());
    if (added) {
        std::vector<ChainItem> chain;
        std::vector<int> passed;
        BlockKey key;
        // On failure the folder's entry stays at end(), so its other components are dropped
        // without another walk.
        if (!WalkChain(component.FolderId, chain, passed) || !MakeBlock(chain, key)) return;
        folder->second = m_blocks.find(key);
        // Every folder passed on the way up is noted for AttachFolders. The building is not among
        // them.
        for (int id : passed) m_folderKeys[id].insert(key);
    }
    const auto block = folder->second;
    if (block == m_blocks.end()) return;
    // If a component number comes twice, both records are kept, but later bars go to the block of
    // the last one.
    m_componentBlocks[component.Int1] = block;
    AddAttributes(*block->second, component);
    // Moving the record comes last, since the attribute lookup above still reads its texts.
    PrepCommon::AppendRecord(block->second->components, std::move(component));
}

void CGJData::AddRebar(GJ_V8::SteelBar_Rec bar)
{
    if (GJ_V8::SteelBar_Rec* record = NewRebar(bar.Int1)) {
        *record = std::move(bar);
        RebarFilled(*record);
    }
}

GJ_V8::SteelBar_Rec* CGJData::NewRebar(int componentId)
{
    // A bar whose component has no block is dropped by returning null. Otherwise the record is
    // already in the block, nearly blank, so the caller must fill it and then call RebarFilled.
    auto it = m_componentBlocks.find(componentId);
    if (it == m_componentBlocks.end()) return nullptr;
    GJ_V8::SteelBar_Rec& bar = PrepCommon::AppendRecord(it->second->second->bars);
    bar.Int1 = componentId;
    return &bar;
}

void CGJData::RebarFilled(const GJ_V8::SteelBar_Rec& bar)
{
    // at() throws for an unknown component, so the bar must come from NewRebar with its Int1
    // unchanged.
    const CString& blockName = m_componentBlocks.at(bar.Int1)->first.first;
    static const CString noCategory(kNoCategory);
    const CString& category = bar.Category.IsEmpty() ? noCategory : bar.Category;
    if (!m_regionTexts.count({bar.Region, category, blockName})) {
        // The views are taken from the record in the set, not from the bar, because Write releases
        // the bars.
        const GJ_V8::RegionRec& r = *m_public.regionDimInfo.regions.insert({bar.Region, category, blockName}).first;
        m_regionTexts.insert({r.region, r.category, r.blockName});
    }
}

void CGJData::AddSameComponent(GJ_V8::SameData_Rec same)
{
    auto it = m_componentBlocks.find(same.Int1);
    if (it != m_componentBlocks.end()) PrepCommon::AppendRecord(it->second->second->sameData, std::move(same));
}

void CGJData::AttachFolders()
{
    // Needs all components in place, and may run only once, since a second call would append the
    // folders again. Folders go into each block in order of their ids; one that no placed
    // component lies under goes nowhere.
    for (const auto& [id, folder] : m_folders) {
        auto it = m_folderKeys.find(id);
        if (it == m_folderKeys.end()) continue;
        for (const BlockKey& key : it->second) m_blocks.at(key)->folders.push_back(folder);
    }
}

// ---------------------------------------------------------------- floor blocks

GJ_V8::BlockInfo CGJData::FloorInfo(const CString& name, const FloorEntry& floor, const wchar_t* key) const
{
    GJ_V8::BlockInfo info;
    info.blockName = info.floorCode = floor.code;
    info.comIndex = key;
    info.floorCodes = floor.codes;
    // The text is compared, as key is only a pointer. An axis block keeps its floor name, area and
    // height unset.
    if (info.comIndex == GJ_V8::kAreaBlock) {
        info.floorName = name;
        info.floorArea = floor.area;
        info.floorHeight = floor.height;
    }
    info.checkCode = CCheckCodeStore::Get().GetBlockCode(info.blockName, info.comIndex);
    return info;
}

void CGJData::AddAreaBlocks()
{
    for (const auto& [name, floor] : m_floors) {
        auto block = std::make_unique<GJ_V8::BlockData>();
        block->info = FloorInfo(name, floor, GJ_V8::kAreaBlock);
        // Replaces on a shared key, so of two floors with one code the later in name order stays.
        Store({floor.code, GJ_V8::kAreaBlock}, std::move(block), true);
    }
}

bool CGJData::AddAxisBlocks(AxisPosMng_Extract::IAxisPosMng* axes)
{
    std::map<CString, CString> levels;
    // Without an axis source the blocks are still made, with no levels or points. Each block gets
    // the elevations of all floors but only its own floor's points.
    if (axes) axes->GetFloorElevations(levels);
    for (const auto& [name, floor] : m_floors) {
        auto block = std::make_unique<GJ_V8::BlockData>();
        block->info = FloorInfo(name, floor, GJ_V8::kAxisBlock);
        block->info.floorLevels.insert(levels.begin(), levels.end());
        std::vector<AxisPosMng_Extract::AxisPointRec> points;
        if (axes) axes->GetAxisPos(floor.code, points);
        for (const auto& p : points) block->axisPoints.push_back({p.axis1, p.axis2, p.label, p.x, p.y, p.elevation});
        Store({floor.code, GJ_V8::kAxisBlock}, std::move(block), true);
    }
    return true;
}

// ---------------------------------------------------------------- files

bool CGJData::Write()
{
    GJWorkInfo& work = *m_pTool->GetWorkInfo();
    // Twelve blocks give 13 here and the files 1.block to 12.block, numbered in key order.
    work.nBlockFolderNo = static_cast<int>(m_blocks.size()) + 1;
    const CString folder = PrepCommon::BlockFolder(work);
    int number = 0;
    for (auto& [key, block] : m_blocks) {
        GJ_V8::BlockInfo& info = block->info;
        for (CString* text : {&info.blockName, &info.floorCode, &info.floorKey, &info.typeFolder, &info.subTypeFolder})
            *text = CutName(*text);
        // The first failure ends the write; files already written stay on disk and their blocks
        // are already emptied.
        if (!WriteRecordFile(*block, folder + CString::Formatted(L"%d.block", ++number))) return false;
        GJ_V8::BlockData written;
        // info refers into the block about to be replaced, so it has to be moved out first.
        written.info = std::move(info);
        *block = std::move(written);
    }
    const CCheckCodeStore& codes = CCheckCodeStore::Get();
    m_public.qddeDimInfo.checkCode = codes.GetDimCode(kDimQDDE);
    m_public.regionDimInfo.checkCode = codes.GetDimCode(kDimRegion);
    return WriteRecordFile(m_public, folder + L"input.pubdata");
}

}  // namespace PrepGJ
