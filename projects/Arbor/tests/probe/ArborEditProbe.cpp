// A second client in a process of its own: signs in to a server and runs the structure edit command
// on one department, printing every box it is shown as a "box=<text>" line.
//   ArborEditProbe <host:port> <user> <password> <department id>
#include <cstdio>
#include <string>

#include "Reservoir/Reservoir.h"
#include "StructEditCommand.h"
#include "Waypoints/Waypoints.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Dialog.h"
#include "uikit/Prompter.h"

namespace {

class PrintingPrompter : public uikit::Prompter {
public:
    int MessageBox(const CString& text, const CString&, unsigned style) override
    {
        std::printf("box=%s\n", os::text::ToUtf8(text).c_str());
        return uikit::DefaultAnswer(style);
    }
    int RunModal(uikit::Dialog& dialog) override
    {
        std::printf("dialog=%d\n", dialog.GetTemplateId());
        return uikit::IDCANCEL;
    }
    int TrackPopupMenu(uikit::Menu&, uikit::Point) override { return 0; }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    const CString server(os::text::FromUtf8(argv[1]));
    GetWaypointsInit()->SetServerName(server);
    os::WritePrivateProfileString(L"wsurl", L"endpoint", L"http://" + server + L"/",
                                  GetWaypoints()->GetUrlSettingFile());
    const std::wstring user = os::text::FromUtf8(argv[2]), password = os::text::FromUtf8(argv[3]);
    ILoginDataOper* oper = GetLoginOperatorObj();
    if (oper->ValidateUser(user, password, 0) != kLoginSuccess ||
        oper->Login(user, password, 0, L"1001") != kLoginSuccess)
        return 3;
    PrintingPrompter prompter;
    uikit::SetPrompter(&prompter);
    RunStructEditCommand(nullptr, {StructEditProject{std::stoi(argv[4]), L"部门"}},
                         [] { std::printf("reloaded=1\n"); });
    uikit::SetPrompter(nullptr);
    oper->NotifyExit();
    return 0;
}
