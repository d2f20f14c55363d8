#pragma once

#include <memory>
#include <vector>

#include "KVXClient/MsgTipQueue.h"
#include "uikit/Dialog.h"

namespace uikit {
class Window;
class Button;
class StaticPicture;
class StaticText;
}  // namespace uikit

// A toast: bottom-right of the screen, fades in (timer 1), stays 5 s (timer 2), fades out (timer 3)
// and closes; held opaque while the mouse is over it (timer 4). Its button runs the action of its
// kind on a copy of its record (CMsgCmdReply).
class CMsgTipDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 242;
    static constexpr int IDC_PICTURE = 1134;
    static constexpr int IDC_NAME = 1133;
    static constexpr int IDC_STATE = 1137;
    static constexpr int IDC_COMMAND = 1131;
    static constexpr unsigned kFadeInTimer = 1;
    static constexpr unsigned kShowTimer = 2;
    static constexpr unsigned kFadeOutTimer = 3;
    static constexpr unsigned kMouseTimer = 4;

    CMsgTipDlg(CMsgTipQueue* queue, const StMsgTipInfo& info);
    ~CMsgTipDlg() override;

    // The window a toast's action brings to the front (the main frame while it exists).
    static void SetMainWindow(uikit::Window* window);
    static uikit::Window* GetMainWindow();
    // Shows the toast (modeless, owned by nobody) and starts its timers.
    void ShowTip();
    // Closes the window; the queue hears the number once the window is gone.
    void CloseTip();
    int GetNumber() const { return m_number; }
    bool IsTipShown() const { return m_shown && !m_closed; }
    int GetOpacity() const { return m_opacity; }
    const StMsgTipInfo& GetInfo() const { return m_info; }
    // The bitmap resource control 1134 shows (known once the toast is shown).
    int GetPictureId() const { return m_pictureId; }
    // The picture of a record: by project type (kind 4: of the project its key names), the failure
    // set for kind 6, 246 for kind 3, 245 for any other type.
    static int PictureOfInfo(const StMsgTipInfo& info);
    // The button: closes the toast, then runs the action of its kind.
    void OnCommandButton();

protected:
    bool OnInitDialog() override;
    void OnCancel() override { CloseTip(); }

private:
    // The controls, made when the toast is shown: a queue holds many toasts that wait their turn.
    void PlaceControls();
    // The name's box as high as its text's lines at its width, the template's two lines at least: the
    // state, the button and the toast's foot move down by what it grew, so a long project name or a
    // taller face is never cut.
    void FitNameLines();
    void OnFadeIn();
    void StartShowTimer();
    void OnFadeOut();
    void OnMouseWatch();
    void SetOpacity(int opacity);

    CMsgTipQueue* m_queue;
    int m_number;
    int m_opacity = 0;
    StMsgTipInfo m_info;
    bool m_mouseOver = false;
    bool m_shown = false;
    bool m_closed = false;
    int m_pictureId = 0;
    // The controls sit where the template puts them, outside the kit's rows.
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    uikit::StaticPicture* m_picture = nullptr;
    uikit::StaticText* m_name = nullptr;
    uikit::StaticText* m_state = nullptr;
    uikit::Button* m_command = nullptr;
};

// The action of a toast's kind, on a copy of its record.
class CMsgCmdReply {
public:
    // `mainWindow` is raised for the 3-D view and the cockpit (null: nothing raised).
    explicit CMsgCmdReply(uikit::Window* mainWindow = nullptr) : m_mainWindow(mainWindow) {}
    virtual ~CMsgCmdReply() = default;
    void Execute(const StMsgTipInfo& info);
    // Why the action of the record cannot be carried out now (empty: it can): the 3-D view and the
    // cockpit while a modal run keeps their windows from the user, the cockpit without its library or
    // without the processed model the record names.
    static CString Refusal(const StMsgTipInfo& info);
    // The local file of a project to open or view: the recorded path, or in a ".kvx" package (letter
    // case ignored) unpacked into a new temporary folder the first ".wkp" of its first subfolder
    // (土建预算), ".qva" there (安装预算) or ".xkb" at its top (钢筋预算), else the package. False, after
    // "该工程文件不存在，请确认!", when the store knows no file or it is missing.
    static bool ResolveProjectFile(int projId, const CString& projType, CString& file);

private:
    void RaiseMainWindow();
    uikit::Window* m_mainWindow;
};
