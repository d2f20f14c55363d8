#include "KVXClient/MainFrame.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "AddinHost/AddinHost.h"
#include "Arbor/ProjTree.h"
#include "CommonKit/EndPoint.h"
#include "CommonKit/FileUtils.h"
#include "CommonKit/LogRecord.h"
#include "CommonKit/MainFrameSize.h"
#include "CommonKit/SoapFault.h"
#include "FerryLink/FerryLink.h"
#include "KVXClient/AboutDlg.h"
#include "KVXClient/AuthFreeModule.h"
#include "KVXClient/DataProcessPolling.h"
#include "KVXClient/DlgModPsw.h"
#include "KVXClient/FQRibbon.h"
#include "KVXClient/KVXClientView.h"
#include "KVXClient/MemberCentreLink.h"
#include "KVXClient/MsgTipDlg.h"
#include "KVXClient/MsgTipQueue.h"
#include "KVXClient/Seams.h"
#include "KVXClient/SliderButton.h"
#include "KVXClient/WorkSpaceBar.h"
#include "LocalStore/LocalStore.h"
#include "LocalStore/TransferHandOff.h"
#include "Reservoir/DataSupport.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/ICurUserInfoMng.h"
#include "Reservoir/ILoginDataOper.h"
#include "Reservoir/Reservoir.h"
#include "TextArchive/TextArchive.h"
#include "TransferRecords/TransferRecords.h"
#include "UiParts/GUIRibbon.h"
#include "Viewer3D/Frame3D.h"
#include "Waypoints/Waypoints.h"
#include "os/ConfigFolder.h"
#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/Process.h"
#include "os/Profile.h"
#include "os/Shell.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/MainWindow.h"
#include "uikit/Prompter.h"
#include "uikit/Ribbon.h"
#include "uikit/StatusBar.h"

