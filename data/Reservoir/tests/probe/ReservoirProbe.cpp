// Runs the data layer from a program folder of the test's making and prints "name=value" lines.
//   ReservoirProbe nocore <folder holding the core>   the core appears only after the first call
//   ReservoirProbe fake                               the core of the folder with the fake add-in
//   ReservoirProbe functionlog                        function uses pending at exit, a long period
//   ReservoirProbe treefilter                         the tree filter of a new process, then set
//   ReservoirProbe audit                              audit reports against the fake add-in's
//   ReservoirProbe upload                             the upload operator on the fake add-in's services
//   ReservoirProbe functionlog_missing                function uses while the service has no input
//   ReservoirProbe validation                         a validation whose Run gives -1 (suffix "fake/validation")
//   ReservoirProbe builtins                           the core's built-in services missing (no ServiceCoreSys)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "Reservoir/FunctionLog.h"
#include "Reservoir/ILensData.h"
#include "Reservoir/IProjTreeData.h"
#include "Reservoir/IScrutinyData.h"
#include "Reservoir/IUploadOperator.h"
#include "Reservoir/Reservoir.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

void Print(const char* name, int value) { std::printf("%s=%d\n", name, value); }
void Print(const char* name, const CString& value) { std::printf("%s=%s\n", name, os::text::ToUtf8(value).c_str()); }

int RunsOf(const wchar_t* key)
{
    os::ModuleHandle fake = os::LoadModule(L"ReservoirFakeAddin.dll");
    auto count = fake ? reinterpret_cast<int (*)(const wchar_t*)>(os::FindSymbol(fake, "FakeRunCount")) : nullptr;
    return count ? count(key) : -1;
}

