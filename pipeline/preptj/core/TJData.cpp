#include "TJData.h"

#include <algorithm>

#include "AttrCatalog/AttrCatalog.h"
#include "AxisLocator/AxisPosMng.h"
#include "PrepCommon/ModelManager.h"
#include "PrepCommon/OutputFiles.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace PrepTJ {

namespace {
using os::text::CompareUtf16;

// `scratch`: a temporary block, read back by this run only, is written in place. The public data
// is an output file (PrepCommon::WriteOutputFile): made straight into a free name, an existing one
// replaced at once, and, as the numbered blocks beside it, not flushed to disk. `text` is the
// writer's buffer, kept from file to file so that its room is made once.
template <class Record>
bool WriteArchiveFile(const CString& path, const Record& record, std::string& text, bool scratch = false)
{
    text.clear();
    if (!TextArchive::SaveToText(record, text)) return false;
    text += '\n';  // what closing the archive writes
    return scratch ? os::WriteScratchFile(path, text) : PrepCommon::WriteOutputFile(path, text);
}

// The texts both item records take alike, moved out of the record: axis position, bill, norm,
// region and category.
template <class Rec>
void TakeItemTexts(Rec& out, StResultRecord& r)
{
    out.strText8 = std::move(r.m_strAxisPosition);
    out.strQD2 = std::move(r.m_strQdNumber);
    out.strQD3 = std::move(r.m_strQdName);
    out.strQD4 = std::move(r.m_strQdUnit);
    out.strQD5 = std::move(r.m_strQdFeatures);
    out.strDE1 = std::move(r.m_strDeCode);
    out.strDE2 = std::move(r.m_strDeName);
    out.strDE3 = std::move(r.m_strDeUnit);
    out.strRegion = std::move(r.m_strRegion);
    out.strCategory = std::move(r.m_strCategory);
}

}  // namespace

// ---------------------------------------------------------------- block data

bool CTJBlockData::AttrKeyLess::Less(const AttrKeyView& a, const AttrKeyView& b)
{
    if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
    int r = CompareUtf16(std::get<1>(a), std::get<1>(b));
    if (r == 0) r = CompareUtf16(std::get<2>(a), std::get<2>(b));
    if (r == 0) r = CompareUtf16(std::get<3>(a), std::get<3>(b));
    return r < 0;
}

CTJBlockData::CTJBlockData(CTJData* owner) : m_owner(owner)
{
    m_doorWinKinds = {{51, L"窗"},   {52, L"门"},     {53, L"飘窗"}, {54, L"转角飘窗"},
                      {55, L"墙洞"}, {56, L"老虎洞"}, {58, L"壁龛"}, {59, L"带形窗"}};
}

CTJBlockData::~CTJBlockData() = default;

TJ_V7_1::blockdata* CTJBlockData::GetBlock(const CString& floorKey, const CString& kindKey)
{
    if (m_lastBlock && m_lastKey->first == floorKey && m_lastKey->second == kindKey) return m_lastBlock;
    // Looked up by the texts themselves: the key is copied only for a new block.
    const std::pair<std::wstring_view, std::wstring_view> view(floorKey, kindKey);
    auto it = m_blocks.lower_bound(view);
    if (it != m_blocks.end() && !m_blocks.key_comp()(view, it->first)) {
        m_lastKey = &it->first;
        return m_lastBlock = it->second.get();
    }
    auto block = std::make_unique<TJ_V7_1::blockdata>();
    TJ_V7_1::blockInfo& info = block->stBlockInfo;
    info.strFloorKey = floorKey;
    info.strKindKey = kindKey;
    if (m_owner) {
        const CString* lib = m_owner->m_pub->m_libTexts;
        info.strQDLibGuid = lib[0];
        info.strQDLibName = lib[1];
        info.strQDLibExtra = lib[2];
        info.strDELibGuid = lib[3];
        info.strDELibName = lib[4];
        info.strDELibExtra = lib[5];
        info.strDELibNumber = lib[6];
    }
    if (auto room = m_resultRoom.find(kindKey); room != m_resultRoom.end()) block->vecCalResult.reserve(room->second);
    const auto& codes = CheckCodeInfo().mapBlockCodes;
    auto code = codes.find(SvcExtract_Serv::StBlockCheckKey{floorKey, kindKey});
    if (code != codes.end()) info.strCheckCode = code->second.checkSum;
    TJ_V7_1::blockdata* raw = block.get();
    m_lastKey = &m_blocks.emplace_hint(it, BlockKey(floorKey, kindKey), std::move(block))->first;
    return m_lastBlock = raw;
}

