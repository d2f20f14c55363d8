#include "KVXShell/DlgGetClient.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/BitmapButton.h"
#include "uikit/UiThread.h"

namespace kvxshell {

namespace {

constexpr uikit::Colour kWhite = uikit::Rgb(255, 255, 255);
constexpr uikit::Colour kLinkBlue = uikit::Rgb(120, 196, 238);
// Behind the white texts, where the skin's background picture is not drawn.
constexpr uikit::Colour kBackground = uikit::Rgb(30, 60, 110);
constexpr unsigned kDialogPollMs = 1000;

// Test switch: the dialog saves its picture to this PNG file at its first poll and clicks
// "重新下载", and at the next poll clicks its close button; each status goes to standard error.
constexpr const char* kTestShotVariable = "KVX_SHELL_TEST_DOWNLOAD_SHOT";

const char* TestShot()
{
    const char* shot = std::getenv(kTestShotVariable);
    return shot && *shot ? shot : nullptr;
}

// `ground`: the dialog's own colour, or clear over the skin's background picture.
template <typename T>
std::unique_ptr<T> Styled(std::unique_ptr<T> text, uikit::Colour colour, uikit::Colour ground, int pixelHeight)
{
    text->SetColours(colour, ground);
    text->SetFont(L"宋体", pixelHeight, 400);
    return text;
}

}  // namespace

CDlgGetClient::CDlgGetClient(CClientGetter& getter, const CShellSettings& settings, const CShellWaypoints& paths)
    : uikit::Dialog(kTemplateId, settings.GetClientCaption()), m_getter(getter)
{
    SetCaption(false);
    SetResizable(false);
    SetInitialSize(uikit::DialogUnitsToPixels(242, 75));
    SetColours(kWhite, kBackground);
    // The skin's background picture stretched over the dialog; without it the plain blue ground.
    const uikit::Picture background = uikit::Picture::Load(paths.GetSkinDir() + settings.BackgroundPic());
    const uikit::Colour ground = background.IsEmpty() ? kBackground : uikit::CLR_DEFAULT;
    if (!background.IsEmpty()) SetBackgroundPicture(background);
    m_caption = AddControl(
        Styled(std::make_unique<uikit::StaticText>(kCaption, settings.GetClientCaption()), kWhite, ground, 14), 0, 1);
    // The skin's close picture; without it in the skin folder a small "×" that clicks the same way.
    const uikit::Picture closePicture = uikit::Picture::Load(paths.GetSkinDir() + settings.CloseButtonPic());
    if (closePicture.IsEmpty()) {
        m_close = AddControl(Styled(std::make_unique<uikit::LinkText>(kClose, L"×"), kWhite, ground, 22), 0);
    } else {
        auto button = std::make_unique<uikit::BitmapButton>(kClose);
        button->SetPicture(closePicture);
        button->SetHandCursor(true);
        m_close = AddControl(std::move(button), 0);
    }
    m_status = AddControl(Styled(std::make_unique<uikit::StaticText>(kStatus), kWhite, ground, 12), 1, 1);
    m_bar = AddControl(std::make_unique<uikit::ProgressBar>(kProgressBar), 2, 1);
    // The progress text on the left of the last line, the restart on its right.
    m_progress = AddControl(Styled(std::make_unique<uikit::StaticText>(kProgressText), kWhite, ground, 12), 3, 1);
    AddControl(Styled(std::make_unique<uikit::StaticText>(kHint, L"如果下载遇到问题，请点击"), kWhite, ground, 12), 3);
    m_restart = AddControl(Styled(std::make_unique<uikit::LinkText>(kRestart, L"重新下载"), kLinkBlue, ground, 12), 3);
    SetCommandHandler(kRestart, [this](int) { Restart(); });
    SetCommandHandler(kClose, [this](int) { OnCancel(); });
    // The download is complete: no more restarts, and the install's and the start's statuses are
    // painted before their work holds the window.
    m_getter.SetStatusObserver([this](const CString& status) {
        m_restart->EnableWindow(false);
        m_bar->SetPos(100);
        SetStatus(status);
        RedrawWindow();
    });
}

CDlgGetClient::~CDlgGetClient() { m_getter.SetStatusObserver(nullptr); }

bool CDlgGetClient::OnInitDialog()
{
    m_shown = true;
    SetStatus(m_getter.Status());
    m_progress->SetWindowText(L"");
    m_bar->SetRange(0, 100);
    m_bar->SetPos(0);
    EnableWindow(true);
    SetTimer(kPollTimer, kDialogPollMs, [this] { Poll(); });
    return true;
}

void CDlgGetClient::Poll()
{
    m_bar->SetPos(m_getter.Position());
    m_progress->SetWindowText(m_getter.ProgressText());
    if (TestShot()) {
        TestStep();
        return;
    }
    m_result = m_getter.Poll();
    SetStatus(m_getter.Status());
    switch (m_result) {
    case CClientGetter::State::Downloading:
    case CClientGetter::State::DownloadFailed:  // the user may restart
        return;
    case CClientGetter::State::Started:
        m_bar->SetPos(100);
        KillTimer(kPollTimer);
        EndDialog(uikit::IDOK);
        return;
    default:
        KillTimer(kPollTimer);
        EndDialog(uikit::IDCANCEL);
        return;
    }
}

void CDlgGetClient::Restart()
{
    SetStatus(CString::Formatted(L"重新下载%s版本...", static_cast<const wchar_t*>(m_getter.Version())));
    m_bar->SetPos(0);
    m_progress->SetWindowText(m_getter.ZeroProgressText());
    KillTimer(kPollTimer);
    m_getter.Restart();
    SetStatus(m_getter.Status());
    SetTimer(kPollTimer, kDialogPollMs, [this] { Poll(); });
}

void CDlgGetClient::OnCancel()
{
    m_getter.Cancel();
    SetStatus(m_getter.Status());
    KillTimer(kPollTimer);
    m_result = CClientGetter::State::Cancelled;
    EndDialog(uikit::IDCANCEL);
}

void CDlgGetClient::SetStatus(const CString& text)
{
    m_status->SetWindowText(L"");
    m_status->SetWindowText(text);
    if (TestShot()) std::fprintf(stderr, "KVXShell: %s\n", os::text::ToUtf8(text).c_str());
}

// The test switch's user: a picture of the running download, then "重新下载", then the close button,
// each clicked through the display.
void CDlgGetClient::TestStep()
{
    uikit::Window& target = m_testTicks == 0 ? static_cast<uikit::Window&>(*m_restart) : *m_close;
    if (m_testTicks == 0) SaveScreenshot(os::text::FromUtf8(TestShot()));
    if (m_testTicks++ > 1) return;
    uikit::PostToUiThread([&target] {
        const uikit::Rect r = target.GetWindowRect();
        if (!uikit::SimulateClick(target, uikit::Point{r.Width() / 2, r.Height() / 2}))
            std::fputs("KVXShell: no click\n", stderr);
    });
}

}  // namespace kvxshell
