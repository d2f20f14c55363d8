#include "XmlWalk.h"

#include <cwctype>

namespace nexus {

bool IsLayoutText(XmlKit::IXMLTree& tree)
{
    CString name;
    if (!tree.GetNodeName(name) || name != L"#text") return false;
    CString text;
    tree.GetNodeText(text);
    for (wchar_t c : text)
        if (!std::iswspace(static_cast<wint_t>(c))) return false;
    return true;
}

int CountChildNodes(XmlKit::IXMLTree& tree)
{
    int all = 0;
    if (!tree.GetChildNodeCount(all)) return 0;
    int n = 0;
    for (int i = 0; i < all; ++i) {
        if (!tree.EnterChildByIndex2(i)) break;
        if (!IsLayoutText(tree)) ++n;
        tree.GoParent();
    }
    return n;
}

bool EnterChildNode(XmlKit::IXMLTree& tree, int index)
{
    int all = 0;
    if (index < 0 || !tree.GetChildNodeCount(all)) return false;
    for (int i = 0; i < all; ++i) {
        if (!tree.EnterChildByIndex2(i)) return false;
        if (!IsLayoutText(tree) && index-- == 0) return true;
        tree.GoParent();
    }
    return false;
}

}  // namespace nexus