void CTJBlockData::AddComponent(const StResultRecord& r)
{
    StResultRecord copy = r;
    AddComponent(std::move(copy));
}

void CTJBlockData::AddComponent(StResultRecord&& r)
{
    TJ_V7_1::blockdata* block = GetBlock(r.m_strFloor, r.m_strCompKind);
    TJ_V7_1::CalResultRec& c = block->vecCalResult.emplace_back();
    // The floor, attribute name, sub-type flag and key are read below before they are taken.
    const bool ownAttributes = r.m_strHasSubType == L"1" && r.m_strCompGUID != r.m_strCompKey;
    c.strQuantity = std::move(r.m_strQuantity);
    c.strFormula = std::move(r.m_strFormula);
    c.nCalcItemId = r.m_nItemType;
    c.nItemKind = r.m_nItemKind;
    c.strText6 = std::move(r.m_strCompKey);
    c.strText6.MakeLower();
    TakeItemTexts(c, r);
    if (!r.m_strFloor.IsEmpty() && !r.m_strQualityFloor.IsEmpty()) AddFloorNumber(r.m_strFloor, r.m_strQualityFloor);
    c.strText2 = std::move(r.m_strQualityFloor);
    c.strText19 = std::move(r.m_strRelText3);
    c.strText20 = std::move(r.m_strRelText4);
    c.strText21 = std::move(r.m_strRelText1);
    AddAttrPairs(*block, r, ownAttributes, c.strText6);
    c.strText5 = std::move(r.m_strAttrName);
    c.strText22 = std::move(r.m_strHasSubType);
}

void CTJBlockData::AddFloorNumber(const CString& floor, const CString& number)
{
    // A floor's records come together and mostly name one floor number.
    if (m_lastFloorSet && m_lastFloorSet->first == floor && m_lastFloorNumber && *m_lastFloorNumber == number) return;
    m_lastFloorSet = &*m_floorSets.try_emplace(floor).first;
    m_lastFloorNumber = &*m_lastFloorSet->second.insert(number).first;
}

namespace {
// Inserts the pair unless it is the one inserted last into this block's set: a component's records
// come one after another and mostly name the same pair, whose texts (the attribute texts run long)
// are then compared once for equality instead of ordered against the set's.
template <class Rec>
void InsertPair(std::set<Rec>& set, const TJ_V7_1::blockdata* block, const CString& key, const CString& attr,
                const TJ_V7_1::blockdata*& lastBlock, typename std::set<Rec>::const_iterator& last)
{
    if (lastBlock == block && last->strKey == key && last->strAttr == attr) return;
    last = set.insert(Rec{key, attr}).first;
    lastBlock = block;
}
}  // namespace

void CTJBlockData::SetFloorAttributes(const CString& floor, FloorAttrMap attrs)
{
    m_lastAttrs.attrs = nullptr;
    m_floorAttrs[floor] = std::move(attrs);
}

const CTJBlockData::FloorAttrMap::mapped_type* CTJBlockData::FindAttrTexts(const FloorAttrMap& attrs,
                                                                           const StResultRecord& r, bool ownAttributes)
{
    FoundAttrs& last = m_lastAttrs;
    if (last.attrs == &attrs && last.own == ownAttributes && last.guid == r.m_strCompGUID &&
        (!ownAttributes || last.name == r.m_strAttrName))
        return last.texts;
    auto it = attrs.end();
    if (ownAttributes) {
        const int dash = r.m_strAttrName.ReverseFind(L'-');
        const std::wstring_view name(r.m_strAttrName);
        const std::wstring_view suffix = dash >= 0 ? name.substr(dash + 1) : name;
        m_attrKey.assign(r.m_strCompGUID).append(L"#").append(suffix);
        it = attrs.find(m_attrKey);
        if (it == attrs.end()) {
            m_attrKey.assign(r.m_strCompGUID).append(L"#").append(name);
            it = attrs.find(m_attrKey);
        }
    } else {
        it = attrs.find(r.m_strCompGUID);
    }
    last.attrs = &attrs;
    last.own = ownAttributes;
    last.guid = r.m_strCompGUID;
    if (ownAttributes) last.name = r.m_strAttrName;
    return last.texts = it == attrs.end() ? nullptr : &it->second;
}

