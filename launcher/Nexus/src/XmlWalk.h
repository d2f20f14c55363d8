#pragma once

#include "XmlKit/IXMLTree.h"

namespace nexus {

// XmlKit keeps the whitespace-only text nodes of a pretty-printed file as children; the walks over
// "every child node" of the variable and services files skip them (comments still count).
bool IsLayoutText(XmlKit::IXMLTree& tree);

// The number of children of the current node, and entering the index-th, counting as above.
int CountChildNodes(XmlKit::IXMLTree& tree);
bool EnterChildNode(XmlKit::IXMLTree& tree, int index);

}  // namespace nexus
