/*
 * Turns XML layout files into trees of containers and controls, keeps those trees in a registry
 * under numeric ids, and walks, searches and reorders them. RegisterTemplate reads a file through
 * ReadLayout, which makes a root with its pages; ReadContent then recurses through containers,
 * controls and included files, and tab and group controls hold containers again as their pages.
 * Parents own their children, so the raw pointers given out by Items and the Find functions last
 * only while the node stays in its tree. The readers share one XML cursor, which makes each
 * successful enter need its GoParent.
 */
#include "FormBuilder/Model.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "XmlKit/IXMLTree.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/TextCodec.h"

namespace AutoUI {

namespace {

// One empty object serves the nodes that have no margins of their own, so reading margins
// allocates nothing.
const Margins& SharedEmptyMargins()
{
    static const Margins empty;
    return empty;
}

// Reads an attribute; an absent one leaves the text as it was.
void ReadAttribute(XmlKit::IXMLTree& xml, const wchar_t* name, CString& text)
{
    CString value;
    if (xml.GetAttribute(name, value)) text = value;
}

void ReadMarginBlock(XmlKit::IXMLTree& xml, Margins& margins)
{
    ReadAttribute(xml, L"left_off", margins.left);
    ReadAttribute(xml, L"right_off", margins.right);
    ReadAttribute(xml, L"top_off", margins.top);
    ReadAttribute(xml, L"bottom_off", margins.bottom);
}

bool FileExists(const CString& path)
{
    std::error_code ec;
    // The error_code form makes a failed lookup count as a missing file instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(os::text::ToUtf8(path)), ec);
}

// Layout files name their pictures and included files relative to the top-level file's folder;
// the design writes backslashes, which read as separators here too.
CString JoinFolder(const CString& folder, CString name)
{
    // With the folder ui, the name img\a.png becomes ui/img/a.png; without a folder the name stays
    // relative.
    name.Replace(L'\\', L'/');
    if (folder.IsEmpty()) return name;
    return folder + L"/" + name;
}

// imageres becomes the full path of an existing file, or empty.
CString ResolveImage(const CString& folder, const CString& value)
{
    if (value.IsEmpty()) return value;
    CString path = JoinFolder(folder, value);
    return FileExists(path) ? path : CString();
}

void ReadContainerAttributes(XmlKit::IXMLTree& xml, const CString& folder, CUIContaint& node)
{
    // These start empty, so an attribute missing from the XML clears the node's property.
    CString width, height, space, style, type, identity, caption, hide, minsize, imageres;
    ReadAttribute(xml, L"identity", identity);
    ReadAttribute(xml, L"caption", caption);
    ReadAttribute(xml, L"type", type);
    ReadAttribute(xml, L"width", width);
    ReadAttribute(xml, L"height", height);
    ReadAttribute(xml, L"space", space);
    ReadAttribute(xml, L"style", style);
    ReadAttribute(xml, L"hide", hide);
    ReadAttribute(xml, L"minsize", minsize);
    ReadAttribute(xml, L"imageres", imageres);
    node.SetIdentity(identity);
    node.SetCaption(caption);
    node.SetType(type);
    node.SetWidth(width);
    node.SetHeight(height);
    node.SetSpace(space);
    node.SetStyle(style);
    node.SetHide(hide);
    node.SetMinSize(minsize);
    node.SetImageRes(ResolveImage(folder, imageres));
}

// Declared early because ReadContent and ReadIncludedFile call each other.
void ReadContent(XmlKit::IXMLTree& xml, const CString& folder, CAutoUIBase& into);

// The first File of a File_Container names a document whose Container becomes its only child.
void ReadIncludedFile(XmlKit::IXMLTree& xml, const CString& folder, CUIContaint& holder)
{
    if (!xml.EnterChildAt(L"File", 0)) return;
    CString name;
    xml.GetNodeText(name);
    // The cursor returns to the File_Container here, ahead of the early exits below, so the
    // caller's own GoParent still matches.
    xml.GoParent();
    CString path = JoinFolder(folder, name.Trim());
    if (name.IsEmpty() || !FileExists(path)) return;
    std::unique_ptr<XmlKit::IXMLTree> included;
    XmlKit::CXMLTreeCreator::Allocate(included);
    if (!included->LoadFile(path) || !included->EnterNode(L"/Container")) return;
    auto inner = std::make_unique<CUIContaint>(kContainer);
    ReadContainerAttributes(*included, folder, *inner);
    ReadContent(*included, folder, *inner);
    holder.AddChild(std::move(inner));
}

void ReadContent(XmlKit::IXMLTree& xml, const CString& folder, CAutoUIBase& into)
{
    int count = 0;
    if (!xml.GetChildNodeCount(count)) return;
    for (int i = 0; i < count; ++i) {
        // GoParent is owed only after a successful enter, so a failed one skips the whole round.
        if (!xml.EnterChildByIndex2(i)) continue;
        CString name;
        xml.GetNodeName(name);
        if (name == L"File_Container") {
            auto node = std::make_unique<CUIContaint>(kContainer);
            ReadContainerAttributes(xml, folder, *node);
            ReadIncludedFile(xml, folder, *node);
            into.AddChild(std::move(node));
        } else if (name == L"Container") {
            auto node = std::make_unique<CUIContaint>(kContainer);
            ReadContainerAttributes(xml, folder, *node);
            ReadContent(xml, folder, *node);
            into.AddChild(std::move(node));
        } else if (name == L"Control") {
            auto node = std::make_unique<CUIControl>();
            node->Read(xml, folder);
            into.AddChild(std::move(node));
        } else if (name == L"AdditionData") {
            // AdditionData adds no child: its offsets become the margins of the node being filled.
            into.ReadMargins(xml);
        }
        xml.GoParent();
    }
}

std::vector<CAutoUIBase*> Raw(const std::vector<std::unique_ptr<CAutoUIBase>>& list)
{
    std::vector<CAutoUIBase*> out;
    out.reserve(list.size());
    for (const auto& p : list) out.push_back(p.get());
    return out;
}

// Nodes named in order come first, the rest follow in their old order, and pointers not in the
// list are ignored. For A, B, C and the order C, A the result is C, A, B. A moved node leaves a
// null slot behind, so naming it twice has no further effect.
void Reorder(std::vector<std::unique_ptr<CAutoUIBase>>& list, const std::vector<CAutoUIBase*>& order)
{
    std::vector<std::unique_ptr<CAutoUIBase>> out;
    out.reserve(list.size());
    for (CAutoUIBase* want : order) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == want; });
        // A null entry in order can match a slot emptied earlier; the second test keeps it out of
        // the result.
        if (it != list.end() && *it) out.push_back(std::move(*it));
    }
    for (auto& p : list)
        if (p) out.push_back(std::move(p));
    list = std::move(out);
}

