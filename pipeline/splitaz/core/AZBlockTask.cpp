#include "AZBlockTask.h"

#include <algorithm>
#include <iostream>

#include "ModelExtras/KVXPublicFile.h"
#include "Utilities/Tools.h"

namespace AZBlock {

CAZBlockTask::CAZBlockTask(IKVXPublicFile* publicFile) : m_publicFile(publicFile) { InitMainQuantityRules(m_rules); }

CAZBlockTask::~CAZBlockTask() = default;

CString CAZBlockTask::GetMainQuantityFlag(const CString& quantity)
{
    CString key = m_block.Info.BlockKey;
    if (key.Find(L"QTXM") >= 0) key = L"QTXM";
    return quantity.Find(GetMainQuantityName(m_rules, key)) >= 0 ? L"1" : L"0";
}

bool CAZBlockTask::IsQTXMBlock()
{
    CString key = m_block.Info.BlockKey;
    key.MakeUpper();
    return key.Find(L"QTXM") >= 0;
}

RunResult CAZBlockTask::Fail(const CString& message)
{
    m_pTool->WriteLog(message);
    m_pTool->SetError(PIPELINE_ERR::kKindData, message);
    return RunResult::Failed;
}

RunResult CAZBlockTask::Run()
{
    // The pause flag was cleared when the run was started; it is looked at between the phases and the
    // result rows, so a pause ends even the largest block within moments.
    m_block = AZ_V8::BlockData();
    if (m_blockText.empty() || !TextArchive::LoadFromText(m_blockText, m_block)) return Fail(L"分块信息反序列化失败！");
    if (m_paused) return RunResult::Paused;
    m_tables = std::make_unique<BlockTables>();
    for (const auto& table : m_tables->all) table->SetTool(m_pTool);
    m_storedCode = m_block.Info.CheckCode;
    if (!MakeCheckCode()) return RunResult::Failed;
    if (m_paused) return RunResult::Paused;
    if (m_checkCode == m_storedCode) {
        m_tables->SetBlockChanged(false);
        AssembleOutput();
        return RunResult::Done;
    }
    m_tables->SetBlockChanged(true);
    if (!Feed()) return m_paused ? RunResult::Paused : RunResult::Failed;
    if (m_paused) return RunResult::Paused;
    if (!AssembleOutput()) return Fail(L"生成应用数据失败！");
    return RunResult::Done;
}

bool CAZBlockTask::MakeCheckCode()
{
    m_block.Info.CheckCode.Empty();
    TextArchive::SortByFields(m_block.Results);
    TextArchive::SortByFields(m_block.SResults);
    TextArchive::SortByFields(m_block.SHighs);
    TextArchive::SortByFields(m_block.Annexes);
    TextArchive::SortByFields(m_block.PipeLinks);
    TextArchive::SortByFields(m_block.AxisPoints);
    // The digest of the block's text, taken as the text is written (it runs to hundreds of megabytes).
    KVX_TOOLS::Md5Pieces md5;
    const bool written = TextArchive::SaveInPieces(m_block, md5);  // an archive error goes to standard output
    m_block.Info.CheckCode = m_storedCode;
    if (!written) return false;
    const CString digest = md5.HexDigest();
    IKVXPublicFile* publicFile = m_publicFile ? m_publicFile : GetKVXPublicFile();
    std::shared_ptr<IPubBIMExMng> regions;
    const CString folder = m_pTool->GetPubFilesDir();
    if (!publicFile || !publicFile->GetBIMExtend(folder, regions)) {
        m_pTool->WriteLog(CString::Formatted(L"公共目录:%s下公共信息已经释放", folder));
        return false;
    }
    const CString regionCode = regions ? regions->GetFloorDigest(m_block.Info.FloorName) : CString();
    regions.reset();
    m_checkCode = KVX_TOOLS::GetStrMd5Code(digest + L"$" + regionCode);
    return true;
}

bool CAZBlockTask::Feed()
{
    BlockTables& t = *m_tables;
    IKVXPublicFile* publicFile = m_publicFile ? m_publicFile : GetKVXPublicFile();
    const int projectId = m_pTool->GetProjectId();
    const CString projectKey = m_pTool->GetProjectMd5();
    for (AZ_V8::Result_Rec& r : m_block.Results) {
        if (m_paused.load(std::memory_order_relaxed)) return false;
        r.SystemKey = KVX_TOOLS::GetStrMd5Code(r.SystemKey);
        const CString id = r.CalItem;
        r.CalItem.Empty();
        if (!publicFile || !publicFile->GetNameById(projectId, projectKey, id, r.CalItem))
            return Fail(L"处理计算结果失败！"), false;
        for (CAZData_Base* table : {t.bimTime, t.qd, t.de, t.vedivov, t.noGraph, t.qQDDE, t.tuYuan, t.tuYuanInfo})
            if (!table->AddResult(r)) return Fail(L"处理计算结果失败！"), false;
    }
    for (AZ_V8::S_Result_Rec& r : m_block.SResults) {
        r.SystemKey = KVX_TOOLS::GetStrMd5Code(r.SystemKey);
        for (CAZData_Base* table : {t.bimTime, t.swlSummary, t.vedivov, t.noGraph, t.qXHL, t.tuYuan, t.tuYuanInfo})
            if (!table->AddSResult(r)) return false;
    }
    for (AZ_V8::S_High_Rec& r : m_block.SHighs) {
        r.SystemKey = KVX_TOOLS::GetStrMd5Code(r.SystemKey);
        if (!t.bimTime->AddSResult(r) || !t.swlHigh->AddSHigh(r)) return false;
        for (CAZData_Base* table : {t.vedivov, t.noGraph, t.qCG, t.tuYuan, t.tuYuanInfo})
            if (!table->AddSResult(r)) return false;
    }
    for (AZ_V8::Annex_Rec& r : m_block.Annexes) {
        r.SystemKey = KVX_TOOLS::GetStrMd5Code(r.SystemKey);
        for (CAZData_Base* table : {t.swlAttachment, t.noGraph, t.qPJ, t.tuYuan, t.tuYuanInfo})
            if (!table->AddAnnex(r)) return false;
    }
    if (m_block.Info.BlockKey == kKeyAxisPos)
        for (const AZ_V8::AxisJDPoint& p : m_block.AxisPoints) t.axis->AddAxisPoint(p);
    for (const AZ_V8::PubAttrRec& a : m_block.PubAttrs) (*t.attrNames)[a.Name] = a.Attr;
    for (const auto& [key, attr] : m_block.PriAttrs) (*t.privAttrCodes)[key] = attr.Attr;
    return true;
}

bool CAZBlockTask::AssembleOutput()
{
    BlockOutput out;
    out.projectId = m_pTool->GetProjectId();
    out.projectKey = m_pTool->GetProjectMd5();
    out.blockKey1 = m_block.Info.FloorText;
    out.blockKey2 = m_block.Info.BlockKey;
    out.checkCodes[L"block"] = m_checkCode;
    for (const auto& table : m_tables->all) {
        table->m_data.name = table->GetTableName();
        table->m_data.rows = table->BuildRows();
        // The shared output owns its tables: it takes copies, the same bytes.
        out.tables.push_back(new ImportTableData(table->m_data));
    }
    std::string text;
    if (!TextArchive::SaveToText(out, text)) return false;
    m_pTool->SetOutput(std::move(text));
    return true;
}

}  // namespace AZBlock
