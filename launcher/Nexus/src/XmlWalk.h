#pragma once

#include "XmlKit/IXMLTree.h"

namespace nexus {

// XmlKit keeps the whitespace-only text nodes of a pretty-printed file as children; the walks over
// "every child node" of the variable and services files skip them (comments still count).
bool IsLayoutText(IXMLTree& tree);

// The number of children of the current node, and entering the index-th, counting as above.
int CountChildNodes(IXMLTree& tree);
bool EnterChildNode(IXMLTree& tree, int index);

}  // namespace nexus
