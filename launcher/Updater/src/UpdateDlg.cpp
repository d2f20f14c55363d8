// The status window of the update check and its flow. The flow's calls and downloads run on a
// thread of their own so that the window stays drawn; every label change and the end happen on
// the UI thread.
#include <chrono>
#include <thread>

#include "HandOff.h"
#include "Updater/Updater.h"
#include "UpdaterConfig.h"
#include "UpgradeClient.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/UiThread.h"

namespace updater {

namespace {

constexpr int kTemplateId = 4000;
constexpr int kLabelId = 3000;
constexpr unsigned kFlowTimer = 3100;
constexpr auto kMessageHold = std::chrono::milliseconds(1500);

std::function<void(uikit::Dialog&, const CString&)>& StatusObserver()
{
    static std::function<void(uikit::Dialog&, const CString&)> observer;
    return observer;
}

class CUpdateDlg : public uikit::Dialog {
public:
    CUpdateDlg() : uikit::Dialog(kTemplateId)
    {
        SetCaption(false);
        SetResizable(false);
        SetInitialSize(uikit::DialogUnitsToPixels(122, 19));
        m_label = AddControl(std::make_unique<uikit::StaticText>(kLabelId, L"Static"), 0, 1);
        // Only the flow ends the window: an Enter would report an upgrader started that never was, and
        // an Esc would let the launcher start while the flow goes on handing it over.
        SetKeyFilter(uikit::SwallowEnterAndEscape);
    }
    ~CUpdateDlg() override
    {
        if (m_flow.joinable()) m_flow.join();
    }

protected:
    bool OnInitDialog() override
    {
        SetTimer(kFlowTimer, 100, [this] { OnTimer(kFlowTimer); });
        m_label->SetWindowText(L"");
        return true;
    }
    // The window manager's close request, for the same reason.
    void OnClose() override {}

private:
    void OnTimer(unsigned id)
    {
        if (id != kFlowTimer || m_started) return;
        KillTimer(kFlowTimer);
        m_started = true;
        m_flow = std::thread([this] { End(Flow() ? uikit::IDOK : uikit::IDCANCEL); });
    }

    // On the UI thread, the label shows `text` before the flow goes on.
    void Show(const CString& text)
    {
        uikit::RunOnUiThread([this, text] {
            m_label->SetWindowText(L"");
            m_label->SetWindowText(text);
            if (StatusObserver()) StatusObserver()(*this, text);
        });
    }
    void End(int code)
    {
        uikit::PostToUiThread([this, code] { EndDialog(code); });
    }

    bool Flow()
    {
        CUpdateState state;
        Show(L"正在检查登陆器版本，请稍候...");
        if (!state.CheckLauncherVersion()) return false;
        if (state.CheckUpgraderVersion()) {
            Show(L"下载所需文件请稍候...");
            if (!state.DownloadUpgrader()) {
                Show(L"QVLiveUpgrade.exe文件下载失败");
                std::this_thread::sleep_for(kMessageHold);
                return false;
            }
        }
        auto& config = CUpdaterConfig::Get();
        if (!os::PathExists(config.GetLiveFilePath())) {
            Show(L"缺少需要文件请重新安装登陆器");
            std::this_thread::sleep_for(kMessageHold);
            return false;
        }
        Show(L"正在执行更新请稍候...");
        const int productId = config.GetProductId();
        if (productId == 0) return false;
        UpdateInfo source{};
        PutInt32(source, kProductIdAt, productId);
        PutText(source, kTitleAt, 100, os::text::ToGbk(kUpgraderTitle));
        PutText(source, kCurrentVersionAt, 20, os::text::ToGbk(config.GetShellVersion()));
        PutText(source, kNewVersionAt, 20, os::text::ToGbk(state.NewVersion()));
        PutText(source, kFileNameAt, 100, os::text::ToGbk(state.FileName()));
        PutInt32(source, kFileSizeAt, state.FileSize());
        UpdateInfo filled{};
        if (!FillUpdateInfo(source, filled)) return false;
        os::process::ProcessId process = 0;
        return StartLiveUpgrade(process, m_updateInfo, m_reserved, filled);
    }

    uikit::StaticText* m_label = nullptr;
    bool m_started = false;
    std::thread m_flow;
    // Released after the dialog: the reserved block first, then UpdateInfo.
    CFileMapping m_updateInfo;
    CFileMapping m_reserved;
};

}  // namespace

void SetStatusObserver(std::function<void(uikit::Dialog&, const CString&)> observer)
{
    StatusObserver() = std::move(observer);
}

}  // namespace updater

bool ShowUpdateDlg()
{
    updater::CUpdateDlg dialog;
    return dialog.DoModal() == uikit::IDOK;
}
