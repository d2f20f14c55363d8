#include "FerryDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "TransferRecords/TransferRecords.h"
#include "UploadSide.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Menu.h"
#include "uikit/Prompter.h"
#include "uikit/TipWindow.h"
#include "uikit/UiThread.h"

namespace Ferry {

CFerryDlg::CFerryDlg(const StartupPlaces& places) : m_places(places)
{
    m_ready = os::NamedEvent::Create(kReadyEventName);
    SetCommandHandler(kStartButtonId, kPauseButtonId, [this](int id) { OnButton(id); });
    SetMessageHandler(os::WM_COPYDATA, [this](uintptr_t, intptr_t lParam) -> intptr_t {
        return OnCopyData(*reinterpret_cast<const os::COPYDATASTRUCT*>(lParam));
    });
    SetMinimizeHook([this] { return MinimizeToTray(); });
    // A double click shows the window again; the icon stays.
    m_tray.SetDoubleClickHandler([this] { ShowAndActivate(); });
    m_tray.SetRightButtonUpHandler([this] { OnTrayMenu(); });
}

CFerryDlg::~CFerryDlg()
{
    if (m_shutdown.joinable()) m_shutdown.join();
    LeaveMessageBus();
    m_reply.reset();
    FreeTransferLibraries(m_libraries);
}

bool CFerryDlg::OnInitDialog()
{
    // The big icon and the small one; no picture of its own ships for the small, so the big one
    // stands for it at the small size.
    SetIcon(uikit::LoadIconPicture(kBigIcon, true), true);
    const uikit::Picture small = uikit::LoadIconPicture(kSmallIcon, false);
    SetIcon(small.IsEmpty() ? uikit::LoadIconPicture(kBigIcon, false) : small, false);
    m_libraries = LoadTransferLibraries(m_tasks, m_places);
    Grid().SetOwner(this);
    Grid().SetupColumns();
    MakeReply();
    FillTaskGrid();
    SetTimer(kRefreshTimer, kRefreshMs, [this] { OnTick(); });
    // After the window is on screen, as a user's clicks come.
    if (!m_pressIds.empty()) SetTimer(kPressTimer, 300, [this] { PressButtons(); });
    // On the bus under the resource caption first: clients look for the title, which follows the
    // event, so they find the window only once both are in place.
    JoinMessageBus();
    if (m_ready) m_ready->Set();
    SetWindowText(kFerryTitle);
    // The client that starts Ferry has the window the user works in (the desk, or an upload's dialog).
    if (const auto starter = uikit::GetActiveWindowOfAnotherProgram()) StandClearWhenFramed(*starter);
    return true;
}

void CFerryDlg::ShowAndActivate()
{
    const auto starter = uikit::GetActiveWindowOfAnotherProgram();
    CFerryDlgBase::ShowAndActivate();
    if (starter) StandClearWhenFramed(*starter);
}

void CFerryDlg::StandClearWhenFramed(const uikit::Rect& starter)
{
    // Placed by the window manager once framed (a few ticks after the first showing); one without a
    // frame, or a window still unframed after the wait, stands clear as it is.
    auto ticks = std::make_shared<int>(0);
    SetTimer(kPlaceTimer, 50, [this, starter, ticks] {
        const bool framed = GetWindowRect().Height() > GetInsideSize().cy;
        if ((!IsWindowVisible() || !framed) && ++*ticks < 40) return;
        KillTimer(kPlaceTimer);
        if (IsWindowVisible()) StandClearOf(starter);
    });
}

void CFerryDlg::StandClearOf(const uikit::Rect& starter)
{
    const uikit::Rect mine = GetWindowRect();
    if (!uikit::Overlap(mine, starter)) return;
    const int frame = mine.Height() - GetInsideSize().cy;
    const std::optional<uikit::Rect> place =
        uikit::PlaceClearOf(starter, uikit::Size{mine.Width(), frame + kFerryInsideSize.cy},
                            frame + LeastInsideHeight(), uikit::GetDisplayRect());
    if (!place) return;
    SetInsideHeight(place->Height() - frame);
    MoveWindow(*place);
}

void CFerryDlg::MakeReply()
{
    if (m_reply) return;
    ReplyParts parts;
    parts.grid = &Grid();
    parts.tasks = &m_tasks;
    parts.downloader = m_libraries.downloader;
    parts.uploader = m_libraries.uploader;
    parts.owner = this;
    parts.localStore = m_libraries.localStore;
    m_reply = std::make_unique<CProjXReply>(parts);
    m_reply->Init();
}

void CFerryDlg::FillTaskGrid()
{
    std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
    Grid().RemoveAll();
    std::vector<BaseProjXUnit*> records;
    m_tasks.Snapshot(records);
    for (BaseProjXUnit* record : records) {
        int percent = 0;
        if (record->Kind == kKindUpload && m_libraries.uploader)
            percent = m_libraries.uploader->GetPercent(record->TaskID);
        else if (record->Kind == kKindDownload && m_libraries.downloader)
            percent = m_libraries.downloader->GetPercent(record->TaskID);
        Grid().AddTaskRow(record, percent);
    }
    Grid().AdjustLayout();
}

intptr_t CFerryDlg::OnCopyData(const os::COPYDATASTRUCT& data)
{
    if (m_closing) return 0;
    MakeReply();
    // Exactly cbData bytes: the payload needs no terminator.
    const std::string bytes(static_cast<const char*>(data.lpData), data.cbData);
    switch (data.dwData) {
    case FERRY_MSG_DOWNLOAD_TASK: m_reply->OnDownloadMessage(bytes); break;
    case FERRY_MSG_UPLOAD_TASK: m_reply->OnUploadMessage(bytes); break;
    case FERRY_MSG_CLEAR_DOWNLOADS: m_reply->ClearKind(kKindDownload); break;
    case FERRY_MSG_CLEAR_UPLOADS: m_reply->ClearKind(kKindUpload); break;
    default: break;
    }
    return 1;
}

void CFerryDlg::OnTick()
{
    if (m_closing || !m_reply) return;
    if (m_reply->AllFinished()) {
        CloseProcedure();
        if (m_closing) return;
    }
    m_reply->Refresh();
}

void CFerryDlg::OnButton(int id)
{
    if (m_closing || !m_reply) return;
    KillTimer(kRefreshTimer);
    m_reply->Refresh();
    if (id == kStartButtonId) m_reply->StartSelected();
    if (id == kPauseButtonId) m_reply->PauseSelected();
    if (id == kDeleteButtonId) m_reply->DeleteSelected();
    SetTimer(kRefreshTimer, kRefreshMs, [this] { OnTick(); });
}

void CFerryDlg::PressButtons()
{
    KillTimer(kPressTimer);
    {
        std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
        for (int row = 0; row < Grid().GetRowCount(); ++row)
            if (BaseProjXUnit* record = Grid().GetRowRecord(row))
                std::fprintf(stderr, "row %d %s %d\n", row, os::text::ToUtf8(record->TaskID).c_str(), record->Status);
    }
    std::fflush(stderr);
    size_t from = 0;
    while (from < m_pressIds.size()) {
        const size_t end = std::min(m_pressIds.find(';', from), m_pressIds.size());
        const int id = std::atoi(m_pressIds.substr(from, end - from).c_str());
        from = end + 1;
        uikit::Button* button = id == kStartButtonId    ? m_start
                                : id == kPauseButtonId  ? m_pause
                                : id == kDeleteButtonId ? m_delete
                                                        : nullptr;
        if (!button || Grid().GetRowCount() == 0) continue;
        Grid().ClickCell(0, 0);
        const uikit::Rect at = button->GetWindowRect();
        if (!uikit::SimulateClick(*button, {at.Width() / 2, at.Height() / 2})) button->Click();
    }
}

void CFerryDlg::OnSelectionChanged()
{
    // Report threads call this too: the buttons change on the UI thread.
    if (!uikit::IsUiThread()) {
        uikit::PostToUiThread([this] { UpdateButtons(); });
        return;
    }
    UpdateButtons();
}

void CFerryDlg::UpdateButtons()
{
    if (m_closing) return;
    for (uikit::Button* button : {m_start, m_pause, m_delete}) button->EnableWindow(true);
    int status = 0;
    {
        std::lock_guard<std::recursive_mutex> grid(Grid().GridLock());
        if (BaseProjXUnit* record = Grid().GetSelectedRecord()) status = record->Status;
    }
    // While a task is being unpacked or reported it can be neither started, paused nor deleted.
    if (status == kStatusUnpacking || status == kUpReporting)
        for (uikit::Button* button : {m_start, m_pause, m_delete}) button->EnableWindow(false);
}

void CFerryDlg::CloseProcedure()
{
    if (m_closing) return;
    if (!m_tasks.AllIdle() && uikit::MessageBox(L"工程正在上传或下载，是否退出？", L"提示",
                                                uikit::MB_YESNO | uikit::MB_ICONQUESTION) != uikit::IDYES)
        return;
    if (m_tasks.AnyUnpacking()) {
        uikit::MessageBox(L"工程正在解压中，暂不能关闭！", L"提示", uikit::MB_OK | uikit::MB_ICONINFORMATION);
        return;
    }
    KillTimer(kRefreshTimer);
    m_closing = true;
    for (uikit::Window* control : {static_cast<uikit::Window*>(m_start), static_cast<uikit::Window*>(m_pause),
                                   static_cast<uikit::Window*>(m_delete), static_cast<uikit::Window*>(m_grid)})
        control->EnableWindow(false);
    // A client that looks for the event from now on finds none.
    m_ready.reset();
    m_shutdown = std::thread([this] { ShutdownTransfers(); });
}

bool CFerryDlg::MinimizeToTray()
{
    // Without a tray the window iconifies instead, so that it can come back.
    if (!uikit::TrayIcon::IsAvailable()) return false;
    m_tray.Add(kTrayIconId, kSmallIcon, kTrayTip);
    ShowWindow(false);
    return true;
}

void CFerryDlg::OnTrayMenu()
{
    uikit::Menu menu;
    menu.AppendMenu(uikit::MF_STRING, kTrayCloseId, L"关闭");
    if (menu.Track(uikit::GetCursorPos()) == kTrayCloseId) CloseProcedure();
}

void CFerryDlg::ShutdownTransfers()
{
    if (!m_tasks.AllIdle()) {
        if (m_libraries.uploader) m_libraries.uploader->PauseAll();
        if (m_libraries.downloader) m_libraries.downloader->StopAll();
    }
    {
        std::lock_guard<std::recursive_mutex> hold(m_tasks.Lock());
        m_tasks.SaveUploads();
    }
    {
        std::lock_guard<std::recursive_mutex> hold(m_tasks.Lock());
        m_tasks.SaveDownloads();
    }
    m_reply.reset();
    uikit::PostToUiThread([this] {
        m_tray.Remove();
        FreeTransferLibraries(m_libraries);
        EndDialog(uikit::IDCANCEL);
    });
}

}  // namespace Ferry
