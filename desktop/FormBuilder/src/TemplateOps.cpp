#include "FormBuilder/TemplateOps.h"

#include <algorithm>
#include <memory>

#include "FormBuilder/ControlTypes.h"
#include "FormBuilder/Registries.h"
#include "XmlKit/IXMLTree.h"
#include "XmlKit/XMLTreeCreator.h"
#include "uikit/TreeCtrl.h"

namespace AutoUI {

const wchar_t* const kEmptyLayoutDocument =
    L"<?xml version=\"1.0\" encoding=\"utf-8\"?> <DialogRes ver=\"1\"></DialogRes>";

namespace {

using uikit::HTREEITEM;
using uikit::TVI_LAST;
using uikit::TVI_ROOT;

FoundNode ByHandle(unsigned id, NodeHandle handle) { return FindByHandle(Root(id), handle); }
FoundNode ByIdentity(unsigned id, const CString& identity) { return FindByIdentity(Root(id), identity); }

void Descendants(const CAutoUIBase* node, std::vector<const CAutoUIBase*>& out)
{
    for (CAutoUIBase* item : node->Items()) {
        out.push_back(item);
        Descendants(item, out);
    }
}

bool Remove(FoundNode found)
{
    if (!found.parent || !found.node) return false;
    // A built control keeps a pointer to its node: its node stays while the control lives.
    std::vector<const CAutoUIBase*> subtree{found.node};
    Descendants(found.node, subtree);
    for (const CAutoUIBase* n : subtree)
        if (n->GetKind() == kControl && IsControlBuilt(static_cast<const CUIControl*>(n))) return false;
    found.parent->RemoveChild(found.node);
    return true;
}

CAutoUIBase* AddPage(CAutoUIBase* control, AttributeBag& bag)
{
    CString type = control->GetType();
    elementType kind;
    if (type == L"tabctrl") kind = kTabPage;
    else if (type == L"group") kind = kGroupPage;
    else return nullptr;
    auto page = std::make_unique<CUIContaint>(kind);
    page->AddChild(std::make_unique<CUIContaint>(kContainer));
    bag.mask = kNewPageMask;
    bag.identity = MakeIdentity(true);
    bag.caption = kind == kTabPage ? L"Tab" : L"GroupPage";
    ApplyBag(*page, bag);
    CAutoUIBase* raw = page.get();
    control->AddChild(std::move(page));
    return raw;
}

CAutoUIBase* AddToContainer(CAutoUIBase* container, AttributeBag& bag)
{
    if (container->GetKind() == kTabPage || container->GetKind() == kGroupPage) return nullptr;
    bool isControl = CCtrlTypeHelper().Vaild(bag.type);
    if (container->HasContainerChild() && isControl) return nullptr;
    if (container->HasControlChild() && !isControl) return nullptr;
    std::unique_ptr<CAutoUIBase> node;
    if (isControl) {
        node = std::make_unique<CUIControl>();
        bag.mask = kControlMask;
        bag.identity = MakeIdentity(false);
        ApplyBag(*node, bag);
        AttributeBag pageBag;
        AddPage(node.get(), pageBag);
    } else {
        node = std::make_unique<CUIContaint>(kContainer);
        bag.identity = MakeIdentity(true);
        ApplyBag(*node, bag);
    }
    CAutoUIBase* raw = node.get();
    container->AddChild(std::move(node));
    return raw;
}

CAutoUIBase* Add(CAutoUIBase* parent, AttributeBag& bag)
{
    if (!parent) return nullptr;
    return parent->GetKind() == kControl ? AddPage(parent, bag) : AddToContainer(parent, bag);
}

template <typename Key, typename KeyOf>
void StableSortItems(CAutoUIBase* node, const std::vector<Key>& order, KeyOf keyOf)
{
    std::vector<CAutoUIBase*> items = node->Items();
    auto rank = [&](CAutoUIBase* item) {
        auto it = std::find(order.begin(), order.end(), keyOf(item));
        return it == order.end() ? order.size() : static_cast<size_t>(it - order.begin());
    };
    std::stable_sort(items.begin(), items.end(), [&](CAutoUIBase* a, CAutoUIBase* b) { return rank(a) < rank(b); });
    if (node->GetKind() == kControl) static_cast<CUIControl*>(node)->ReorderPages(items);
    else static_cast<CUIContaint*>(node)->ReorderChildren(items);
}

// Shows the tree in a tree control, reusing the items it already has in order.
class CtemplatInitTree : public CTemplateXmlVisitor {
public:
    void SetTarget(uikit::TreeCtrl* tree) override { m_tree = tree; }
    void Begin() override
    {
        m_parent = m_current = m_last = nullptr;
        m_back = false;
    }
    void End() override { m_tree = nullptr; }
    void Descend() override
    {
        m_parent = m_current;
        HTREEITEM next;
        if (m_back) next = m_tree->GetNextSiblingItem(m_last);
        else next = m_current ? m_tree->GetChildItem(m_current) : m_tree->GetRootItem();
        if (!next) next = m_tree->InsertItem(CString(), m_parent ? m_parent : TVI_ROOT, TVI_LAST);
        m_current = next;
        m_back = false;
    }
    void Ascend() override
    {
        m_last = m_current;
        m_current = m_parent;
        m_parent = m_parent ? m_tree->GetParentItem(m_parent) : nullptr;
        m_back = true;
    }
    void VisitContainer(CUIContaint* node) override
    {
        Show(CString::Formatted(L"容器：%s", node->GetCaption()), node->GetNodeHandle());
    }
    void VisitControl(CUIControl* node) override
    {
        Show(CString::Formatted(L"控件：%s,Caption:%s", node->GetType(), node->GetCaption()), node->GetNodeHandle());
    }

private:
    void Show(const CString& text, NodeHandle handle)
    {
        m_tree->SetItemText(m_current, text);
        m_tree->SetItemData(m_current, handle);
    }