bool RemoveFrom(std::vector<std::unique_ptr<CAutoUIBase>>& list, CAutoUIBase* node)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == node; });
    if (it == list.end()) return false;
    // Erasing destroys the node with everything below it, so pointers into that subtree are dead
    // afterwards.
    list.erase(it);
    return true;
}

}  // namespace

CTemplateXmlVisitor::~CTemplateXmlVisitor() = default;
CUIVisitor::~CUIVisitor() = default;

// The node's own address is its handle, which makes handles distinct among live nodes without a
// counter. A handle means nothing once its node is destroyed.
CAutoUIBase::CAutoUIBase(elementType kind) : m_kind(kind), m_nodeHandle(reinterpret_cast<NodeHandle>(this)) {}
CAutoUIBase::~CAutoUIBase() = default;

// ---- containers ----

CUIContaint::CUIContaint(elementType kind) : CAutoUIBase(kind) {}
CUIContaint::~CUIContaint() = default;

bool CUIContaint::IsDone() const { return m_cursor >= static_cast<int>(m_children.size()); }

CAutoUIBase* CUIContaint::CurrentItem() const
{
    return m_cursor >= 0 && m_cursor < static_cast<int>(m_children.size()) ? m_children[m_cursor].get() : nullptr;
}

const Margins& CUIContaint::GetMargins() const { return m_margins ? *m_margins : SharedEmptyMargins(); }

