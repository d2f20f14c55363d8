// Stands for the outside module that opens the dispatch window: signs in through the data layer as
// the client does and calls ShowDispatchDlg, whose window runs on screen. Boxes print as
// "box=<text>" and take their default answer. Standard input carries "select <caption>" (a tree
// item), "screenshot <file>" and "close", each run on the UI thread.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "DispatchReportDlg.h"
#include "ReportView/ReportViewer.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "WorkOrders/WorkOrders.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Dialog.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace {

constexpr const char* kUsage =
    "WorkOrdersHost --server host:port --user U --password P --enterprise 1001 --project N --edit 0|1\n"
    "  Signs in and opens the dispatch window of project N (--edit 1: for editing).\n"
    "  Standard input: \"select <caption>\", \"screenshot <file>\", \"close\".\n";

// Boxes print and take their default answer; dialogs and menus run on screen.
class PrintingPrompter : public uikit::Prompter {
public:
    explicit PrintingPrompter(uikit::Prompter& screen) : m_screen(screen) {}
    int MessageBox(const CString& text, const CString&, unsigned style) override
    {
        std::printf("box=%s\n", os::text::ToUtf8(text).c_str());
        std::fflush(stdout);
        return uikit::DefaultAnswer(style);
    }
    int RunModal(uikit::Dialog& dialog) override
    {
        if (dialog.GetTemplateId() == WorkOrders::CDispatchReportDlg::kTemplateId)
            s_window = static_cast<WorkOrders::CDispatchReportDlg*>(&dialog);
        std::printf("dialog=%d\n", dialog.GetTemplateId());
        std::fflush(stdout);
        const int result = m_screen.RunModal(dialog);
        if (&dialog == s_window) s_window = nullptr;
        return result;
    }
    int TrackPopupMenu(uikit::Menu& menu, uikit::Point screen) override
    {
        return m_screen.TrackPopupMenu(menu, screen);
    }
    CString ChooseSaveFile(const CString& defaultPath, const CString& filter) override
    {
        return m_screen.ChooseSaveFile(defaultPath, filter);
    }

    static inline WorkOrders::CDispatchReportDlg* s_window = nullptr;

private:
    uikit::Prompter& m_screen;
};

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// One line of standard input, on the UI thread.
void Handle(const std::string& line)
{
    WorkOrders::CDispatchReportDlg* window = PrintingPrompter::s_window;
    if (!window || !window->IsReady()) {
        // The window is still opening (its service calls let queued work run): again a little later.
        std::thread([line] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            uikit::PostToUiThread([line] { Handle(line); });
        }).detach();
        return;
    }
    if (line.rfind("select ", 0) == 0) {
        const CString caption = os::text::FromUtf8(line.substr(7));
        WorkOrders::CDispatchTreeCtrl& tree = window->Tree();
        std::function<uikit::HTREEITEM(uikit::HTREEITEM)> find = [&](uikit::HTREEITEM item) -> uikit::HTREEITEM {
            for (; item; item = tree.GetNextSiblingItem(item)) {
                if (tree.GetItemText(item) == caption) return item;
                if (uikit::HTREEITEM below = find(tree.GetChildItem(item))) return below;
            }
            return nullptr;
        };
        uikit::HTREEITEM item = find(tree.GetRootItem());
        if (item) tree.SelectItem(item);
        Say(std::string("selected=") + (item ? "1" : "0") +
            " pages=" + std::to_string(window->Viewer().GetPageCount()) +
            " adjust=" + (window->GetButton(WorkOrders::CDispatchReportDlg::IDC_ADJUST).IsWindowEnabled() ? "1" : "0"));
    } else if (line.rfind("screenshot ", 0) == 0) {
        uikit::PumpEvents();
        const bool ok = window->SaveScreenshot(os::text::FromUtf8(line.substr(11)));
        Say(std::string("screenshot=") + (ok ? "1" : "0"));
    } else if (line == "state") {
        std::string buttons;
        for (int id : {WorkOrders::CDispatchReportDlg::IDC_NEWTEAM, WorkOrders::CDispatchReportDlg::IDC_NEWBILL,
                       WorkOrders::CDispatchReportDlg::IDC_DELETE, WorkOrders::CDispatchReportDlg::IDC_TITLE,
                       WorkOrders::CDispatchReportDlg::IDC_ADJUST})
            buttons += window->GetButton(id).IsWindowEnabled() ? "1" : "0";
        Say("editing=" + std::string(window->IsEditing() ? "1" : "0") + " buttons=" + buttons);
    } else if (line == "close") {
        window->Close();
    } else if (line == "esc") {
        window->PressKey(uikit::VK_ESCAPE);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a.rfind("--", 0) == 0 && i + 1 < argc) args[a.substr(2)] = argv[++i];
    }
    for (const char* needed : {"server", "user", "password", "project"})
        if (!args.count(needed)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    if (!uikit::InitUi(argc, argv)) {
        std::fputs("no display\n", stderr);
        return 4;
    }
    const CString server(os::text::FromUtf8(args["server"]));
    GetWaypointsInit()->SetServerName(server);
    os::WritePrivateProfileString(L"wsurl", L"endpoint", L"http://" + server + L"/",
                                  GetWaypoints()->GetUrlSettingFile());
    const std::wstring user = os::text::FromUtf8(args["user"]), password = os::text::FromUtf8(args["password"]);
    const std::wstring enterprise = os::text::FromUtf8(args.count("enterprise") ? args["enterprise"] : "1001");
    ILoginDataOper* oper = GetLoginOperatorObj();
    if (oper->ValidateUser(user, password, 0) != kLoginSuccess ||
        oper->Login(user, password, 0, enterprise) != kLoginSuccess) {
        std::fputs("sign-in failed\n", stderr);
        return 3;
    }
    oper->LoadInitialData();
    PrintingPrompter prompter(uikit::GetPrompter());
    uikit::SetPrompter(&prompter);
    // The reader ends with the process: standard input may stay open after the window closed.
    std::thread([] {
        std::string line;
        while (std::getline(std::cin, line)) uikit::PostToUiThread([line] { Handle(line); });
    }).detach();
    ShowDispatchDlg(std::stoi(args["project"]), args.count("edit") ? std::stoi(args["edit"]) : 0);
    Say("closed=1");
    uikit::SetPrompter(nullptr);
    oper->NotifyExit();
    std::fflush(stdout);
    std::_Exit(0);
}