    uikit::TreeCtrl* m_tree = nullptr;
    HTREEITEM m_parent = nullptr;
    HTREEITEM m_current = nullptr;
    HTREEITEM m_last = nullptr;
    bool m_back = false;
};

// Writes the tree as a self-contained layout file: no margins, pictures, hide or initinfo.
class CtemplateSaveToFileVisitor : public CTemplateXmlVisitor {
public:
    explicit CtemplateSaveToFileVisitor(CString path) : m_path(std::move(path)) {}
    void Begin() override
    {
        XmlKit::CXMLTreeCreator::Allocate(m_xml);
        m_ok = m_xml->LoadXml(kEmptyLayoutDocument) && m_xml->EnterNode(L"/DialogRes");
    }
    void End() override
    {
        if (m_ok) m_xml->SaveFile(m_path);
        m_xml.reset();
    }
    void VisitContainer(CUIContaint* node) override
    {
        CAttibuteBuild schema;
        schema.SetType(node->GetKind());
        Write(schema.GetNode(), *node);
    }
    void VisitControl(CUIControl* node) override { Write(L"Control", *node); }
    void Ascend() override
    {
        if (m_ok) m_xml->GoParent();
    }

private:
    void Write(const CString& element, const CAutoUIBase& node)
    {
        if (!m_ok || !m_xml->AddChild(element, CString())) return;
        m_xml->SetAttribute(L"width", node.GetWidth());
        m_xml->SetAttribute(L"height", node.GetHeight());
        m_xml->SetAttribute(L"type", node.GetType());
        m_xml->SetAttribute(L"caption", node.GetCaption());
        m_xml->SetAttribute(L"identity", node.GetIdentity());
        m_xml->SetAttribute(L"space", node.GetSpace());
        m_xml->SetAttribute(L"handle", node.GetHandle());
        m_xml->SetAttribute(L"style", node.GetStyle());
        m_xml->SetAttribute(L"minsize", node.GetMinSize());
        m_xml->SetAttribute(L"data", node.GetData());
    }