namespace {

constexpr const wchar_t* kFrameTitle = L"Tavrel Polvane";
constexpr const wchar_t* kSizeSection = L"tkvxmainframesize";
constexpr int kDefaultTimeoutMinutes = 30;
// The stored size is the window's; the last size is its client area, smaller by the borders and the
// caption. The kit's frame is all client area, so its size less these is what the exit stores back,
// and a close and a start keep the window's size.
constexpr int kBorderWidth = 8;
constexpr int kBorderHeight = 34;

// The functions whose ribbon buttons the user's rights show or hide.
constexpr const wchar_t* kRightsNames[] = {L"数据导入", L"上传工程", L"施工管理", L"审核分析",
                                           L"驾驶舱",   L"操作日志", L"进度计划"};

void (*g_processEnd)(int) = [](int status) { std::_Exit(status); };
unsigned g_keepAlivePeriod = 0;

CString ShellCfgPath() { return GetWaypoints()->GetShellConfigDir() + L"shellcfg.ini"; }

int ReadInt(const wchar_t* key)
{
    return static_cast<int>(
        std::wcstol(os::GetPrivateProfileString(kSizeSection, key, L"", ShellCfgPath()).c_str(), nullptr, 10));
}

void LogFunctionUse(const wchar_t* group, const wchar_t* function)
{
    FunctionUseRecord use;
    use.functionGroup = group;
    use.function = function;
    GetFunctionLogMgrInterface()->AddFunctionLog(use);
}

// The add-in host admits modules and commands by the signed-in user's rights.
class CAddinRights : public KVX_AUTHMNG::IUserRights {
public:
    int HasModuleRight(int moduleId) override
    {
        KVX_PERMISSION::IPermissionInfo* rights = GetCurUserInfoMngInterface()->GetPermissionInfo();
        return rights && rights->HasModuleRight(moduleId) ? 1 : 0;
    }
    int HasFunctionCode(const std::wstring& code) override
    {
        KVX_PERMISSION::IPermissionInfo* rights = GetCurUserInfoMngInterface()->GetPermissionInfo();
        return rights && rights->HasFunctionCode(CString(code.c_str())) ? 1 : 0;
    }
};

void WarnUser(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

}  // namespace

CMainFrame::CMainFrame() : uikit::Frame(kFrameTitle), m_module(std::make_unique<CAuthFreeModule>(this))
{
    SetSliderWidth(kSliderWidth);
    uikit::SetWindowIcon(*this, CAboutDlg::kProgramIcon);
    // The 3-D show window takes its place from the main window and brings it back when it closes.
    TavrelKVX3D::SetMainWindow(this);
}

CMainFrame::~CMainFrame()
{
    if (CMsgTipDlg::GetMainWindow() == this) CMsgTipDlg::SetMainWindow(nullptr);
    if (uikit::GetMainWindow() == this) uikit::SetMainWindow(nullptr);
    std::shared_ptr<CDataProcessPolling> poll = GetDataProcessPolling();
    if (m_joinedBus) {
        LeaveMessageBus();
        poll->SetMainWindow(nullptr);
    }
    if (TavrelKVX3D::GetMainWindow() == this) TavrelKVX3D::SetMainWindow(nullptr);
    SetLayoutHandler({});
    SetSizeHandler({});
    TKVX_TOOLBOX::SetMainWindowNotifier({});
    TKVX_TOOLBOX::SetMainWindowSender({});
    if (m_addins) m_addins->SetHost(nullptr);
}

void CMainFrame::SetProcessEnd(void (*end)(int)) { g_processEnd = end; }

void CMainFrame::SetKeepAlivePeriod(unsigned milliseconds) { g_keepAlivePeriod = milliseconds; }

bool CMainFrame::StartsMaximised()
{
    if (os::GetPrivateProfileString(kSizeSection, L"width", L"", ShellCfgPath()).IsEmpty()) return true;
    return ReadInt(L"ismaxsize") != 0;
}

bool CMainFrame::Create()
{
    int width = ReadInt(L"width");
    int height = ReadInt(L"heigth");
    if (height == 0) {
        width = 1024;
        height = 768;
    }
    m_view = std::make_unique<CKVXClientView>();
    m_view->CreateReport();
    SetView(m_view.get());
    // Centred on the screen: asked before the window exists, it is made and first shown there.
    CentreOnScreen();
    if (!CreateFrame(uikit::Size{width, height})) return false;
    OnSize(width - kBorderWidth, height - kBorderHeight);

    static CAddinRights rights;
    SetAddinUserRights(&rights);
    m_addins = GetUIAddinMng();
    m_addins->SetHost(m_module.get());
    m_addins->LoadAddins();
    BuildRibbon();
    DisableUnregisteredButtons();

    // Status bar: the message pane, then the enterprise, the user and the version, each as wide as its text.
    m_statusBar = std::make_unique<uikit::StatusBar>(IDW_STATUS_BAR);
    m_statusBar->AddStretchPane(0);
    m_statusBar->AddFittedPane(ID_ENTERPRISE_PANE);
    m_statusBar->AddFittedPane(ID_USER_PANE);
    m_statusBar->AddFittedPane(ID_VERSION_PANE, 4);
    AddBar(m_statusBar.get(), uikit::DockSide::Bottom);
    m_workspace = std::make_unique<CWorkSpaceBar>();
    AddPane(m_workspace.get(), L"workspace", L"", uikit::DockSide::Left,
            uikit::Size{CWorkSpaceBar::kWidth, CWorkSpaceBar::kWidth});
    // The pane needs room: the user cannot drag the frame smaller than this while it exists.
    SetMinTrackSize(uikit::Size{kMinTrackWidth, kMinTrackHeight});
    // Every size change is the last size, which the exit and 2047 store.
    SetSizeHandler([this](uikit::Size size) { OnSize(size.cx - kBorderWidth, size.cy - kBorderHeight); });
    CreateSliderButton();
    // The frame's assists see the pane's tree.
    for (CCmdAssistBase* assist :
         std::initializer_list<CCmdAssistBase*>{&m_uploadAssist, &m_scrutinyAssist, &m_vedivovAssist})
        assist->SetProjTree(m_workspace->GetProjTree());

    ShowUserPane();
    ILoginDataOper* oper = GetLoginOperatorObj();
    CString version;
    TKVX_TOOLBOX::GetValueFromConfigINI(L"Product.ini", L"Product", L"CURVERSIONWITHV_QX", version);
    m_statusBar->SetPaneText(ID_VERSION_PANE, version);

    // Keep-alive at 45 % of the session time-out; a server that names none gets the usual 30 minutes.
    int timeout = oper->GetSessionTimeout();
    if (timeout <= 0) timeout = kDefaultTimeoutMinutes;
    unsigned period = static_cast<unsigned>(timeout * 0.45 * 60 * 1000);
    if (g_keepAlivePeriod != 0) period = g_keepAlivePeriod;
    SetTimer(kKeepAliveTimer, period, [this] { PostMessage(WM_KEEP_ALIVE); });

    // The call goes off the UI thread: a server that stalls must not freeze the frame. A failure
    // reaches the frame as every service fault does (posted); the result itself is not needed.
    SetMessageHandler(WM_KEEP_ALIVE, [this](uintptr_t, intptr_t) {
        if (m_exiting) return 0;  // a tick posted before the exit stopped the timer
        m_keepAlive.Start([] { return GetLoginOperatorObj()->KeepAlive(); }, [](int) {});
        return 0;
    });
    SetMessageHandler(WM_FORCED_SIGN_OUT, [this](uintptr_t, intptr_t code) {
        ForcedSignOut(code);
        return 0;
    });
    SetMessageHandler(WM_TERMINATE, [this](uintptr_t, intptr_t) {
        Terminate();
        return 0;
    });
    SetCommandHandler(KVX_AUTHMNG::kFirstCommandId, KVX_AUTHMNG::kLastDispatchedCommandId,
                      [this](int id) { m_addins->ExecuteCommand(id); });
    SetCommandHandler(CWorkSpaceBar::IDD, CWorkSpaceBar::IDD, [this](int) { OnWorkspaceCommand(); });
    // Service faults on any thread reach the frame by a post.
    TKVX_TOOLBOX::SetMainWindowNotifier(
        [this](unsigned message, uintptr_t wParam, intptr_t lParam) { PostMessage(message, wParam, lParam); });
    // The report page hands over the name of a saved analysis for the duration of the call.
    TKVX_TOOLBOX::SetMainWindowSender(
        [this](unsigned message, uintptr_t wParam, intptr_t lParam) { return SendMessage(message, wParam, lParam); });
    WireNeighbourMessages();
    // Other programs reach the frame under its title: the transfer manager, the processing monitor,
    // and the result poll through the same handler.
    SetMessageHandler(os::WM_COPYDATA, [this](uintptr_t, intptr_t data) {
        return data ? OnCopyData(*reinterpret_cast<const os::COPYDATASTRUCT*>(data)) : 0;
    });
    m_joinedBus = JoinMessageBus();
    CMsgTipDlg::SetMainWindow(this);
    // The application's main window for the libraries in this process (the processing monitor's 7008).
    uikit::SetMainWindow(this);
    if (m_joinedBus) GetDataProcessPolling()->SetMainWindow(this);
    SetKeyHandler([this](unsigned vk) {
        if (vk != uikit::VK_F1) return false;
        OnHelp();
        return true;
    });
    PostMessage(WM_SHOW_LAST_REPORT);
    KVXClient::Seams::AttachRefreshObservers();
    return true;
}

CString CMainFrame::GetUserPaneText() const { return m_statusBar ? m_statusBar->GetPaneText(ID_USER_PANE) : CString(); }

CString CMainFrame::GetEnterprisePaneText() const
{
    return m_statusBar ? m_statusBar->GetPaneText(ID_ENTERPRISE_PANE) : CString();
}

CString CMainFrame::SignedInEnterpriseName()
{
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    const CString enterprise = user->GetEnterpriseId();
    for (const EnterpriseRecord& record : user->GetEnterpriseList())
        if (record.first == enterprise) return record.second;
    return CString();
}

CString CMainFrame::GetVersionPaneText() const
{
    return m_statusBar ? m_statusBar->GetPaneText(ID_VERSION_PANE) : CString();
}

unsigned CMainFrame::CommandIdOf(const CString& code) const
{
    if (!m_addins) return 0;
    std::map<std::wstring, unsigned> names;
    m_addins->EnumCommandNames(names);
    const auto it = names.find(code);
    return it == names.end() ? 0 : it->second;
}

void CMainFrame::BuildRibbon()
{
    m_ribbon = std::make_unique<CFQCGUIRibbon>();
    std::map<std::wstring, unsigned> names;
    m_addins->EnumCommandNames(names);
    std::map<CString, int> visibility;
    KVX_PERMISSION::IPermissionInfo* rights = GetCurUserInfoMngInterface()->GetPermissionInfo();
    for (const wchar_t* name : kRightsNames) visibility[name] = rights && rights->HasFunctionName(name) ? 1 : 0;
    m_ribbon->SetAuthVisMap(visibility);
    std::map<CString, unsigned> commands(names.begin(), names.end());
    // The frame's own command beside the modules' codes: the workspace pane's, by its bar id.
    commands[kWorkspaceCommand] = CWorkSpaceBar::IDD;
    const CString config = GetWaypoints()->GetConfigDir();
    m_ribbon->CreateRibbon(this, config + L"Ribbon.xml", config, commands);
}

void CMainFrame::OnSize(int width, int height)
{
    m_lastWidth = std::max(width, kMinWidth);
    m_lastHeight = std::max(height, kMinHeight);
    PlaceSliderButton();
}

void CMainFrame::CreateSliderButton()
{
    CMyBCGPSlider::Attach(*this, m_workspace.get());
    m_sliderButton = std::make_unique<CSliderButton>();
    m_sliderButton->SetTarget(this, m_workspace.get());
    m_sliderButton->Create(this);
    PlaceSliderButton();
    // A drag of the slider moves it without a size change of the frame; the pane's tree follows.
    SetLayoutHandler([this] {
        PlaceSliderButton();
        m_workspace->Layout();
    });
}

void CMainFrame::PlaceSliderButton()
{
    if (!m_sliderButton || !m_workspace) return;
    uikit::Rect slider = GetSliderRect(m_workspace.get());
    // A closed pane has no slider: the button waits at the frame's left edge to bring it back.
    if (!m_workspace->IsWindowVisible()) slider = uikit::Rect{0, slider.top, 0, slider.bottom};
    m_sliderButton->MoveWindow(CSliderButton::PlaceOnSlider(slider));
}

void CMainFrame::OnWorkspaceCommand()
{
    if (!m_workspace || !m_sliderButton) return;
    if (!m_workspace->IsWindowVisible() || CSliderButton::IsCollapsed()) m_sliderButton->Click();
    else ClosePane(m_workspace.get());
    PlaceSliderButton();
}

void CMainFrame::OnChangePassword()
{
    LogFunctionUse(L"会员中心", L"修改密码");
    CDlgModPsw dialog;
    dialog.DoModal();
}

void CMainFrame::OnAbout()
{
    LogFunctionUse(L"会员中心", L"关于QX");
    CAboutDlg dialog;
    dialog.DoModal();
}

void CMainFrame::ShowNotInstalled(const CString& caption) { WarnUser(caption + L"尚未安装，暂不能使用。"); }

bool CMainFrame::OnClose()
{
    LogFunctionUse(L"会员中心", L"退出");
    IDataProcessMng* processing = KVXClient::Seams::DataProcessMng();
    if (processing && processing->IsProcessing()) {
        // Unfinished local processing: Yes gives it up, No shows it and keeps the client.
        if (uikit::MessageBox(L"本机处理任务中存在未处理完的工程\r\n\r\n继续退出 将放弃本次处理", L"提示",
                              uikit::MB_YESNO) != uikit::IDYES) {
            processing->ShowProcessDlg();
            return false;
        }
    } else if (uikit::MessageBox(L"是否要退出软件?", L"提示", uikit::MB_OKCANCEL) != uikit::IDOK) {
        return false;
    }
    ExitSequence();
    return true;
}

void CMainFrame::ExitSequence()
{
    // The keep-alive and the sign-out share one service object (one call context), which serves one
    // call at a time: no keep-alive starts from here, and one under way is waited for before the sign-out.
    m_exiting = true;
    KillTimer(kKeepAliveTimer);
    if (IDataProcessMng* processing = KVXClient::Seams::DataProcessMng()) processing->Quit();
    ReleaseMsgTipQueue();
    if (IVedivovShow* cockpit = KVXClient::Seams::Vedivov()) {
        cockpit->CloseVedivov();
        cockpit->Release();
    }
    KVXClient::Seams::SaveProjTreeState();
    // From here a failed call (the sign-out below, a keep-alive still under way) ends quietly: no
    // box and no forced sign-out may follow the frame off the screen.
    TKVX_TOOLBOX::SetAppClose();
    m_keepAlive.Wait();
    GetLoginOperatorObj()->NotifyExit();
    const CString cfg = ShellCfgPath();
    TKVX_TOOLBOX::RemoveFileReadOnlyAttribute(cfg);
    os::WritePrivateProfileString(kSizeSection, L"width", CString::Formatted(L"%d", m_lastWidth + kBorderWidth), cfg);
    os::WritePrivateProfileString(kSizeSection, L"heigth", CString::Formatted(L"%d", m_lastHeight + kBorderHeight),
                                  cfg);
    os::WritePrivateProfileString(kSizeSection, L"ismaxsize", IsMaximized() ? L"1" : L"0", cfg);
    if (IReportShow* report = KVXClient::Seams::ReportShow()) report->SaveLastReport();
    // The modules' windows go now, while the window kit is up; left to the libraries' statics they would
    // go after it, at the process's exit.
    if (m_addins) m_addins->UnloadAddins();
}

void CMainFrame::ForcedSignOut(intptr_t code)
{
    // One message for the event, however many calls were in flight when the server dropped the sign-in.
    using TKVX_TOOLBOX::kSignOutElsewhere, TKVX_TOOLBOX::kSignOutSignInAgain;
    if (m_signingOut || (code != kSignOutElsewhere && code != kSignOutSignInAgain)) return;
    m_signingOut = true;
    if (code == kSignOutElsewhere) {
        WarnUser(L"同一账号在别处登录，您被迫下线!");
    } else {
        WarnUser(L"您已掉线，请重新登录!");
        StartLauncherForNewSignIn();
    }
    PostMessage(WM_TERMINATE);
}

void CMainFrame::Terminate()
{
    TKVX_TOOLBOX::WriteMainFrameSizeToFile(m_lastWidth, m_lastHeight, IsMaximized() ? 1 : 0,
                                           TKVX_TOOLBOX::kMainFrameKindClient);
    TKVX_TOOLBOX::SetAppClose();
    g_processEnd(0);
}

void CMainFrame::ShowUserPane()
{
    ILoginDataOper* oper = GetLoginOperatorObj();
    m_statusBar->SetPaneText(
        ID_USER_PANE, CString::Formatted(L"[%s,%s]    ", oper->GetUserName().c_str(), oper->GetRoleName().c_str()));
    const CString enterprise = SignedInEnterpriseName();
    m_statusBar->SetPaneText(ID_ENTERPRISE_PANE, enterprise.IsEmpty() ? CString() : enterprise + L"    ");
}

void CMainFrame::DisableUnregisteredButtons()
{
    uikit::RibbonBar* bar = m_ribbon ? m_ribbon->GetRibbonBar() : nullptr;
    if (!bar) return;
    std::vector<uikit::RibbonElement*> unregistered;
    bar->GetElementsByID(0, unregistered);
    for (uikit::RibbonElement* element : unregistered) element->SetEnabled(false);
    bar->RecalcLayout();
}

void CMainFrame::WireNeighbourMessages()
{
    SetMessageHandler(WM_RELOAD, [this](uintptr_t, intptr_t) {
        Reload();
        return 0;
    });
    SetMessageHandler(WM_TREE_TAB_CHANGED, [](uintptr_t, intptr_t) {
        if (KVX_ADDIN_SA::IAnalysisDlgCtrl* analysis = KVXClient::Seams::AnalysisCtrl()) analysis->OnTreeTabChange();
        return 0;
    });
    SetMessageHandler(WM_ANALYSIS_SAVED, [](uintptr_t, intptr_t name) {
        KVX_ADDIN_SA::IAnalysisDlgCtrl* analysis = KVXClient::Seams::AnalysisCtrl();
        if (analysis && name) analysis->AddHistoryReport(reinterpret_cast<const wchar_t*>(name));
        return 0;
    });
    SetMessageHandler(WM_SHOW_LAST_REPORT, [](uintptr_t, intptr_t) {
        IReportShow* report = KVXClient::Seams::ReportShow();
        if (report && report->IsReady()) report->ShowLastReport();
        return 0;
    });
    SetMessageHandler(WM_SAVE_SCREENSHOT, [this](uintptr_t, intptr_t path) {
        std::unique_ptr<CString> file(reinterpret_cast<CString*>(path));
        // What the last messages changed is laid out and painted first.
        for (int i = 0; i < 20; ++i) uikit::PumpEvents();
        return file && SaveScreenshot(*file) ? 1 : 0;
    });
    // The sender allocated the list for this window: it is freed here, with or without a tree.
    SetMessageHandler(WM_SELECT_TREE_NODES, [](uintptr_t list, intptr_t) {
        std::unique_ptr<std::vector<ProjChangeItem>> nodes(reinterpret_cast<std::vector<ProjChangeItem>*>(list));
        if (nodes) KVXClient::Seams::SelectProjNodes(*nodes);
        return 0;
    });
}

void CMainFrame::Reload()
{
    if (TavrelKVX3D::I3DShow* show3D = KVXClient::Seams::Show3D()) show3D->Close();
    if (IVedivovShow* cockpit = KVXClient::Seams::Vedivov()) cockpit->CloseVedivov();
    if (KVX_ADDIN_SA::IAnalysisDlgCtrl* analysis = KVXClient::Seams::AnalysisCtrl()) analysis->OnTreeTabChange();
    ShowUserPane();
    m_addins->LoadAddins();
    m_workspace->Rebuild();
    GetDownloadSetting()->LoadDefaults();
    if (IReportShow* report = KVXClient::Seams::ReportShow()) {
        report->ClearViews();
        report->RefreshDetail();
    }
}

void CMainFrame::StartLauncherForNewSignIn()
{
    if (IReportShow* report = KVXClient::Seams::ReportShow()) report->SaveLastReport();
    const CString launcher = KVXClient::Seams::LauncherProgram();
    os::process::ProcessId pid = 0;
    if (launcher.IsEmpty() || !os::process::StartDetached(launcher, {L"-C"}, pid))
        TKVX_TOOLBOX::WriteLogRecord(L"启动壳无法启动：" + KVXClient::Seams::LauncherFolder() + L"KVXShell");
}

void CMainFrame::OnProjectDesk(const CString& caption)
{
    KVX_PROJMNG::IProjMngFrame* desk = KVXClient::Seams::ProjectDesk();
    if (!desk) {
        ShowNotInstalled(caption);
        return;
    }
    desk->SetContext(KVXClient::DeskFunctions(GetCurUserInfoMngInterface()->GetPermissionInfo()));
    desk->ShowProjMngDlg();
}

void CMainFrame::OnProjectProperties(const CString& caption)
{
    LogFunctionUse(L"工程性质", L"工程性质");
    IPropertyModuleShow* property = KVXClient::Seams::PropertyModule();
    if (!property) {
        ShowNotInstalled(caption);
        return;
    }
    IProjTree* tree = KVXClient::Seams::ProjTree();
    if (!tree) return;
    if (tree->GetActiveTreeKind() != 2) {
        WarnUser(L"暂不支持造价工程！");
        return;
    }
    std::vector<StAreaItem> items;
    tree->GetCheckedAreaItems(items);
    if (items.size() != 1) {
        WarnUser(L"请选择单个单位工程!");
        return;
    }
    property->Show(&items.front());
}

void CMainFrame::OnTransferManager()
{
    LogFunctionUse(L"上传下载", L"上传下载");
    // A running transfer manager (also one hidden in its tray) is shown; otherwise it is started and
    // waited for, asking whether to go on when it is slow. A failed start stays silent.
    FerryLink::CFerryLink link(KVXClient::Seams::TransferManagerFolder(), [] {
        return uikit::MessageBox(FerryLink::kFerryWaitQuestion, L"提示", uikit::MB_YESNO | uikit::MB_ICONWARNING) ==
               uikit::IDYES;
    });
    if (const auto window = link.FindFerryWindow()) FerryLink::CFerryLink::ShowFerry(*window);
}

void CMainFrame::OnProcessTasks(const CString& caption)
{
    IDataProcessMng* processing = KVXClient::Seams::DataProcessMng();
    if (!processing) {
        ShowNotInstalled(caption);
        return;
    }
    LogFunctionUse(L"处理任务", L"处理任务");
    processing->ShowProcessDlg();
}

void CMainFrame::OnChangeUser()
{
    LogFunctionUse(L"会员中心", L"更改用户");
    if (uikit::MessageBox(L"您是否要使用其他用户账号登录?", L"提示", uikit::MB_YESNO | uikit::MB_ICONWARNING) !=
        uikit::IDYES)
        return;
    if (KVX_ADDIN_SA::IAnalysisDlgCtrl* analysis = KVXClient::Seams::AnalysisCtrl()) analysis->OnUserChange();
    StartLauncherForNewSignIn();
    ExitSequence();
    PostMessage(WM_TERMINATE);
}

void CMainFrame::OnDownloadFolder()
{
    LogFunctionUse(L"下载路径", L"下载路径");
    CString current;
    GetDownloadSetting()->GetDownloadDir(current);
    // The folder the dialog opens on is held to the shell's path limit.
    constexpr int kMaxPath = 259;
    if (current.GetLength() > kMaxPath) current = current.Left(kMaxPath);
    const CString chosen =
        uikit::BrowseForFolder(L"请选择下载工程所在文件夹：", current, [](const CString& folder) { return folder; });
    if (!chosen.IsEmpty()) GetDownloadSetting()->SetDownloadDir(chosen);
}

void CMainFrame::OnHelp()
{
    // The help ships as HTML, which the desktop's browser shows; a compiled help file (which this
    // desktop cannot show) is opened only where no HTML help is installed.
    const CString html = GetWaypoints()->GetHelpDir() + L"Tavrel QX帮助.html";
    const CString compiled = GetWaypoints()->GetHelpDir() + L"Tavrel QX帮助.chm";
    const CString file = os::PathExists(html) || !os::PathExists(compiled) ? html : compiled;
    if (!os::PathExists(file)) {
        uikit::MessageBox(L"帮助文件不存在：" + file, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    OpenForUser(file, L"帮助");
}

void CMainFrame::OnWebPage(const wchar_t* function, const wchar_t* addressKey)
{
    LogFunctionUse(L"会员中心", function);
    OpenConfiguredAddress(addressKey, function);
}

bool CMainFrame::OpenForUser(const CString& target, const wchar_t* what)
{
    if (target.IsEmpty()) {
        uikit::MessageBox(CString(what) + L"的网页地址未设置!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return false;
    }
    if (os::shell::Open(target)) return true;
    const int query = target.Find(L'?');
    const CString shown = query < 0 ? target : target.Left(query);
    TKVX_TOOLBOX::WriteLogRecord(L"无法打开：" + shown);
    uikit::MessageBox(CString(L"无法打开") + what + L"：" + shown, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
    return false;
}

void CMainFrame::OnMemberCentre()
{
    LogFunctionUse(L"会员中心", L"我的Tavrel");
    CMemberCentreLink link;
    link.Open();
}

CString CMainFrame::ConfiguredAddress(const wchar_t* addressKey)
{
    // The installation ships the addresses empty (its files are every user's); the user's own settings
    // name them where a site has them (make run's demo names its server's pages there).
    CString address = os::GetPrivateProfileString(L"MemberCentre", addressKey, L"",
                                                  CString(os::UserConfigFolder()) + L"/MemberCentre.ini");
    address.Trim();
    if (address.IsEmpty()) {
        TKVX_TOOLBOX::GetValueFromConfigINI(L"MemberCentre.ini", L"MemberCentre", addressKey, address);
        address.Trim();
    }
    return address;
}

void CMainFrame::OpenConfiguredAddress(const wchar_t* addressKey, const wchar_t* what)
{
    const CString address = ConfiguredAddress(addressKey);
    if (address.IsEmpty()) TKVX_TOOLBOX::WriteLogRecord(CString(L"网页地址未设置：MemberCentre.ini ") + addressKey);
    OpenForUser(address, what);
}

void CMainFrame::OnManagementSystem()
{
    LogFunctionUse(L"会员中心", L"HWV系统");
    std::wstring address;
    if (!GetServUrlInterface()->GetManagementUrl(&address)) address.clear();
    OpenForUser(address, L"管理系统");
}

CString CMainFrame::FeedbackArgument()
{
    CString productId;
    CString client;
    CString version;
    TKVX_TOOLBOX::GetValueFromConfigINI(L"Product.ini", L"Product", L"ProductID", productId);
    TKVX_TOOLBOX::GetValueFromConfigINI(L"ClientType.ini", L"CLIENT", L"TYPE", client);
    TKVX_TOOLBOX::GetValueFromConfigINI(L"Product.ini", L"Product", L"CURVERSION_QX", version);
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    const CString enterprise = user->GetEnterpriseId();
    const CString company = SignedInEnterpriseName();
    return L"{$productId$:" + productId + L",$client$:$" + client + L"$,$version$:$" + version + L"$,$userName$:$" +
           user->GetUserName() + L"$,$company$:$" + company + L"$,$epid$:" + enterprise + L",$address$:$" +
           user->GetServiceEndpoint() + L"$}";
}

void CMainFrame::OnFeedback()
{
    if (const auto window = os::bus::FindWindow(L"Feedback Tavrel Polvane")) {
        os::bus::ShowAndActivate(*window);
        return;
    }
    // The argument goes as one element of the argument vector: no command-line buffer to overrun.
    const CString folder = GetWaypoints()->GetExeDir() + L"Feedback";
    os::process::ProcessId pid = 0;
    if (!os::process::StartDetached(folder + L"/Feedback", {FeedbackArgument()}, pid, folder))
        uikit::MessageBox(L"Feedback进程启动失败!", L"提示", uikit::MB_OK);
}

intptr_t CMainFrame::OnCopyData(const os::COPYDATASTRUCT& data)
{
    // A locally processed project is the result poll's alone.
    if (data.dwData == FERRY_MSG_PROCESSED_LOCALLY) {
        StPollingParam job;
        if (!ReadArchiveRecord(data, job)) return 0;
        GetDataProcessPolling()->Add(job);
        return 1;
    }
    // Every receiver in turn, whatever the one before did.
    GetFerryMsg()->OnFerryMessage(&data);
    GetQv3DFileXMsg()->OnFerryMessage(&data);
    GetMsgTipQueue()->OnCopyData(data);
    IDataProcessMng* processing = KVXClient::Seams::DataProcessMng();
    if (!processing) return 1;
    if (data.dwData == FERRY_MSG_UPLOAD_DONE) {
        StULOverParam uploaded;
        if (ReadArchiveRecord(data, uploaded)) processing->ProjectUploaded(uploaded.ProxyID, uploaded.MD5);
    } else if (data.dwData == FERRY_MSG_UPLOAD_EXTRACT) {
        StULExtractProj project;
        if (ReadArchiveRecord(data, project)) processing->AddProject(project);
    } else if (data.dwData == FERRY_MSG_UPLOAD_PAUSED || data.dwData == FERRY_MSG_UPLOAD_DELETED) {
        StULProject project;
        if (ReadArchiveRecord(data, project)) processing->RemoveProject(project.ProxyID, project.MD5);
    }
    return 1;
}
