#pragma once

#include "KVXShell/ClientGetter.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/LinkText.h"

namespace kvxshell {

// The window of a client download (dialog 136): the status, the progress, "重新下载" and the close
// button over a `CClientGetter` that has started its download. Its timer polls the getter once a
// second; the install and the start run in that poll, on the UI thread. The dialog ends when the
// client has started (IDOK), when the getting failed or was cancelled (IDCANCEL); `Result` says how.
class CDlgGetClient : public uikit::Dialog {
public:
    enum { kTemplateId = 136, kPollTimer = 1 };
    enum ControlId {
        kProgressText = 1000,
        kProgressBar = 1001,
        kStatus = 1003,
        kHint = 1007,
        kCaption = 1010,
        kRestart = 1011,
        kClose = 1012
    };

    CDlgGetClient(CClientGetter& getter, const CShellSettings& settings, const CShellWaypoints& paths);
    ~CDlgGetClient() override;

    CClientGetter::State Result() const { return m_result; }
    // False when the prompter did not run the dialog (no display, or prompts logged): the caller
    // then runs the getter without a window.
    bool WasShown() const { return m_shown; }
    CString GetStatusText() const { return m_status->GetWindowText(); }
    uikit::ProgressBar& GetProgressBar() { return *m_bar; }
    uikit::LinkText& GetRestartLink() { return *m_restart; }
    uikit::Window& GetCloseButton() { return *m_close; }
    // The timer's poll (headless tests call it as the timer would).
    void Poll();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Restart();
    void SetStatus(const CString& text);
    void TestStep();

    CClientGetter& m_getter;
    uikit::StaticText* m_caption = nullptr;
    uikit::StaticText* m_status = nullptr;
    uikit::StaticText* m_progress = nullptr;
    uikit::ProgressBar* m_bar = nullptr;
    uikit::LinkText* m_restart = nullptr;
    uikit::Window* m_close = nullptr;  // the skin's picture button, else a link
    CClientGetter::State m_result = CClientGetter::State::Cancelled;
    bool m_shown = false;
    int m_testTicks = 0;
};

}  // namespace kvxshell
