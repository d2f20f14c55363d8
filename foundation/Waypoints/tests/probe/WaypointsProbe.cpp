// Runs path-manager operations named on the command line and prints "operation=result" lines
// (UTF-8). Usage: WaypointsProbe <server> <user> <enterprise> <operation>...; "-" as server skips
// the sign-in context. An operation with arguments is written "Name:arg1:arg2".
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Waypoints/Waypoints.h"
#include "os/TextCodec.h"

namespace {

using Args = std::vector<CString>;
using Op = std::function<CString(const Args&)>;

CString Arg(const Args& a, size_t i) { return i < a.size() ? a[i] : CString(); }
int IntArg(const Args& a, size_t i) { return static_cast<int>(std::wcstol(Arg(a, i).c_str(), nullptr, 10)); }

std::map<std::wstring, Op> Operations()
{
    using namespace TavrelKVX_Waypoints;
    IWaypoints* w = GetWaypoints();
    IFQWaypoints* fq = GetFQWaypoints();
    std::map<std::wstring, Op> ops = {
        {L"GetExeDir", [w](const Args&) { return w->GetExeDir(); }},
        {L"GetTempDir", [w](const Args&) { return w->GetTempDir(); }},
        {L"GetGuidTempDir", [w](const Args&) { return w->GetGuidTempDir(); }},
        {L"CreateTempName", [w](const Args&) { return w->CreateTempName(); }},
        {L"ClearTempDir", [w](const Args&) { return CString::Formatted(L"%d", w->ClearTempDir()); }},
        {L"GetHelpDir", [w](const Args&) { return w->GetHelpDir(); }},
        {L"GetLogDir", [w](const Args&) { return w->GetLogDir(); }},
        {L"GetTemplateDir", [w](const Args&) { return w->GetTemplateDir(); }},
        {L"GetReportTemplateDir", [w](const Args&) { return w->GetReportTemplateDir(); }},
        {L"GetUserDataDir", [w](const Args&) { return w->GetUserDataDir(); }},
        {L"GetConfigDir", [w](const Args&) { return w->GetConfigDir(); }},
        {L"GetDownloadDir", [w](const Args&) { return w->GetDownloadDir(); }},
        {L"SetDownloadDir",
         [w](const Args& a) {
             w->SetDownloadDir(Arg(a, 0));
             return CString();
         }},
        {L"Get3DFileDir", [w](const Args&) { return w->Get3DFileDir(); }},
        {L"Set3DFileDir",
         [w](const Args& a) {
             w->Set3DFileDir(Arg(a, 0));
             return CString();
         }},
        {L"Get3DInfoDir", [w](const Args&) { return w->Get3DInfoDir(); }},
        {L"GetAnalyseHistoryDir", [w](const Args&) { return w->GetAnalyseHistoryDir(); }},
        {L"GetCommonDir", [w](const Args&) { return w->GetCommonDir(); }},
        {L"GetDataDir", [w](const Args&) { return w->GetDataDir(); }},
        {L"GetUrlSettingFile", [w](const Args&) { return w->GetUrlSettingFile(); }},
        {L"GetServerDataDir", [w](const Args&) { return w->GetServerDataDir(); }},
        {L"GetShellDir", [w](const Args&) { return w->GetShellDir(); }},
        {L"GetShellConfigDir", [w](const Args&) { return w->GetShellConfigDir(); }},
        {L"GetUserId", [w](const Args&) { return CString::Formatted(L"%d", w->GetUserId()); }},
        {L"GetUserName", [w](const Args&) { return w->GetUserName(); }},
        {L"GetEnterpriseId", [w](const Args&) { return w->GetEnterpriseId(); }},
        {L"GetServerName", [w](const Args&) { return w->GetServerName(); }},
        {L"GetReportSettingFile", [w](const Args&) { return w->GetReportSettingFile(); }},
        {L"GetLoginSettingFile", [w](const Args&) { return w->GetLoginSettingFile(); }},
        {L"FQ.GetCacheServerDir", [fq](const Args&) { return fq->GetCacheServerDir(); }},
        {L"FQ.GetProjectCacheDir", [fq](const Args& a) { return fq->GetProjectCacheDir(IntArg(a, 0), Arg(a, 1)); }},
        {L"FQ.GetSerialFileSubDir",
         [fq](const Args& a) { return fq->GetSerialFileSubDir(IntArg(a, 0), Arg(a, 1), Arg(a, 2)); }},
        {L"FQ.GetPictureThumbDir", [fq](const Args& a) { return fq->GetPictureThumbDir(IntArg(a, 0), Arg(a, 1)); }},
        {L"FQ.GetViewPortDir", [fq](const Args&) { return fq->GetViewPortDir(); }},
        {L"FQ.GetCompImageTempDir", [fq](const Args&) { return fq->GetCompImageTempDir(); }},
    };
    const std::pair<const wchar_t*, ICommonWaypoints*> families[] = {
        {L"FQ", GetFQCommonWaypoints()}, {L"QK", GetQKCommonWaypoints()}, {L"QX", GetQXCommonWaypoints()}};
    for (const auto& [prefix, c] : families) {
        const std::wstring p = std::wstring(prefix) + L".";
        ops[p + L"GetExeDir"] = [c = c](const Args&) { return c->GetExeDir(); };
        ops[p + L"GetUserDataDir"] = [c = c](const Args&) { return c->GetUserDataDir(); };
        ops[p + L"GetDataDir"] = [c = c](const Args&) { return c->GetDataDir(); };
        ops[p + L"GetShellConfigDir"] = [c = c](const Args&) { return c->GetShellConfigDir(); };
        ops[p + L"GetUIConfigDir"] = [c = c](const Args&) { return c->GetUIConfigDir(); };
        ops[p + L"GetTemplateDir"] = [c = c](const Args&) { return c->GetTemplateDir(); };
        ops[p + L"GetInstallBaseDir"] = [c = c](const Args&) {
            CString base;
            return c->GetInstallBaseDir(base) ? base : CString(L"<none>");
        };
        ops[p + L"Who"] = [c = c](const Args&) {
            return CString::Formatted(L"%s|%s|%s|%d", c->GetServerName().c_str(), c->GetUserName().c_str(),
                                      c->GetEnterpriseId().c_str(), c->GetUserId());
        };
    }
    return ops;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: WaypointsProbe <server>|- <user> <enterprise> <operation>...\n");
        return 2;
    }
    if (std::string(argv[1]) != "-") {
        auto* init = GetWaypointsInit();
        init->SetServerName(os::text::FromUtf8(argv[1]));
        init->SetUserName(os::text::FromUtf8(argv[2]));
        init->SetEnterpriseId(os::text::FromUtf8(argv[3]));
        init->SetUserId(42);
    }
    const auto ops = Operations();
    int status = 0;
    for (int i = 4; i < argc; ++i) {
        const CString spec(os::text::FromUtf8(argv[i]));
        Args args;
        int pos = 0;
        const CString name = spec.Tokenize(L":", pos);
        // Arguments may be empty, so they are split by hand rather than tokenized.
        if (spec.Find(L':') >= 0) {
            CString rest = spec.Mid(spec.Find(L':') + 1);
            for (int at; (at = rest.Find(L':')) >= 0; rest = rest.Mid(at + 1)) args.push_back(rest.Left(at));
            args.push_back(rest);
        }
        const auto op = ops.find(name);
        if (op == ops.end()) {
            std::fprintf(stderr, "unknown operation %s\n", argv[i]);
            status = 2;
            continue;
        }
        std::printf("%s=%s\n", os::text::ToUtf8(name).c_str(), os::text::ToUtf8(op->second(args)).c_str());
    }
    return status;
}
