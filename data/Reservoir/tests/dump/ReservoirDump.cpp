// Signs in to a server through the data layer, as the client does, and prints what the data layer
// built, one node per line: depth, kind, key and name, separated by tabs (UTF-8).
//   ReservoirDump --server HOST:PORT --user NAME --password PASSWORD
//                 (--org 1|2 | --struct KIND PROXYID | --projects)
// --org prints the organisation tree of the mode (1 cost, 2 project structure) with the kind limit
// the project panel uses (9 and 8), --struct a structure tree of a unit project, --projects the project cache (depth 0, the
// project's kind, id and name). Exit status 0 when it printed, 1 when the sign-in or the initial
// load failed, 2 for wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjTreeData.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: ReservoirDump --server HOST:PORT --user NAME --password PASSWORD "
                 "(--org 1|2 | --struct KIND PROXYID | --projects)\n");
    return 2;
}

void Line(int depth, const CString& kind, const CString& key, const CString& name)
{
    std::printf("%d\t%s\t%s\t%s\n", depth, os::text::ToUtf8(kind).c_str(), os::text::ToUtf8(key).c_str(),
                os::text::ToUtf8(name).c_str());
}

void Print(const TavrelQX_Tree::NodeTree& node, int depth)
{
    const TavrelQX_Tree::BaseNode* base = node->GetNode();
    Line(depth, CString::Formatted(L"%d", base->nType), base->strKey, base->strName);
    for (auto it = node->CreateIterator(); it->HasNext();) Print(it->Next(), depth + 1);
}

// The server of the sign-in, as the login dialog stores it, and its address in "urlsetting.ini".
// Returns the data folder of that server when this run made it, to be removed at the end.
CString PointAt(const std::string& server)
{
    const CString name(os::text::FromUtf8(server));
    GetWaypointsInit()->SetServerName(name);
    const CString folder = GetWaypoints()->GetServerDataDir();
    const bool fresh = !os::PathExists(folder);
    const CString file = GetWaypoints()->GetUrlSettingFile();
    os::WritePrivateProfileString(L"wsurl", L"endpoint", L"http://" + name + L"/", file);
    return fresh ? folder : CString();
}

bool SignIn(const std::string& user, const std::string& password)
{
    ILoginDataOper* oper = GetLoginOperatorObj();
    const std::wstring name = os::text::FromUtf8(user);
    const std::wstring word = os::text::FromUtf8(password);
    if (oper->ValidateUser(name, word, 0) != kLoginSuccess) return false;
    const EnterpriseList enterprises = GetCurUserInfoMngInterface()->GetEnterpriseList();
    if (enterprises.empty()) return false;
    if (oper->Login(name, word, 0, enterprises.front().first.GetString()) != kLoginSuccess) return false;
    return oper->LoadInitialData() == 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string server, user, password, what;
    int mode = 0, kind = 0, proxyId = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--server" && more) {
            server = argv[++i];
        } else if (arg == "--user" && more) {
            user = argv[++i];
        } else if (arg == "--password" && more) {
            password = argv[++i];
        } else if (arg == "--org" && more) {
            what = arg;
            mode = std::atoi(argv[++i]);
        } else if (arg == "--struct" && i + 2 < argc) {
            what = arg;
            kind = std::atoi(argv[++i]);
            proxyId = std::atoi(argv[++i]);
        } else if (arg == "--projects") {
            what = arg;
        } else {
            return Usage();
        }
    }
    if (server.empty() || user.empty() || what.empty() || (what == "--org" && mode != 1 && mode != 2)) return Usage();

    const CString made = PointAt(server);
    int status = 0;
    if (!SignIn(user, password)) {
        std::fprintf(stderr, "ReservoirDump: the sign-in or the initial load failed\n");
        status = 1;
    } else if (what == "--projects") {
        std::vector<ProjectRecord*> projects, others;
        GetProjFileDataObj()->GetCostProjects(projects);
        GetProjFileDataObj()->GetNonCostProjects(others);
        projects.insert(projects.end(), others.begin(), others.end());
        for (const ProjectRecord* p : projects) Line(0, p->ProjType, CString::Formatted(L"%d", p->ProjId), p->ProjName);
    } else {
        TavrelQX_Tree::IProjTreeData* trees = GetProjTreeDataObj();
        const TavrelQX_Tree::NodeTree root =
            what == "--org" ? trees->GetOrgTree(mode, mode == 1 ? 9 : 8) : trees->GetStructTree(kind, proxyId);
        if (root) Print(root, 0);
    }
    GetLoginOperatorObj()->NotifyExit();
    if (!made.IsEmpty()) os::DeleteTree(made);
    return status;
}
