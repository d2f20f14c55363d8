#pragma once

#include <string>
#include <vector>

// The reader of a definition file is a library of its own, libAttrCatalogXml.so, which the catalogue
// loads from beside itself at the first definition file it reads: a process whose runs read none (the
// Revit attributes) never maps TinyXML. The library exports its one entry by this name.
namespace AttrCatalog {

// One "key" element of a definition file, its texts the file's bytes (GBK).
struct DefinitionRecord {
    std::string domain;     // the outermost enclosing "spec"'s name
    std::string component;  // the outermost enclosing "type"'s name
    std::string key;        // the key's text
    std::string group;      // the enclosing "attr"'s name
    std::string label;      // the key's name
};

inline constexpr const wchar_t* kDefinitionReaderPart = L"libAttrCatalogXml.so";
// False when the file (UTF-8 path) does not load; else true with its keys in the order they are
// numbered: the "attr" elements after all their descendants, siblings in document order, each one's
// keys in document order. A key whose first child is not a text node is left out.
inline constexpr const char* kReadDefinitionsEntry = "AttrCatalogReadDefinitions";
using ReadDefinitionsEntry = bool (*)(const std::string& path, std::vector<DefinitionRecord>& records);

}  // namespace AttrCatalog
