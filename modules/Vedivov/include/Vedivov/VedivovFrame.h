#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ModelView/GraphQXView.h"
#include "Vedivov/NavigationBar.h"
#include "Vedivov/PlanTaskBar.h"
#include "Vedivov/ShowSettingDlg.h"
#include "Vedivov/ValueCurve.h"
#include "Vedivov/VedivovModule.h"
#include "Vedivov/VedivovTime.h"
#include "os/OleDateTime.h"
#include "uikit/Bars.h"
#include "uikit/Frame.h"

namespace KVX_VEDIVOV {

// Window and command ids of the cockpit frame.
constexpr int kNavigationBar = 59397;
constexpr int kViewToolBar = 59392;
constexpr int kPlanTaskBar = 50001;
constexpr int kPlanTaskPane = 50006;
constexpr int kValueCurveBar = 50002;
constexpr int kFloorBar = 50004;
constexpr int kCmdStop = 3047;
constexpr int kCmdPrevious = 3048;
constexpr int kCmdPlay = 3049;
constexpr int kCmdNext = 3050;
constexpr int kCmdSettings = 3054;
// The view's commands and the floor tree.
constexpr int kCmdOperateBar = 3003;
constexpr int kCmdLookDown = 3005;
constexpr int kCmdFront = 3007;
constexpr int kCmdSouthEast = 3009;
constexpr int kCmdPan = 3011;
constexpr int kCmdOrbit = 3013;
constexpr int kCmdFloorTree = 3052;
constexpr int kCmdGanttSettings = 1026;
// The view toolbar's picture strip and the size of its pictures.
constexpr int kViewBitmap = 3046;
constexpr int kViewImageSize = 16;
constexpr int kViewBarHeight = 23;
constexpr int kViewBarRightMargin = 3;
constexpr int kCmdPlanTask = 32775;
constexpr int kCmdValueCurve = 32776;
constexpr int kCmdClose = 32779;
constexpr unsigned kPlayTimer = 1;
constexpr unsigned kLoadTimer = 1;
constexpr unsigned kHoldTimer = 2;
constexpr unsigned WM_VEDIVOV_PAUSE = 10001;
// Posted by a resize of the frame: the column is split once the panes have their new sizes.
constexpr unsigned WM_VEDIVOV_SPLIT = 0x8000 + 1;
constexpr int kFrameWidth = 1102;
constexpr int kFrameHeight = 750;
// The value-curve bar's height beyond a third of the column's two bars.
constexpr int kCurveBarExtraHeight = 80;

// The pause rules of the settings: pause (manual resume) on red or green components, or hold for
// some seconds (automatic resume, 0 = off).
struct VedivovPauseRules {
    int redManual = 0;
    int greenManual = 0;
    int redSeconds = 0;
    int greenSeconds = 0;
};

// What a step with these red and green counts asks of playback.
struct VedivovPauseDecision {
    bool pause = false;
    int holdSeconds = 0;
};
KVX_API VedivovPauseDecision DecidePause(const VedivovPauseRules& rules, int red, int green);

// The cockpit's 3-D view: the unit project's model, loaded one second after the initial update.
// Without a model file the view stays empty.
class KVX_API CVedivovView : public QVIMViewer::View::CGraphQXView, public IVedivovObserver {
public:
    CVedivovView(int proxyId, const CString& path) : m_proxyId(proxyId), m_path(path) {}
    void OnInitialUpdate() override;
    void OnTimer(unsigned id) override;
    // Shows the components whose records fall between the last time and t: coloured by their
    // state moving forward, hidden again moving backward; the period's end shows what is left.
    void OnTimeChanged(const COleDateTime& t) override;
    // The period of the time type (0 plan, 1 actual, 2 whole, 3 none); the last time goes to its
    // begin.
    void SetPeriod(int timeType, const COleDateTime& begin, const COleDateTime& end);
    const CString& GetPath() const { return m_path; }
    bool IsModelLoaded() const { return m_loaded; }
    void SetPauseRules(const VedivovPauseRules& rules) { m_rules = rules; }
    // A typed time shows its step without pausing; the next tick clears it.
    void SetSuppressPause(bool suppress) { m_suppressPause = suppress; }
    // What the view asks of the frame: a pause (message 10001) or a hold of some seconds.
    void SetPauseSink(std::function<void()> pause, std::function<void(int seconds)> hold)
    {
        m_pause = std::move(pause);
        m_hold = std::move(hold);
    }
    // 0 the model's own colours (restored), 1 the contrast tone: the play colours forgotten and the
    // model painted 192/255 grey; the same style again does nothing, another value is only kept.
    void SetColorStyle(int style);
    int GetColorStyle() const { return m_colorStyle; }
    // The view's commands 3003 (the viewer's operate bar) and 3005-3013 (top, front and south-east
    // views, pan, orbit; each logged "模型功能"): nothing before the model is loaded.
    void OnViewCommand(int id);
    bool IsCommandEnabled(int id) const
    {
        return m_loaded && (id == kCmdOperateBar || (id >= kCmdLookDown && id <= kCmdOrbit));
    }
    // 3003 while the operate bar shows, 3011 and 3013 while their operator ("HOpCameraPan",
    // "HOpCameraOrbit") is the current one.
    bool IsCommandChecked(int id) const;
    // Paints the view again at the next idle time (the frame's update of the pan button).
    void InvalidateView() { Invalidate(); }
    // Runs once the model is loaded (the frame's command states follow).
    void SetLoadedHandler(std::function<void()> handler) { m_onLoaded = std::move(handler); }
    // The red and green components the last step made visible.
    int GetLastRedCount() const { return m_lastRed; }
    int GetLastGreenCount() const { return m_lastGreen; }

private:
    void LoadModel();
    bool QueryEntities(const COleDateTime& from, const COleDateTime& to, std::vector<VedivovEntityView*>& out);
    int m_proxyId;
    CString m_path;
    bool m_loaded = false;
    bool m_loadTried = false;
    int m_timeType = 2;
    int m_colorStyle = 0;
    COleDateTime m_begin;
    COleDateTime m_end;
    COleDateTime m_last;
    std::vector<long> m_endKeys;
    int m_lastRed = 0;
    int m_lastGreen = 0;
    VedivovPauseRules m_rules;
    bool m_suppressPause = false;
    std::function<void()> m_pause;
    std::function<void(int)> m_hold;
    std::function<void()> m_onLoaded;
};

// The floor bar "三维树结构": the model's component tree on the cockpit view's HOOPS view, made on the
// first toggle.
class KVX_API C3DFloorBar : public uikit::View {
public:
    explicit C3DFloorBar(int id) : uikit::View(id) {}
    void SetHoopsView(QVIMViewer::View::HBaseView* view) { m_hoops = view; }
    // Makes the tree the first time (with a HOOPS view), then shows a hidden bar or hides a shown one.
    void ToggleTree();
    QVIMViewer::Operation::CQXShowTree* GetTree() const { return m_tree.get(); }

private:
    QVIMViewer::View::HBaseView* m_hoops = nullptr;
    std::unique_ptr<QVIMViewer::Operation::CQXShowTree> m_tree;
};

// The cockpit window: the navigation bar at the bottom, the plan-task and value-curve bars in the
// left column, the view's toolbar at the top, the floor bar at the right (hidden) and the 3-D view.
class KVX_API CVedivovFrame : public uikit::Frame, public IVedivovSubject {
public:
    CVedivovFrame(CVedivovShow* show, int proxyId, const CString& projType, const CString& title,
                  const CString& modelPath);
    ~CVedivovFrame() override;

