#pragma once

#include <functional>

#include "XmlKit/XmlKit.h"

// The design's sibling walk over an XML tree: the first child element of a name, then every
// following sibling while it is an element, whatever its name. Whitespace between elements is
// gone after a load, so only comments, texts and the like end a walk.

// Walks the children of the current node; `visit` sees each element with the tree on it and
// returns false to stop. False when a visit stopped it. `cutShort` (when given) tells whether the
// walk ended at a node that is not an element with more nodes after it.
bool WalkElements(XmlKit::IXMLTree& tree, const wchar_t* name, const std::function<bool(XmlKit::IXMLTree&)>& visit,
                  bool* cutShort = nullptr);

// Enters the first child element of the name; false when there is none.
bool EnterFirstElement(XmlKit::IXMLTree& tree, const wchar_t* name);

// A whole number in 32 bits; false for anything else (empty, letters, too large).
bool ParseWholeNumber(CString text, int& value);
