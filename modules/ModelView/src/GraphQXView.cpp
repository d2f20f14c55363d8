/*
 * Shows, hides and recolours segments of a loaded HOOPS scene while keeping two independent
 * reasons for hiding a component. The view loads a file, registers component and axis keys in
 * CGraphQXModel, and passes key-based requests to CSegmentShowOper, which asks the model whether
 * the scene needs changing before it walks the subtree. Whole-model and axis switching write
 * visibility without that question. Play colours and model colours have separate backups, taken
 * before painting so that the first colours can be given back. Tree nodes reach the same
 * operations through CQXShowTree, under the tree's reason instead of the key's.
 */
#include "ModelView/GraphQXView.h"

#include <cstdio>
#include <functional>

#include "os/TextCodec.h"

namespace QVIMViewer {
namespace View {

namespace {

// Components show faces without edges; axis lines show edges without faces. The three strings name
// the same five kinds, so switching between them leaves no earlier setting behind.
constexpr const char* kComponentShown = "faces = on, lines = on, edges = off, text = on, markers = off";
constexpr const char* kAxisShown = "faces = off, lines = on, edges = on, text = on, markers = off";
constexpr const char* kAllOff = "faces = off, lines = off, edges = off, text = off, markers = off";
constexpr const char* kObjectSearch = "/.../object";
constexpr const char* kLibraryRoot = "/include library";
constexpr const char* kBlockBranch = "/include library/block";
constexpr unsigned kDriverInterval = 10;

// Covers faces, markers, polylines and text but not edges, so it can change independently of
// EdgeColourText. Green (0, 1, 0) prints as R=0.000000 G=1.000000 B=0.000000.
std::string FaceColourText(float r, float g, float b)
{
    char text[128];
    std::snprintf(text, sizeof text, "face=markers=polylines=text =(diffuse=R=%f G=%f B=%f)", r, g, b);
    return text;
}

std::string EdgeColourText(float r, float g, float b)
{
    char text[96];
    std::snprintf(text, sizeof text, "edge=diffuse=(R=%f G=%f B=%f)", r, g, b);
    return text;
}

}  // namespace

void CGraphQXModel::Clear()
{
    m_entities.clear();
    m_floorAxes.clear();
    m_axisKeys.clear();
}

// emplace leaves an existing entry alone, so adding a key twice does not reset its hide reasons.
void CGraphQXModel::AddEntity(long key) { m_entities.emplace(key, EntityShowState{}); }

// A floor remembers the last key added, while m_axisKeys collects them all. Adding 12 and then 15
// for one floor leaves 15 as its axis, yet both stay in m_axisKeys.
void CGraphQXModel::AddAxis(const std::wstring& floor, long key)
{
    m_floorAxes[floor] = key;
    m_axisKeys.insert(key);
}

// Records the reason and answers whether the scene must change. Reason 0 selects the key flag,
// other values the tree flag, and a component is visible when both are set. Starting visible: hide
// by key answers true, hide by tree false, show by key false because the tree still hides it, show
// by tree true. Axis keys are refused. A key without a record answers true and stores nothing, so
// repeated calls are applied again.
bool CGraphQXModel::DecideShow(long key, int reason, bool hide)
{
    if (IsAxisKey(key)) return false;
    auto found = m_entities.find(key);
    if (found == m_entities.end()) return true;
    EntityShowState& st = found->second;
    bool& flag = reason == 0 ? st.bShowByKey : st.bShowByTree;
    if (hide) {
        // Taken before the flag is cleared; afterwards it would always be false and no hide would
        // reach the scene.
        const bool wasVisible = st.bShowByKey && st.bShowByTree;
        flag = false;
        return wasVisible;
    }
    if (st.bShowByKey && st.bShowByTree) return false;
    flag = true;
    return st.bShowByKey && st.bShowByTree;
}

// Touches neither the tree flags nor the scene; ShowModelQX writes the visibility itself.
void CGraphQXModel::SetAllShowByKey(bool show)
{
    for (auto& [key, st] : m_entities) st.bShowByKey = show;
}

// A segment counts as drawn when it holds geometry or has no subsegments. A pure grouping segment
// therefore gets no visibility of its own, and callers go on to its children.
bool CSegmentShowOper::IsDrawnSegment(const std::string& path)
{
    std::string type;
    scene::Key key;
    m_kit->BeginContentsSearch(path, "Geometry");
    const bool geometry = m_kit->FindContents(type, key);
    m_kit->EndContentsSearch();
    if (geometry) return true;
    m_kit->BeginContentsSearch(path, "Segment");
    const bool subsegments = m_kit->FindContents(type, key);
    m_kit->EndContentsSearch();
    return !subsegments;
}

// Zero stands for no segment and is refused, which lets ShowLibrary start at the library root with
// key 0.
bool CSegmentShowOper::SetVisibility(long key, const char* text)
{
    if (key == 0) return false;
    m_kit->OpenSegmentByKey(scene::Key(key));
    m_kit->SetVisibility(text);
    m_kit->CloseSegment();
    return true;
}

bool CSegmentShowOper::SetEntityVisibility(long key, bool hide)
{
    return SetVisibility(key, hide ? kAllOff : kComponentShown);
}

bool CSegmentShowOper::SetAxisVisibility(long key, bool hide)
{
    return SetVisibility(key, hide ? kAllOff : kAxisShown);
}

// The flag is settled first, and a refusal stops the walk for the whole subtree. Children pass
// through DecideShow too, so one with its own record keeps its own reasons. The result speaks for
// this segment alone: a grouping segment returns false even if its children changed.
bool CSegmentShowOper::ShowEntity(long key, int reason, bool hide)
{
    if (key == 0 || !m_model.DecideShow(key, reason, hide)) return false;
    const std::string path = m_kit->ShowSegment(scene::Key(key));
    bool result = false;
    if (IsDrawnSegment(path)) result = SetEntityVisibility(key, hide);
    std::string type;
    scene::Key sub;
    // The recursion opens further searches while this one is active, so leaving the loop without
    // EndContentsSearch would upset the callers' searches.
    m_kit->BeginContentsSearch(path, "Segment");
    while (m_kit->FindContents(type, sub)) ShowEntity(sub, reason, hide);
    m_kit->EndContentsSearch();
    return result;
}

// Does not consult DecideShow or keep any state, so each call writes visibility to the drawn
// segments again.
void CSegmentShowOper::ShowAxis(long key, bool hide)
{
    const std::string path = m_kit->ShowSegment(scene::Key(key));
    if (IsDrawnSegment(path)) SetAxisVisibility(key, hide);
    std::string type;
    scene::Key sub;
    m_kit->BeginContentsSearch(path, "Segment");
    while (m_kit->FindContents(type, sub)) ShowAxis(sub, hide);
    m_kit->EndContentsSearch();
}

// Carries the path as well as the key because the block branch is recognised by its path;
// returning there leaves everything below it unchanged.
void CSegmentShowOper::ShowLibrary(const std::string& path, long key, bool hide)
{
    if (path == kBlockBranch) return;
    if (IsDrawnSegment(path)) SetEntityVisibility(key, hide);
    std::string type;
    scene::Key sub;
    m_kit->BeginContentsSearch(path, "Segment");
    while (m_kit->FindContents(type, sub)) ShowLibrary(m_kit->ShowSegment(sub), sub, hide);
    m_kit->EndContentsSearch();
}

// Paints leaves and leaves the colours of parent segments alone.
void CSegmentShowOper::PaintSegments(long key, float r, float g, float b)
{
    const std::string path = m_kit->ShowSegment(scene::Key(key));
    std::string type;
    scene::Key sub;
    bool any = false;
    m_kit->BeginContentsSearch(path, "Segment");
    while (m_kit->FindContents(type, sub)) {
        any = true;
        PaintSegments(sub, r, g, b);
    }
    if (!any && key != 0) {
        // Must precede SetFaceColor, or the paint itself would be stored as the colour to restore.
        CachePlayColor(key);
        SetFaceColor(key, r, g, b);
    }
    m_kit->EndContentsSearch();
}

// The first call for a key wins: paint green, then red, and the entry still holds the colour from
// before green. An empty string records that the segment had no colour of its own.
void CSegmentShowOper::CachePlayColor(long key)
{
    if (m_playColours.count(key)) return;
    const std::string path = m_kit->ShowSegment(scene::Key(key));
    std::string type;
    scene::Key found;
    m_kit->BeginContentsSearch(path, "Color");
    const bool coloured = m_kit->FindContents(type, found);
    m_kit->EndContentsSearch();
    m_playColours[key] = coloured ? m_kit->ShowColorByPath(path) : std::string();
}

// Goes down to the leaves as PaintSegments does. A leaf without a cache entry keeps its present
// colour; used entries stay cached, so restoring can be repeated.
void CSegmentShowOper::RestoreSegments(long key)
{
    const std::string path = m_kit->ShowSegment(scene::Key(key));
    std::string type;
    scene::Key sub;
    bool any = false;
    m_kit->BeginContentsSearch(path, "Segment");
    while (m_kit->FindContents(type, sub)) {
        any = true;
        RestoreSegments(sub);
    }
    if (!any) {
        m_kit->OpenSegmentByKey(scene::Key(key));
        const auto cached = m_playColours.find(key);
        if (cached != m_playColours.end()) {
            if (cached->second.empty()) m_kit->UnSetColor();
            else m_kit->SetColor(cached->second);
        }
        m_kit->CloseSegment();
    }
    m_kit->EndContentsSearch();
}

// Keeps the first description for a key, so two SetModelColor calls in a row still reset to the
// colour before the first.
void CSegmentShowOper::BackupModelColor(long key)
{
    if (m_modelBackup.count(key)) return;
    m_kit->OpenSegmentByKey(scene::Key(key));
    m_modelBackup[key] = m_kit->ShowColor(scene::Key(key));
    m_kit->CloseSegment();
}

void CSegmentShowOper::RestoreModelColors()
{
    for (const auto& [key, description] : m_modelBackup) SetSegmentColor(key, description);
}

void CSegmentShowOper::SetFaceColor(long key, float r, float g, float b)
{
    m_kit->OpenSegmentByKey(scene::Key(key));
    m_kit->SetColor(FaceColourText(r, g, b));
    m_kit->CloseSegment();
}

void CSegmentShowOper::SetEdgeColor(long key, float r, float g, float b)
{
    m_kit->OpenSegmentByKey(scene::Key(key));
    m_kit->SetColor(EdgeColourText(r, g, b));
    m_kit->CloseSegment();
}

void CSegmentShowOper::SetSegmentColor(long key, const std::string& description)
{
    m_kit->OpenSegmentByKey(scene::Key(key));
    // A segment backed up without a colour of its own gets none back.
    if (description.empty()) m_kit->UnSetColor();
    else m_kit->SetColor(description);
    m_kit->CloseSegment();
}

CGraphQXView::CGraphQXView() { InitTDriver(); }

CGraphQXView::~CGraphQXView() { ReleaseTDriver(); }

// The driver holds a pointer to this view, so the destructor releases it before the view goes.
void CGraphQXView::InitTDriver()
{
    m_driver = std::make_unique<CTDriver>(this);
    m_driver->StartTimer(kDriverInterval);
}

void CGraphQXView::ReleaseTDriver() { m_driver.reset(); }

// Creates the base view on first use. The qualified call bypasses this class's override, which
// would also clear the show records and set the window colour.
scene::Kit& CGraphQXView::Kit()
{
    if (!m_hoopsView) CGraphicView::OnInitialUpdate();
    return m_hoopsView->GetKit();
}

// Sets the kit on each call, so operations that need a kit should be reached through here and not
// through m_oper directly.
CSegmentShowOper& CGraphQXView::GetSegmentOper()
{
    m_oper.SetKit(Kit());
    return m_oper;
}

// The base update comes before SetWindowColor; the other way round, Kit() would run it early and
// it would run twice.
void CGraphQXView::OnInitialUpdate()
{
    m_showModel.Clear();
    CGraphicView::OnInitialUpdate();
    SetWindowColor("white");
    RenderingOptimization();
}

// The key maps are read from the loaded model, so they are filled after success; a failed load
// leaves the show records as they were. The typed null selects the overload taking a progress
// object.
ELoadHsfState CGraphQXView::LoadFile(const CString& path)
{
    const ELoadHsfState result = CGraphicView::LoadFile(path, static_cast<QVIMExProgress*>(nullptr));
    if (result != ELoadHsf_Success) return result;
    InitEntityMap();
    InitAxisInfo();
    SetModelEdgeColor(0, 0, 0);
    return ELoadHsf_Success;
}

void CGraphQXView::InitEntityMap()
{
    // The model's own map: only the segments are wanted, not the wide-key copy.
    for (const auto& [group, comps] : GetHoopsView()->GetModel().entities)
        for (const auto& [comp, key] : comps) m_showModel.AddEntity(key);
}

void CGraphQXView::InitAxisInfo()
{
    for (const auto& [floor, keys] : GetAxisKeys())
        for (long key : keys) m_showModel.AddAxis(floor, key);
}

// The library walk bypasses the flags, so the key flags are set to match afterwards.
// GetQXUnShowEntity then lists every component after a hide and none after a show.
void CGraphQXView::ShowModelQX(bool show)
{
    GetSegmentOper().ShowLibrary(kLibraryRoot, 0, !show);
    m_showModel.SetAllShowByKey(show);
}

void CGraphQXView::ShowAxisQXAll(bool show)
{
    std::map<std::wstring, long> floors;
    m_showModel.CopyFloorAxes(floors);
    for (const auto& [floor, key] : floors) GetSegmentOper().ShowAxis(key, !show);
}

// An unknown floor falls back to the first entry in text order, where "10" comes before "2". The
// early return keeps begin() from being dereferenced on an empty map.
void CGraphQXView::ShowAxisQXByFlr(const std::wstring& floor, bool show)
{
    std::map<std::wstring, long> floors;
    m_showModel.CopyFloorAxes(floors);
    if (floors.empty()) return;
    const auto found = floors.find(floor);
    GetSegmentOper().ShowAxis(found != floors.end() ? found->second : floors.begin()->second, !show);
}

bool CGraphQXView::ShowQXEntityByKeys(const std::vector<long>& keys, bool show)
{
    for (long key : keys) GetSegmentOper().ShowEntity(key, 0, !show);
    return true;
}

// False means the group is missing or empty; names not found in it are skipped and still give
// true. The set reduces repeated names to one ShowEntity call per segment.
bool CGraphQXView::ShowCompByKeys(const CString& group, std::vector<CString>& keys, bool show)
{
    const auto found = GetEntityMap().find(group);
    if (found == GetEntityMap().end() || found->second.empty()) return false;
    std::set<long> segments;
    for (const CString& k : keys) {
        const auto comp = found->second.find(k);
        if (comp != found->second.end()) segments.insert(comp->second);
    }
    for (long key : segments) GetSegmentOper().ShowEntity(key, 0, !show);
    return true;
}

// Lists components hidden by key, in ascending key order; one hidden by the tree alone is left
// out.
bool CGraphQXView::GetQXUnShowEntity(std::vector<long>& keys)
{
    keys.clear();
    std::map<long, EntityShowState> states;
    m_showModel.CopyEntityStates(states);
    for (const auto& [key, st] : states)
        if (!st.bShowByKey) keys.push_back(key);
    return true;
}

void CGraphQXView::SetSegmentShowStatus(const std::map<long, ENTITY_SHOW_TYPE>& states)
{
    int red = 0, green = 0;
    ApplyShowStatus(states, red, green);
}

// Adds to the caller's counts without resetting them: a red count of 1 stays 1 if nothing becomes
// visible.
void CGraphQXView::SetSegmentShowStatusAndGetCount(const std::map<long, ENTITY_SHOW_TYPE>& states, int& redCount,
                                                   int& greenCount)
{
    ApplyShowStatus(states, redCount, greenCount);
    UpdateView();
}

// Counts a painted component only when it became visible (the show decision let it through and its
// own segment is drawn).
void CGraphQXView::ApplyShowStatus(const std::map<long, ENTITY_SHOW_TYPE>& states, int& redCount, int& greenCount)
{
    CSegmentShowOper& oper = GetSegmentOper();
    for (const auto& [key, type] : states) {
        switch (type) {
        case ENTITY_HIDE: oper.ShowEntity(key, 0, true); break;
        case ENTITY_SHOW:
            // Runs whether or not ShowEntity finds a change, so a component that is already
            // visible also loses its play colour.
            oper.RestoreSegments(key);
            oper.ShowEntity(key, 0, false);
            break;
        case ENTITY_SHOW_GREEN:
            // Painting ignores the show decision, so a component the tree still hides has the
            // colour ready when it reappears.
            oper.PaintSegments(key, 0, 1, 0);
            if (oper.ShowEntity(key, 0, false)) ++greenCount;
            break;
        case ENTITY_SHOW_RED:
            oper.PaintSegments(key, 1, 0, 0);
            if (oper.ShowEntity(key, 0, false)) ++redCount;
            break;
        default: break;
        }
    }
}

// Takes the first match and opens it because OpenSegment yields the key; zero means no match.
long CGraphQXView::GetObjectSegmentKey()
{
    scene::Kit& kit = Kit();
    long key = 0;
    kit.BeginSegmentSearch(kObjectSearch);
    std::string path;
    if (kit.FindSegment(path)) {
        key = kit.OpenSegment(path);
        kit.CloseSegment();
    }
    kit.EndSegmentSearch();
    return key;
}

// Visits segments below the object segment that carry a colour of their own. That segment and the
// search stay open during the callback, which must close whatever it opens. Without an object
// segment nothing is visited.
void CGraphQXView::ForEachColouredSegment(const std::function<void(long key)>& each)
{
    const long object = GetObjectSegmentKey();
    if (object == 0) return;
    scene::Kit& kit = Kit();
    kit.OpenSegmentByKey(scene::Key(object));
    kit.BeginContentsSearch("...", "Color");
    std::string type;
    scene::Key seg;
    while (kit.FindContents(type, seg)) each(seg);
    kit.EndContentsSearch();
    kit.CloseSegment();
}

void CGraphQXView::SetModelColor(float r, float g, float b)
{
    CSegmentShowOper& oper = GetSegmentOper();
    ForEachColouredSegment([&](long key) {
        oper.BackupModelColor(key);
        oper.SetFaceColor(key, r, g, b);
    });
}

void CGraphQXView::ResetModelColor() { GetSegmentOper().RestoreModelColors(); }

void CGraphQXView::SetModelEdgeColor(float r, float g, float b)
{
    CSegmentShowOper& oper = GetSegmentOper();
    ForEachColouredSegment([&](long key) { oper.SetEdgeColor(key, r, g, b); });
}

// Afterwards RestoreSegments finds no entries and leaves painted colours in place, so restore
// first if they should go.
void CGraphQXView::ClearPlayColorCache() { m_oper.ClearPlayColorCache(); }

void CGraphQXView::SetWindowColor(const std::string& colour)
{
    // Kit() must run first: it creates m_hoopsView if needed, and the next line uses that pointer.
    scene::Kit& kit = Kit();
    kit.OpenSegmentByKey(m_hoopsView->GetViewKey());
    kit.SetColor("windows = " + colour);
    kit.CloseSegment();
}

}  // namespace View

namespace Operation {

// Passes the request down to the leaves and applies it there with reason 1, so showing by key
// alone cannot bring back what the tree hid. A leaf with key 0, or a view whose owner is not a
// CGraphQXView, is passed over.
void CQXShowTree::HideNode(Model::IHoopsModelTree* node, bool hide)
{
    if (!node) return;
    const std::vector<Model::IHoopsModelTree*> children = node->GetChildren();
    if (children.empty()) {
        const long key = node->GetSegmentKey();
        auto* view = GetHoopsView() ? dynamic_cast<View::CGraphQXView*>(GetHoopsView()->GetOwner()) : nullptr;
        if (key == 0 || !view) return;
        view->GetSegmentOper().ShowEntity(key, 1, hide);
        return;
    }
    for (Model::IHoopsModelTree* child : children) HideNode(child, hide);
}

}  // namespace Operation
}  // namespace QVIMViewer
