/*
 * Drives a 3D model window: it loads a scene file, moves a camera over it in response to the mouse
 * and a button bar, and finds the scene key under a point. The window class owns an HBaseView,
 * which holds the scene, the kit over it and the camera. Loading swaps the whole scene, so the
 * lookup maps taken from it are dropped and rebuilt on the next request. Camera changes go through
 * UpdateView, which sets a dirty flag that the timer handler turns into a redraw. The current
 * operator decides what a drag does.
 */
#include "QVIMViewer/GraphicView.h"

#include <cmath>

#include "SceneKit/SceneFile.h"
#include "os/DebugOutput.h"
#include "os/TextCodec.h"

namespace QVIMViewer {
namespace View {

namespace {

constexpr const char* kViewSegment = "/driver/view";

}  // namespace

HBaseView::HBaseView(CGraphicView* owner)
    : m_owner(owner), m_scene(std::make_unique<scene::Scene>()), m_kit(std::make_unique<scene::Kit>(*m_scene))
{
    m_scene->Create(kViewSegment);
    m_camera.SetViewMode(scene::kViewSouthWestIso);
}

HBaseView::~HBaseView() = default;

// Looks the segment up by path on each call, so the key stays right after ReplaceModel has swapped
// the scene.
scene::Key HBaseView::GetViewKey() const { return m_scene->Find(kViewSegment); }

void HBaseView::SetViewMode(int mode, bool /*smooth*/, bool invalidate)
{
    SettleCamera();
    FollowViewSize();
    if (!m_camera.SetViewMode(mode)) return;
    if (invalidate && m_owner) m_owner->UpdateView();
}

void HBaseView::FollowViewSize() const
{
    if (!m_owner) return;
    const uikit::Size size = m_owner->GetViewSize();
    m_camera.SetAspect(float(size.cx) / float(size.cy));
}

void HBaseView::FitCamera() { Fit(); }

void HBaseView::Fit() const
{
    m_fitPending = false;
    FollowViewSize();
    const scene::Key object = m_scene->Find("/object");
    // Key 0 means the segment was not found; the fit then uses the bounds of the whole scene.
    m_camera.SetExtents(m_scene->BoundsOf(object ? object : m_scene->Root()));
    m_camera.FitToExtents();
}

void HBaseView::ReplaceModel(scene::Scene&& model)
{
    const scene::Segment* old = m_scene->Get(GetViewKey());
    // Copied by value before the move below, because assigning the new scene replaces the segment
    // that old points into.
    const scene::Attributes viewAttrs = old ? old->attrs : scene::Attributes{};
    *m_scene = std::move(model);
    m_scene->Get(m_scene->Create(kViewSegment))->attrs = viewAttrs;
    // The kit's open segments and searches belong to the old model.
    m_kit = std::make_unique<scene::Kit>(*m_scene);
    ++m_generation;
    // The fit is only requested here; Fit clears the flag when it runs.
    m_fitPending = true;
}

void CHoopsView::OnTimer(unsigned)
{
    if (!m_dirty) return;
    // Cleared before drawing, so an update requested during the redraw survives to the next tick.
    // Several requests between two ticks cost one redraw here.
    m_dirty = false;
    RedrawWindow();
}

CTDriver::~CTDriver() { StopTimer(); }

void CTDriver::StartTimer(unsigned intervalMs)
{
    // The callback captures the view pointer rather than this driver. The view must still exist
    // when StopTimer runs, since the timer is killed through it.
    CHoopsView* view = m_view;
    view->SetTimer(kTimerId, intervalMs, [view] { view->OnTimer(kTimerId); });
    m_running = true;
}

void CTDriver::StopTimer()
{
    if (m_running) m_view->KillTimer(kTimerId);
    m_running = false;
}

CGraphicView::CGraphicView(int id) : CHoopsView(id) {}

CGraphicView::~CGraphicView() { *m_alive = false; }

void CGraphicView::OnInitialUpdate()
{
    // A repeated call keeps the existing view and its model, but makes orbit the current operator
    // again.
    if (!m_hoopsView) m_hoopsView = std::make_unique<HConcreteView>(this);
    m_hoopsView->SetOperator(&m_orbit);
}

bool CGraphicView::Refuse(const char* slot) const
{
    os::OutputDebugString(CString(std::string("QVIMViewer: ") + slot + " is not offered by this viewer\n"));
    return false;
}

bool CGraphicView::SetSelectColor(float, float, float) { return Refuse("SetSelectColor"); }

ELoadHsfState CGraphicView::LoadFile(const CString& path, QVIMExProgress* progress)
{
    if (!m_hoopsView) OnInitialUpdate();
    if (progress) progress->SetProgress(0);
    // Loading fills a local scene first, so a failed load returns with the current model, camera
    // and maps untouched.
    scene::Scene model;
    const int result = scene::LoadSceneFile(os::text::ToUtf8(path), model);
    if (result != scene::kLoaded) return static_cast<ELoadHsfState>(result);
    m_hoopsView->ReplaceModel(std::move(model));
    ReadMaps();
    if (progress) progress->SetProgress(100);
    UpdateView();
    return ELoadHsf_Success;
}

ELoadHsfState CGraphicView::LoadFile(const CString& path, scene::TK_User_Data& userData)
{
    const ELoadHsfState st = LoadFile(path, static_cast<QVIMExProgress*>(nullptr));
    if (st == ELoadHsf_Success) scene::ReadUserData(m_hoopsView->GetModel(), userData);
    return st;
}

// Reads nothing itself: it empties both caches and resets their flags, so the getters rebuild them
// from the new model. References handed out earlier see the emptied maps.
void CGraphicView::ReadMaps()
{
    m_entityMap.clear();
    m_entityMapMade = false;
    m_axisKeys.clear();
    m_axisKeysMade = false;
}

const CGraphicView::AxisKeys& CGraphicView::GetAxisKeys() const
{
    if (m_axisKeysMade) return m_axisKeys;
    // A separate flag marks the cache as built, so a model without axes is not scanned again on
    // each call.
    m_axisKeysMade = true;
    for (const auto& [floor, keys] : m_hoopsView->GetModel().axes)
        m_axisKeys[os::text::FromUtf8(floor)].insert(keys.begin(), keys.end());
    return m_axisKeys;
}

const CGraphicView::EntityMap& CGraphicView::GetEntityMap() const
{
    if (m_entityMapMade) return m_entityMap;
    m_entityMapMade = true;
    // UTF-8 sorts as its code points do, so the wide keys come in their map's order.
    for (const auto& [group, comps] : m_hoopsView->GetModel().entities) {
        auto& out =
            m_entityMap.emplace_hint(m_entityMap.end(), os::text::FromUtf8(group), EntityMap::mapped_type{})->second;
        // The assignment after the insert matters for duplicates: if two names decode to the same
        // wide key, the last one wins.
        for (const auto& [comp, key] : comps) out.emplace_hint(out.end(), os::text::FromUtf8(comp), key)->second = key;
    }
    return m_entityMap;
}

void CGraphicView::SetLookDownView()
{
    if (m_hoopsView) m_hoopsView->SetViewMode(scene::kViewTop);
}

void CGraphicView::SetFrontView()
{
    if (m_hoopsView) m_hoopsView->SetViewMode(scene::kViewFront);
}

void CGraphicView::SetSEView()
{
    if (m_hoopsView) m_hoopsView->SetViewMode(scene::kViewSouthEastIso);
}

void CGraphicView::OnZoom()
{
    if (m_hoopsView) m_hoopsView->SetOperator(&m_zoom);
}

void CGraphicView::OnPan()
{
    if (m_hoopsView) m_hoopsView->SetOperator(&m_pan);
}

void CGraphicView::OnOrbit()
{
    if (m_hoopsView) m_hoopsView->SetOperator(&m_orbit);
}

void CGraphicView::OnZoomToWindow()
{
    if (m_hoopsView) m_hoopsView->SetOperator(&m_zoomWindow);
}

void CGraphicView::OnZoomToExtents()
{
    if (!m_hoopsView) return;
    m_hoopsView->FitCamera();
    UpdateView();
}

bool CGraphicView::ReleaseObject() { return Refuse("ReleaseObject"); }
bool CGraphicView::SaveFile(const CString&) { return Refuse("SaveFile"); }
bool CGraphicView::SearchCompByName(const CString&) { return Refuse("SearchCompByName"); }
bool CGraphicView::ShowAllAxisLine(bool) { return Refuse("ShowAllAxisLine"); }
bool CGraphicView::ShowFloorAxis(const CString&, bool) { return Refuse("ShowFloorAxis"); }
bool CGraphicView::LocalSetOperator(const CString&) { return Refuse("LocalSetOperator"); }
bool CGraphicView::SetCompShowInfo(const CString&) { return Refuse("SetCompShowInfo"); }

int CGraphicView::GetSearchState()
{
    Refuse("GetSearchState");
    return 0;
}

void CGraphicView::UpdateView()
{
    m_dirty = true;
    Invalidate();
}

void CGraphicView::ShowOperateBar(bool show)
{
    m_operateBar = show;
    // The buttons are made on the first show and afterwards only shown or hidden. Hiding before
    // that creates nothing.
    if (show && m_barButtons.empty()) {
        static const wchar_t* kCaptions[] = {L"全景", L"平移", L"旋转", L"缩放", L"窗口缩放"};
        for (int i = 0; i < 5; ++i) {
            // The id offset is the caption's index, so the caption order must match the cases in
            // the handler below.
            auto b = std::make_unique<uikit::Button>(kOperateBarFirstId + i, kCaptions[i]);
            // Each button is 72 wide with a gap of 4: button 2 spans 156 to 228.
            b->MoveWindow(uikit::Rect{4 + i * 76, 4, 4 + i * 76 + 72, 30});
            b->Create(this);
            m_barButtons.push_back(std::move(b));
        }
        SetCommandHandler(kOperateBarFirstId, kOperateBarFirstId + 4, [this](int id) {
            switch (id - kOperateBarFirstId) {
            case 0: OnZoomToExtents(); break;
            case 1: OnPan(); break;
            case 2: OnOrbit(); break;
            case 3: OnZoom(); break;
            default: OnZoomToWindow(); break;
            }
        });
    }
    for (auto& b : m_barButtons) b->ShowWindow(show);
}

// The view keeps ownership. The result is null for an index out of range, and for any index until
// the bar has first been shown.
uikit::Button* CGraphicView::GetOperateButton(int index) const
{
    return index >= 0 && size_t(index) < m_barButtons.size() ? m_barButtons[size_t(index)].get() : nullptr;
}

// Maps pixels to -1 at the left edge and 1 at the right: in a view 800 wide, x = 200 gives -0.5.
float CGraphicView::ToScreenX(int x) const { return 2.0f * float(x) / float(GetViewSize().cx) - 1.0f; }

// Flipped, because pixel y grows downwards: in a view 600 high, y = 150 gives 0.5.
float CGraphicView::ToScreenY(int y) const { return 1.0f - 2.0f * float(y) / float(GetViewSize().cy); }

void CGraphicView::OnLButtonDown(uikit::Point at)
{
    m_dragging = true;
    // m_dragFrom stays at the start for the zoom window, while m_dragLast advances with each
    // handled move.
    m_dragFrom = m_dragLast = at;
}

void CGraphicView::OnMouseMove(uikit::Point at)
{
    if (!m_dragging || !m_hoopsView) return;
    scene::ViewState& cam = m_hoopsView->GetCamera();
    cam.SetAspect(float(GetViewSize().cx) / float(GetViewSize().cy));
    const float dx = ToScreenX(at.x) - ToScreenX(m_dragLast.x), dy = ToScreenY(at.y) - ToScreenY(m_dragLast.y);
    // Operators are told apart by address, so the current one must be one of this view's own
    // members to have any effect.
    const HBaseOperator* op = m_hoopsView->GetOperator();
    // With a width of 800, moving 80 pixels right gives dx = 0.2 and an orbit argument of -18. For
    // zoom, dy = 1 doubles and dy = -1 halves; the power makes many small steps multiply up to the
    // same factor as one large step.
    if (op == &m_orbit) cam.Orbit(-dx * 90.0f, dy * 90.0f);
    else if (op == &m_pan) cam.Pan(dx, dy);
    else if (op == &m_zoom) cam.Zoom(std::pow(2.0f, dy));
    else return;  // zoom to a window acts when the button comes up
    m_dragLast = at;
    UpdateView();
}

void CGraphicView::OnLButtonUp(uikit::Point at)
{
    if (!m_dragging) return;
    if (m_hoopsView && m_hoopsView->GetOperator() == &m_zoomWindow) {
        m_hoopsView->GetCamera().ZoomToRect(ToScreenX(m_dragFrom.x), ToScreenY(m_dragFrom.y), ToScreenX(at.x),
                                            ToScreenY(at.y));
        UpdateView();
    } else {
        OnMouseMove(at);  // the last stretch of the drag
    }
    // Cleared last, because OnMouseMove ignores calls once the drag has ended.
    m_dragging = false;
}

void CGraphicView::OnMouseWheel(int delta, uikit::Point)
{
    if (!m_hoopsView || delta == 0) return;
    // A delta of 120 gives a factor of 1.25 and -120 gives 0.8, so equal turns in opposite
    // directions cancel out.
    m_hoopsView->GetCamera().Zoom(std::pow(1.25f, float(delta) / 120.0f));
    UpdateView();
}

scene::Key CGraphicView::PickAt(uikit::Point at) const
{
    if (!m_hoopsView) return 0;
    // Works on a copy, so picking with the current aspect leaves the view's own camera unchanged.
    scene::ViewState cam = m_hoopsView->GetCamera();
    cam.SetAspect(float(GetViewSize().cx) / float(GetViewSize().cy));
    return cam.Pick(scene::CollectDrawItems(m_hoopsView->GetModel()), ToScreenX(at.x), ToScreenY(at.y));
}

}  // namespace View
}  // namespace QVIMViewer
