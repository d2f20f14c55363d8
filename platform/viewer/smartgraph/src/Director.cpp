/*
 * Loads a model graphics file into a scene and answers the library's interfaces from one view
 * object per window. Loading fills the scene and the decoded model first, then builds wrappers
 * that refer into both, so project, component and graphic object pointers last until the view's
 * next load, its release or the director's shutdown. One map leads from component and element ids
 * to the segments drawing them. Hiding such an object changes the very scene that the picture is
 * later rendered from. Before a successful load the model and id queries answer with empty lists,
 * null or false.
 */
#include <memory>

#include "QVSmartGraph/QVSmartGraph.h"
#include "SceneKit/Kit.h"
#include "SceneKit/SceneFile.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKit/ViewState.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace QVSG {
namespace {

// Texts stay UTF-8 in the model and are converted at each call, so a getter hands back a fresh
// string that the caller may keep after the view is gone.
CString W(const std::string& utf8) { return CString(os::text::FromUtf8(utf8)); }

class Element : public IGraphicElement {
public:
    explicit Element(const QvgElement& e) : e_(e) {}
    CString GetId() override { return W(e_.id); }
    std::vector<RegionLink> GetRegionLinks() override
    {
        std::vector<RegionLink> links;
        for (const auto& l : e_.links) links.push_back({W(l.regionKey), W(l.regionName)});
        return links;
    }

private:
    // Refers into the view's model_ without copying: the element vectors must not grow or move
    // while wrappers exist. Load keeps this by decoding the whole model before it builds the first
    // wrapper.
    const QvgElement& e_;
};

class Component : public IComponentObject {
public:
    explicit Component(const QvgComponent& c) : c_(c)
    {
        // Each element sits in its own heap object, so the raw pointers from GetElements stay
        // valid however elements_ grows here.
        for (const auto& e : c.elements) elements_.push_back(std::make_unique<Element>(e));
    }
    CString GetId() override { return W(c_.id); }
    TypeRecord GetType() override { return {W(c_.discipline), W(c_.cls), W(c_.subClass)}; }
    FloorRecord GetFloor() override { return {W(c_.floorName), W(c_.floorId)}; }
    HandleRecord GetHandle() override { return {W(c_.handle), c_.guid}; }
    std::vector<IGraphicElement*> GetElements() override
    {
        std::vector<IGraphicElement*> out;
        for (auto& e : elements_) out.push_back(e.get());
        return out;
    }

private:
    const QvgComponent& c_;
    std::vector<std::unique_ptr<Element>> elements_;
};

class Project : public IProject {
public:
    explicit Project(const QvgProject& p) : p_(p) {}
    CString GetName() override { return W(p_.name); }
    CString GetDiscipline() override { return W(p_.discipline); }
    std::vector<IComponentObject*> GetComponents() override { return components_; }
    // Not owned: the view's components_ owns them. Public because Load appends to it while it goes
    // through the components.
    std::vector<IComponentObject*> components_;

private:
    const QvgProject& p_;
};

// A graphic object: the segments drawing a component or an element.
class Object : public IGraphicObject, public IDisplayObject {
public:
    Object(scene::Scene& s, std::vector<scene::Key> segments) : s_(s), segments_(std::move(segments)) {}
    bool GetBoundingBox(QVIM::GeometryPrimitiveResource::CQVIMBoundingBox& box) override
    {
        // The box is the union over all segments of the object. An element without a segment has
        // an empty list, adds nothing and so gets false, with the caller's box untouched.
        scene::Bounds b;
        for (scene::Key k : segments_) b.Add(s_.BoundsOf(k));
        if (b.empty) return false;
        box = {{b.min[0], b.min[1], b.min[2]}, {b.max[0], b.max[1], b.max[2]}};
        return true;
    }
    IDisplayObject* GetDisplayObject() override { return this; }
    void Hide() override
    {
        // Switches off each kind of drawn item in the scene itself, so a picture saved afterwards
        // lacks these segments. A component's object lists the segments of all its elements, so
        // hiding it hides them too.
        scene::Kit kit(s_);
        for (scene::Key k : segments_) {
            kit.OpenSegmentByKey(k);
            kit.SetVisibility("faces=off,edges=off,lines=off,markers=off,text=off");
            kit.CloseSegment();
        }
    }

private:
    scene::Scene& s_;
    std::vector<scene::Key> segments_;
};

// One object plays all the roles of a view, so the getters below return this and none of those
// pointers may be deleted or released separately.
class View : public IView, public IDocument, public ILoader, public IModel, public IRenderer, public IObjectRegistry {
public:
    explicit View(WindowSize* window) : window_(window) {}

    IDocument* GetDocument() override { return this; }
    IRenderer* GetRenderer() override { return this; }
    IObjectRegistry* GetRegistry() override { return this; }
    ILoader* GetLoader() override { return this; }
    IModel* GetModel() override { return this; }