void CTJBlockData::AddAttrPairs(TJ_V7_1::blockdata& block, const StResultRecord& r, bool ownAttributes,
                                const CString& lowerKey)
{
    auto floor = m_floorAttrs.find(r.m_strFloor);
    if (floor == m_floorAttrs.end()) return;
    const FloorAttrMap::mapped_type* texts = FindAttrTexts(floor->second, r, ownAttributes);
    static const CString kNone;
    InsertPair(block.setPubAttr, &block, r.m_strAttrName, texts ? texts->first : kNone, m_pubBlock, m_lastPub);
    if (texts && !texts->second.IsEmpty())
        InsertPair(block.setPriAttr, &block, lowerKey, texts->second, m_priBlock, m_lastPri);
}

void CTJBlockData::AddComponentEx(const StResultRecord& r)
{
    StResultRecord copy = r;
    AddComponentEx(std::move(copy));
}

void CTJBlockData::AddComponentEx(StResultRecord&& r)
{
    TJ_V7_1::blockdata* block = GetBlock(r.m_strFloor, r.m_strCompKind);
    TJ_V7_1::QTXMRec q;
    q.strText3 = std::move(r.m_strQuantity);
    q.strText4 = std::move(r.m_strFormula);
    q.strText5 = r.m_strAttrName;
    q.nItemKind = r.m_nItemKind;
    TakeItemTexts(q, r);
    block->vecQTXM.push_back(std::move(q));
    static const CString kNone;
    InsertPair(block->setPubAttr, block, r.m_strAttrName, kNone, m_pubBlock, m_lastPub);
}

void CTJBlockData::AddCalAttributes(const StResultRecord& r, int number,
                                    const std::vector<RESULTFEEDTJ::StAttrPair>& pairs)
{
    // The first list of a key wins until the next write; the key's texts are copied only for a new one.
    const AttrKeyView key(number, r.m_strCompKind, r.m_strAttrName, r.m_strFloor);
    const auto at = m_attrs.lower_bound(key);
    if (at != m_attrs.end() && !AttrKeyLess::Less(key, AttrKeyLess::View(at->first))) return;
    AttrEntry entry;
    entry.number = number;
    entry.text5 = r.m_strAttrName;
    entry.pairs.reserve(pairs.size());
    for (const auto& p : pairs) entry.pairs.push_back({p.m_strName, p.m_strValue});
    m_attrs.emplace_hint(at, std::make_tuple(number, r.m_strCompKind, r.m_strAttrName, r.m_strFloor), std::move(entry));
}

void CTJBlockData::AddSysVariable(const RESULTFEEDTJ::StSysVariable& v)
{
    GetBlock(v.m_strFloor, v.m_strKind)->vecSysVar.push_back({v.m_strName, v.m_dValue, v.m_strExpression, v.m_strUnit});
}

void CTJBlockData::AddAxisPoints(const std::map<CString, CString>& axisMap, const CString& floor,
                                 const std::vector<AxisPosMng_Extract::AxisPointRec>& points)
{
    TJ_V7_1::blockdata* block = GetBlock(floor, kKindAxisPos);
    block->stBlockInfo.mapAxis = TJ_V7_1::TextMap(axisMap.begin(), axisMap.end());
    for (const auto& p : points) block->vecAxisJDPoint.push_back({p.axis1, p.axis2, p.label, p.x, p.y, p.elevation});
}

void CTJBlockData::AddDoorWindows(const CString& floor, const std::vector<RESULTFEEDTJ::StDoorWinEntry>& rows)
{
    TJ_V7_1::blockdata* block = GetBlock(floor, kKindDoorWin);
    for (const auto& row : rows) {
        auto kind = m_doorWinKinds.find(row.m_nCompType);
        block->vecDoorWin.push_back({kind != m_doorWinKinds.end() ? kind->second : CString(), row.m_strFloors,
                                     row.m_strAttrName, row.m_strSection, row.m_nCount});
    }
}