// Margins are allocated on the first request to change them; until then GetMargins answers with
// the shared empty set.
Margins& CUIContaint::MutableMargins()
{
    if (!m_margins) m_margins = std::make_unique<Margins>();
    return *m_margins;
}

// The node is visited before its children, and each child sits between Descend and Ascend, so a
// visitor can track its depth. Items returns a copy of the pointers, which keeps the walk apart
// from m_cursor; a visitor must not remove a child that is still to come.
void CUIContaint::Accept(CTemplateXmlVisitor& visitor)
{
    visitor.VisitContainer(this);
    for (CAutoUIBase* child : Items()) {
        visitor.Descend();
        child->Accept(visitor);
        visitor.Ascend();
    }
}

bool CUIContaint::HasContainerChild() const
{
    // Any kind but kControl counts as a container, the same split that ContainerChildren relies on
    // for its casts.
    return std::any_of(m_children.begin(), m_children.end(), [](const auto& c) { return c->GetKind() != kControl; });
}

bool CUIContaint::HasControlChild() const
{
    return std::any_of(m_children.begin(), m_children.end(), [](const auto& c) { return c->GetKind() == kControl; });
}

void CUIContaint::RemoveChild(CAutoUIBase* node) { RemoveFrom(m_children, node); }
void CUIContaint::AddChild(std::unique_ptr<CAutoUIBase> node)
{
    if (node) m_children.push_back(std::move(node));
}

void CUIContaint::ReadMargins(XmlKit::IXMLTree& xml) { ReadMarginBlock(xml, MutableMargins()); }

bool CUIContaint::Read(XmlKit::IXMLTree& xml, const CString& folder)
{
    ReadContainerAttributes(xml, folder, *this);
    return true;
}

std::vector<CAutoUIBase*> CUIContaint::Items() const { return Raw(m_children); }
void CUIContaint::ReorderChildren(const std::vector<CAutoUIBase*>& order) { Reorder(m_children, order); }

// ---- controls ----

CUIControl::CUIControl() : CAutoUIBase(kControl) {}
CUIControl::~CUIControl() = default;

// A control without a page list is done at once, as is one whose list is still empty.
bool CUIControl::IsDone() const { return !m_pages || m_cursor >= static_cast<int>(m_pages->pages.size()); }

CAutoUIBase* CUIControl::CurrentItem() const
{
    if (!m_pages || m_cursor < 0 || m_cursor >= static_cast<int>(m_pages->pages.size())) return nullptr;
    return m_pages->pages[m_cursor].get();
}

const Margins& CUIControl::GetMargins() const { return m_pages ? m_pages->margins : SharedEmptyMargins(); }
// The margins live in the page list, so asking to change them creates a list that may hold no
// pages.
Margins& CUIControl::MutableMargins() { return EnsurePageList().margins; }

CUIControl::PageList& CUIControl::EnsurePageList()
{
    if (!m_pages) m_pages = std::make_unique<PageList>();
    return *m_pages;
}

void CUIControl::Accept(CTemplateXmlVisitor& visitor)
{
    visitor.VisitControl(this);
    for (CAutoUIBase* page : Items()) {
        visitor.Descend();
        page->Accept(visitor);
        visitor.Ascend();
    }
}

void CUIControl::RemoveChild(CAutoUIBase* node)
{
    if (m_pages) RemoveFrom(m_pages->pages, node);
}

void CUIControl::AddChild(std::unique_ptr<CAutoUIBase> node)
{
    if (!node) return;
    PageList& list = EnsurePageList();
    // The first page names the list unless a reader has set the name already; any kind but
    // kGroupPage counts as a tab.
    if (list.kindText.IsEmpty()) list.kindText = node->GetKind() == kGroupPage ? L"GroupPage" : L"Tab";
    list.pages.push_back(std::move(node));
}

void CUIControl::ReadMargins(XmlKit::IXMLTree& xml) { ReadMarginBlock(xml, MutableMargins()); }