    bool Load(const char* path, int) override
    {
        // The old content goes first, even when the path is null or the file turns out unreadable:
        // a failed load leaves no projects or objects of the previous file behind.
        Clear();
        if (!path) return false;
        if (scene::LoadSceneFile(os::NativePath(os::text::FromGbk(path)), scene_) != scene::kLoaded) return false;
        // GetQvgModel writes model_ only on success, and it has checked each component's project
        // index, which is why projects_ can be indexed below without a test.
        if (!GetQvgModel(scene_, model_)) return false;
        for (const auto& p : model_.projects) projects_.push_back(std::make_unique<Project>(p));
        for (const auto& c : model_.components) {
            components_.push_back(std::make_unique<Component>(c));
            projects_[c.project]->components_.push_back(components_.back().get());
            std::vector<scene::Key> all;
            for (const auto& e : c.elements) {
                std::vector<scene::Key> one;
                // Key 0 means the element has no segment. It still gets an object, so its id is
                // found in the registry.
                if (e.segment) one.push_back(e.segment);
                // An id met again replaces the earlier object. The component is entered after its
                // elements, so it wins if it shares an id with one of them.
                objects_[e.id] = std::make_unique<Object>(scene_, one);
                all.insert(all.end(), one.begin(), one.end());
            }
            objects_[c.id] = std::make_unique<Object>(scene_, all);
        }
        return true;
    }

    std::vector<IProject*> GetAllProj() override
    {
        std::vector<IProject*> out;
        for (auto& p : projects_) out.push_back(p.get());
        return out;
    }
    bool GetTypeName(const TypeRecord& type, const CString& floorId, CString& name) override
    {
        for (const auto& t : model_.types) {
            // All three parts must match, and the first matching type decides: if it has no name
            // for the floor the answer is false, without a look at later types.
            if (W(t.discipline) != type.discipline || W(t.cls) != type.cls || W(t.subClass) != type.subClass) continue;
            const auto found = t.names.find(os::text::ToUtf8(floorId));
            if (found == t.names.end()) return false;
            name = W(found->second);
            return true;
        }
        return false;
    }
    bool GetRegionType(const CString& floorId, const CString& regionKey, CString& type) override
    {
        for (const auto& f : model_.regions) {
            if (W(f.floorId) != floorId) continue;
            const auto found = f.types.find(os::text::ToUtf8(regionKey));
            if (found == f.types.end()) return false;
            type = W(found->second);
            return true;
        }
        return false;
    }

    IGraphicObject* GetObject(const CString& id) override
    {
        const auto found = objects_.find(os::text::ToUtf8(id));
        return found == objects_.end() ? nullptr : found->second.get();
    }

    void SetDisplayMode(int mode) override { displayMode_ = mode; }
    void SetHighlightColor(const unsigned char rgb[3]) override
    {
        // A null colour is stored as black.
        for (int i = 0; i < 3; ++i) highlight_[i] = rgb ? rgb[i] : 0;
    }
    void SetOutputKind(int kind) override { outputKind_ = kind; }
    void FitView() override {}
    void DrawFrame() override {}
    bool SavePicture(const wchar_t* path) override
    {
        if (!path || !window_) return false;
        // The size is read from the window at this moment, so the caller's WindowSize must outlive
        // the view, and a change made after CreateView counts. The direction is fixed to
        // south-west isometric, whatever the setters stored.
        return scene::RenderScenePng(scene_, os::NativePath(path), window_->width, window_->height,
                                     scene::kViewSouthWestIso);
    }

private:
    void Clear()
    {
        // The wrappers hold references into model_ and scene_ while these are replaced. That works
        // because their destructors read neither; a destructor that used them would have to run
        // before this.
        scene_ = scene::Scene();
        model_ = QvgModel();
        projects_.clear();
        components_.clear();
        objects_.clear();
    }

    WindowSize* window_;
    scene::Scene scene_;
    QvgModel model_;
    std::vector<std::unique_ptr<Project>> projects_;
    std::vector<std::unique_ptr<Component>> components_;
    std::map<std::string, std::unique_ptr<Object>> objects_;
    int displayMode_ = 0, outputKind_ = 0;
    unsigned char highlight_[3] = {};
};

class Director : public IGIDirector {
public:
    IView* CreateView(void* window, int) override
    {
        if (!window) return nullptr;
        views_.push_back(std::make_unique<View>(static_cast<WindowSize*>(window)));
        return views_.back().get();
    }
    void ReleaseView(IView* view) override
    {
        // A null or unknown pointer matches nothing and is ignored. The return right after the
        // erase matters, since the iterator is no longer valid then.
        for (auto it = views_.begin(); it != views_.end(); ++it)
            if (it->get() == view) {
                views_.erase(it);
                return;
            }
    }
    void Shutdown() override { views_.clear(); }

private:
    std::vector<std::unique_ptr<View>> views_;
};

}  // namespace
}  // namespace QVSG

QVSG::IGIDirector* GetIGIDirector()
{
    // Built on the first call and shared by all callers in the process. It owns the views, so
    // callers give them back with ReleaseView and do not delete them.
    static QVSG::Director director;
    return &director;
}
