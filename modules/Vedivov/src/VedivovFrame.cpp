#include "Vedivov/VedivovFrame.h"

#include <algorithm>
#include <map>

#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"

namespace KVX_VEDIVOV {

namespace {

constexpr unsigned kModelDelayMs = 1000;

// Timer 1's interval at the bar's speed: 1000 / ticks a second milliseconds.
unsigned PlayInterval(const CNavigationBar& bar) { return 1000u / unsigned(bar.GetTicksPerSecond()); }

}  // namespace

void CVedivovView::OnInitialUpdate()
{
    CGraphQXView::OnInitialUpdate();
    if (m_path.IsEmpty()) return;
    SetTimer(kLoadTimer, kModelDelayMs, [this] { OnTimer(kLoadTimer); });
}

void CVedivovView::OnTimer(unsigned id)
{
    if (id == kLoadTimer) {
        KillTimer(kLoadTimer);
        LoadModel();
    }
    CGraphQXView::OnTimer(id);
}

void CVedivovView::LoadModel()
{
    if (m_path.IsEmpty() || m_loaded || m_loadTried) return;
    m_loadTried = true;
    if (LoadFile(m_path) != QVIMViewer::View::ELoadHsf_Success) {
        // The cockpit stays open and plays without a model.
        uikit::MessageBox(L"三维文件版本过低，请用算量最新版本重新导出！", L"提示",
                          uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    m_loaded = true;
    if (m_onLoaded) m_onLoaded();
    ShowModelQX(true);
    ShowAxisQXAll(false);
    SetSEView();
    ShowModelQX(false);
    ShowAxisQXByFlr(L"0", true);
    Invalidate();
}

void CVedivovView::SetColorStyle(int style)
{
    if (style == m_colorStyle) return;
    m_colorStyle = style;
    if (style == 0) {
        ResetModelColor();
    } else if (style == 1) {
        // Play colours cached before would bring the own colours back on a backward step.
        ClearPlayColorCache();
        constexpr float kGrey = 0.7529412f;
        SetModelColor(kGrey, kGrey, kGrey);
    } else {
        return;
    }
    Invalidate();
}

void CVedivovView::OnViewCommand(int id)
{
    if (!IsCommandEnabled(id)) return;
    if (id == kCmdOperateBar) {
        ShowOperateBar(!IsOperateBarShown());
        return;
    }
    LogFunctionUse(m_proxyId, L"模型功能");
    switch (id) {
    case kCmdLookDown: SetLookDownView(); break;
    case kCmdFront: SetFrontView(); break;
    case kCmdSouthEast: SetSEView(); break;
    case kCmdPan: OnPan(); break;
    case kCmdOrbit: OnOrbit(); break;
    default: break;
    }
}

bool CVedivovView::IsCommandChecked(int id) const
{
    if (id == kCmdOperateBar) return IsOperateBarShown();
    const QVIMViewer::View::HBaseView* hoops = GetHoopsBaseView();
    const QVIMViewer::View::HBaseOperator* op = hoops ? hoops->GetOperator() : nullptr;
    const std::string name = op ? op->GetName() : "";
    return (id == kCmdPan && name == "HOpCameraPan") || (id == kCmdOrbit && name == "HOpCameraOrbit");
}

void C3DFloorBar::ToggleTree()
{
    if (!m_tree && m_hoops) {
        m_tree = std::make_unique<QVIMViewer::Operation::CQXShowTree>(m_hoops);
        m_tree->CreateTree(this);
        m_tree->Initial();
    }
    ShowWindow(!IsWindowVisible());
}

VedivovPauseDecision DecidePause(const VedivovPauseRules& rules, int red, int green)
{
    VedivovPauseDecision d;
    if (red == 0 && green == 0) return d;
    if (!rules.redManual && !rules.greenManual && !rules.redSeconds && !rules.greenSeconds) return d;
    if (rules.redManual && rules.greenManual) {
        d.pause = red > 0 || green > 0;
        return d;
    }
    if (rules.redManual) {
        if (red > 0) d.pause = true;
        else if (rules.greenSeconds && green > 0) d.holdSeconds = rules.greenSeconds;
        return d;
    }
    if (rules.greenManual) {
        if (green > 0) d.pause = true;
        else if (rules.redSeconds && red > 0) d.holdSeconds = rules.redSeconds;
        return d;
    }
    if (rules.redSeconds > 0 && red > 0) d.holdSeconds = rules.redSeconds;
    else if (rules.greenSeconds && green != 0) d.holdSeconds = rules.greenSeconds;
    return d;
}

void CVedivovView::SetPeriod(int timeType, const COleDateTime& begin, const COleDateTime& end)
{
    m_timeType = timeType;
    m_begin = begin;
    m_end = end;
    m_last = begin;
}

bool CVedivovView::QueryEntities(const COleDateTime& from, const COleDateTime& to, std::vector<VedivovEntityView*>& out)
{
    IVedivovData* data = GetVedivovEnv().data();
    if (!data) return false;
    switch (m_timeType) {
    case 0: return data->GetPlanEntities(m_proxyId, from, to, out);
    case 1: return data->GetActualEntities(m_proxyId, from, to, out);
    case 2: return data->GetCompareEntities(m_proxyId, from, to, out);
    default: return false;
    }
}

void CVedivovView::OnTimeChanged(const COleDateTime& t)
{
    using namespace QVIMViewer::View;
    if (!m_loaded) return;
    if (t == m_begin) {
        m_last = t;
        if (m_begin == m_end) {
            ShowModelQX(true);
            ShowAxisQXAll(false);
            ShowAxisQXByFlr(L"0", true);
        } else {
            ShowModelQX(false);
        }
        Invalidate();
        return;
    }
    if (t == m_last) return;
    const bool forward = t > m_last;
    COleDateTime low = forward ? m_last : t;
    const COleDateTime high = forward ? t : m_last;
    // Records of the period's first day lie after the day before it.
    if (low == m_begin) low = COleDateTime(low.m_dt - 1);
    std::vector<VedivovEntityView*> records;
    if (!QueryEntities(low, high, records)) return;
    m_last = t;

    std::map<long, ENTITY_SHOW_TYPE> states;
    const EntityMap& map = GetEntityMap();
    for (const VedivovEntityView* r : records) {
        auto group = map.find(std::wstring(r->strText1));
        if (group == map.end() || group->second.empty()) continue;
        CString component = r->strText2;
        component.MakeLower();
        auto key = group->second.find(std::wstring(component));
        if (key == group->second.end()) continue;
        ENTITY_SHOW_TYPE type;
        if (forward && r->dtSecond <= t) type = ENTITY_SHOW;
        else if (!forward && r->dtFirst > t) type = ENTITY_HIDE;
        else
            type = r->nState == 0   ? ENTITY_SHOW
                   : r->nState == 1 ? ENTITY_SHOW_GREEN
                   : r->nState == 2 ? ENTITY_SHOW_RED
                                    : ENTITY_HIDE;
        states[key->second] = type;
    }
    m_lastRed = m_lastGreen = 0;
    SetSegmentShowStatusAndGetCount(states, m_lastRed, m_lastGreen);
    if (!m_suppressPause) {
        const VedivovPauseDecision d = DecidePause(m_rules, m_lastRed, m_lastGreen);
        if (d.pause && m_pause) m_pause();
        else if (d.holdSeconds > 0 && m_hold) m_hold(d.holdSeconds);
    }

    if (high == m_end) {
        if (forward && m_endKeys.empty()) GetQXUnShowEntity(m_endKeys);
        ShowQXEntityByKeys(m_endKeys, forward);
    }
    Invalidate();
}

CVedivovFrame::CVedivovFrame(CVedivovShow* show, int proxyId, const CString& projType, const CString& title,
                             const CString& modelPath)
    : uikit::Frame(title), m_show(show), m_proxyId(proxyId), m_projType(projType), m_modelPath(modelPath),
      m_gate(std::make_shared<CPostGate>()), m_view(std::make_unique<CVedivovView>(proxyId, modelPath))
{
    CVedivovShow::FrameClosed() = false;
    CVedivovShow::CloseInProgress() = false;
}

CVedivovFrame::~CVedivovFrame() { m_gate->Shut(); }

bool CVedivovFrame::Build()
{
    m_navigation.BuildButtons();
    AddBar(&m_navigation, uikit::DockSide::Bottom);
    // The view's buttons, pictures of the strip 3046 (16 x 16, buttons 6 pixels larger) with their
    // texts as tooltips; a strip that cannot be read leaves them labelled by those texts.
    m_viewBar.SetLockedImages(uikit::Size{kViewImageSize + 6, kViewImageSize + 6},
                              uikit::Size{kViewImageSize, kViewImageSize});
    const bool pictures =
        uikit::LoadBitmap(m_viewBar.Images(uikit::ToolBar::kHotImages), kViewBitmap, uikit::Rgb(192, 192, 192));
    const struct {
        int id;
        int image;
        const wchar_t* text;
    } viewButtons[] = {{kCmdLookDown, 2, L"俯视"}, {kCmdFront, 3, L"主视"}, {kCmdSouthEast, 4, L"东南等轴测"},
                       {kCmdPan, 5, L"平移"},      {kCmdOrbit, 6, L"旋转"}, {kCmdFloorTree, 23, L"显示楼层"}};
    // The colour-style box at the left of the 23-pixel row, the view's buttons packed against its right
    // end, 3 pixels in; their states follow the view (UpdateCommandUI).
    m_colorStyleBox.SetProxyId(m_proxyId);
    m_colorStyleBox.Init();
    m_viewBar.AppendWindow(0, &m_colorStyleBox, m_colorStyleBox.GetBoxWidth());
    for (const auto& b : viewButtons) m_viewBar.AppendButton(b.id, pictures ? b.image : -1, b.text);
    m_viewBar.SetRightAligned(1, kViewBarRightMargin);
    m_viewBar.SetRowHeight(kViewBarHeight);
    AddTopBar(&m_viewBar);
    m_planTask.SetProjectType(m_projType);
    m_planTask.GetModeBox().Create(&m_planPane);
    m_planTask.Create(&m_planPane);
    m_planPane.SetRowHeight(&m_planTask.GetModeBox(), CPTModeDlg::kHeight);
    AddPane(&m_planPane, L"plantask", L"计划任务", uikit::DockSide::Left, uikit::Size{kFrameWidth / 2, 400});
    AddPane(&m_valueCurve, L"valuecurve", L"时间/造价曲线", uikit::DockSide::Left, uikit::Size{kFrameWidth / 2, 250});
    m_valueCurve.ShowWindow(GetVedivovEnv().hasRight && GetVedivovEnv().hasRight(kPriceRight));
    AddPane(&m_floorBar, L"floortree", L"三维树结构", uikit::DockSide::Right, uikit::Size{220, 400});
    m_floorBar.ShowWindow(false);
    IPropertyModule* property = GetVedivovEnv().property ? GetVedivovEnv().property() : nullptr;
    m_valueCurve.Init(m_proxyId, m_projType, m_timeType, property);
    SetView(m_view.get());
    m_view->SetPauseSink([this] { SendMessage(WM_VEDIVOV_PAUSE); }, [this](int seconds) { Hold(seconds); });

    SetCommandHandler(kCmdPlay, [this](int) { OnPlay(); });
    SetCommandHandler(kCmdStop, [this](int) { OnStop(); });
    SetCommandHandler(kCmdPrevious, [this](int) { OnStep(false); });
    SetCommandHandler(kCmdNext, [this](int) { OnStep(true); });
    SetCommandHandler(kCmdSpeed, [this](int) {
        m_navigation.UpdateSpeed();
        ApplySpeed();
    });
    SetCommandHandler(kCmdTimeControl, [this](int) { OnTypedTime(); });
    SetCommandHandler(kCmdGanttSettings, [this](int) { OnGanttSettings(); });
    SetCommandHandler(kCmdOperateBar, kCmdOrbit, [this](int id) {
        m_view->OnViewCommand(id);
        UpdateCommandUI();
    });
    m_view->SetLoadedHandler([this] { UpdateCommandUI(); });
    SetCommandHandler(kCmdFloorTree, [this](int) { OnFloorTree(); });
    SetCommandHandler(kCmdSettings, [this](int) { OnSettings(); });
    SetCommandHandler(kCmdClose, [this](int) { Close(); });
    SetMessageHandler(WM_VEDIVOV_WINDOW_LOADED, [this](uintptr_t, intptr_t) { return OnWindowLoaded(); });
    SetMessageHandler(WM_VEDIVOV_LOAD_FAILED, [this](uintptr_t, intptr_t) { return OnLoadFailed(); });
    SetMessageHandler(WM_VEDIVOV_PAUSE, [this](uintptr_t, intptr_t) {
        Pause();
        return intptr_t(1);
    });

    const uikit::Rect display = uikit::GetDisplayRect();
    uikit::Rect rect{0, 0, kFrameWidth, kFrameHeight};
    if (display.right - display.left > kFrameWidth && display.bottom - display.top > kFrameHeight) {
        rect.left = display.left + (display.right - display.left - kFrameWidth) / 2;
        rect.top = display.top + (display.bottom - display.top - kFrameHeight) / 2;
        rect.right = rect.left + kFrameWidth;
        rect.bottom = rect.top + kFrameHeight;
    }
    MoveWindow(rect);
    if (GetVedivovEnv().onScreen) {
        if (!CreateFrame(uikit::Size{kFrameWidth, kFrameHeight})) return false;
        uikit::HoldInWorkArea(*this);  // the centre above leaves out the window manager's frame
    }
    // The left column takes W - W / 2 of the frame's width.
    SetPaneWidth(&m_planPane, kFrameWidth - kFrameWidth / 2);
    SetPaneWidth(&m_valueCurve, kFrameWidth - kFrameWidth / 2);
    SplitColumn();
    SetMessageHandler(WM_VEDIVOV_SPLIT, [this](uintptr_t, intptr_t) {
        SplitColumn();
        return intptr_t(0);
    });
    SetSizeHandler([this](uikit::Size) { PostMessage(WM_VEDIVOV_SPLIT); });
    m_view->OnInitialUpdate();
    m_floorBar.SetHoopsView(m_view->GetHoopsBaseView());
    m_gate->Open(this);
    if (IVedivovData* data = GetVedivovEnv().data()) {
        std::shared_ptr<CPostGate> gate = m_gate;
        data->StartLoad(m_proxyId, m_projType, [gate](unsigned message, uintptr_t wParam, intptr_t lParam) {
            gate->Post(message, wParam, lParam);
        });
    }
    UpdateCommandUI();
    if (GetVedivovEnv().onScreen) ShowAndActivate();
    return true;
}

void CVedivovFrame::SplitColumn()
{
    const int both = GetPaneHeight(&m_planPane) + GetPaneHeight(&m_valueCurve);
    SetPaneHeight(&m_valueCurve, both / 3 + kCurveBarExtraHeight);
}

void CVedivovFrame::Attach(IVedivovObserver* observer) { m_navigation.Attach(observer); }

void CVedivovFrame::Detach(IVedivovObserver* observer) { m_navigation.Detach(observer); }

void CVedivovFrame::Notify() { m_navigation.Notify(); }

void CVedivovFrame::Pause()
{
    KillTimer(kPlayTimer);
    KillTimer(kHoldTimer);
    m_navigation.SetPaused(true);
    m_navigation.SetSettingsEnabled(true);
    m_planTask.EnableSettingButton(false);
}

void CVedivovFrame::Hold(int seconds)
{
    if (m_navigation.IsPaused()) return;
    KillTimer(kPlayTimer);
    SetTimer(kHoldTimer, unsigned(seconds) * 1000u, [this] {
        KillTimer(kHoldTimer);
        if (!m_navigation.IsPaused()) SetTimer(kPlayTimer, PlayInterval(m_navigation), [this] { OnTick(); });
    });
}

void CVedivovFrame::OnPlay()
{
    LogFunctionUse(m_proxyId);
    if (m_navigation.IsPaused()) {
        m_navigation.SetSettingsEnabled(false);
        SetTimer(kPlayTimer, PlayInterval(m_navigation), [this] { OnTick(); });
    } else {
        KillTimer(kPlayTimer);
        m_navigation.SetSettingsEnabled(true);
    }
    m_navigation.SetPaused(!m_navigation.IsPaused());
    m_planTask.EnableSettingButton(!m_navigation.IsPaused());
}

void CVedivovFrame::OnStop()
{
    KillTimer(kPlayTimer);
    KillTimer(kHoldTimer);
    m_navigation.Reset();
    m_planTask.EnableSettingButton(false);
}

void CVedivovFrame::OnStep(bool forward)
{
    if (forward) m_navigation.StepForward();
    else m_navigation.StepBackward();
    KillTimer(kPlayTimer);
    KillTimer(kHoldTimer);
    m_navigation.SetPaused(true);
    m_planTask.EnableSettingButton(false);
}

void CVedivovFrame::OnSpeed(int index)
{
    m_navigation.SetSpeedIndex(index);
    ApplySpeed();
}

void CVedivovFrame::ApplySpeed()
{
    if (!m_navigation.IsPaused()) SetTimer(kPlayTimer, PlayInterval(m_navigation), [this] { OnTick(); });
}

void CVedivovFrame::SetCurrentTime(const COleDateTime& t)
{
    m_view->SetSuppressPause(true);
    if (m_hasLoaded) m_navigation.ApplyTypedTime(t);
}

void CVedivovFrame::OnTypedTime()
{
    m_view->SetSuppressPause(true);
    // Before the first loaded window there is no period to type a time into.
    if (m_hasLoaded) m_navigation.ApplyTypedTime();
    else m_navigation.GetTimeControl().SetTime(m_navigation.GetCurrentTime());
}

void CVedivovFrame::OnTick()
{
    m_view->SetSuppressPause(false);
    if (!m_navigation.Tick()) Pause();
}

intptr_t CVedivovFrame::OnWindowLoaded()
{
    IVedivovData* data = GetVedivovEnv().data();
    COleDateTime until;
    if (!data || !data->GetLoadedUntil(m_proxyId, until)) return 0;
    const bool first = !m_hasLoaded;
    m_hasLoaded = true;
    m_loadedUntil = until;
    if (first) {
        SetTimeType(m_timeType);
        return 0;
    }
    m_navigation.SetLoadedUntil(until);
    m_planTask.AppendLoaded(until);
    return 0;
}

bool PeriodOfType(IVedivovData* data, int proxyId, int type, COleDateTime& start, COleDateTime& end)
{
    if (!data) return false;
    switch (type) {
    case 0: return data->GetPlanPeriod(proxyId, start, end);
    case 1: return data->GetActualPeriod(proxyId, start, end);
    case 2: return data->GetWholePeriod(proxyId, start, end);
    default: return false;
    }
}

void CVedivovFrame::OnFloorTree()
{
    LogFunctionUse(m_proxyId, L"模型功能");
    m_floorBar.SetHoopsView(m_view->GetHoopsBaseView());
    m_floorBar.ToggleTree();
    RecalcLayout();
    UpdateCommandUI();
}

void CVedivovFrame::OnUpdateCommandUI(uikit::CmdUI& cmd)
{
    if (cmd.id == kCmdFloorTree) {
        cmd.enabled = m_view->IsModelLoaded();
        cmd.checked = m_floorBar.IsWindowVisible();
        return;
    }
    if (cmd.id < kCmdOperateBar || cmd.id > kCmdOrbit) return;
    cmd.enabled = m_view->IsCommandEnabled(cmd.id);
    cmd.checked = m_view->IsCommandChecked(cmd.id);
    // The pan operator draws as it goes: each pass shows its latest frame.
    if (cmd.id == kCmdPan) m_view->InvalidateView();
}

void CVedivovFrame::OnGanttSettings()
{
    if (!m_navigation.IsPaused()) return;
    LogFunctionUse(m_proxyId, L"计划任务");
    if (m_view) m_view->InvalidateView();
    CPTShowSettingDlg dialog(m_timeType);
    if (uikit::GetPrompter().RunModal(dialog) == uikit::IDOK) SetTimeType(dialog.GetTimeType());
    // The cockpit takes the activation back from the closed box, whatever was answered.
    ShowAndActivate();
}

void CVedivovFrame::OnSettings()
{
    const bool planShown = m_planTask.IsWindowVisible(), curvesShown = m_valueCurve.IsWindowVisible();
    CShowSettingDlg dialog;
    dialog.SetWindowFlags(planShown, curvesShown);
    dialog.SetPauseRules(m_pauseRules.redManual, m_pauseRules.greenManual, m_pauseRules.redSeconds,
                         m_pauseRules.greenSeconds);
    if (uikit::GetPrompter().RunModal(dialog) != uikit::IDOK) return;
    int planTasks = 0, curves = 0;
    dialog.GetWindowFlags(planTasks, curves);
    dialog.GetPauseRules(m_pauseRules.redManual, m_pauseRules.greenManual, m_pauseRules.redSeconds,
                         m_pauseRules.greenSeconds);
    m_view->SetPauseRules(m_pauseRules);
    m_planPane.ShowWindow(planTasks != 0);
    m_planTask.ShowWindow(planTasks != 0);
    m_valueCurve.ShowWindow(curves != 0);
    RecalcLayout();
    const COleDateTime now = m_navigation.GetCurrentTime();
    if (planTasks) m_planTask.OnTimeChanged(now);
    if (curves) m_valueCurve.OnTimeChanged(now);
}

void CVedivovFrame::SetColorStyle(int style)
{
    OnStop();
    m_colorStyle = style;
    m_view->SetColorStyle(style);
}

void CVedivovFrame::SetTimeType(int type)
{
    KillTimer(kPlayTimer);
    KillTimer(kHoldTimer);
    // Each part takes a type only when it differs from the one it shows; the playback stops anyway.
    const bool changed = type != m_timeType || !m_periodShown;
    m_timeType = type;
    IVedivovData* data = GetVedivovEnv().data();
    COleDateTime wholeStart, wholeEnd, start, end;
    if (!data || !data->GetWholePeriod(m_proxyId, wholeStart, wholeEnd)) return;
    if (changed) {
        if (!PeriodOfType(data, m_proxyId, type, start, end)) start = end = wholeStart;
        m_planTask.Setup(m_proxyId, type, start, end, wholeStart);
        m_valueCurve.SetTimeType(type);
        m_view->SetPeriod(type, start, end);
        const auto periodOf = [&](int t, COleDateTime& s, COleDateTime& e) {
            return PeriodOfType(data, m_proxyId, t, s, e);
        };
        if (m_periodShown) m_navigation.SetTimeType(type, periodOf);
        else m_navigation.LoadPeriod(type, periodOf);
        m_periodShown = true;
        if (m_hasLoaded) {
            m_navigation.SetLoadedUntil(m_loadedUntil);
            m_planTask.AppendLoaded(m_loadedUntil);
        }
    }
    m_navigation.Reset();
}

intptr_t CVedivovFrame::OnLoadFailed()
{
    uikit::MessageBox(L"驾驶舱数据获取失败！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
    return 0;
}

bool CVedivovFrame::OnClose()
{
    m_gate->Shut();
    if (CVedivovShow::CloseInProgress()) return true;
    CVedivovShow::FrameClosed() = true;
    if (!m_navigation.IsPaused()) Pause();
    ShowWindow(false);
    m_gate->Shut();
    if (IVedivovData* data = GetVedivovEnv().data()) data->TerminateLoad(m_proxyId);
    // The window closes itself now: the close procedure only forgets it.
    m_show->FrameEnding(this);
    return true;
}

}  // namespace KVX_VEDIVOV