bool CUIControl::Read(XmlKit::IXMLTree& xml, const CString& folder)
{
    // These read straight into the members, so a missing attribute keeps the earlier value. The
    // picture goes through an empty local instead, and a missing imageres clears it.
    ReadAttribute(xml, L"identity", m_identity);
    ReadAttribute(xml, L"caption", m_caption);
    ReadAttribute(xml, L"type", m_type);
    ReadAttribute(xml, L"width", m_width);
    ReadAttribute(xml, L"height", m_height);
    ReadAttribute(xml, L"style", m_style);
    ReadAttribute(xml, L"hide", m_hide);
    ReadAttribute(xml, L"handle", m_handle);
    ReadAttribute(xml, L"data", m_data);
    ReadAttribute(xml, L"initinfo", m_initinfo);
    CString image;
    ReadAttribute(xml, L"imageres", image);
    m_imageres = ResolveImage(folder, image);

    if (m_type == L"tabctrl") {
        int tabs = 0;
        xml.GetChildCount(L"Tab", tabs);
        for (int i = 0; i < tabs; ++i) {
            if (!xml.EnterChildAt(L"Tab", i)) continue;
            auto page = std::make_unique<CUIContaint>(kTabPage);
            ReadContainerAttributes(xml, folder, *page);
            // A tab page fills its control whatever the file says, so these must follow the
            // attribute reading, which would overwrite them.
            page->SetWidth(L"100%");
            page->SetHeight(L"100%");
            page->SetStyle(L"DT_Center");
            ReadContent(xml, folder, *page);
            EnsurePageList().kindText = L"Tab";
            AddChild(std::move(page));
            xml.GoParent();
        }
    } else if (m_type == L"group" && xml.EnterChildAt(L"GroupPage", 0)) {
        EnsurePageList().kindText = L"GroupPage";
        // Here the offsets are attributes of the GroupPage element itself and go to the control.
        // An AdditionData inside the page goes to the page instead.
        ReadMargins(xml);
        auto page = std::make_unique<CUIContaint>(kGroupPage);
        ReadContainerAttributes(xml, folder, *page);
        ReadContent(xml, folder, *page);
        AddChild(std::move(page));
        xml.GoParent();
    }
    return true;
}

std::vector<CAutoUIBase*> CUIControl::Items() const
{
    return m_pages ? Raw(m_pages->pages) : std::vector<CAutoUIBase*>();
}

void CUIControl::ReorderPages(const std::vector<CAutoUIBase*>& order)
{
    if (m_pages) Reorder(m_pages->pages, order);
}

// ---- helpers ----

std::vector<CUIContaint*> ContainerChildren(const CAutoUIBase* node)
{
    std::vector<CUIContaint*> out;
    // Controls are turned away because the cast below holds only for the other kinds, which are
    // all built as CUIContaint.
    if (!node || node->GetKind() == kControl) return out;
    for (const auto& child : static_cast<const CUIContaint*>(node)->Children())
        if (child->GetKind() != kControl) out.push_back(static_cast<CUIContaint*>(child.get()));
    return out;
}

std::vector<CUIControl*> ControlChildren(const CAutoUIBase* node)
{
    std::vector<CUIControl*> out;
    if (!node || node->GetKind() == kControl) return out;
    for (const auto& child : static_cast<const CUIContaint*>(node)->Children())
        if (child->GetKind() == kControl) out.push_back(static_cast<CUIControl*>(child.get()));
    return out;
}

CString MakeIdentity(bool container)
{
    // Both kinds draw on one counter, so a number is not repeated between them: a first call for a
    // container ends in Contrainter16, and a following one for a control ends in Control17.
    static int counter = 16;
    return CString::Formatted(L"%s%s%d", L"FormBuilder|Type|", container ? L"Contrainter" : L"Control", counter++);
}

namespace {

template <typename Match>
FoundNode FindWith(CAutoUIBase* start, const Match& match)
{
    if (!start) return {};
    // A match on the start node carries no parent. Deeper matches come depth first, each node
    // before its own items, so the first of several equal identities in document order wins.
    if (match(start)) return {nullptr, start};
    // Each walk works on a snapshot of the items, so nested searches never share a cursor.
    for (CAutoUIBase* item : start->Items()) {
        if (match(item)) return {start, item};
        FoundNode below = FindWith(item, match);
        if (below.parent && below.node) return below;
    }
    return {};
}

}  // namespace

