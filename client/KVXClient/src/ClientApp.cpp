#include "KVXClient/ClientApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapFault.h"
#include "FerryLink/FerryLink.h"
#include "KVXClient/AboutDlg.h"
#include "KVXClient/AuthFreeModule.h"
#include "KVXClient/DlgLogin.h"
#include "KVXClient/LoginWorker.h"
#include "KVXClient/MainFrame.h"
#include "KVXClient/NetServiceHost.h"
#include "KVXClient/Seams.h"
#include "KVXClient/ShellAssist.h"
#include "KVXClient/VisualManager.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/IUploadOperator.h"
#include "Reservoir/Reservoir.h"
#include "UiParts/GUIRibbon.h"
#include "UiParts/NoDisplay.h"
#include "Viewer3D/Display3D.h"
#include "Waypoints/Waypoints.h"
#include "os/FileLock.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"
#include "uikit/Ribbon.h"

namespace KVXClient {

const std::string kNoDisplayLine = GUI::NoDisplayLine("KVXClient");

void InstallToolboxHooks(std::function<void(unsigned, uintptr_t, intptr_t)> post)
{
    TKVX_TOOLBOX::SetWarningPrompter(
        [](const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); });
    TKVX_TOOLBOX::SetQuestionPrompter([](const CString& text) {
        return uikit::MessageBox(text, CString(), uikit::MB_YESNO | uikit::MB_ICONWARNING) == uikit::IDYES;
    });
    TKVX_TOOLBOX::SetMainWindowNotifier(std::move(post));
}

void InstallUploadHandOff()
{
    TavrelQX_RESERVOIR::SetUploadHandOff(
        [](int code, const std::string& payload, const std::function<bool()>& keepWaiting) {
            // The transfer manager ships beside the client (Seams::TransferManagerProgram).
            return FerryLink::HandOff(GetWaypoints()->GetExeDir(), code, payload, keepWaiting);
        });
}

int RunClient(int argc, char** argv)
{
    static const os::ProgramUsage usage{
        "KVXClient",
        "usage: KVXClient [USER$$PASSWORD-DIGEST$$SERVER$$EVENT$$MAPPING]\n"
        "  the client: the launcher starts it with the sign-in it made, five fields joined by \"$$\"; with any\n"
        "  other command line it opens its login dialog\n"};
    if (os::AsksOnlyForHelp(argc, argv)) return usage.Help();
    if (!uikit::InitUi(argc, argv)) {
        std::fputs(kNoDisplayLine.c_str(), stderr);
        return 1;
    }
    // Chinese stock texts (file choosers, standard labels) and the client's look, before any window
    // goes on screen.
    uikit::UseChineseLanguage();
    uikit::SetLook(std::make_unique<CQXBCGPVisualManager2013>());
    // Test switch: every box and dialog is logged to standard error and gets its default answer.
    static uikit::LoggingPrompter logged;
    if (const char* log = std::getenv(kLogPromptsVariable); log && *log == '1') uikit::SetPrompter(&logged);
    if (const char* period = std::getenv(kKeepAlivePeriodVariable))
        CMainFrame::SetKeepAlivePeriod(static_cast<unsigned>(std::strtoul(period, nullptr, 10)));
    // The project trees' 3-D picture goes to the real display in the program (tests keep the stand-in).
    displaybridge::SetDisplayBridge(TavrelKVX3D::Get3DDisplay());
    int status = 0;
    {
        CKVXClientApp app;
        if (app.InitInstance(GUI::CommandTail(argc, argv))) uikit::RunMessageLoop();
        status = app.ExitInstance();
    }
    displaybridge::SetDisplayBridge(nullptr);
    uikit::ShutdownUi();
    return status;
}

}  // namespace KVXClient

CKVXClientApp::CKVXClientApp() : m_netService(std::make_unique<CNetServiceHost>()) {}
CKVXClientApp::~CKVXClientApp() = default;