    // Builds the window, centred on the display, and starts the data load; false when it cannot
    // be made.
    bool Build();

    void Attach(IVedivovObserver* observer) override;
    void Detach(IVedivovObserver* observer) override;
    void Notify() override;

    CVedivovView& GetView() { return *m_view; }
    CNavigationBar& GetNavigationBar() { return m_navigation; }
    CPlanTaskBar& GetPlanTaskBar() { return m_planTask; }
    CValueCurveBar& GetValueCurveBar() { return m_valueCurve; }
    uikit::View& GetPlanTaskPane() { return m_planPane; }
    C3DFloorBar& GetFloorBar() { return m_floorBar; }
    uikit::ToolBar& GetViewToolBar() { return m_viewBar; }
    // Command 3052: "模型功能" logged, the floor tree toggled.
    void OnFloorTree();
    int GetProxyId() const { return m_proxyId; }
    bool IsPaused() const { return m_navigation.IsPaused(); }
    bool HasLoadedUntil() const { return m_hasLoaded; }
    const COleDateTime& GetLoadedUntil() const { return m_navigation.GetLoadedUntil(); }
    const std::vector<IVedivovObserver*>& GetObservers() const { return m_navigation.GetObservers(); }

    // Kills timer 1 and marks playback paused.
    void Pause();
    // Holds playback for the seconds with a one-shot timer (the window stays live): the next tick
    // comes after it, when playback still runs.
    void Hold(int seconds);
    bool IsHolding() const { return HasTimer(kHoldTimer); }
    // A typed time (command 3051): kept within the loaded days and told to the observers.
    void SetCurrentTime(const COleDateTime& t);
    const COleDateTime& GetCurrentTime() const { return m_navigation.GetCurrentTime(); }
    // The time type (0 plan, 1 actual, 2 whole period, 3 none): playback stops, the Gantt, the view
    // and the navigation bar take the type's period, and time goes back to its start.
    void SetTimeType(int type);
    int GetTimeType() const { return m_timeType; }
    // The Gantt's "显示设置" (only while playback is stopped): the chosen type goes to SetTimeType.
    void OnGanttSettings();
    // The cockpit's "设置" (command 3054): on OK the bars shown by their flags, the pause rules to
    // the view, and the current time told again to the bars now shown.
    void OnSettings();
    const VedivovPauseRules& GetPauseRules() const { return m_pauseRules; }
    // A colour style of the view toolbar's box: playback stops at the period start, the view takes
    // the style.
    void SetColorStyle(int style);
    int GetColorStyle() const { return m_colorStyle; }
    CColorStyleCtrDlg& GetColorStyleBox() { return m_colorStyleBox; }
    // The navigation commands.
    void OnStop();
    void OnStep(bool forward);
    void OnSpeed(int index);
    void OnPlay();
    // Command 3051: the time control's value, as the user typed or picked it.
    void OnTypedTime();

protected:
    bool OnClose() override;
    // The view toolbar's buttons: enabled with the model loaded, pan and orbit checked by the current
    // operator, the floor tree while its bar shows.
    void OnUpdateCommandUI(uikit::CmdUI& cmd) override;

private:
    // The column's split, at creation and after each resize: the value-curve bar a third of the two
    // bars' height and kCurveBarExtraHeight more, the plan-task pane above it the rest.
    void SplitColumn();
    void OnTick();
    // A new speed restarts the playing timer at its interval.
    void ApplySpeed();
    intptr_t OnWindowLoaded();
    intptr_t OnLoadFailed();