FoundNode FindByHandle(CAutoUIBase* start, NodeHandle handle)
{
    return FindWith(start, [handle](CAutoUIBase* n) { return n->GetNodeHandle() == handle; });
}

FoundNode FindByIdentity(CAutoUIBase* start, const CString& identity)
{
    return FindWith(start, [&identity](CAutoUIBase* n) { return n->GetIdentity() == identity; });
}

// Reads a leading whole number and ignores what follows it: " -12px" gives -12, "100%" gives 100,
// and text without leading digits gives 0.
int DecimalValue(const CString& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Past the int range the value is pinned one above the maximum, so long digit strings
        // cannot overflow the long long. The clamp at the end then gives 2147483647, or
        // -2147483648 with a minus sign.
        if (value > 0x7FFFFFFFLL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, -0x80000000LL, 0x7FFFFFFFLL));
}

bool IsPercent(const CString& text) { return text.Find(L'%') >= 0; }

// ---- template registry ----

namespace {

struct RegistryEntry {
    unsigned id;
    CString path;
    // Held by pointer, so a Template stays at its address when the vector grows or another entry
    // is erased. Pointers from FindTemplate thus last until their own id is unregistered.
    std::unique_ptr<Template> tmpl;
};

std::vector<RegistryEntry>& Registry()
{
    static std::vector<RegistryEntry> registry;
    return registry;
}

CString FolderOf(const CString& path)
{
    // The later of the two kinds of separator counts, so a/b\c.xml gives a/b. With neither present
    // both searches give -1 and the folder is empty.
    int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return slash < 0 ? CString() : path.Left(slash);
}

void ReadLayout(const CString& path, Template& tmpl)
{
    tmpl.folder = FolderOf(path);
    std::unique_ptr<XmlKit::IXMLTree> xml;
    XmlKit::CXMLTreeCreator::Allocate(xml);
    // On failure the template keeps its folder but no roots, so RegisterTemplate still returns an
    // id while Root returns null for it.
    if (!xml->LoadFile(path)) return;
    // The document element must be DialogRes; its first Pages is the dialog.
    if (!xml->EnterChildAt(L"DialogRes", 0) || !xml->EnterChildAt(L"Pages", 0)) return;
    auto root = std::make_unique<CUIContaint>(kPages);
    ReadContainerAttributes(*xml, tmpl.folder, *root);
    int pages = 0;
    xml->GetChildCount(L"Page", pages);
    for (int i = 0; i < pages; ++i) {
        if (!xml->EnterChildAt(L"Page", i)) continue;
        auto page = std::make_unique<CUIContaint>(kPage);
        ReadContainerAttributes(*xml, tmpl.folder, *page);
        ReadContent(*xml, tmpl.folder, *page);
        root->AddChild(std::move(page));
        xml->GoParent();
    }
    tmpl.roots.push_back(std::move(root));
}

}  // namespace

unsigned RegisterTemplate(const CString& path)
{
    // Ids start at 256 and count up without reuse after unregistering, which leaves 0 free for the
    // dialog manager's "no template".
    static unsigned next = 256;
    auto tmpl = std::make_unique<Template>();
    unsigned id = next++;
    ReadLayout(path, *tmpl);
    Registry().push_back({id, path, std::move(tmpl)});
    return id;
}

void UnregisterTemplate(unsigned id)
{
    auto& reg = Registry();
    auto it = std::find_if(reg.begin(), reg.end(), [id](const RegistryEntry& e) { return e.id == id; });
    // Erasing the entry destroys the whole layout tree; an unknown id is ignored.
    if (it != reg.end()) reg.erase(it);
}

Template* FindTemplate(unsigned id)
{
    for (auto& e : Registry())
        if (e.id == id) return e.tmpl.get();
    return nullptr;
}

CAutoUIBase* Root(unsigned id)
{
    Template* t = FindTemplate(id);
    return t && !t->roots.empty() ? t->roots.front().get() : nullptr;
}

// Null means either that the handle was not found or that it belongs to the root, which has no
// parent.
CAutoUIBase* ParentOf(unsigned id, NodeHandle handle) { return FindByHandle(Root(id), handle).parent; }

}  // namespace AutoUI
