/*
 * Gathers the rows of one run into blocks keyed by floor text and block key, beside public tables
 * of items, norms, regions and systems, and writes both to record files. Blocks are reached
 * through GetBlock, which creates them on first use. Mode, library texts, GUID map and floor
 * catalogues have to be set before the rows that draw on them. m_key is a buffer shared by the
 * look-ups, so its content lasts until the next TextsKey call. WriteBlocks comes last and ends
 * with the public data.
 */
#include "AZData.h"

#include <cwchar>

#include "AxisLocator/AxisPosMng.h"
#include "CommonKit/StringUtils.h"
#include "PrepCommon/RecordFile.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace PrepAZ {

bool TextPairLess(const std::pair<CString, CString>& a, const std::pair<CString, CString>& b)
{
    return TextPairOrder{}(a, b);
}

CString CountFloors(const CString& text)
{
    return CString::Formatted(L"%d", static_cast<int>(KVX_TOOLS::SplitFloorList(text).size()));
}

CAZData::~CAZData() = default;

// Tries the block given last, then the hash map, and creates the block when both miss. floorName,
// mode and library texts are copied in at creation, so a later call with other values leaves an
// existing block unchanged.
AZ_V8::BlockData* CAZData::GetBlock(const BlockIdentity& id, const CString& floorName)
{
    // A row asks for its block several times, and rows of one block mostly come together.
    if (m_lastBlock && m_lastBlock->Info.FloorText == id.first && m_lastBlock->Info.BlockKey == id.second)
        return m_lastBlock;
    auto it = m_blockOf.find(TextsKey(m_key, id.first, id.second));
    if (it != m_blockOf.end()) return m_lastBlock = it->second;
    auto block = std::make_unique<AZ_V8::BlockData>();
    AZ_V8::BlockInfo& info = block->Info;
    info.FloorText = id.first;
    info.BlockKey = id.second;
    info.FloorName = floorName;
    info.Libs = m_libs;
    info.CheckCode = CCheckCodeStore::Get().GetBlockCode(id.first, id.second);
    info.CalcMode = m_calcMode;
    // The map owns the block through a unique_ptr, so the raw pointers kept here and in m_blockOf
    // stay valid as the map grows.
    m_lastBlock = m_blocks.emplace(id, std::move(block)).first->second.get();
    // m_key still holds the key built for the find above; another TextsKey call on it in between
    // would file the block under a wrong key.
    m_blockOf.emplace(m_key, m_lastBlock);
    return m_lastBlock;
}

void CAZData::AddResultRec(AZ_V8::Result_Rec& row, const BlockIdentity& id, const CString& floorName)
{
    row.QDCode.Trim();
    row.QDName.Trim();
    row.DECode.Trim();
    row.DEName.Trim();
    // Trimming first makes a text of blanks count as empty. A row dropped here has not yet touched
    // the public tables or created a block.
    if (row.QDCode.IsEmpty() && row.QDName.IsEmpty() && row.DECode.IsEmpty() && row.DEName.IsEmpty()) return;
    // Most rows repeat an item given before: the hash of its texts finds it without the sets' walk.
    if (m_itemsGiven.insert(TextsKey(m_key, row.QDCode, row.QDName, row.QDUnit, row.QDFeatures)).second)
        m_public.QDDEDim.QDs.insert(row.GetQD());
    // The test for the bill level comes first, so a bill-level row does not mark its norm as given
    // either.
    if (!row.IsBillLevel() && m_normsGiven.insert(TextsKey(m_key, row.DECode, row.DEName, row.DEUnit)).second)
        m_public.QDDEDim.DEs.insert(row.GetDE());
    AddSystem(row.SystemKey);
    AddAttribute(id, floorName, row.Handle, row.AttrName, row.AttrValue);
    AddRegionRec(id.first, row.Region);
    AppendRecord(GetBlock(id, floorName)->Results, std::move(row));
}

// The first text seen for a floor name, block key and attribute name becomes the block's public
// attribute; a component whose text differs from it gets a private one.
void CAZData::AddAttribute(const BlockIdentity& id, const CString& floorName, const CString& handle,
                           const CString& name, const CString& value)
{
    AZ_V8::BlockData* block = GetBlock(id, floorName);
    // The text is the value and the group; most rows repeat the first text, which is compared piece by
    // piece without putting the text together.
    CString replaced;
    const CString& group = AttributeGroup(floorName, handle, name, replaced);
    auto it = m_firstTexts.find(TextsKey(m_key, floorName, id.second, name));
    if (it == m_firstTexts.end()) {
        const CString text = value + group;
        block->PubAttrs.insert({name, text});
        m_firstTexts.emplace(m_key, text);
        return;
    }
    const CString& first = it->second;
    if (value.empty() && group.empty()) return;
    // With the first text "DN20A", the value "DN20" and the group "A", the sizes match as 5 = 4 +
    // 1 and both pieces compare equal, so nothing is stored.
    if (first.size() == value.size() + group.size() && first.compare(0, value.size(), value) == 0 &&
        first.compare(value.size(), group.size(), group) == 0)
        return;
    CString lower = handle;
    lower.MakeLower();
    // Assigning means that a later row for the same handle and name replaces the earlier text.
    block->PriAttrs[handle + name] = {lower, value + group};
}

CString CAZData::GetAttributeGroup(const CString& floorName, const CString& handle, const CString& name) const
{
    CString replaced;
    return AttributeGroup(floorName, handle, name, replaced);
}

