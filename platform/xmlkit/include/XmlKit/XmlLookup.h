#pragma once

#include "XmlKit/IXMLTree.h"
#include "os/CString.h"
#include "os/Export.h"

// Look-ups that compare element names and attribute values in code. Use them wherever a name or
// a value comes from a user, a file or the server: spliced into a path it could change what the
// expression selects. They work on trees from CXMLTreeCreator::Allocate and return false for any
// other implementation. An empty element name matches every element; an empty attribute name
// matches without looking at attributes.
namespace XmlKit {

// The reason the last LoadFile, LoadXml, LoadXmlString, SaveFile, SaveFileCompact or GetXmlText of `tree` failed
// ("line 3: ..."), for the caller's message; empty after a success.
KVX_API CString GetLastError(const IXMLTree& tree);

// SaveFile without line breaks or indentation: each element follows the one before with nothing
// between them, and nothing follows the root element (in a UTF-16 file its line break does). For
// formats whose elements are written so;
// everything else (the declaration, the encoding, a whole-file replace) is as SaveFile does it.
KVX_API bool SaveFileCompact(IXMLTree& tree, const CString& path);

// Whether `name` may name an element or an attribute (an XML name without a prefix, as AddChild and
// SetAttribute accept it).
KVX_API bool IsElementName(const CString& name);

// The value of the current node's attribute `name`, empty when it has none. Any IXMLTree will do.
KVX_API CString AttributeText(IXMLTree& tree, const CString& name);

// Number of child elements of the current node named `element`.
KVX_API bool CountChildElements(IXMLTree& tree, const CString& element, int& count);

// Makes the `index`-th (from 0) child element named `element` the current node.
KVX_API bool EnterChildElement(IXMLTree& tree, const CString& element, int index);

// Finds the first child element named `element` whose attribute `attribute` equals `value`
// exactly; `childIndex` receives its index among all child nodes (for EnterChildByIndex,
// GetChildTextAt, ...). The current node does not move.
KVX_API bool FindChildWithAttribute(IXMLTree& tree, const CString& element, const CString& attribute,
                                    const CString& value, int& childIndex);

// The same, making that child the current node.
KVX_API bool EnterChildWithAttribute(IXMLTree& tree, const CString& element, const CString& attribute,
                                     const CString& value);

// The first element below the current node, in document order, named `element` whose attribute
// `attribute` equals `value` becomes the current node.
KVX_API bool EnterDescendantWithAttribute(IXMLTree& tree, const CString& element, const CString& attribute,
                                          const CString& value);

}  // namespace XmlKit
