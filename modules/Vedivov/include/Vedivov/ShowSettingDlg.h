#pragma once

#include "Vedivov/VedivovModule.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/SpinButton.h"

namespace KVX_VEDIVOV {

// The cockpit's "设置" (dialog 3043): which bars show (3027 plan tasks, 3028 curves, the latter
// hidden without "与价相关") and the pause rules. Per colour the automatic box (green 1035, red 1036)
// and the manual box (green 1025, red 1026) exclude each other; the automatic box's seconds sit in a
// read-only one-digit edit (green 1034, red 1033) moved 1-9 by its spin (green 1031, red 1030).
// Nothing is stored: the frame fills it every time and reads it back on OK.
class KVX_API CShowSettingDlg : public uikit::Dialog {
public:
    enum {
        IDD = 3043,
        IDC_PLAN_TASK = 3027,
        IDC_CURVES = 3028,
        IDC_GREEN_MANUAL = 1025,
        IDC_RED_MANUAL = 1026,
        IDC_GREEN_AUTO = 1035,
        IDC_RED_AUTO = 1036,
        IDC_GREEN_SECONDS = 1034,
        IDC_RED_SECONDS = 1033,
        IDC_GREEN_SPIN = 1031,
        IDC_RED_SPIN = 1030,
    };
    CShowSettingDlg();

    void SetWindowFlags(int planTasks, int curves);
    void GetWindowFlags(int& planTasks, int& curves) const;
    void SetPauseRules(int redManual, int greenManual, int redSeconds, int greenSeconds);
    void GetPauseRules(int& redManual, int& greenManual, int& redSeconds, int& greenSeconds) const;

    uikit::CheckBox& Box(int id) { return *static_cast<uikit::CheckBox*>(GetDlgItem(id)); }
    uikit::Edit& SecondsEdit(int id) { return *static_cast<uikit::Edit*>(GetDlgItem(id)); }
    uikit::SpinButton& Spin(int id) { return *static_cast<uikit::SpinButton*>(GetDlgItem(id)); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    struct Colour {
        int autoBox, manualBox, edit, spin;
    };
    static const Colour kGreen;
    static const Colour kRed;
    template <typename T>
    T* Put(std::unique_ptr<T> control, int x, int y, int cx, int cy);
    void EnablePair(const Colour& c, bool enable);
    void OnAutoClicked(const Colour& c);
    void OnManualClicked(const Colour& c);
    bool OnSpin(const Colour& c, const uikit::SpinNotify& n);
    // Automatic seconds when the automatic box is ticked (0 otherwise), and the manual flag.
    void ReadColour(const Colour& c, int& manual, int& seconds);

    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    int m_planTasks = 0;
    int m_curves = 0;
    int m_greenManual = 0;
    int m_redManual = 0;
    int m_redSeconds = 0;
    int m_greenSeconds = 0;
};

// The colour-style box (1080) on the view toolbar: 1027 "默认色调" (style 0) and 1028 "对比色调"
// (style 1). A click logs "模型功能"; a new style goes to the cockpit frame through the toolbar (its
// parent), which stops playback and hands the style to the 3-D view. A kit panel, so it stands in
// the toolbar's row (a toolkit dialog is always a window of its own).
class KVX_API CColorStyleCtrDlg : public uikit::View {
public:
    enum { IDD = 1080, IDC_DEFAULT = 1027, IDC_CONTRAST = 1028 };
    explicit CColorStyleCtrDlg(int proxyId = 0);
    // The box's width in the toolbar's row: its two radios side by side.
    int GetBoxWidth() const { return m_width; }
    int GetTemplateId() const { return IDD; }
    // The radios checked by the style (the dialog's initialisation).
    void Init();
    int GetColorStyle() const { return m_style; }
    void SetColorStyle(int style) { m_style = style; }
    void SetProxyId(int proxyId) { m_proxyId = proxyId; }
    uikit::RadioButton& Radio(int id) { return *static_cast<uikit::RadioButton*>(GetDlgItem(id)); }
    // What the radio buttons do, also for tests.
    void Choose(int style);

private:
    void Apply();
    // Places the radios; answers the right end of the last.
    int PlaceRadios();
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    int m_proxyId;
    int m_width = 0;
    int m_style = 0;
};

}  // namespace KVX_VEDIVOV
