// KvxTestSplit and KvxTestCommon (COMMON_STAGE): stand-in block and common modules that answer a
// BlockOutput. A block answers its floor and kind, the "block" code (the MD5 of the block text)
// and one table of its components (left out when it has none); the common run answers the "sysdim" code (the MD5 of the public
// data) and one table of the floors.
#include <string>

#include "BlockOutput/BlockOutput.h"
#include "StandInBase.h"
#include "StandInRecords.h"

namespace {

#ifdef COMMON_STAGE
using StageInterface = IKVXCommonModule;
#else
using StageInterface = IKVXBlockModule;
#endif

class OutputModule final : public StandIn::StandInBase, public StageInterface {
public:
#ifdef COMMON_STAGE
    OutputModule() { m_stage = STAGE_COMMON; }
    void SetInputData(const std::string& strInputData) override { m_data = strInputData; }
#else
    OutputModule() { m_stage = STAGE_BLOCK; }
    void SetBlockData(const std::string& strBlockData) override { m_data = strBlockData; }
    void SetPubFilesDir(const CString&) override {}
#endif
    ~OutputModule() override { Join(); }
    void SetBlockKey(const CString& strBlockKey) override { m_blockKey = strBlockKey; }
    void SetServerInfo(const CString*) override {}

private:
    void Complete(tagProcessRet& ret) override
    {
        if (ret.nRet != PROCESS_R_SUCCESS) return;
        BlockOutput out;
        out.projectId = m_projId;
        out.projectKey = m_projKey;
        CString rows;
#ifdef COMMON_STAGE
        StandIn::PubDataRecord pub;
        if (!TextArchive::LoadFromText(m_data, pub, nullptr)) return Fail(ret);
        out.checkCodes[L"sysdim"] = BlockText::MakeBytesDigest(m_data);
        for (const CString& floor : pub.floors)
            BlockText::AppendRow(rows, {floor, BlockText::MakeTextDigest(floor)}, true);
        if (!rows.IsEmpty()) out.tables.push_back(new ImportTableData{StandIn::kCommonTable, rows});
#else
        StandIn::BlockRecord block;
        if (!TextArchive::LoadFromText(m_data, block, nullptr)) return Fail(ret);
        out.blockKey1 = block.floor;
        out.blockKey2 = block.kind;
        out.checkCodes[L"block"] = BlockText::MakeBytesDigest(m_data);
        for (const CString& component : block.components)
            BlockText::AppendRow(rows, {block.floor, component, BlockText::MakeFieldsKey({block.floor, component})},
                                 true);
        if (!rows.IsEmpty()) out.tables.push_back(new ImportTableData{StandIn::kBlockTable, rows});
#endif
        if (!TextArchive::SaveToText(out, ret.strResult, nullptr)) return Fail(ret);
    }

    // Data that does not read: a failure without a message.
    static void Fail(tagProcessRet& ret)
    {
        ret.nRet = PROCESS_R_FAILED;
        ret.strResult.clear();
        ret.strErrorCode = PIPELINE_ERR::kRunFailed;
    }

    std::string m_data;
};

}  // namespace

IKVXBaseModule* GetBaseModule()
{
    ++StandIn::gMade;
    return new OutputModule;
}