template <class Fn>
Fn FakeEntry(const char* name)
{
    os::ModuleHandle fake = os::LoadModule(L"ReservoirFakeAddin.dll");
    return fake ? reinterpret_cast<Fn>(os::FindSymbol(fake, name)) : nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    ILoginDataOper* oper = GetLoginOperatorObj();
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();

    if (mode == "nocore" && argc == 3) {
        Print("validate1", oper->ValidateUser(L"admin", L"admin123", 0));
        // The core turns up now; the data layer does not look again.
        const std::string target = std::string(argv[2]) + "/libServiceCore.so";
        const std::string link = os::text::ToUtf8(os::GetProgramFolder()) + "libServiceCore.so";
        Print("linked", symlink(target.c_str(), link.c_str()) == 0 ? 1 : 0);
        Print("validate2", oper->ValidateUser(L"admin", L"admin123", 0));
        Print("login", oper->Login(L"ok", L"pw", 0, L"1001"));
        Print("keepalive", oper->KeepAlive());
        Print("exit", oper->NotifyExit());
        return 0;
    }
    if (mode == "functionlog") {
        // The worker waits out an hour-long period with records pending; the process's end must
        // wake and join it, dropping the records.
        TavrelQX_RESERVOIR::SetFunctionLogPeriod(std::chrono::hours(1));
        for (int i = 0; i < 3; ++i)
            GetFunctionLogMgrInterface()->AddFunctionLog(FunctionUseRecord{L"组", L"功能", {}, {i}, {}});
        Print("added", 3);
        return 0;
    }
    if (mode == "upload") {
        IUploadOperator* upload = GetUploadOperObj();
        CString words = L"untouched";
        Print("judgesl", upload->JudgeSLProjExist(1, 2, L"CB", L"md5", words));
        Print("judgesl_words", words);
        Print("judgesl_reads", RunsOf(L"JudgeSLProjExist.read"));
        bool bExists = true;
        Print("isul", upload->IsULProjectExist(1, L"md5", bExists) ? 1 : 0);
        Print("isul_flag", bExists ? 1 : 0);
        Print("guid", upload->JudgeGuidExist(L"GUID", L"2024-01-01 00:00:00"));
        Print("refresh", upload->RefreshULProject(1, L"md5") ? 1 : 0);
        return 0;
    }
    if (mode == "functionlog_missing") {
        auto offer = FakeEntry<void (*)(int)>("FakeOfferFunctionLog");
        auto logged = FakeEntry<const wchar_t* (*)()>("FakeLoggedFunctions");
        if (!offer || !logged) return 3;
        IQXFunctionLogMgr* log = GetFunctionLogMgrInterface();
        TavrelQX_RESERVOIR::SetFunctionLogPeriod(std::chrono::milliseconds(20));
        log->AddFunctionLog(FunctionUseRecord{L"组", L"missing-1", {}, {}, {}});
        log->AddFunctionLog(FunctionUseRecord{L"组", L"missing-2", {}, {}, {}});
        // Some twenty rounds find the service without input.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        offer(1);
        log->AddFunctionLog(FunctionUseRecord{L"组", L"after", {}, {}, {}});
        for (int i = 0; i < 500 && CString(logged()).IsEmpty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Print("logged", CString(logged()));
        return 0;
    }
    if (mode == "treefilter") {
        Print("initial", GetProjTreeDataObj()->GetTreeFilter());
        GetLensDataObj()->SetTreeFilter(7);
        Print("set", GetProjTreeDataObj()->GetTreeFilter());
        return 0;
    }
    if (mode == "audit") {
        KVX_SCRUTINY::IScrutinyData* audit = GetScrutinyDataInterface();
        std::vector<KVX_SCRUTINY::EVChartRecord*> points;
        Print("evchart", audit->GetEVChartData({}, L"total", points) ? 1 : 0);
        Print("evchart_runs", RunsOf(L"GetEVChartData"));
        Print("evchart_records", static_cast<int>(points.size()));
        std::vector<KVX_SCRUTINY::QtyPriceTimeRecord*> rows;
        Print("bytime", audit->GetDeptQDDEQtyAndPriceByTime({}, L"total", rows) ? 1 : 0);
        Print("bytime_runs", RunsOf(L"GetDeptQDDEQtyAndPriceByTime"));
        Print("bytime_records", static_cast<int>(rows.size()));
        return 0;
    }
    if (mode == "validation") {
        Print("validate", oper->ValidateUser(L"admin", L"admin123", 0));
        Print("validinfo_runs", RunsOf(L"ValidInfo"));
        return 0;
    }
    if (mode == "builtins") {
        // No service gives the error table: every call of either object answers false.
        const std::pair<const char*, IDataProcessSupport*> tables[] = {{"syserr", GetSysErrInterface()},
                                                                       {"support", GetIDataProcessSupport()}};
        for (const auto& [name, table] : tables) {
            ErrInfoRecord record{L"kept", L"", L""};
            int found = 0;
            for (int i = 0; i < 2; ++i) found += table->GetErrInfo(L"1001", record) ? 1 : 0;
            Print(name, found);
            Print((std::string(name) + "_record").c_str(), record.strTitle);
        }
        Print("consum_count", GetLensDataObj()->GetConsumItemCount({2}, 0));
        return 0;
    }
    if (mode == "fake") {
        Print("validate", oper->ValidateUser(L"admin", L"admin123", 0));
        Print("validinfo_runs", RunsOf(L"ValidInfo"));
        for (const wchar_t* name : {L"minus", L"zero", L"noanswer", L"status9", L"status2"}) {
            const std::string key = "login_" + os::text::ToUtf8(name);
            Print(key.c_str(), oper->Login(name, L"pw", 0, L"1001"));
        }
        Print("user_after_refusals", user->GetUserName());
        Print("login_ok", oper->Login(L"ok", L"pw", 0, L"1001"));
        Print("userid", user->GetUserId());
        Print("timeout", user->GetSessionTimeout());
        Print("role", user->GetRoleName());
        Print("audit_module", user->GetPermissionInfo()->HasModuleRight(3) ? 1 : 0);
        Print("login_runs", RunsOf(L"Login"));
        Print("exitbyname", oper->ExitByUserName(L"ok"));
        Print("keepalive", oper->KeepAlive());
        Print("exit", oper->NotifyExit());
        Print("exit_runs", RunsOf(L"ExitOrOnLine"));
        return 0;
    }
    return 2;
}