bool CKVXClientApp::InitInstance(const CString& commandTail)
{
    // One client per user: a lock file in the runtime folder, released by the kernel when the
    // holder dies, so a crashed client never blocks the next start.
    const CString runtime = os::GetRuntimeFolder();
    if (!runtime.IsEmpty()) {
        m_instanceLock = std::make_unique<os::FileLock>(runtime + os::RuntimeFileName(KVXClient::kInstanceName));
        m_anotherInstance = !m_instanceLock->TryLock();
    }
    if (m_anotherInstance) {
        uikit::MessageBox(L"已经有一个相同程序正在运行!", L"", uikit::MB_OK);
        return false;
    }
    KVXClient::InstallToolboxHooks({});
    // A lost server fails every call of the user's action one after the other: one box for them.
    TKVX_TOOLBOX::SetQuietAfterBox(TKVX_TOOLBOX::kQuietAfterBox);
    KVXClient::InstallUploadHandOff();

    CShellAssist* shell = CShellAssist::GetInstance();
    shell->ParseCommandLine(commandTail);
    if (!SignIn()) {
        m_cleanState = false;
        shell->NotifyShell();
        return false;
    }
    GetWaypoints()->ClearTempDir();
    KVXClient::Seams::LogMissingParts();
    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->Create()) {
        shell->NotifyShell();
        return false;
    }
    m_frame->SetMaximized(CMainFrame::StartsMaximised());
    // A frame at its stored size comes up centred on the screen (inside the work area); a maximised
    // one is left to the window manager.
    uikit::HoldInWorkArea(*m_frame);
    m_frame->UpdateWindow();
    if (const char* codes = std::getenv(KVXClient::kPressCodesVariable)) PressRibbonCodes(codes);
    // Posted after the last report's showing, so the picture has it.
    if (const char* shot = std::getenv(KVXClient::kScreenshotVariable); shot && *shot)
        m_frame->PostMessage(CMainFrame::WM_SAVE_SCREENSHOT, 0,
                             reinterpret_cast<intptr_t>(new CString(os::text::FromUtf8(shot))));
    StartNetService();
    shell->NotifyShell();
    return true;
}

bool CKVXClientApp::SignIn()
{
    CShellAssist* shell = CShellAssist::GetInstance();
    if (shell->IsStartedByShell()) {
        GetWaypointsInit()->SetServerName(shell->GetServerName());
        const int result = GetLoginWorker()->Login(shell->GetUserName(), std::wstring(shell->GetPassword()),
                                                   std::wstring(shell->GetServerName()), 1);
        shell->SetLoginResult(result);
        return result == 1;
    }
    CDlgLogin dialog;
    return dialog.DoModal() != uikit::IDCANCEL;
}

void CKVXClientApp::StartNetService()
{
    CString version;
    TKVX_TOOLBOX::GetValueFromConfigINI(L"Product.ini", L"Product", L"CURVERSION_QX", version);
    if (!m_netService->CreateService(version, true)) return;
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    m_netService->SignOn(user->GetUserName(), user->GetPassword());
    m_netService->Start();
}

int CKVXClientApp::ExitInstance()
{
    KVXClient::Seams::ReleaseProcessing();
    GetWaypoints()->ClearTempDir();
    CShellAssist::DestroyInstance();
    ReleaseLoginWorker();
    m_netService.reset();
    // The lock's file goes with the client, unless another opener holds it by now.
    if (!m_anotherInstance && m_instanceLock) m_instanceLock->CloseAndRemove();
    return 0;
}

CString CKVXClientApp::GetVersionText() { return KVXClient::GetVersionText(); }

void CKVXClientApp::PressRibbonCodes(const std::string& codes)
{
    constexpr unsigned kPressTimer = 0x7E57;
    constexpr int kTickMs = 200;
    constexpr int kMostTicks = 100;  // a button not there after 20 s is reported
    CMainFrame* frame = m_frame.get();
    struct Pending {
        std::vector<CString> codes;
        size_t next = 0;
        int ticks = 0;
    };
    auto pending = std::make_shared<Pending>();
    size_t from = 0;
    while (from <= codes.size()) {
        const size_t end = std::min(codes.find(';', from), codes.size());
        pending->codes.emplace_back(os::text::FromUtf8(codes.substr(from, end - from)));
        from = end + 1;
    }
    // Pressed in order once the message loop runs and each button is there, as a user clicks what
    // the frame shows: a module add-in's button comes when its add-in has loaded.
    frame->SetTimer(kPressTimer, kTickMs, [frame, pending] {
        const bool last = ++pending->ticks >= kMostTicks;
        while (pending->next < pending->codes.size()) {
            const CString& code = pending->codes[pending->next];
            const KVX_AUTHMNG::StCmdInfo* info = frame->GetAuthFreeModule()->Find(code);
            // A module add-in's command has the id the add-in host gave it.
            const unsigned id = info ? static_cast<unsigned>(info->id) : frame->CommandIdOf(code);
            if (!code.IsEmpty() && id && frame->GetRibbon()->GetRibbonBar()->ClickOnScreen(id)) {
                ++pending->next;
                continue;
            }
            if (!last && !code.IsEmpty()) return;
            std::fprintf(stderr, "no ribbon button of %s\n", os::text::ToUtf8(code).c_str());
            ++pending->next;
        }
        frame->KillTimer(kPressTimer);
    });
}
