/*
 * Walks and searches the direct children of an XML tree's current node by index, and parses whole
 * numbers strictly. Both tree functions compare child names in document order and move the tree's
 * own position, which WalkElements restores after each visit and EnterFirstElement leaves on the
 * child it found.
 */
#include "database/XmlWalk.h"

#include <cwctype>

bool WalkElements(XmlKit::IXMLTree& tree, const wchar_t* name, const std::function<bool(XmlKit::IXMLTree&)>& visit,
                  bool* cutShort)
{
    int count = 0;
    if (!tree.GetChildNodeCount(count)) return true;
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i) {
        CString child;
        if (tree.GetChildNameAt(i, child) && child == name) first = i;
    }
    if (first < 0) return true;
    for (int i = first; i < count; ++i) {
        CString child;
        if (!tree.GetChildNameAt(i, child) || child.empty() || child[0] == L'#') {  // not an element
            // This is the one place that writes cutShort, so the caller sets it beforehand. With 5
            // children, a comment at index 2 gives true and one at index 4 gives false.
            if (cutShort) *cutShort = i + 1 < count;
            break;
        }
        if (!tree.EnterChildByIndex(i)) break;
        // The visit must leave the tree on the node it was given, because a single GoParent has to
        // lead back to the walked parent.
        const bool go = visit(tree);
        tree.GoParent();
        if (!go) return false;
    }
    return true;
}

bool EnterFirstElement(XmlKit::IXMLTree& tree, const wchar_t* name)
{
    int count = 0;
    if (!tree.GetChildNodeCount(count)) return false;
    for (int i = 0; i < count; ++i) {
        CString child;
        if (tree.GetChildNameAt(i, child) && child == name) return tree.EnterChildByIndex(i);
    }
    return false;
}

bool ParseWholeNumber(CString text, int& value)
{
    text.Trim();
    if (text.empty()) return false;
    std::size_t i = (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (!std::iswdigit(text[i])) return false;
        v = v * 10 + (text[i] - L'0');
        // The limit is one above the largest int, so the digits of -2147483648 get through, and
        // stopping here keeps v from overflowing on long input.
        if (v > 0x80000000LL) return false;
    }
    if (text[0] == L'-') v = -v;
    // Now that the sign is known, 2147483648 is refused and -2147483648 accepted. The caller's
    // value stays untouched on each failure.
    if (v > 0x7FFFFFFFLL || v < -0x80000000LL) return false;
    value = static_cast<int>(v);
    return true;
}