    CVedivovShow* m_show;
    int m_proxyId;
    CString m_projType;
    CString m_modelPath;
    std::shared_ptr<CPostGate> m_gate;
    CNavigationBar m_navigation{kNavigationBar};
    uikit::ToolBar m_viewBar{kViewToolBar};
    // The docked "计划任务": the Gantt's mode box in a 27-pixel row over the Gantt.
    uikit::View m_planPane{kPlanTaskPane};
    CPlanTaskBar m_planTask{kPlanTaskBar};
    CValueCurveBar m_valueCurve{kValueCurveBar};
    C3DFloorBar m_floorBar{kFloorBar};
    std::unique_ptr<CVedivovView> m_view;
    bool m_hasLoaded = false;
    // The parts show the period of m_timeType (from the first loaded window on).
    bool m_periodShown = false;
    COleDateTime m_loadedUntil;
    int m_timeType = 2;
    VedivovPauseRules m_pauseRules;
    int m_colorStyle = 0;
    CColorStyleCtrDlg m_colorStyleBox;
};

// The period of a time type from the data layer; false for type 3 or when it is not known.
KVX_API bool PeriodOfType(IVedivovData* data, int proxyId, int type, COleDateTime& start, COleDateTime& end);

}  // namespace KVX_VEDIVOV