// The result refers to kNone, to the catalogue or to `replaced`, so it must not outlive `replaced`
// or a new catalogue for the floor. Though const, the call writes m_catalogueKey, so two threads
// cannot share it.
const CString& CAZData::AttributeGroup(const CString& floorName, const CString& handle, const CString& name,
                                       CString& replaced) const
{
    static const CString kNone;
    auto floor = m_catalogues.find(floorName);
    if (floor == m_catalogues.end()) return kNone;
    const CString* guid = &kNone;
    if (m_guids) {
        if (const CString* g = m_guids->Find(floorName, handle)) guid = g;
    }
    // "（跨层...)" continues the plain name the catalogue knows.
    const int cut = name.Find(L"（跨层");
    // For the GUID "G1" and the name "管径（跨层2)" the bracket is found at 2, and the key becomes
    // "G1@管径".
    m_catalogueKey.assign(*guid).append(1, L'@').append(name, 0, cut >= 0 ? static_cast<size_t>(cut) : name.size());
    auto entry = floor->second.find(m_catalogueKey);
    if (entry == floor->second.end()) return kNone;
    const CString& text = entry->second.second;
    if (text.Find(L"基本属性") < 0) return text;
    replaced = text;
    replaced.Replace(L"基本属性", L"标高信息");
    return replaced;
}

void CAZData::AddRegionRec(const CString& floorText, const CString& region)
{
    if (m_regionsGiven.insert(TextsKey(m_key, floorText, region)).second)
        m_public.RegionDim.Regions.insert({floorText, region, L"其它类型"});
}

void CAZData::AddSystem(const CString& systemKey)
{
    if (m_systemsGiven.insert(systemKey).second) m_public.SysDim.SystemKeys.insert(systemKey);
}

void CAZData::AddBuildingArea(const CString& floorName, const AZ_V8::Result_Rec& row)
{
    AZ_V8::BlockData* block = GetBlock({floorName, kKeyFloorDim}, floorName);
    const double value = TKVX_TOOLBOX::LeadingDecimal(row.Quantity);  // as _wtof reads a decimal number
    // Areas of several rows add up.
    if (row.AttrName == L"主体建筑面积") block->Floor.MainArea += value;
    else if (row.AttrName == L"阳台建筑面积") block->Floor.BalconyArea += value;
}

void CAZData::SetFloorAxes(const std::map<CString, CString>& axisMap, const CString& floorName,
                           const std::vector<AxisPosMng_Extract::AxisPointRec>& points)
{
    AZ_V8::BlockData* block = GetBlock({floorName, kKeyAxisPos}, floorName);
    // The whole map goes into the block of each floor, while the points are appended, so a second
    // call for one floor would repeat them.
    block->Info.FloorMap = AZ_V8::TextMap(axisMap.begin(), axisMap.end());
    for (const AxisPosMng_Extract::AxisPointRec& p : points) {
        block->AxisPoints.push_back({p.axis1, p.axis2, p.label, p.x, p.y, p.elevation});
    }
}

void CAZData::SetFloorAttributes(AttributeCatalogue catalogue, const CString& floorName)
{
    if (catalogue.empty() && m_pTool) {
        const CString text = CString::Formatted(L"楼层%s没有获取到属性!", floorName.c_str());
        m_pTool->WriteLog(text);
        m_pTool->ReportStatus(text);
    }
    // An empty catalogue is reported but stored all the same; AttributeGroup then gives empty
    // texts for this floor.
    m_catalogues[floorName] = std::move(catalogue);
}

void CAZData::SetFloorInfo(const tagFloorItem& item, const CString& floorText)
{
    AZ_V8::FloorInfo& floor = GetBlock({floorText, kKeyFloorDim}, floorText)->Floor;
    floor.FloorText = floorText;
    floor.FloorCount = CountFloors(floorText);
    floor.Name = item.strName;
    floor.Code = item.strCode;
    floor.LengthText = item.strLength;
    floor.LengthDiffText = item.strLengthDiff;
    floor.ValueText = item.strValue;
}

void CAZData::FillPublicData()
{
    const CCheckCodeStore& store = CCheckCodeStore::Get();
    m_public.SysDim.CheckCode = store.GetDimCode(kDimSys);
    m_public.QDDEDim.CheckCode = store.GetDimCode(kDimQDDE);
    m_public.RegionDim.CheckCode = store.GetDimCode(kDimRegion);
    m_public.QDDEDim.Libs = m_libs;
}

using PrepCommon::WriteRecordFile;

bool CAZData::WriteBlocks()
{
    WorkInfo& info = *m_pTool->GetWorkInfo();
    // With 40 blocks the number is 41, and the files are 1.block to 40.block in identity order.
    info.nBlockFolderNo = static_cast<int>(m_blocks.size()) + 1;
    const CString folder = PrepCommon::BlockFolder(info);
    int number = 0;
    for (const auto& [id, block] : m_blocks) {
        // The first failed write ends the loop, and the public data is then not written.
        if (!WriteBlockFile(*block, folder + CString::Formatted(L"%d.block", ++number))) return false;
    }
    return WritePublicData();
}

bool CAZData::WriteBlockFile(const AZ_V8::BlockData& block, const CString& path)
{
    return WriteRecordFile(block, path);
}

bool CAZData::WritePublicData()
{
    FillPublicData();
    return WriteRecordFile(m_public, PrepCommon::BlockFolder(*m_pTool->GetWorkInfo()) + L"input.pubdata");
}

}  // namespace PrepAZ