    CString m_path;
    std::unique_ptr<XmlKit::IXMLTree> m_xml;
    bool m_ok = false;
};

}  // namespace

NodeHandle GetRootHandle(unsigned id)
{
    CAutoUIBase* root = Root(id);
    return root ? root->GetNodeHandle() : 0;
}

bool RemoveNode(unsigned id, NodeHandle handle) { return Remove(ByHandle(id, handle)); }
bool RemoveNode(unsigned id, const CString& identity) { return Remove(ByIdentity(id, identity)); }

bool GetChildHandles(unsigned id, NodeHandle handle, std::vector<NodeHandle>& handles)
{
    FoundNode f = ByHandle(id, handle);
    if (!f.parent) return false;
    for (CAutoUIBase* item : f.node->Items()) handles.push_back(item->GetNodeHandle());
    return true;
}

bool GetChildIdentities(unsigned id, const CString& identity, std::vector<CString>& identities)
{
    FoundNode f = ByIdentity(id, identity);
    if (!f.parent) return false;
    for (CAutoUIBase* item : f.node->Items()) identities.push_back(item->GetIdentity());
    return true;
}

bool DescendantHandles(unsigned id, const CString& identity, std::vector<NodeHandle>& handles)
{
    FoundNode f = ByIdentity(id, identity);
    if (!f.parent) return false;
    std::vector<const CAutoUIBase*> below;
    Descendants(f.node, below);
    for (const CAutoUIBase* n : below) handles.push_back(n->GetNodeHandle());
    return true;
}

NodeHandle GetParentHandle(unsigned id, NodeHandle handle)
{
    FoundNode f = ByHandle(id, handle);
    return f.parent ? f.parent->GetNodeHandle() : 0;
}

CAutoUIBase* ParentNode(unsigned id, const CAutoUIBase* node)
{
    return node ? ByHandle(id, node->GetNodeHandle()).parent : nullptr;
}

NodeHandle AddNode(unsigned id, NodeHandle parent, AttributeBag& bag)
{
    CAutoUIBase* added = Add(ByHandle(id, parent).node, bag);
    return added ? added->GetNodeHandle() : 0;
}

CString AddNode(unsigned id, const CString& parent, AttributeBag& bag)
{
    CAutoUIBase* added = Add(ByIdentity(id, parent).node, bag);
    return added ? added->GetIdentity() : CString();
}

int GetAttributes(unsigned id, NodeHandle handle, AttributeBag& bag)
{
    FoundNode f = ByHandle(id, handle);
    if (!f.node) return 0;
    FillBag(*f.node, bag);
    return 1;
}

bool GetAttributes(unsigned id, const CString& identity, AttributeBag& bag)
{
    FoundNode f = ByIdentity(id, identity);
    if (!f.node) return false;
    FillBag(*f.node, bag);
    return true;
}

int SetAttributes(unsigned id, NodeHandle handle, AttributeBag& bag)
{
    FoundNode f = ByHandle(id, handle);
    if (!f.node) return 0;
    ApplyBag(*f.node, bag);
    return 1;
}

bool SetAttributes(unsigned id, const CString& identity, AttributeBag& bag)
{
    FoundNode f = ByIdentity(id, identity);
    if (!f.node) return false;
    ApplyBag(*f.node, bag);
    return true;
}

int SortChildren(unsigned id, NodeHandle handle, const std::vector<NodeHandle>& order)
{
    FoundNode f = ByHandle(id, handle);
    if (!f.node) return 0;
    StableSortItems(f.node, order, [](CAutoUIBase* n) { return n->GetNodeHandle(); });
    return 1;
}

bool SortChildren(unsigned id, const CString& identity, const std::vector<CString>& order)
{
    FoundNode f = ByIdentity(id, identity);
    if (!f.node) return false;
    StableSortItems(f.node, order, [](CAutoUIBase* n) { return n->GetIdentity(); });
    return true;
}

void FillTree(unsigned id, uikit::TreeCtrl& tree)
{
    CAutoUIBase* root = Root(id);
    if (!root) return;
    CtemplatInitTree visitor;
    visitor.SetTarget(&tree);
    visitor.Begin();
    // The root takes the first top-level item: its visit is bracketed like every other node's.
    visitor.Descend();
    root->Accept(visitor);
    visitor.Ascend();
    visitor.End();
}

void SaveToFile(unsigned id, const CString& path)
{
    CAutoUIBase* root = Root(id);
    if (!root) return;
    CtemplateSaveToFileVisitor visitor(path);
    visitor.Begin();
    root->Accept(visitor);
    visitor.End();
}

}  // namespace AutoUI