void CTJBlockData::AddFloorBlocks()
{
    for (const auto& [floor, set] : m_floorSets) GetBlock(floor, kKindOther);
}

CString CTJBlockData::TempFileName(const CString& floorKey, const CString& kindKey)
{
    auto escape = [](const CString& s) {
        CString out;
        for (wchar_t c : s) {
            switch (c) {
            case L'%': out += L"%25"; break;
            case L'\\': out += L"%5C"; break;
            case L'/': out += L"%2F"; break;
            case L'@': out += L"%40"; break;
            default: out += c;
            }
        }
        return out;
    };
    return escape(floorKey) + L"@" + escape(kindKey) + L".block";
}

bool CTJBlockData::WriteTempBlocks(const CString& processingFolder)
{
    // Each block's room made once: the lists run to thousands of records a floor.
    std::vector<TJ_V7_1::blockdata*> targets;
    targets.reserve(m_attrs.size());
    std::vector<std::pair<TJ_V7_1::blockdata*, std::size_t>> counts;  // the block in use last at the back
    for (const auto& [key, entry] : m_attrs) {
        TJ_V7_1::blockdata* block = GetBlock(std::get<3>(key), std::get<1>(key));
        if (counts.empty() || counts.back().first != block) {
            auto at = std::find_if(counts.begin(), counts.end(), [block](const auto& c) { return c.first == block; });
            if (at == counts.end()) counts.push_back({block, 0});
            else std::iter_swap(at, counts.end() - 1);
        }
        ++counts.back().second;
        targets.push_back(block);
    }
    for (const auto& [block, count] : counts) block->vecAttr.reserve(block->vecAttr.size() + count);
    auto target = targets.begin();
    for (auto& [key, entry] : m_attrs)
        (*target++)->vecAttr.push_back({entry.number, std::move(entry.text5), std::move(entry.pairs)});
    m_attrs.clear();
    for (auto& [key, block] : m_blocks) {
        if (key.second == kKindOther) {
            TJ_V7_1::TJBlockFloor& floor = block->stBlockFloor;
            for (const TJFloorEntry& e : m_floors) {
                if (e.strName != key.first) continue;
                floor.strFloorText = e.strText;
                floor.strFloorName = e.strName;
                floor.strFloorValue = e.strValue;
                auto set = m_floorSets.find(key.first);
                if (set != m_floorSets.end()) floor.setFloorNo = set->second;
                else floor.setFloorNo = {key.first};
                break;
            }
        }
        if (!block->vecCalResult.empty()) {
            std::size_t& room = m_resultRoom[key.second];
            room = std::max(room, block->vecCalResult.size());
        }
        const CString name = TempFileName(key.first, key.second);
        m_fileNames[key] = name;
        if (!WriteArchiveFile(processingFolder + name, *block, m_text, true)) return false;
    }
    ForgetBlocks();
    m_blocks.clear();
    return true;
}

bool CTJBlockData::CopyNumberedBlocks(const CString& blockFolder, const CString& processingFolder)
{
    // Not flushed one by one: the next steps read the blocks on this machine, and about 60 flushes
    // (each a flush of the disk's cache) made most of the serialisation's time. A new numbered block is
    // a second name of its scratch block (no file made: a new file cost this file system 20-70 µs); the
    // scratch writer gives a linked name a new file, so a later run's scratch blocks leave it as it is.
    int n = 0;
    for (const auto& [key, name] : m_fileNames) {
        CString target;
        target.Format(L"%d.block", ++n);
        const CString scratch = processingFolder + name;
        if (!os::LinkFile(scratch, blockFolder + target) && !CopyOutputFile(scratch, blockFolder + target))
            return false;
    }
    return true;
}

void CTJBlockData::ForgetBlocks()
{
    m_lastBlock = nullptr;
    m_pubBlock = nullptr;
    m_priBlock = nullptr;
}

