/*
 * Turns the text of one rebar block into the result text for the frame. Run rebuilds the tables,
 * derives a check code from the block and its templates, and fills the tables only when that code
 * differs from the one stored in the block. Components are processed before bars, because the bars
 * look up keys and report entries made in the component pass. Both passes empty parts of the block
 * data, so their order is fixed and each run parses the text again. The output is written for an
 * unchanged block too.
 */
#include "GJBlockTask.h"

#include <cstdio>
#include <cwchar>
#include <set>

#include "BlockOutput/BlockOutput.h"
#include "CommonKit/SoapText.h"
#include "GJBlockCode.h"

namespace GJBlock {

namespace {
const wchar_t* const kJointWord = L"接头个数";

// The vector owns the table and the caller keeps a plain typed pointer. That pointer survives
// growth of the vector, since only the unique_ptr moves, but not the next clear.
template <class Table>
Table* Add(std::vector<std::unique_ptr<CGJAppData_Base>>& tables, IGJInnerTool* tool, IGJTaskInfo* task)
{
    auto table = std::make_unique<Table>(tool, task);
    Table* typed = table.get();
    tables.push_back(std::move(table));
    return typed;
}
}  // namespace

CGJBlockTask::CGJBlockTask(IGJInnerTool* tool, IKVXPublicFile* publicFile)
    : m_pTool(tool), m_templates(std::make_unique<CGJItemTemplates>(publicFile)), m_keys(tool, this)
{}

CGJBlockTask::~CGJBlockTask() = default;

void CGJBlockTask::CreateTables()
{
    // Clearing destroys the tables of the previous run, so the typed members dangle until they are
    // set again below. The order of the Add calls is also the order of the tables in the output.
    m_tables.clear();
    m_keys.Clear();
    m_area = Add<CGJAppData_Area>(m_tables, m_pTool, this);
    Add<CGJAppData_CompTree>(m_tables, m_pTool, this);
    m_qxTree = Add<CGJAppData_QXCompTree>(m_tables, m_pTool, this);
    m_bimTime = Add<CGJAppData_BimTime>(m_tables, m_pTool, this);
    m_vedivov = Add<CGJAppData_Vedivov>(m_tables, m_pTool, this);
    m_qd = Add<CGJAppData_QD>(m_tables, m_pTool, this);
    m_de = Add<CGJAppData_DE>(m_tables, m_pTool, this);
    m_swl = Add<CGJAppData_SWL>(m_tables, m_pTool, this);
    m_tuyuan = Add<CGJAppData_Tuyuan>(m_tables, m_pTool, this);
    m_tuyuanInfo = Add<CGJAppData_TuyuanInfo>(m_tables, m_pTool, this);
    m_attrName = Add<CGJAppData_AttrName>(m_tables, m_pTool, this);
    m_privAttr = Add<CGJAppData_PrivAttr>(m_tables, m_pTool, this);
    m_axis = Add<CGJAppData_Axis>(m_tables, m_pTool, this);
    m_xhl = Add<CGJAppData_XHLGCL>(m_tables, m_pTool, this);
    m_nograph = Add<CGJAppData_Nograph>(m_tables, m_pTool, this);
    m_report = std::make_unique<CGJSerialData_Report>(m_pTool, this);
    m_regions = std::make_unique<CGJSerialData_RegionHandle>(m_pTool, this);
}

RunResult CGJBlockTask::Run()
{
    // A pause requested before this point is forgotten; only one that arrives during the run
    // counts.
    m_stop = false;
    CreateTables();
    if (!MakeCheckCode()) {
        m_pTool->SetError(PIPELINE_ERR::kKindData, L"获取分块校验码失败！");
        m_pTool->WriteLog(L"获取分块校验码失败");
        return RunResult::Failed;
    }
    // MakeCheckCode also returns true when it was interrupted, and m_checkCode is then not the
    // code of this block. The stop test must therefore come before the comparison.
    if (m_stop) return RunResult::Paused;
    if (m_checkCode != m_block.info.checkCode) {
        const CString& key = m_block.info.comIndex;
        if (key == GJ_V8::kAreaBlock) {
            m_area->m_bEnabled = true;
        } else if (key == GJ_V8::kAxisBlock) {
            m_axis->m_bEnabled = true;
            m_axis->m_points = m_block.axisPoints;
        } else {
            m_qxTree->PrepareFloors();
            // ApplyFolderCounts reads this index. Without it every folder lookup would miss and
            // the counts would stay unmultiplied.
            IndexFolders();
            if (!ProcessComponents()) {
                m_pTool->SetError(PIPELINE_ERR::kKindData, L"处理构件信息失败！");
                return RunResult::Failed;
            }
            ProcessRebar();
            // A pause breaks off the bar loop with partly filled tables; returning here keeps them
            // out of the output.
            if (m_stop) return RunResult::Paused;
        }
    }
    return WriteOutput() ? RunResult::Done : RunResult::Failed;
}

bool CGJBlockTask::MakeCheckCode()
{
    // A run empties the components, folders and identical-component records, so each run starts
    // from a new object and the full text.
    m_block = GJ_V8::BlockData();
    if (!DeserializeBlock(m_blockText, m_block)) {
        m_pTool->WriteLog(L"反序列化失败");
        return false;
    }
    if (m_stop) return true;
    CString a;
    if (!BlockDigest(m_block, a)) return false;
    m_blockIdKey = BlockIdKey(m_pTool->GetProjectIdText(), m_block.info);
    if (m_stop) return true;
    const GJ_V8::BlockInfo& info = m_block.info;
    if (!m_templates->LoadTemplates(info.qddeDir, m_block)) {
        m_pTool->WriteLog(L"获取清单定额列表失败");
        m_pTool->WriteLog(CString::Formatted(L"strQDDETemplDir:%s--comIndex=%s--lv1=%s", info.qddeDir, info.comIndex,
                                             info.floorKey + info.typeFolder + info.subTypeFolder));
        return false;
    }
    CString b;
    if (!m_stop) b = m_templates->GetTemplateCode();
    if (m_stop) return true;
    // The code joins the digest of the block with that of its templates, so a changed template
    // alone also causes the block to be processed again.
    m_checkCode = CheckCode(a, b);
    return true;
}

// ---------------------------------------------------------------- steps

void CGJBlockTask::IndexFolders()
{
    m_folders.clear();
    // A later folder with the same Id replaces an earlier one. The vector is emptied afterwards,
    // so a second call in the same run would leave the index empty.
    for (const GJ_V8::Fold_Rec& f : m_block.folders) m_folders[f.Id] = f;
    m_block.folders.clear();
}

// Multiplies in place while walking up the parents, so callers pass a copy. A component with count
// 2 in a folder of 3, under a folder of 4, under a "myfloor" folder becomes 2 * 3 * 4 = 24. A
// "buiding" folder also ends the walk, but its own count is still multiplied in. An unknown folder
// id ends it with the product so far.
void CGJBlockTask::ApplyFolderCounts(GJ_V8::Component_Rec& c) const
{
    std::set<int> visited;
    // A folder met again would close a cycle: the walk ends there.
    for (int id = c.FolderId; visited.insert(id).second;) {
        auto it = m_folders.find(id);
        if (it == m_folders.end()) return;
        const CString kind = TrimmedLower(it->second.Type);
        if (kind != L"myfloor") c.Count *= it->second.Count;
        if (kind == L"myfloor" || kind == L"buiding") return;
        id = it->second.ParentId;
    }
}

CString CGJBlockTask::PrivateKey(const GJ_V8::Component_Rec& c)
{
    auto it = m_privateAttrs.find(c.Text7);
    // A component without a private attribute has an empty key, not the digest of an empty text.
    if (it == m_privateAttrs.end()) return CString();
    return BlockText::MakeFieldsKey({m_keys.ProjectId(), c.Text7, it->second});
}

std::vector<GJ_V8::Component_Rec> CGJBlockTask::ExpandDrawingComponent(const GJ_V8::Component_Rec& c) const
{
    auto group = m_sameGroups.find(c.Int1);
    if (TrimmedLower(c.Kind) != kDrawing || group == m_sameGroups.end()) return {c};
    std::vector<GJ_V8::Component_Rec> copies;
    for (const GJ_V8::SameData_Rec& r : group->second) {
        GJ_V8::Component_Rec copy = c;
        // The record's count replaces the component's, so folder counts must be applied to each
        // copy after the expansion. Three records under one Int1 give three copies; a component of
        // another kind, or without records, comes back once and unchanged.
        copy.Count = r.Int2;
        copy.Text6 = r.Text3;
        copy.Text7 = r.Handle;
        copies.push_back(copy);
    }
    return copies;
}

int CGJBlockTask::JointCount(const CString& description)
{
    const int at = description.Find(kJointWord);
    if (at < 0) return 0;
    // The extra 1 skips the separator after the word. For "接头个数:12" followed by U+000B, the word
    // starts at 0 and has 4 characters, so the rest starts at 5, its end mark is at 2, and "12"
    // gives 12.
    const CString rest = description.Mid(at + CString(kJointWord).GetLength() + 1);
    const int end = rest.Find(L'\x0b');
    if (end < 0) return 0;
    return TKVX_TOOLBOX::LeadingInt(rest.Left(end));
}

CString CGJBlockTask::ComponentKey(int id)
{
    // Both tables get their ids in ProcessComponents, so this lookup is of use only after that
    // loop. The drawing table is asked first.
    CString key = m_tuyuanInfo->GetComponentKey(id);
    if (key.IsEmpty()) key = m_nograph->GetComponentKey(id);
    return key;
}

bool CGJBlockTask::ProcessComponents()
{
    m_privateAttrs.clear();
    for (const GJ_V8::PriAttrRec& r : m_block.priAttrs) m_privateAttrs[r.Text1] = r.Text2;
    if (!m_privAttr->AddPrivateAttributes(m_block.priAttrs)) return false;
    if (!m_attrName->AddPublicAttributes(m_block.pubAttrs)) return false;
    // The attribute table takes the whole list at the first component; later calls would add nothing.
    if (!m_block.components.empty() && !m_attrName->AddComponents(m_block.components)) return false;
    for (const GJ_V8::Component_Rec& record : m_block.components) {
        // The folder counts go into a copy because ProcessRebar starts again from the stored
        // components and applies them itself. Multiplied in place, a count of 2 in a folder of 3
        // would reach the bar tables as 18 and not 6.
        GJ_V8::Component_Rec c = record;
        ApplyFolderCounts(c);
        const CString pk = PrivateKey(c);
        CString attributeKey;
        const bool added = c.Kind == kDrawing ? m_tuyuanInfo->AddGraphicComponent(c, pk, attributeKey)
                                              : m_nograph->AddNonGraphicComponent(c);
        if (!added || !m_report->AddTuyuan(c, pk)) return false;
    }
    for (const GJ_V8::SameData_Rec& r : m_block.sameData) {
        const CString key = ComponentKey(r.Int1);
        // A repeated handle does not fail the block: the report logs it and keeps the first
        // record, and the loop goes on.
        m_tuyuan->AddSameData(r, key);
        m_report->AddJTTuyuan(r, key);
    }
    return true;
}

bool CGJBlockTask::ProcessRebar()
{
    m_components.clear();
    // From here on components are found by Int1, and the last one with a given id wins. The source
    // vectors are emptied, so the component pass cannot follow this one.
    for (const GJ_V8::Component_Rec& c : m_block.components) m_components[c.Int1] = c;
    m_block.components.clear();
    m_sameGroups.clear();
    for (const GJ_V8::SameData_Rec& r : m_block.sameData) m_sameGroups[r.Int1].push_back(r);
    m_block.sameData.clear();
    m_pTool->WriteLog(
        CString::Formatted(L"%s--钢筋处理数:%d", m_block.info.comIndex, static_cast<int>(m_block.bars.size())));
    for (GJ_V8::SteelBar_Rec& bar : m_block.bars) {
        if (m_stop) break;
        const CString key = ComponentKey(bar.Int1);
        // The bar is changed before any table sees it, so all of them and the report share the
        // same values. With Int6 at 2 and a joint count of 3 they get 5.
        bar.Int6 += JointCount(bar.Text23);
        bar.Real10 = RoundTo3Decimals(bar.Real10);
        m_xhl->AddRebar(bar, key);
        m_report->AddQuantity(bar, key);
        m_bimTime->AddRebar(bar);
        auto it = m_components.find(bar.Int1);
        // The tables above take the bar even when its component is unknown; those below need the
        // component and are skipped.
        if (it == m_components.end()) continue;
        // The loop works on copies, so the stored component keeps its own count for the next bar
        // that refers to it.
        for (GJ_V8::Component_Rec c : ExpandDrawingComponent(it->second)) {
            ApplyFolderCounts(c);
            m_vedivov->AddRebarComponent(bar, c);
            m_qd->AddRebarComponent(bar, c, *m_templates);
            m_de->AddRebarComponent(bar, c, *m_templates);
            m_swl->AddRebarComponent(c, bar);
        }
    }
    return true;
}

// ---------------------------------------------------------------- output

bool CGJBlockTask::WriteOutput()
{
    BlockOutput output;
    output.projectId = m_pTool->GetProjectId();
    output.projectKey = m_pTool->GetProjectMd5();
    output.blockKey1 = m_block.info.blockName;
    output.blockKey2 = m_block.info.comIndex;
    output.checkCodes[L"block"] = m_checkCode;
    for (auto& table : m_tables) {
        table->m_table.name = table->GetTableName();
        table->m_table.rows = table->BuildRows();
        // The move takes the rows out of the table, so the output can be written only once for
        // each CreateTables.
        output.tables.push_back(new ImportTableData(std::move(table->m_table)));
    }
    if (GJ_V8::IsOrdinaryBlock(m_block.info)) {
        // The regions are derived from the finished report, so this must come before the region
        // file is built.
        m_regions->CollectFrom(m_report->Data());
        bool ok = true;
        // Build returns a pointer to the file's own member, and the move empties it. An unchanged
        // block still gets both entries, with empty bytes, because no components were added.
        output.serialFiles.push_back(new SerialFileData(std::move(*m_report->Build(ok))));
        if (ok) output.serialFiles.push_back(new SerialFileData(std::move(*m_regions->Build(ok))));
        if (!ok) {
            m_pTool->WriteLog(L"获得序列化数据文件信息失败");
            return false;
        }
    }
    std::string text;
    TextArchive::ArchiveError error;
    if (!TextArchive::SaveToText(output, text, &error)) {
        std::printf("%d\n%s\n", error.code, error.message.c_str());
        m_pTool->WriteLog(L"序列化结果文件失败");
        return false;
    }
    // The frame gets a result only after the whole archive was written; each failure above returns
    // without one.
    m_pTool->SetResult(std::move(text));
    return true;
}

}  // namespace GJBlock
