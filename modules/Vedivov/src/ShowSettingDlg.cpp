/*
 * Shows the playback settings dialog and a pair of colour style radios for the view toolbar. A
 * caller passes the stored settings in through the setters, OnInitDialog turns them into ticks and
 * seconds, and OnOK writes the controls back to the members that the getters read, so the setters
 * must run before the dialog is shown. Green and red share the same handlers through a small
 * record of control ids. In those handlers the automatic and the manual pause of one colour
 * exclude each other, and the seconds can be changed only while the automatic one is ticked. The
 * radios work without an OK step: a changed choice goes straight to the frame.
 */
#include "Vedivov/ShowSettingDlg.h"

#include <algorithm>
#include <cwchar>

#include "Vedivov/VedivovFrame.h"
#include "uikit/Fitting.h"

namespace KVX_VEDIVOV {

namespace {

CString Decimal(int n)
{
    CString text;
    text.Format(L"%d", n);
    return text;
}

// Text without leading digits, an empty box included, reads as 0 and not as an error, so callers
// must cope with 0.
int ReadNumber(const uikit::Window& edit)
{
    return static_cast<int>(std::wcstol(edit.GetWindowText().GetString(), nullptr, 10));
}

}  // namespace

// The click and spin handlers keep pointers to these two records, so they must outlive each
// dialog; as static constants they do.
const CShowSettingDlg::Colour CShowSettingDlg::kGreen{IDC_GREEN_AUTO, IDC_GREEN_MANUAL, IDC_GREEN_SECONDS,
                                                      IDC_GREEN_SPIN};
const CShowSettingDlg::Colour CShowSettingDlg::kRed{IDC_RED_AUTO, IDC_RED_MANUAL, IDC_RED_SECONDS, IDC_RED_SPIN};

// The controls keep the resource's places (dialog units), but for the seconds: this toolkit's
// text boxes need more than 8 units to show their digit, so the edits and their spins sit wider.
// A check box or a label is at least as wide as the toolkit needs for its text (and box): the
// resource's widths are a few pixels short of a check box's, and a larger font widens both.
template <typename T>
T* CShowSettingDlg::Put(std::unique_ptr<T> control, int x, int y, int cx, int cy)
{
    // The typed pointer is kept because ownership moves into m_controls below, while the caller
    // still gets the concrete type back.
    T* raw = control.get();
    raw->Create(this);
    uikit::Rect place = uikit::DialogUnitsToPixels(x, y, cx, cy);
    // The fitting width is asked for only after Create, and it can only widen the control: the
    // left edge stays where the resource has it.
    if (dynamic_cast<uikit::CheckBox*>(raw) || dynamic_cast<uikit::StaticText*>(raw))
        place.right = place.left + std::max(place.Width(), uikit::FittingSizeOf(*raw).cx);
    raw->MoveWindow(place);
    m_controls.push_back(std::unique_ptr<uikit::Window>(control.release()));
    return raw;
}

CShowSettingDlg::CShowSettingDlg() : uikit::Dialog(IDD, L"设置")
{
    using namespace uikit;
    SetInitialSize(DialogUnitsToPixels(209, 213));
    SetResizable(false);
    Put(std::make_unique<StaticText>(-1, L"窗口设置："), 9, 16, 50, 8);
    Put(std::make_unique<CheckBox>(IDC_PLAN_TASK, L"计划任务"), 40, 28, 48, 10);
    Put(std::make_unique<CheckBox>(IDC_CURVES, L"时间/造价曲线"), 40, 45, 67, 10);
    Put(std::make_unique<StaticText>(-1, L"播放设置："), 9, 62, 50, 8);
    Put(std::make_unique<StaticText>(-1, L"暂停后自动播放："), 30, 76, 69, 8);
    Put(std::make_unique<CheckBox>(IDC_GREEN_AUTO, L"出现绿色构件暂停"), 40, 89, 80, 10);
    Put(std::make_unique<Edit>(IDC_GREEN_SECONDS), 124, 87, 16, 12);
    Put(std::make_unique<SpinButton>(IDC_GREEN_SPIN), 141, 86, 9, 14);
    Put(std::make_unique<StaticText>(-1, L"S"), 152, 89, 9, 10);
    Put(std::make_unique<CheckBox>(IDC_RED_AUTO, L"出现红色构件暂停"), 40, 106, 80, 10);
    Put(std::make_unique<Edit>(IDC_RED_SECONDS), 124, 105, 16, 12);
    Put(std::make_unique<SpinButton>(IDC_RED_SPIN), 141, 104, 9, 14);
    Put(std::make_unique<StaticText>(-1, L"S"), 152, 107, 9, 10);
    Put(std::make_unique<StaticText>(-1, L"暂停后手动播放："), 30, 125, 81, 8);
    Put(std::make_unique<CheckBox>(IDC_GREEN_MANUAL, L"出现绿色构件暂停"), 40, 141, 80, 10);
    Put(std::make_unique<CheckBox>(IDC_RED_MANUAL, L"出现红色构件暂停"), 40, 157, 80, 10);
    Put(std::make_unique<Button>(IDOK, L"确定"), 46, 184, 50, 14);
    Put(std::make_unique<Button>(IDCANCEL, L"取消"), 111, 184, 50, 14);
    // The loop variable is a pointer to a static record, so capturing it by value stays valid
    // after the constructor ends.
    for (const Colour* c : {&kGreen, &kRed}) {
        SetCommandHandler(c->autoBox, [this, c](int) { OnAutoClicked(*c); });
        SetCommandHandler(c->manualBox, [this, c](int) { OnManualClicked(*c); });
        Spin(c->spin).SetDeltaPosHandler([this, c](const SpinNotify& n) { return OnSpin(*c, n); });
        // One digit is enough, as OnSpin keeps the seconds between 1 and 9.
        SecondsEdit(c->edit).SetLimitText(1);
    }
}

void CShowSettingDlg::SetWindowFlags(int planTasks, int curves)
{
    m_planTasks = planTasks;
    m_curves = curves;
}

void CShowSettingDlg::GetWindowFlags(int& planTasks, int& curves) const
{
    planTasks = m_planTasks;
    curves = m_curves;
}

void CShowSettingDlg::SetPauseRules(int redManual, int greenManual, int redSeconds, int greenSeconds)
{
    m_redManual = redManual;
    m_greenManual = greenManual;
    m_redSeconds = redSeconds;
    m_greenSeconds = greenSeconds;
}

void CShowSettingDlg::GetPauseRules(int& redManual, int& greenManual, int& redSeconds, int& greenSeconds) const
{
    redManual = m_redManual;
    greenManual = m_greenManual;
    redSeconds = m_redSeconds;
    greenSeconds = m_greenSeconds;
}

// The edit and its spin are switched together, so that the arrows can't change a number that is
// greyed out.
void CShowSettingDlg::EnablePair(const Colour& c, bool enable)
{
    SecondsEdit(c.edit).EnableWindow(enable);
    Spin(c.spin).EnableWindow(enable);
}

bool CShowSettingDlg::OnInitDialog()
{
    Box(IDC_PLAN_TASK).SetCheck(m_planTasks ? 1 : 0);
    Box(IDC_CURVES).SetCheck(m_curves ? 1 : 0);
    const VedivovEnv& env = GetVedivovEnv();
    // The box is hidden after its tick is set, and OnOK still reads it, so a user without the
    // right keeps the stored curve setting. A missing hasRight callback counts as having no right.
    if (!env.hasRight || !env.hasRight(kPriceRight)) Box(IDC_CURVES).ShowWindow(false);
    for (const Colour* c : {&kGreen, &kRed}) {
        // The edit is read-only even when enabled: the number changes through the spin alone. Both
        // colours start at 1 second and disabled, which is what remains if no rule below applies.
        SecondsEdit(c->edit).SetReadOnly(true);
        SecondsEdit(c->edit).SetWindowText(L"1");
        EnablePair(*c, false);
    }
    // Order matters: the manual rules come first and the seconds last, so a later row overrides an
    // earlier one of the same colour. With redManual 1 and redSeconds 3, red ends with the
    // automatic box ticked, 3 in the edit and the manual box clear.
    const struct {
        const Colour& c;
        int manual, seconds;
    } colours[] = {
        {kRed, m_redManual, 0}, {kGreen, m_greenManual, 0}, {kGreen, 0, m_greenSeconds}, {kRed, 0, m_redSeconds}};
    for (const auto& s : colours) {
        if (s.manual) {
            Box(s.c.manualBox).SetCheck(1);
            Box(s.c.autoBox).SetCheck(0);
            SecondsEdit(s.c.edit).SetWindowText(L"1");
            EnablePair(s.c, false);
        } else if (s.seconds > 0) {
            Box(s.c.autoBox).SetCheck(1);
            Box(s.c.manualBox).SetCheck(0);
            SecondsEdit(s.c.edit).SetWindowText(Decimal(s.seconds));
            EnablePair(s.c, true);
        }
    }
    return true;
}

// Clears the manual box whichever way the click went, then lets the new state of the automatic box
// decide about the seconds. Unticking it therefore leaves the colour with no pause at all.
void CShowSettingDlg::OnAutoClicked(const Colour& c)
{
    Box(c.manualBox).SetCheck(0);
    EnablePair(c, Box(c.autoBox).GetCheck() == 1);
}

void CShowSettingDlg::OnManualClicked(const Colour& c)
{
    Box(c.autoBox).SetCheck(0);
    EnablePair(c, false);
}

bool CShowSettingDlg::OnSpin(const Colour& c, const uikit::SpinNotify& n)
{
    Spin(c.spin).SetRange(1, 10);
    int seconds = ReadNumber(SecondsEdit(c.edit));
    // Stops at the ends and does not wrap: 9 stays 9 going up and 1 stays 1 going down. An edit
    // read as 0 becomes 1 either way.
    if (n.up) seconds = seconds < 9 ? seconds + 1 : 9;
    else seconds = seconds > 1 ? seconds - 1 : 1;
    SecondsEdit(c.edit).SetWindowText(Decimal(seconds));
    return false;
}

// Gives at most one nonzero result: automatic yields manual 0 and the seconds, manual yields 1 and
// 0, and no tick yields 0 and 0. OnInitDialog relies on this form to restore the same ticks.
void CShowSettingDlg::ReadColour(const Colour& c, int& manual, int& seconds)
{
    if (Box(c.autoBox).GetCheck() == 1) {
        seconds = ReadNumber(SecondsEdit(c.edit));
        Box(c.manualBox).SetCheck(0);
        manual = 0;
    } else {
        manual = Box(c.manualBox).GetCheck() == 1 ? 1 : 0;
        seconds = 0;
    }
}

void CShowSettingDlg::OnOK()
{
    // The members are filled before the base class handles OK, so the getters already return the
    // new values once it has run.
    m_planTasks = Box(IDC_PLAN_TASK).GetCheck() == 1 ? 1 : 0;
    m_curves = Box(IDC_CURVES).GetCheck() == 1 ? 1 : 0;
    ReadColour(kGreen, m_greenManual, m_greenSeconds);
    ReadColour(kRed, m_redManual, m_redSeconds);
    uikit::Dialog::OnOK();
}

CColorStyleCtrDlg::CColorStyleCtrDlg(int proxyId) : uikit::View(IDD), m_proxyId(proxyId)
{
    using namespace uikit;
    for (const auto& r : {std::make_pair(IDC_DEFAULT, L"默认色调"), std::make_pair(IDC_CONTRAST, L"对比色调")}) {
        auto radio = std::make_unique<RadioButton>(r.first, r.second, r.first == IDC_DEFAULT);
        radio->Create(this);
        m_controls.push_back(std::move(radio));
    }
    // The result is the right edge of the last radio, so it includes the left margin. Later
    // placements move the radios again but leave m_width as it is.
    m_width = PlaceRadios();
    SetPlacement([this](Size) { PlaceRadios(); });
    SetCommandHandler(IDC_DEFAULT, [this](int) { Choose(0); });
    SetCommandHandler(IDC_CONTRAST, [this](int) { Choose(1); });
}

int CColorStyleCtrDlg::PlaceRadios()
{
    // The radios in the toolbar's 23-pixel row (from kRadioTop to kRadioBottom) from x 5 dialog units,
    // 48 units each, or as wide as the toolkit needs for their box and text (on screen its own measure,
    // which the box's width, taken headless, holds).
    constexpr int kRadioLeft = uikit::DialogUnitsToPixels(5, 0).cx;
    constexpr int kRadioWidth = uikit::DialogUnitsToPixels(48, 0).cx;
    constexpr int kRadioTop = 1, kRadioBottom = 21;
    int left = kRadioLeft;
    // The order in m_controls is the order on screen; each radio starts where the one before it
    // ends.
    for (const auto& radio : m_controls) {
        const int width = std::max(kRadioWidth, uikit::FittingSizeOf(*radio).cx);
        radio->MoveWindow(uikit::Rect{left, kRadioTop, left + width, kRadioBottom});
        left += width;
    }
    return left;
}

// Shows the stored style without applying it to the frame.
void CColorStyleCtrDlg::Init()
{
    Radio(IDC_DEFAULT).SetCheck(m_style == 0 ? 1 : 0);
    Radio(IDC_CONTRAST).SetCheck(m_style == 1 ? 1 : 0);
}

// A click on the style already chosen is still logged, but it does not reach the frame again. The
// new style is stored before Apply, which reads the member, and it stays stored if Apply finds no
// frame.
void CColorStyleCtrDlg::Choose(int style)
{
    LogFunctionUse(m_proxyId, L"模型功能");
    if (m_style == style) return;
    m_style = style;
    Apply();
}

void CColorStyleCtrDlg::Apply()
{
    // Only inside the cockpit: this box on the view toolbar, the toolbar on the frame.
    uikit::Window* bar = GetParent();
    if (!bar || bar->GetDlgCtrlID() != kViewToolBar || !dynamic_cast<uikit::ToolBar*>(bar)) return;
    if (auto* frame = dynamic_cast<CVedivovFrame*>(bar->GetParent())) frame->SetColorStyle(m_style);
}

}  // namespace KVX_VEDIVOV
