/*
 * Loads an XML template and copies it into plain TemplateElement values, so that nothing later
 * depends on the XML library or the file. ReadTemplateTree opens the file and moves the tree's
 * cursor to the root; Copy then descends recursively, moving that one shared cursor down and back
 * up around each child.
 */
#include "TemplateTree.h"

#include <list>
#include <map>

#include "XmlKit/XmlKit.h"
#include "os/TextCodec.h"

namespace report::detail {
namespace {

// The cursor is on an element: copy it and everything below.
void Copy(XmlKit::IXMLTree& tree, TemplateElement& out, const std::string& parentWhere, int ordinal)
{
    CString name;
    tree.GetNodeName(name);
    out.name = os::text::ToUtf8(name);
    out.where = parentWhere + "<" + out.name + ">";
    // Only a repeated sibling shows its number: the first column ends in "<column>", the third in
    // "<column> 3".
    if (ordinal > 1) out.where += " " + std::to_string(ordinal);
    std::list<std::pair<CString, CString>> attributes;
    tree.GetAttributes(attributes);
    for (const auto& [n, v] : attributes) out.attributes.emplace_back(os::text::ToUtf8(n), os::text::ToUtf8(v));
    int count = 0;
    tree.GetChildNodeCount(count);
    std::map<std::string, int> seen;
    for (int i = 0; i < count; ++i) {
        // A failed enter skips GoParent too, since the cursor has not moved; an extra GoParent
        // would leave the wrong element current.
        if (!tree.EnterChildByIndex(i)) continue;
        CString childName;
        tree.GetNodeName(childName);
        // Text and comments between elements carry nothing.
        if (!childName.empty() && childName[0] != L'#') {
            TemplateElement child;
            std::string key = os::text::ToUtf8(childName);
            // Counts per name, starting at 1, so a <field> between two columns does not change the
            // columns' numbers.
            Copy(tree, child, out.where + "/", ++seen[key]);
            out.children.push_back(std::move(child));
        }
        tree.GoParent();
    }
}

}  // namespace

std::shared_ptr<const TemplateElement> ReadTemplateTree(const CString& path, CString& error)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree->LoadFile(path)) {
        CString why = XmlKit::GetLastError(*tree);
        error = why.empty() ? CString(L"the file cannot be read") : why;
        return nullptr;
    }
    // Takes the root whatever it is called; BuildFromTemplate is what insists on <report>.
    if (!tree->EnterNode(L"/*")) {
        error = L"the file holds no element";
        return nullptr;
    }
    auto root = std::make_shared<TemplateElement>();
    Copy(*tree, *root, "", 1);
    return root;
}

}  // namespace report::detail
