#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QVIMViewer/GraphicView.h"
#include "QVIMViewer/ShowTree.h"
#include "os/CString.h"
#include "os/Export.h"

namespace QVIMViewer {
namespace View {

// What SetSegmentShowStatus does to a component.
enum ENTITY_SHOW_TYPE : int {
    ENTITY_HIDE = 0,
    ENTITY_SHOW = 1,
    ENTITY_SHOW_GREEN = 2,
    ENTITY_SHOW_RED = 3,
};

// Two reasons to hide a component: by key (reason 0) and by the component tree (reason 1).
struct EntityShowState {
    bool bShowByKey = true;
    bool bShowByTree = true;
};

// The show model of one view: the components' states, each floor's axis key, every axis key.
class KVX_API CGraphQXModel {
public:
    virtual ~CGraphQXModel() = default;
    void Clear();
    void AddEntity(long key);
    void AddAxis(const std::wstring& floor, long key);
    bool IsAxisKey(long key) const { return m_axisKeys.count(key) != 0; }
    // Whether the change should reach the scene; records it in the state.
    bool DecideShow(long key, int reason, bool hide);
    void SetAllShowByKey(bool show);
    void CopyEntityStates(std::map<long, EntityShowState>& out) const { out = m_entities; }
    void CopyFloorAxes(std::map<std::wstring, long>& out) const { out = m_floorAxes; }

private:
    std::map<long, EntityShowState> m_entities;
    std::map<std::wstring, long> m_floorAxes;
    std::set<long> m_axisKeys;
};

// The segment operations of one view over its kit, with the play colour cache and the model colour
// backup (each keeps the first colour seen for a segment).
class KVX_API CSegmentShowOper {
public:
    explicit CSegmentShowOper(CGraphQXModel& model) : m_model(model) {}
    virtual ~CSegmentShowOper() = default;
    // The kit changes with every load.
    void SetKit(scene::Kit& kit) { m_kit = &kit; }

    bool ShowEntity(long key, int reason, bool hide);
    void ShowAxis(long key, bool hide);
    void ShowLibrary(const std::string& path, long key, bool hide);
    bool IsDrawnSegment(const std::string& path);
    bool SetEntityVisibility(long key, bool hide);
    bool SetAxisVisibility(long key, bool hide);
    void PaintSegments(long key, float r, float g, float b);
    void RestoreSegments(long key);
    void CachePlayColor(long key);
    void BackupModelColor(long key);
    void RestoreModelColors();
    void SetFaceColor(long key, float r, float g, float b);
    void SetEdgeColor(long key, float r, float g, float b);
    void SetSegmentColor(long key, const std::string& description);
    void ClearPlayColorCache() { m_playColours.clear(); }
    const std::map<long, std::string>& PlayColours() const { return m_playColours; }
    const std::map<long, std::string>& ModelColourBackup() const { return m_modelBackup; }

private:
    bool SetVisibility(long key, const char* text);
    scene::Kit* m_kit = nullptr;
    CGraphQXModel& m_model;
    std::map<long, std::string> m_playColours;
    std::map<long, std::string> m_modelBackup;
};

// The client's 3-D model view: shows and hides components by key and by the component tree, the
// axis lines of a floor, and paints components for the time playback.
class KVX_API CGraphQXView : public CGraphicView {
public:
    CGraphQXView();
    ~CGraphQXView() override;

    void OnInitialUpdate() override;
    using CGraphicView::LoadFile;
    virtual ELoadHsfState LoadFile(const CString& path);

    void ShowModelQX(bool show);
    void ShowAxisQXAll(bool show);
    void ShowAxisQXByFlr(const std::wstring& floor, bool show);
    bool ShowQXEntityByKeys(const std::vector<long>& keys, bool show);
    bool ShowCompByKeys(const CString& group, std::vector<CString>& keys, bool show);
    bool GetQXUnShowEntity(std::vector<long>& keys);
    void SetSegmentShowStatusAndGetCount(const std::map<long, ENTITY_SHOW_TYPE>& states, int& redCount,
                                         int& greenCount);

    HConcreteView* GetHoopsBaseView() const { return m_hoopsView.get(); }
    CGraphQXModel& GetShowModel() { return m_showModel; }
    // The segment operations over the current model's kit (a load brings a new one).
    CSegmentShowOper& GetSegmentOper();

protected:
    void SetSegmentShowStatus(const std::map<long, ENTITY_SHOW_TYPE>& states);
    void SetModelColor(float r, float g, float b);
    void ResetModelColor();
    void SetModelEdgeColor(float r, float g, float b);
    void ClearPlayColorCache();
    void SetWindowColor(const std::string& colour);

private:
    void ApplyShowStatus(const std::map<long, ENTITY_SHOW_TYPE>& states, int& redCount, int& greenCount);
    void InitEntityMap();
    void InitAxisInfo();
    void InitTDriver();
    void ReleaseTDriver();
    void RenderingOptimization() {}
    long GetObjectSegmentKey();
    // Every segment with a colour, from the object segment down (nothing without one).
    void ForEachColouredSegment(const std::function<void(long key)>& each);
    scene::Kit& Kit();

    CGraphQXModel m_showModel;
    CSegmentShowOper m_oper{m_showModel};
    std::unique_ptr<CTDriver> m_driver;
};

}  // namespace View

namespace Operation {

// The component tree of the model view: a leaf hides or shows its component by the tree's reason.
class KVX_API CQXShowTree : public CUIShowTree {
public:
    explicit CQXShowTree(View::HBaseView* view) : CUIShowTree(view) {}
    ~CQXShowTree() override = default;
    void HideNode(Model::IHoopsModelTree* node, bool hide) override;
};

}  // namespace Operation
}  // namespace QVIMViewer
