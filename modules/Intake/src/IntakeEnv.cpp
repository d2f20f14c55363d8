/*
 * Connects the intake code to its surroundings through one table of callable entries: addresses,
 * account data, permission, logs, upload objects and waiting. The table is built from defaults on
 * first use and then shared by reference, so an entry replaced by one caller is what later callers
 * run. Most entries ask for their service interface at the moment of the call, so building the
 * table contacts no service. The dialog and the views read the table afresh when they need an
 * entry and test some entries for being empty first.
 */
#include "Intake/IntakeEnv.h"

#include <chrono>
#include <thread>

#include "Analyzer/IntakeAnalysis.h"
#include "CommonKit/FileUtils.h"
#include "CommonKit/LogRecord.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IIntake.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"

namespace intake {

namespace {

IntakeEnv Defaults()
{
    IntakeEnv env;
    env.programFolder = [] {
        CString path;
        TKVX_TOOLBOX::GetModulePath(path);
        return path;
    };
    env.importData = [] { return TavrelKVX_DA::GetIntakeData(); };
    env.attrNickName = [](const CString& attr) {
        IPropertyModule* names = GetPropertyModule();
        return names ? names->GetAttrNickName(attr) : CString();
    };
    // Without a login object the answer is 0, and space and uploadId stay as the caller set them.
    env.usableSpace = [](std::int64_t size, std::int64_t& space, CString& uploadId) {
        ILoginDataOper* login = GetLoginOperatorObj();
        return login ? login->GetUsableSpace(size, space, uploadId) : 0;
    };
    // The address goes through a local text first, so url changes just when the lookup succeeds;
    // on false it keeps its former value.
    env.mongoUrl = [](CString& url) {
        TavrelKVX_DATA::IServUrlData* urls = GetServUrlInterface();
        std::wstring text;
        if (!urls || !urls->GetMongoDbUrl(&text)) return false;
        url = text;
        return true;
    };
    env.extractUrl = [](CString& url) {
        TavrelKVX_DATA::IServUrlData* urls = GetServUrlInterface();
        std::wstring text;
        if (!urls || !urls->GetExtractUrl(&text)) return false;
        url = text;
        return true;
    };
    env.userName = [] { return GetCurUserInfoMngInterface()->GetUserName(); };
    env.password = [] { return GetCurUserInfoMngInterface()->GetPassword(); };
    env.enterpriseId = [] { return GetCurUserInfoMngInterface()->GetEnterpriseId(); };
    env.docUpload = [] { return GetDocUpLPtr(); };
    env.extractImport = [] { return GetExtractImportInterface(); };
    // Writes status 0 for this project and attribute. The dialog calls it on cancel and after a
    // failed import; without the data interface nothing is written.
    env.releaseInverse = [](int projectId, const CString& attr) {
        IIntake* data = GetIntakeInterface();
        if (!data) return;
        InverseStatusRecord status;
        status.ProjId = projectId;
        status.Attr = attr;
        status.Status = 0;
        bool result = false;
        data->SetSLProjInverseStatus(status, result);
    };
    env.log = [](const CString& line) { TKVX_TOOLBOX::WriteLogRecord(line); };
    // Asked anew at every call, nothing is cached. A missing user or missing permission data
    // counts as having no right, which hides the price columns and the workbook button.
    env.hasPriceRight = [] {
        ICurUserInfoMng* user = GetCurUserInfoMngInterface();
        KVX_PERMISSION::IPermissionInfo* rights = user ? user->GetPermissionInfo() : nullptr;
        return rights && rights->HasFunctionName(L"与价相关");
    };
    env.functionLog = [](const CString& action, int headerNo, int projectId) {
        IQXFunctionLogMgr* logs = GetFunctionLogMgrInterface();
        if (!logs) return;
        FunctionUseRecord record;
        record.functionGroup = L"数据导入";
        record.function = action;
        record.operDeptIds.push_back(headerNo);
        record.ppids.push_back(projectId);
        logs->AddFunctionLog(record);
    };
    env.operationLog = [](int projectId, const CString& attr) {
        if (IActionLog* log = GetActionLog()) log->AddOperLogByUnitProj(projectId, attr);
    };
    env.wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return env;
}

}  // namespace

IntakeEnv& GetIntakeEnv()
{
    static IntakeEnv env = Defaults();
    return env;
}

// Assigns into the same object, so references from GetIntakeEnv stay valid and see the defaults
// again; entries replaced earlier are lost.
void ResetIntakeEnv() { GetIntakeEnv() = Defaults(); }

}  // namespace intake