void CTJBlockData::Clear()
{
    ForgetBlocks();
    m_blocks.clear();
    m_attrs.clear();
    m_fileNames.clear();
    m_floorAttrs.clear();
    m_lastAttrs.attrs = nullptr;
    m_floors.clear();
    m_floorSets.clear();
    m_resultRoom.clear();
    m_lastFloorSet = nullptr;
    m_lastFloorNumber = nullptr;
}

// ---------------------------------------------------------------- public data

CString DimCheckCode(const CString& dimType)
{
    for (const auto& d : CheckCodeInfo().vecDimCodes) {
        if (d.dimType.CompareNoCase(dimType) == 0) return d.checkSum;
    }
    return CString();
}

namespace {
// Inserts what `make` gives unless the set holds an item of these texts already: most records repeat
// an item, whose texts are then compared and never copied. `last`, the item a record named last, is
// compared for equality first: records of one kind of component come together and repeat their items.
template <class Set, class Texts, class Make>
void InsertOnce(Set& set, const typename Set::value_type*& last, const Texts& texts, Make&& make)
{
    if (last && PubItemLess::Of(*last) == texts) return;
    auto at = set.lower_bound(texts);
    if (at == set.end() || set.key_comp()(texts, *at)) at = set.emplace_hint(at, make());
    last = &*at;
}
}  // namespace

void CTJPubData::AddRecord(const StResultRecord& r)
{
    using Texts = PubItemLess;
    if (r.m_nItemKind != 2) {
        InsertOnce(
            m_qd, m_lastQd,
            Texts::Texts<5>{r.m_strQdCode, r.m_strQdNumber, r.m_strQdName, r.m_strQdUnit, r.m_strQdFeatures}, [&] {
                return TJ_V7_1::QD{r.m_strQdCode, r.m_strQdNumber, r.m_strQdName, r.m_strQdUnit, r.m_strQdFeatures};
            });
    }
    if (r.m_nItemKind != 1) {
        InsertOnce(m_de, m_lastDe, Texts::Texts<4>{r.m_strDeCode, r.m_strDeCode, r.m_strDeName, r.m_strDeUnit}, [&] {
            return TJ_V7_1::DE{r.m_strDeCode, r.m_strDeCode, r.m_strDeName, r.m_strDeUnit};
        });
    }
    InsertOnce(m_regions, m_lastRegion, Texts::Texts<3>{r.m_strQualityFloor, r.m_strRegion, r.m_strCategory}, [&] {
        return TJ_V7_1::RegionRec{r.m_strQualityFloor, r.m_strRegion, r.m_strCategory};
    });
}

void CTJPubData::Clear()
{
    m_qd.clear();
    m_de.clear();
    m_regions.clear();
    m_lastQd = nullptr;
    m_lastDe = nullptr;
    m_lastRegion = nullptr;
    m_public.strEngExpFile.Empty();
    m_public.strRegionFile.Empty();  // a restarted run must not report the previous project's file
    m_public.stRegionDim = {};
    m_public.stQDDEDim = {};
}

void CTJPubData::BuildPublicData()
{
    m_public.stRegionDim.strCheckCode = DimCheckCode(kDimRegion);
    m_public.stRegionDim.vecRegion.assign(m_regions.begin(), m_regions.end());
    TJ_V7_1::QDDEDimInfo& d = m_public.stQDDEDim;
    d.strCheckCode = DimCheckCode(kDimQDDE);
    d.strQDLibGuid = m_libTexts[0];
    d.strQDLibName = m_libTexts[1];
    d.strQDLibExtra = m_libTexts[2];
    d.strDELibGuid = m_libTexts[3];
    d.strDELibName = m_libTexts[4];
    d.strDELibExtra = m_libTexts[5];
    d.strDELibNumber = m_libTexts[6];
    d.vecQD.assign(m_qd.begin(), m_qd.end());
    d.vecDE.assign(m_de.begin(), m_de.end());
    m_strDataType.Empty();
    if (!m_qd.empty() && !m_de.empty()) m_strDataType = L"TJQDDE";
    else if (!m_qd.empty()) m_strDataType = L"TJQD";
    else if (!m_de.empty()) m_strDataType = L"TJDE";
}

