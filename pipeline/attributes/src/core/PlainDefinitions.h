#pragma once

#include <string_view>
#include <vector>

#include "AttrCatalogXml/DefinitionFile.h"

namespace AttrCatalog {

// The keys of a definition file's bytes read straight from them, as the XML reader (libAttrCatalogXml)
// reads them, where the file is plain: an optional declaration, one root element and nothing after it
// but white space; elements with quoted attributes, none given twice, texts between them; no comment,
// processing instruction, CDATA section, document type, character or entity reference, NUL or carriage
// return inside a value. A text is read as the XML reader reads it: blanks at its ends dropped and every
// run of blanks inside it one space. False for any other file (records untouched): the XML reader reads
// it, and tells one that does not load.
bool ReadPlainDefinitions(std::string_view bytes, std::vector<DefinitionRecord>& records);

}  // namespace AttrCatalog
