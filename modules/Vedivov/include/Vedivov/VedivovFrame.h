#pragma once

#include <memory>
#include <vector>

#include "ModelView/GraphQXView.h"
#include "Vedivov/VedivovModule.h"
#include "os/OleDateTime.h"
#include "uikit/Bars.h"
#include "uikit/Frame.h"

namespace KVX_VEDIVOV {

// Window and command ids of the cockpit frame.
constexpr int kNavigationBar = 59397;
constexpr int kViewToolBar = 59392;
constexpr int kPlanTaskBar = 50001;
constexpr int kValueCurveBar = 50002;
constexpr int kFloorBar = 50004;
constexpr int kCmdStop = 3047;
constexpr int kCmdPrevious = 3048;
constexpr int kCmdPlay = 3049;
constexpr int kCmdNext = 3050;
constexpr int kCmdSettings = 3054;
constexpr int kCmdPlanTask = 32775;
constexpr int kCmdValueCurve = 32776;
constexpr int kCmdClose = 32779;
constexpr unsigned kPlayTimer = 1;
constexpr unsigned kLoadTimer = 1;
constexpr unsigned WM_VEDIVOV_PAUSE = 10001;
constexpr int kFrameWidth = 1102;
constexpr int kFrameHeight = 750;

// The cockpit's time: observers hear every new current time, in the order they were attached.
class KVX_API IVedivovObserver {
public:
    virtual ~IVedivovObserver() = default;
    virtual void OnTimeChanged(const COleDateTime& current) = 0;
};

class KVX_API IVedivovSubject {
public:
    virtual ~IVedivovSubject() = default;
    // A null observer is ignored; the same observer may be attached twice.
    virtual void Attach(IVedivovObserver* observer) = 0;
    // Removes the first entry of the observer; nothing when absent.
    virtual void Detach(IVedivovObserver* observer) = 0;
    virtual void Notify() = 0;
};

// The cockpit's 3-D view: the unit project's model, loaded one second after the initial update.
// Without a model file the view stays empty.
class KVX_API CVedivovView : public QVIMViewer::View::CGraphQXView, public IVedivovObserver {
public:
    explicit CVedivovView(const CString& path) : m_path(path) {}
    void OnInitialUpdate() override;
    void OnTimer(unsigned id) override;
    void OnTimeChanged(const COleDateTime&) override {}
    const CString& GetPath() const { return m_path; }
    bool IsModelLoaded() const { return m_loaded; }

private:
    void LoadModel();
    CString m_path;
    bool m_loaded = false;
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
    uikit::ToolBar& GetNavigationBar() { return m_navigation; }
    uikit::View& GetPlanTaskBar() { return m_planTask; }
    uikit::View& GetValueCurveBar() { return m_valueCurve; }
    int GetProxyId() const { return m_proxyId; }
    bool IsPaused() const { return m_paused; }
    bool HasLoadedUntil() const { return m_loadedUntil.GetStatus() == COleDateTime::valid && m_hasLoaded; }
    const COleDateTime& GetLoadedUntil() const { return m_loadedUntil; }
    const std::vector<IVedivovObserver*>& GetObservers() const { return m_observers; }

    // Kills timer 1 and marks playback paused.
    void Pause();

protected:
    bool OnClose() override;

private:
    void OnPlay();
    void OnTick();
    intptr_t OnWindowLoaded();
    intptr_t OnLoadFailed();

    CVedivovShow* m_show;
    int m_proxyId;
    CString m_projType;
    CString m_modelPath;
    std::shared_ptr<CPostGate> m_gate;
    uikit::ToolBar m_navigation{kNavigationBar};
    uikit::ToolBar m_viewBar{kViewToolBar};
    uikit::View m_planTask{kPlanTaskBar};
    uikit::View m_valueCurve{kValueCurveBar};
    std::unique_ptr<CVedivovView> m_view;
    std::vector<IVedivovObserver*> m_observers;
    bool m_paused = true;
    bool m_hasLoaded = false;
    COleDateTime m_loadedUntil;
    COleDateTime m_current;
};

}  // namespace KVX_VEDIVOV
