#pragma once

#include <vector>

#include "QVIMGeometryModel/QVIMGeometryPrimitive.h"
#include "QVSmartGraph/QvgModel.h"
#include "os/CString.h"
#include "os/Export.h"

// The graphics library over model graphics files: a director hands out views on windows; a view's
// document loads a ".qvg" file, its model tells projects, components, types and region tables, its
// registry finds the graphic object of an id, and its renderer saves the window's picture. Slot
// orders are part of the contract.
namespace QVSG {

// What a window handle points to here: the window's client size in pixels.
struct WindowSize {
    int width = 0, height = 0;
};

struct TypeRecord {
    CString discipline, cls, subClass;
};
struct FloorRecord {
    CString name, id;
};
struct HandleRecord {
    CString text;  // empty: the GUID names the component
    Guid guid;
};
struct RegionLink {
    CString regionKey, regionName;
};

class IGraphicElement {
public:
    virtual ~IGraphicElement() = default;
    virtual CString GetId() = 0;
    virtual std::vector<RegionLink> GetRegionLinks() = 0;
};

class IComponentObject {
public:
    virtual ~IComponentObject() = default;
    virtual CString GetId() = 0;
    virtual TypeRecord GetType() = 0;
    virtual FloorRecord GetFloor() = 0;
    virtual HandleRecord GetHandle() = 0;
    virtual std::vector<IGraphicElement*> GetElements() = 0;
};

class IProject {
public:
    virtual ~IProject() = default;
    virtual CString GetName() = 0;
    virtual CString GetDiscipline() = 0;
    virtual std::vector<IComponentObject*> GetComponents() = 0;
};

class IModel {
public:
    virtual ~IModel() = default;
    virtual std::vector<IProject*> GetAllProj() = 0;
    // The name a type holds under a floor record's id; false without that type or name.
    virtual bool GetTypeName(const TypeRecord& type, const CString& floorId, CString& name) = 0;
    // The region type of a link in its floor's region table; false when the table does not know it.
    virtual bool GetRegionType(const CString& floorId, const CString& regionKey, CString& type) = 0;
};

class IDisplayObject {
public:
    virtual ~IDisplayObject() = default;
    virtual void Hide() = 0;
};

class IGraphicObject {
public:
    virtual ~IGraphicObject() = default;
    // False for an object with nothing drawn.
    virtual bool GetBoundingBox(QVIM::GeometryPrimitiveResource::CQVIMBoundingBox& box) = 0;
    virtual IDisplayObject* GetDisplayObject() = 0;
};

class IObjectRegistry {
public:
    virtual ~IObjectRegistry() = default;
    // A component's or a graphic element's object; null for an unknown id.
    virtual IGraphicObject* GetObject(const CString& id) = 0;
};

class ILoader {
public:
    virtual ~ILoader() = default;
    // A narrow path (GBK); true when the file loaded as a model graphics file.
    virtual bool Load(const char* path, int flags) = 0;
};

class IDocument {
public:
    virtual ~IDocument() = default;
    virtual ILoader* GetLoader() = 0;
    virtual IModel* GetModel() = 0;
};

class IRenderer {
public:
    virtual ~IRenderer() = default;
    // The two view settings a picture run makes: the display mode and the highlight colour; kept,
    // the picture does not change with them.
    virtual void SetDisplayMode(int mode) = 0;
    virtual void SetHighlightColor(const unsigned char rgb[3]) = 0;
    // The picture calls: the output kind (9, a picture file), the view fitted, the frame drawn, then
    // the window's content saved as a PNG of its size.
    virtual void SetOutputKind(int kind) = 0;
    virtual void FitView() = 0;
    virtual void DrawFrame() = 0;
    virtual bool SavePicture(const wchar_t* path) = 0;
};

class IView {
public:
    virtual ~IView() = default;
    virtual IDocument* GetDocument() = 0;
    virtual IRenderer* GetRenderer() = 0;
    virtual IObjectRegistry* GetRegistry() = 0;
};

class IGIDirector {
public:
    virtual ~IGIDirector() = default;
    // A view on a window (a WindowSize here); null without a window.
    virtual IView* CreateView(void* window, int flags) = 0;
    virtual void ReleaseView(IView* view) = 0;
    virtual void Shutdown() = 0;
};

}  // namespace QVSG

// The process-wide director.
KVX_EXTERN_C QVSG::IGIDirector* GetIGIDirector();
