/*
 * Turns one block into archive text: records go to table builders, whose rows become import tables
 * and a serial file, which are then serialised and dropped. The context must be set before
 * RunSteps, because its block kind picks the steps and its fields enter the keys. Attribute steps
 * run before the item and result steps that look their keys up. Digest keys passed from one
 * builder to the next tie rows of different tables together.
 */
#include "TJAppDataOper.h"

#include "ModelExtras/KVXPublicFile.h"
#include "os/Memory.h"

namespace SplitTJ {

namespace {
constexpr const wchar_t* kAxisKind = L"axispos";
constexpr const wchar_t* kDoorWinKind = L"doorwin";
constexpr const wchar_t* kOtherKind = L"Other";
}  // namespace

// The attribute builders must stay declared before m_qtty and m_txty in the class: members are
// initialised in declaration order, and those two take raw pointers to them here.
CTJAppDataOper::CTJAppDataOper(IKVXPublicFile* publicFile, LogLine log)
    : m_publicFile(publicFile), m_log(std::move(log)), m_qd(std::make_shared<CTJBlockQD>(this)),
      m_de(std::make_shared<CTJBlockDE>(this)), m_swl(std::make_shared<CTJBlockSWL>(this)),
      m_vedivov(std::make_shared<CTJBlockVedivov>(this)), m_timeDim(std::make_shared<CTJBlockTimeDim>(this)),
      m_floor(std::make_shared<CTJBlockFloor_Base>(this)), m_qdde(std::make_shared<CTJBlockQDDE_Base>(this)),
      m_pubAttr(std::make_shared<CTJPubAttr_Base>(this)), m_priAttr(std::make_shared<CTJPriAttr_Base>(this)),
      m_qtty(std::make_shared<CTJQTTY_Base>(this, m_pubAttr.get())),
      m_txty(std::make_shared<CTJTXTY_Base>(this, m_pubAttr.get(), m_priAttr.get())),
      m_jtty(std::make_shared<CTJJTTY_Base>(this)), m_axis(std::make_shared<CTJAxisJD_Base>(this)),
      m_doorWin(std::make_shared<CTJDoorWin_Base>(this)),
      m_regionHandle(std::make_shared<CTJSerialData_RegionHandle>(this))
{}

// Fills only the inherited output fields; the steps read m_context, which SetContext sets
// separately. The project id and key are overwritten, while both block keys are appended to what
// is already there.
void CTJAppDataOper::SetOutputHeader(const CString& projectKey, const CString& blockKey1, const CString& blockKey2,
                                     int projectId, const CString& checkCode)
{
    this->projectId = projectId;
    this->projectKey = projectKey;
    this->blockKey1 += blockKey1;
    this->blockKey2 += blockKey2;
    checkCodes.emplace(L"block", checkCode);
}

bool CTJAppDataOper::RunSteps(const TJ_V7_1::blockdata& block)
{
    const CString& kind = m_context.blockKey2;
    if (kind == kAxisKind) {
        AxisStep(block);
    } else if (kind == kDoorWinKind) {
        DoorWinStep(block);
    } else if (kind == kOtherKind) {
        // Public attributes go first: CTJQTTY_Base::AddOtherItem blanks an attribute key that is
        // not yet among their rows.
        PubAttrStep(block);
        FloorStep(block);
        OtherItemStep(block);
        for (const TJ_V7_1::SysVarRec& v : block.vecSysVar) m_floor->AddTotal(v.dVarValue);
    } else {
        // Both attribute steps must precede the results, as the element builder remembers a
        // missing attribute as an empty key from then on.
        PubAttrStep(block);
        PriAttrStep(block);
        // A failed name lookup skips BuildTables, so no table is added, though rows of earlier
        // results remain in the builders.
        if (!CalcResultStep(block)) return false;
    }
    BuildTables();
    return true;
}

void CTJAppDataOper::AxisStep(const TJ_V7_1::blockdata& block)
{
    if (block.vecAxisJDPoint.empty()) return;
    Log(L"获取轴网数据开始");
    for (const TJ_V7_1::AxisJDPoint& p : block.vecAxisJDPoint) m_axis->AddAxisPoint(p);
    Log(L"获取轴网数据结束");
}

void CTJAppDataOper::DoorWinStep(const TJ_V7_1::blockdata& block)
{
    if (block.vecDoorWin.empty()) return;
    Log(L"获取门窗表数据开始");
    for (const TJ_V7_1::TJDoorWinRec& d : block.vecDoorWin) m_doorWin->AddDoorWin(d);
    Log(L"获取门窗表数据结束");
}

void CTJAppDataOper::PubAttrStep(const TJ_V7_1::blockdata& block)
{
    if (block.setPubAttr.empty()) return;
    Log(L"获取公有属性数据开始");
    for (const TJ_V7_1::PubAttrRec& a : block.setPubAttr) m_pubAttr->AddPubAttr(a);
    Log(L"获取公有属性数据结束");
}

void CTJAppDataOper::PriAttrStep(const TJ_V7_1::blockdata& block)
{
    if (block.setPriAttr.empty()) return;
    Log(L"获取私有属性数据开始");
    for (const TJ_V7_1::PriAttrRec& a : block.setPriAttr) m_priAttr->AddPriAttr(a);
    Log(L"获取私有属性数据结束");
}

void CTJAppDataOper::FloorStep(const TJ_V7_1::blockdata& block) { m_floor->SetFloor(block.stBlockFloor); }

// Both item steps call this before adding their first record, so that the builders have their
// library ids by then.
void CTJAppDataOper::SetLibraries(const TJ_V7_1::blockdata& block)
{
    const TJ_V7_1::blockInfo& info = block.stBlockInfo;
    m_qd->SetLibrary(info.strQDLibGuid);
    m_de->SetLibrary(info.strDELibGuid);
    m_qdde->SetLibraries(info.strQDLibGuid, info.strDELibGuid);
}

void CTJAppDataOper::OtherItemStep(const TJ_V7_1::blockdata& block)
{
    if (block.vecQTXM.empty()) return;
    Log(L"获取其他项目数据开始");
    SetLibraries(block);
    std::vector<CString> floors;
    // Other items take their floors from the block's own list, so one split serves them all;
    // calculation results each bring a list of their own.
    BlockText::SplitFloorText(m_context.blockKey1, floors);
    for (const TJ_V7_1::QTXMRec& q : block.vecQTXM) {
        // Runs once per item, outside the floor loop: with three floors, one item makes one call
        // here and three to the time builder.
        m_qdde->AddOtherItem(q, m_qtty->AddOtherItem(q));
        for (const CString& floor : floors) {
            // The key holds no item name, so items of equal region and category on one floor share
            // it.
            const CString key = TJKeys::OtherItemKey(m_context, q, floor);
            m_timeDim->AddOtherItem(q, key, floor);
            if (TJKeys::IsBill(q)) m_qd->AddOtherItem(q, floor, key);
            else m_de->AddOtherItem(q, floor, key);
        }
    }
    Log(L"获取其他项目数据结束");
}

bool CTJAppDataOper::CalcResultStep(const TJ_V7_1::blockdata& block)
{
    // No results is a success: RunSteps goes on to build the tables from the attributes alone.
    if (block.vecCalResult.empty()) return true;
    Log(L"获取计算结果数据开始");
    SetLibraries(block);
    m_swl->SetAttrList(block.vecAttr);
    // Room for a row per result in the tables that mostly have one (several floors make more).
    const std::size_t results = block.vecCalResult.size();
    // The element builders get one call per result, so their row lists do not regrow after this.
    // For 1000 results their key index takes 2048 slots, the first power of two that leaves it at
    // most half full.
    m_txty->Reserve(results);
    m_jtty->Reserve(results);
    m_qdde->Reserve(results);
    m_vedivov->Reserve(results);
    std::vector<CString> floors;
    CString name;  // its room reused from one result to the next
    for (const TJ_V7_1::CalResultRec& r : block.vecCalResult) {
        // Emptied so that a lookup that leaves the name unset cannot put the previous result's
        // name into this one's keys.
        name.Empty();
        int itemId = 0;
        // A null public file counts as a failed lookup and ends the step at the first result.
        if (!m_publicFile ||
            !m_publicFile->GetListItem(m_context.projectId, m_context.projectKey, r.nCalcItemId, name, itemId)) {
            Log(L"获取计算项目名称失败");
            return false;
        }
        // An empty name is only logged; the result is still processed, with an empty last part in
        // its result key.
        if (name.IsEmpty()) Log(CString::Formatted(L"计算项目ID%d没有对应名称", r.nCalcItemId));

        // Must come first: the next two builders store or use this element key, a view into the
        // key memo.
        const TableView elementKey = m_txty->AddCalcResult(r);
        m_jtty->AddCalcResult(r, elementKey);
        m_qdde->AddCalcResult(r, name, elementKey);
        m_regionHandle->AddCalcResult(r);

        // A floor text that yields no floors leaves the result in the four builders above only.
        floors.clear();
        BlockText::SplitFloorText(r.strText2, floors);
        for (const CString& floor : floors) {
            // The reference stays valid while later keys are added. Item kind is not part of the
            // key, so a bill and a norm result with the same floor, region, category and name
            // share it.
            const CString& key = TJKeys::ResultKey(m_keys, m_context, r, floor, name);
            m_timeDim->AddCalcResult(r, key, name, floor);
            m_vedivov->AddElement(floor, r.strText6, key);
            if (TJKeys::IsBill(r)) m_qd->AddCalcResult(r, floor, key);
            else m_de->AddCalcResult(r, floor, key);
            m_swl->AddCalcResult(r, floor, key, name, itemId);
        }
    }
    Log(L"获取计算结果数据结束");
    return true;
}

void CTJAppDataOper::AddImportTable(const CString& name, CString rows)
{
    // An empty text adds no table. The new object is held by the output list until ClearOutput.
    if (!rows.IsEmpty()) tables.push_back(new ImportTableData{name, std::move(rows)});
}

void CTJAppDataOper::BuildTables()
{
    AddImportTable(L"tjqd_model", m_qd->GetTableText());
    AddImportTable(L"tjde_model", m_de->GetTableText());
    AddImportTable(L"tjswl_qd_model", m_swl->GetQDTableText());
    AddImportTable(L"tjswl_de_model", m_swl->GetDETableText());
    AddImportTable(L"vedivov_3d_time_fact", m_vedivov->GetTableText());
    AddImportTable(L"bimtimedim_tj", m_timeDim->GetTableText());
    AddImportTable(L"floordim", m_floor->GetTableText());
    AddImportTable(L"quantity_tjqdde", m_qdde->GetTableText());
    // This empties the public attribute rows, which is harmless to the element tables below
    // because they resolved their attribute keys when their rows were added.
    AddImportTable(L"attrname_tj", m_pubAttr->GetTableText());
    AddImportTable(L"privattrcode", m_priAttr->GetTableText());
    AddImportTable(L"nograph_tj", m_qtty->GetTableText());
    AddImportTable(L"tuyuaninfo_tj", m_txty->GetTableText());
    AddImportTable(L"tuyuan_tj", m_jtty->GetTableText());
    AddImportTable(L"ikor_axis_intersection_base", m_axis->GetTableText());
    AddImportTable(L"doorwindow_tj", m_doorWin->GetTableText());
    AddRegionSerialFile();
}

void CTJAppDataOper::AddRegionSerialFile()
{
    if (m_regionHandle->Empty()) return;
    std::string text;
    // A failed or empty serialisation adds no file, and the tables already listed stay.
    if (m_regionHandle->Serialize(text) && !text.empty()) serialFiles.push_back(new SerialFileData{L"rhdata", text});
}

std::string CTJAppDataOper::SerializeOutput()
{
    // Room for the tables' UTF-16 bytes and some: a large block's output runs to tens of megabytes,
    // written once into it (in huge pages where the kernel gives them) rather than grown step by step.
    std::size_t size = 4096;
    // Wide texts count two bytes a character, while file content is already bytes. One table with
    // a 10-character name and 1000 characters of rows adds 2084, making 6180, and the extra
    // sixteenth raises the reservation to 6566.
    for (const ImportTableData* t : tables) size += 2 * (t->name.size() + t->rows.size()) + 64;
    for (const SerialFileData* f : serialFiles) size += 2 * f->name.size() + f->content.size() + 64;
    std::string text;
    text.reserve(size + size / 16);
    os::AdviseHugePages(text.data(), text.capacity());
    // The cast has the archive write the BlockOutput part alone, without the builders. A partly
    // written text is dropped on failure.
    if (!TextArchive::SaveToText(static_cast<const BlockOutput&>(*this), text)) text.clear();
    // The lists go on failure too, so a second call cannot repeat this output.
    ClearOutput();
    return text;
}

}  // namespace SplitTJ
