#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

namespace XmlKit {
class IXMLTree;
}  // namespace XmlKit

namespace uikit {
class TreeCtrl;
}

// The layout model: one node per element of a layout file, registered as a template under an id.
namespace AutoUI {

enum elementType {
    kPages = 1,
    kPage = 2,
    kGroupPage = 4,
    kTabPage = 8,
    kContainer = 16,
    kControl = 32,
    kNotSet = 33,
};

using NodeHandle = std::uintptr_t;

// Margins in the order the model keeps them: left, right, top, bottom.
struct KVX_API Margins {
    CString left;
    CString right;
    CString top;
    CString bottom;
};

class CAutoUIBase;
class CUIContaint;
class CUIControl;

// Walks a whole tree (CAutoUIBase::Accept). Begin, End, SetTarget, Descend and Ascend do nothing
// unless a visitor needs them.
class KVX_API CTemplateXmlVisitor {
public:
    virtual ~CTemplateXmlVisitor();
    virtual void VisitContainer(CUIContaint* node) = 0;
    virtual void VisitControl(CUIControl* node) = 0;
    virtual void Begin() {}
    virtual void End() {}
    virtual void SetTarget(uikit::TreeCtrl*) {}
    virtual void Descend() {}
    virtual void Ascend() {}
};

// The search context; it carries nothing.
class KVX_API CUIVisitor {
public:
    virtual ~CUIVisitor();
};

class KVX_API CAutoUIBase {
public:
    explicit CAutoUIBase(elementType kind);
    virtual ~CAutoUIBase();
    CAutoUIBase(const CAutoUIBase&) = delete;
    CAutoUIBase& operator=(const CAutoUIBase&) = delete;

    elementType GetKind() const { return m_kind; }
    void SetKind(elementType kind) { m_kind = kind; }
    // The node's own address, fixed at creation.
    NodeHandle GetNodeHandle() const { return m_nodeHandle; }

    virtual void SetGroupStart(bool) {}
    virtual bool IsGroupStart() const { return false; }
    virtual CString GetInitInfo() const { return CString(); }
    virtual CString GetImageRes() const = 0;
    void First() { m_cursor = 0; }
    void Next() { ++m_cursor; }
    virtual bool IsDone() const = 0;
    virtual CAutoUIBase* CurrentItem() const = 0;
    virtual const Margins& GetMargins() const = 0;
    // The node's own margin block, made when it has none; the shared empty block is never written.
    virtual Margins& MutableMargins() = 0;
    virtual CString GetHandle() const { return CString(); }
    virtual CString GetData() const { return CString(); }
    virtual CString GetHide() const = 0;
    virtual void SetWidth(const CString& text) = 0;
    virtual void SetHeight(const CString& text) = 0;
    virtual void SetStyle(const CString&) {}
    virtual void SetType(const CString& text) = 0;
    virtual void SetCaption(const CString& text) = 0;
    virtual void SetSpace(const CString&) {}
    virtual void SetHandle(const CString&) {}
    virtual void SetData(const CString&) {}
    virtual void SetHide(const CString& text) = 0;
    virtual CString GetIdentity() const = 0;
    virtual void SetIdentity(const CString& text) = 0;
    virtual void Accept(CTemplateXmlVisitor& visitor) = 0;
    virtual bool HasContainerChild() const { return false; }
    virtual bool HasControlChild() const { return false; }
    virtual void RemoveChild(CAutoUIBase* node) = 0;
    virtual void AddChild(std::unique_ptr<CAutoUIBase> node) = 0;
    virtual void ReadMargins(XmlKit::IXMLTree& xml) = 0;
    virtual const CString& GetWidth() const = 0;
    virtual const CString& GetHeight() const = 0;
    virtual const CString& GetStyle() const = 0;
    virtual bool Read(XmlKit::IXMLTree& xml, const CString& folder) = 0;
    virtual CString GetCaption() const = 0;
    virtual const CString& GetSpace() const = 0;
    virtual CString GetMinSize() const { return CString(); }
    virtual const CString& GetType() const = 0;

    // Layout getters answer references: every layout run reads them for every node.
    // The items the cursor walks (children of a container, pages of a control), in order.
    virtual std::vector<CAutoUIBase*> Items() const = 0;

protected:
    int m_cursor = 0;

private:
    elementType m_kind;
    NodeHandle m_nodeHandle;
};

class KVX_API CUIContaint : public CAutoUIBase {
public:
    explicit CUIContaint(elementType kind = kContainer);
    ~CUIContaint() override;

    CString GetImageRes() const override { return m_imageres; }
    bool IsDone() const override;
    CAutoUIBase* CurrentItem() const override;
    const Margins& GetMargins() const override;
    Margins& MutableMargins() override;
    bool HasOwnMargins() const { return m_margins != nullptr; }
    CString GetHide() const override { return m_hide; }
    void SetWidth(const CString& text) override { m_width = text; }
    void SetHeight(const CString& text) override { m_height = text; }
    void SetStyle(const CString& text) override { m_style = text; }
    void SetType(const CString& text) override { m_type = text; }
    void SetCaption(const CString& text) override { m_caption = text; }
    void SetSpace(const CString& text) override { m_space = text; }
    void SetHide(const CString& text) override { m_hide = text; }
    CString GetIdentity() const override { return m_identity; }
    void SetIdentity(const CString& text) override { m_identity = text; }
    void Accept(CTemplateXmlVisitor& visitor) override;
    bool HasContainerChild() const override;
    bool HasControlChild() const override;
    void RemoveChild(CAutoUIBase* node) override;
    void AddChild(std::unique_ptr<CAutoUIBase> node) override;
    void ReadMargins(XmlKit::IXMLTree& xml) override;
    const CString& GetWidth() const override { return m_width; }
    const CString& GetHeight() const override { return m_height; }
    const CString& GetStyle() const override { return m_style; }
    bool Read(XmlKit::IXMLTree& xml, const CString& folder) override;
    CString GetCaption() const override { return m_caption; }
    const CString& GetSpace() const override { return m_space; }
    CString GetMinSize() const override { return m_minsize; }
    const CString& GetType() const override { return m_type; }
    std::vector<CAutoUIBase*> Items() const override;

