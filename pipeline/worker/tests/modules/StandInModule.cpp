// A stand-in processing module for the worker's tests. KvxTestStandIn serves every stage (it
// offers all three stage interfaces, so one library can be named for several stages) and does
// what the test's script says; KvxTestWrongKind (WRONG_KIND) offers no stage interface at all.
// A block or common run answers a BlockOutput, which the scheduler's merge reads, whose one table
// row is its item and the count of objects made (MadeCount reads it back).
#include "StandInBase.h"
#include "StandInRecords.h"

namespace {

// Answers what the setters gave in the result's texts, so tests see what reached the module.
class StandInAnswer : public StandIn::StandInBase {
public:
    ~StandInAnswer() override { Join(); }

protected:
    void Complete(tagProcessRet& ret) override
    {
        if (m_stage == STAGE_PREPROCESS) ret.nExtValue = 1;
        ret.strExtValue1 = m_given1;
        ret.strExtValue2 = m_given2;
        if (ret.nRet == PROCESS_R_SUCCESS && (m_stage == STAGE_BLOCK || m_stage == STAGE_COMMON))
            ret.strResult = StandIn::MadeOutput(m_projId, m_projKey, m_blockKey, m_stage == STAGE_BLOCK, ret.strResult);
    }
    CString m_given1;
    CString m_given2;
};

#ifdef WRONG_KIND
using StandInModule = StandInAnswer;
#else
class StandInModule final : public StandInAnswer,
                            public IKVXPreprocessModule,
                            public IKVXBlockModule,
                            public IKVXCommonModule {
public:
    // Preprocessing: the project path and the workspace. Block: the public-files folder and the
    // four server texts; common: the server texts.
    void SetProjectPath(const CString& strProjPath) override
    {
        m_stage = STAGE_PREPROCESS;
        m_given1 = strProjPath;
    }
    void SetWorkPath(const CString& strWorkPath) override { m_given2 = strWorkPath; }
    void SetBlockData(const std::string&) override { m_stage = STAGE_BLOCK; }
    void SetInputData(const std::string&) override { m_stage = STAGE_COMMON; }
    // Both stage interfaces name this one.
    void SetBlockKey(const CString& strBlockKey) override { m_blockKey = strBlockKey; }
    void SetPubFilesDir(const CString& strPubFilesDir) override { m_given1 = strPubFilesDir; }
    void SetServerInfo(const CString* pServerInfo) override
    {
        for (int i = 0; i < 4; ++i) m_given2 += pServerInfo[i] + L";";
    }
};
#endif

}  // namespace

IKVXBaseModule* GetBaseModule()
{
    ++StandIn::gMade;
    return new StandInModule;
}
