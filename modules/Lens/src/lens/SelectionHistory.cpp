/*
 * Keeps one dialog selection in an XML file by moving a cursor through an XmlKit tree. The
 * constructor fixes the path and puts a starting file in place. Load then fills the fields, the
 * dialog changes them through the setters, and Save writes them back. Save edits the document it
 * has just loaded instead of building a new one, so it needs an existing file with the root node,
 * and nodes it does not name stay in the tree.
 */
#include "SelectionHistory.h"

#include <filesystem>
#include <memory>

#include "Waypoints/Waypoints.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/TextCodec.h"

namespace lens {

namespace {

constexpr const wchar_t* kHistoryFile = L"LensOperation.xml";
constexpr const wchar_t* kTemplateFile = L"LensOperationTmpl.xml";
constexpr const wchar_t* kRoot = L"HistoryOperate";
constexpr const wchar_t* kSelectItems = L"SelectItems";
constexpr const wchar_t* kItem = L"Item";

std::filesystem::path PathOf(const CString& text) { return std::filesystem::path(os::text::ToUtf8(text)); }

}  // namespace

CSelectionHistory::CSelectionHistory()
    : CSelectionHistory(GetWaypoints()->GetUserDataDir(), GetWaypoints()->GetTemplateDir())
{}

CSelectionHistory::CSelectionHistory(const CString& userDataDir, const CString& templateDir)
    : m_filePath(userDataDir + kHistoryFile)
{
    const CString templatePath = templateDir + kTemplateFile;
    // The error_code overloads keep a file system failure from throwing out of the constructor. If
    // the copy fails, the later LoadFile in Load or Save is what notices.
    std::error_code error;
    if (!std::filesystem::exists(PathOf(m_filePath), error) && std::filesystem::exists(PathOf(templatePath), error))
        std::filesystem::copy_file(PathOf(templatePath), PathOf(m_filePath), std::filesystem::copy_options::none,
                                   error);
}

// Items are appended to those already held, so a second Load on the same object would list them
// twice. A field whose node cannot be entered keeps its earlier value.
void CSelectionHistory::Load()
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(m_filePath)) return;
    const std::pair<const wchar_t*, CString*> values[] = {{L"ProjType", &m_projType},
                                                          {L"ModeType", &m_modeType},
                                                          {L"LibName", &m_libName},
                                                          {L"LibListInfo", &m_libListInfo}};
    // Each name is given as a path from the root, so no step back to the parent is needed between
    // the fields.
    for (const auto& [name, field] : values)
        if (tree->EnterNode(CString(kRoot) + L"/" + name)) tree->GetAttribute(L"value", *field);
    if (!tree->EnterNode(CString(kRoot) + L"/" + kSelectItems)) return;
    int count = 0;
    tree->GetChildNodeCount(count);
    for (int i = 0; i < count; ++i) {
        // A failed entry leaves the cursor on the item list, so this skips GoParent too; the two
        // must stay paired.
        if (!tree->EnterChildAt(kItem, i)) continue;
        CString key, content;
        tree->GetAttribute(L"key", key);
        tree->GetAttribute(L"content", content);
        // An item needs both texts: one with key "k2" and an empty content is dropped.
        if (!key.IsEmpty() && !content.IsEmpty()) m_items.emplace_back(key, content);
        tree->GoParent();
    }
}

// ProjType and ModeType have no setter, so they are written as Load read them, or empty when Load
// has not run.
void CSelectionHistory::Save()
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(m_filePath) || !tree->EnterNode(kRoot)) return;
    const std::pair<const wchar_t*, const CString*> values[] = {{L"ProjType", &m_projType},
                                                                {L"ModeType", &m_modeType},
                                                                {L"LibName", &m_libName},
                                                                {L"LibListInfo", &m_libListInfo}};
    for (const auto& [name, field] : values) {
        // The old node is removed before the new one is added, so repeated saves do not pile up
        // nodes of the same name. A missing node is simply added.
        if (tree->EnterChildAt(name, 0)) tree->RemoveNode();
        tree->AddChild(name, CString());
        tree->SetAttribute(L"value", *field);
        tree->GoParent();
    }
    // The whole list is replaced, so items no longer chosen do not survive from the previous save.
    if (tree->EnterChildAt(kSelectItems, 0)) tree->RemoveNode();
    tree->AddChild(kSelectItems, CString());
    for (const auto& [key, content] : m_items) {
        tree->AddChild(kItem, CString());
        tree->SetAttribute(L"key", key);
        tree->SetAttribute(L"content", content);
        tree->GoParent();
    }
    tree->SaveFile(m_filePath);
}

}  // namespace lens
