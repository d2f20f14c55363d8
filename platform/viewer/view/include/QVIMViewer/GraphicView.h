#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SceneKit/Kit.h"
#include "SceneKit/Scene.h"
#include "SceneKit/SceneFile.h"
#include "SceneKit/StreamToolkit.h"
#include "SceneKit/ViewState.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"

namespace QVIMViewer {
namespace View {

// The result of loading a model file: 100 loaded; 1 a file of another version; 2 damaged or unreadable.
enum ELoadHsfState : int {
    ELoadHsf_OtherVersion = scene::kLoadOtherVersion,
    ELoadHsf_Damaged = scene::kLoadDamaged,
    ELoadHsf_Success = scene::kLoaded,
};

// Told how far a load has come (0 to 100).
class KVX_API QVIMExProgress {
public:
    virtual ~QVIMExProgress() = default;
    virtual void SetProgress(int percent) = 0;
};

// A navigation operator of the view, known by its name ("HOpCameraOrbit", ...).
class KVX_API HBaseOperator {
public:
    explicit HBaseOperator(const char* name) : m_name(name) {}
    virtual ~HBaseOperator() = default;
    const char* GetName() const { return m_name; }

private:
    const char* m_name;
};

class CGraphicView;

// The scene of one view: its model, its camera and the kit's calls over them. The view's own segment
// ("/driver/view") holds the window background.
class KVX_API HBaseView {
public:
    explicit HBaseView(CGraphicView* owner);
    virtual ~HBaseView();

    scene::Key GetViewKey() const;
    CGraphicView* GetOwner() const { return m_owner; }
    // Known modes turn and fit the camera; an unknown one changes nothing. `smooth` is accepted and
    // ignored (the camera jumps); `invalidate` redraws.
    virtual void SetViewMode(int mode, bool smooth = false, bool invalidate = true);
    int GetViewMode() const { return m_camera.Mode(); }
    HBaseOperator* GetOperator() const { return m_operator; }
    void SetOperator(HBaseOperator* op) { m_operator = op; }

    // The model as a caller may change it: the camera is fitted to the model as loaded first.
    scene::Scene& GetModel()
    {
        SettleCamera();
        return *m_scene;
    }
    const scene::Scene& GetModel() const { return *m_scene; }
    scene::Kit& GetKit()
    {
        SettleCamera();
        return *m_kit;
    }
    scene::ViewState& GetCamera()
    {
        SettleCamera();
        return m_camera;
    }
    const scene::ViewState& GetCamera() const
    {
        SettleCamera();
        return m_camera;
    }
    // Takes a loaded model, keeping the view's own segment and camera direction; the camera is fitted
    // to it when it is first asked for (or the model for a change, or the kit), so a load does not
    // walk the model's points: the first frame asks and walks them.
    void ReplaceModel(scene::Scene&& model);
    // Fits the camera to the model's extents again.
    void FitCamera();
    // Counts model changes, so the drawing knows its buffers are stale.
    unsigned GetGeneration() const { return m_generation; }

private:
    // The camera fits the view's shape.
    void FollowViewSize() const;
    // The fit a load left for later, made now.
    void SettleCamera() const
    {
        if (m_fitPending) Fit();
    }
    void Fit() const;
    CGraphicView* m_owner;
    std::unique_ptr<scene::Scene> m_scene;
    std::unique_ptr<scene::Kit> m_kit;
    // Mutable: a const caller's first look at the camera may make the fit a load left for later.
    mutable scene::ViewState m_camera;
    mutable bool m_fitPending = false;
    HBaseOperator* m_operator = nullptr;
    unsigned m_generation = 0;
};

class KVX_API HConcreteView : public HBaseView {
public:
    using HBaseView::HBaseView;
};

// A view of the 3-D kit: a kit View that owns its HOOPS view and redraws on its driver's timer.
class KVX_API CHoopsView : public uikit::View {
public:
    explicit CHoopsView(int id = 0) : uikit::View(id) {}
    HBaseView* GetHoopsView() const { return m_hoopsView.get(); }
    // The driver's tick: draws when something changed since the last frame.
    virtual void OnTimer(unsigned id);

protected:
    std::unique_ptr<HConcreteView> m_hoopsView;
    bool m_dirty = true;
};

// The driver that paces redraws of a view.
class KVX_API CTDriver {
public:
    static constexpr unsigned kTimerId = 0x7d01;
    explicit CTDriver(CHoopsView* view) : m_view(view) {}
    ~CTDriver();
    void StartTimer(unsigned intervalMs = 40);
    void StopTimer();
    bool IsRunning() const { return m_running; }

private:
    CHoopsView* m_view;
    bool m_running = false;
};

// The model view of the viewer library: loads a scene file, keeps the entity and axis maps, navigates
// with the camera presets, the mouse and the wheel, and draws through OpenGL on screen (its peer is
// a GL canvas). All its state is plain, so it works headless.
class KVX_API CGraphicView : public CHoopsView {
public:
    using EntityMap = std::map<std::wstring, std::map<std::wstring, long>>;
    using AxisKeys = std::map<std::wstring, std::set<long>>;