    void SetMinSize(const CString& text) { m_minsize = text; }
    const std::vector<std::unique_ptr<CAutoUIBase>>& Children() const { return m_children; }
    void SetImageRes(const CString& text) { m_imageres = text; }
    // Moves the children into the order given (the same nodes, reordered).
    void ReorderChildren(const std::vector<CAutoUIBase*>& order);

private:
    CString m_width, m_height, m_space, m_style, m_type, m_identity, m_caption, m_hide, m_minsize, m_imageres;
    std::unique_ptr<Margins> m_margins;
    std::vector<std::unique_ptr<CAutoUIBase>> m_children;
};

class KVX_API CUIControl : public CAutoUIBase {
public:
    CUIControl();
    ~CUIControl() override;

    void SetGroupStart(bool start) override { m_groupStart = start; }
    bool IsGroupStart() const override { return m_groupStart; }
    CString GetInitInfo() const override { return m_initinfo; }
    CString GetImageRes() const override { return m_imageres; }
    bool IsDone() const override;
    CAutoUIBase* CurrentItem() const override;
    const Margins& GetMargins() const override;
    Margins& MutableMargins() override;
    CString GetHandle() const override { return m_handle; }
    CString GetData() const override { return m_data; }
    CString GetHide() const override { return m_hide; }
    void SetWidth(const CString& text) override { m_width = text; }
    void SetHeight(const CString& text) override { m_height = text; }
    void SetType(const CString& text) override { m_type = text; }
    void SetCaption(const CString& text) override { m_caption = text; }
    void SetHandle(const CString& text) override { m_handle = text; }
    void SetData(const CString& text) override { m_data = text; }
    void SetHide(const CString& text) override { m_hide = text; }
    CString GetIdentity() const override { return m_identity; }
    void SetIdentity(const CString& text) override { m_identity = text; }
    void Accept(CTemplateXmlVisitor& visitor) override;
    void RemoveChild(CAutoUIBase* node) override;
    void AddChild(std::unique_ptr<CAutoUIBase> node) override;
    void ReadMargins(XmlKit::IXMLTree& xml) override;
    const CString& GetWidth() const override { return m_width; }
    const CString& GetHeight() const override { return m_height; }
    const CString& GetStyle() const override { return m_style; }
    bool Read(XmlKit::IXMLTree& xml, const CString& folder) override;
    CString GetCaption() const override { return m_caption; }
    const CString& GetSpace() const override
    {
        static const CString none;
        return none;
    }
    const CString& GetType() const override { return m_type; }
    std::vector<CAutoUIBase*> Items() const override;

    bool HasPageList() const { return m_pages != nullptr; }
    // "Tab" or "GroupPage"; empty without a page list.
    CString GetPageKindText() const { return m_pages ? m_pages->kindText : CString(); }
    void ReorderPages(const std::vector<CAutoUIBase*>& order);

private:
    struct PageList {
        Margins margins;
        CString kindText;
        std::vector<std::unique_ptr<CAutoUIBase>> pages;
    };
    PageList& EnsurePageList();

    CString m_width, m_height, m_caption, m_type, m_style, m_handle, m_data, m_identity, m_hide, m_initinfo, m_imageres;
    std::unique_ptr<PageList> m_pages;
    bool m_groupStart = false;
};

// Containers, respectively controls, among a node's children (pages of a control are not children).
KVX_API std::vector<CUIContaint*> ContainerChildren(const CAutoUIBase* node);
KVX_API std::vector<CUIControl*> ControlChildren(const CAutoUIBase* node);

// "FormBuilder|Type|" + "Contrainter" or "Control" + a process-wide counter from 16.
KVX_API CString MakeIdentity(bool container);

struct FoundNode {
    CAutoUIBase* parent = nullptr;
    CAutoUIBase* node = nullptr;
};
// Pre-order, depth first, first match; the start node itself has no parent in the answer.
KVX_API FoundNode FindByHandle(CAutoUIBase* start, NodeHandle handle);
KVX_API FoundNode FindByIdentity(CAutoUIBase* start, const CString& identity);

// Layout numbers: a decimal prefix (as _wtoi reads it); a percent when the text holds "%" anywhere.
KVX_API int DecimalValue(const CString& text);
KVX_API bool IsPercent(const CString& text);

// A loaded layout file: its root nodes (reading adds at most one) and its folder.
struct KVX_API Template {
    std::vector<std::unique_ptr<CAutoUIBase>> roots;
    CString folder;
};

// Reads a layout file into a new template under the next id (from 256; never reused). An
// unreadable file still takes an id and gives a template without root.
KVX_API unsigned RegisterTemplate(const CString& path);
KVX_API void UnregisterTemplate(unsigned id);
KVX_API Template* FindTemplate(unsigned id);
// The first root of the template, or null.
KVX_API CAutoUIBase* Root(unsigned id);
// The parent of the node with that handle in the template, or null.
KVX_API CAutoUIBase* ParentOf(unsigned id, NodeHandle handle);

}  // namespace AutoUI