bool CTJPubData::Save(const CString& folder)
{
    BuildPublicData();
    std::string text;
    return WriteArchiveFile(folder + L"input.pubdata", m_public, text);
}

// ---------------------------------------------------------------- model database

int TJModelDB::Open(const CString& modelPath)
{
    manager = PrepCommon::NewModelManager();
    if (!manager) return 0;
    std::wstring message;
    return manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_TJ, modelPath, message, project, false) ? 1 : 0;
}

void TJModelDB::ReleaseCatalogues()
{
    if (attributes) attributes->Release();
    attributes = nullptr;
    if (axes) axes->Reset();
    axes = nullptr;
}

// ---------------------------------------------------------------- data store

CTJData::CTJData() : m_pub(std::make_shared<CTJPubData>()), m_blocks(std::make_shared<CTJBlockData>(this)) {}

CTJData::~CTJData()
{
    m_blocks->Clear();
    m_pub->Clear();
}

void CTJData::SetQDLibInfo(const CString& a, const CString& b, const CString& c)
{
    m_pub->m_libTexts[0] = a;
    m_pub->m_libTexts[1] = b;
    m_pub->m_libTexts[2] = c;
}

void CTJData::SetDELibInfo(const CString& a, const CString& b, const CString& c, const CString& d)
{
    m_pub->m_libTexts[3] = a;
    m_pub->m_libTexts[4] = b;
    m_pub->m_libTexts[5] = c;
    m_pub->m_libTexts[6] = d;
}

bool CTJData::HasItemTexts(StResultRecord& r)
{
    r.m_strQdNumber.Trim();
    r.m_strQdName.Trim();
    r.m_strDeCode.Trim();
    r.m_strDeName.Trim();
    return !r.m_strQdNumber.IsEmpty() || !r.m_strQdName.IsEmpty() || !r.m_strDeCode.IsEmpty() ||
           !r.m_strDeName.IsEmpty();
}

void CTJData::ClassifyComponent(StResultRecord& r) const
{
    m_categoryKey.assign(r.m_strFloor).append(L"$").append(r.m_strRegion);
    auto it = m_categories.find(m_categoryKey);
    r.m_strCategory = (it != m_categories.end() && !it->second.IsEmpty()) ? it->second : CString(L"其它类别");
}

void CTJData::AddComponent(StResultRecord* r)
{
    TakeRecord(r, static_cast<void (CTJBlockData::*)(StResultRecord &&)>(&CTJBlockData::AddComponent));
}

void CTJData::AddComponentEx(StResultRecord* r)
{
    TakeRecord(r, static_cast<void (CTJBlockData::*)(StResultRecord &&)>(&CTJBlockData::AddComponentEx));
}

// Classified first: the block data and the public data both read the category. The public data
// copies its texts before the block data takes them.
void CTJData::TakeRecord(StResultRecord* r, void (CTJBlockData::*add)(StResultRecord&&))
{
    // Deleted once taken: nothing reads a record again, and its memory goes back while the next
    // record is made.
    const std::unique_ptr<StResultRecord> owned(r);
    if (!r) return;
    if (HasItemTexts(*r)) {
        ClassifyComponent(*r);
        m_pub->AddRecord(*r);
        ((*m_blocks).*add)(std::move(*r));
    }
}

void CTJData::SetUploadPath()
{
    CString folder = UploadFolder(*m_pTool->GetWorkInfo());
    folder.TrimRight(L'/');
    m_pub->m_public.strUploadPath = KVX_TOOLS::GetRPathFromAPath(folder);
}

int CTJData::Serialize()
{
    TJWorkInfo& info = *m_pTool->GetWorkInfo();
    const CString processing = ProcessingFolder(info);
    if (!m_blocks->WriteTempBlocks(processing)) return 0;
    info.nBlockFolderNo = static_cast<int>(m_blocks->FileCount()) + 1;
    const CString blocks = BlockFolder(info);
    if (!m_blocks->CopyNumberedBlocks(blocks, processing)) return 0;
    return m_pub->Save(blocks) ? 1 : 0;
}

void CTJData::Clear()
{
    m_blocks->Clear();
    m_pub->Clear();
}

}  // namespace PrepTJ