    explicit CGraphicView(int id = 0);
    ~CGraphicView() override;

    // Makes the HOOPS view (the view holds none before).
    virtual void OnInitialUpdate();

    virtual bool SetSelectColor(float r, float g, float b);
    virtual ELoadHsfState LoadFile(const CString& path, QVIMExProgress* progress);
    // Loads the file and runs the handler over its user-data chunk (Read, then Execute).
    virtual ELoadHsfState LoadFile(const CString& path, scene::TK_User_Data& userData);
    virtual void SetLookDownView();
    virtual void SetFrontView();
    virtual void SetSEView();
    // Choose the operator the left button drags with.
    virtual void OnZoom();
    virtual void OnPan();
    virtual void OnOrbit();
    virtual void OnZoomToWindow();
    virtual void OnZoomToExtents();
    // Slots of the library that nothing of ours calls: each answers false and says so in the debug output.
    virtual bool ReleaseObject();
    virtual bool SaveFile(const CString& path);
    virtual bool SearchCompByName(const CString& name);
    virtual bool ShowAllAxisLine(bool show);
    virtual bool ShowFloorAxis(const CString& floor, bool show);
    virtual bool LocalSetOperator(const CString& name);
    virtual void UpdateView();
    virtual bool SetCompShowInfo(const CString& info);
    virtual int GetSearchState();
    // The row of navigation buttons over the view.
    virtual void ShowOperateBar(bool show);
    // The bar's buttons: fit, pan, orbit, zoom, zoom to a window (ids kOperateBarFirstId...).
    static constexpr int kOperateBarFirstId = 0x7d10;
    uikit::Button* GetOperateButton(int index) const;
    bool IsOperateBarShown() const { return m_operateBar; }

    // The loaded model's entity map and axis map with wide keys, each made on first use after a load
    // (a load need not pay for copies that its first frame does not read and most callers never ask
    // for).
    const EntityMap& GetEntityMap() const;
    const AxisKeys& GetAxisKeys() const;

    // Mouse and wheel in client pixels, as the peer reports them (tests call them headless).
    void OnLButtonDown(uikit::Point at);
    void OnMouseMove(uikit::Point at);
    void OnLButtonUp(uikit::Point at);
    void OnMouseWheel(int delta, uikit::Point at);
    // The segment under a client point (faces only), or 0.
    scene::Key PickAt(uikit::Point at) const;

    // Reads the drawn frame back into a PNG; false without a display.
    bool SaveImage(const CString& pngPath);
    uikit::Size GetViewSize() const;

    // The operators, by their names.
    HBaseOperator& OrbitOperator() { return m_orbit; }
    HBaseOperator& PanOperator() { return m_pan; }
    HBaseOperator& ZoomOperator() { return m_zoom; }
    HBaseOperator& ZoomWindowOperator() { return m_zoomWindow; }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    // Redraws the peer (when on screen).
    void Invalidate();

private:
    bool Refuse(const char* slot) const;
    void ReadMaps();
    float ToScreenX(int x) const;
    float ToScreenY(int y) const;

    mutable EntityMap m_entityMap;
    mutable bool m_entityMapMade = true;  // an empty map before the first load
    mutable AxisKeys m_axisKeys;
    mutable bool m_axisKeysMade = true;
    HBaseOperator m_orbit{scene::kOpCameraOrbit};
    HBaseOperator m_pan{scene::kOpCameraPan};
    HBaseOperator m_zoom{scene::kOpCameraZoom};
    HBaseOperator m_zoomWindow{"HOpCameraZoomBox"};
    bool m_operateBar = false;
    bool m_dragging = false;
    uikit::Point m_dragFrom{}, m_dragLast{};
    std::vector<std::unique_ptr<uikit::Button>> m_barButtons;
    // Cleared when the view goes: the toolkit may still paint the peer while the base tears it down.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    friend class GlCanvas;
};

}  // namespace View
}  // namespace QVIMViewer
