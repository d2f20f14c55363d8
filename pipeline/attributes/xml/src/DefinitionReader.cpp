/*
 * Reads a definition XML file with TinyXML and flattens it into a list of records. The exported
 * entry loads the document and walks the tree from its root; on the way back up, each "attr"
 * element adds its direct "key" children. The order of the list is the keys' numbering, so the
 * traversal order must not change.
 */
#include <cstring>

#include <tinyxml.h>

#include "AttrCatalogXml/DefinitionFile.h"
#include "os/Export.h"

namespace AttrCatalog {
namespace {

bool Named(const TiXmlElement* e, const char* name) { return std::strcmp(e->Value(), name) == 0; }

// A missing "name" counts as an empty one.
std::string NameOf(const TiXmlElement* e)
{
    const char* name = e->Attribute("name");
    return name ? name : "";
}

void ReadGroup(const TiXmlElement* attr, std::vector<DefinitionRecord>& records)
{
    const std::string group = NameOf(attr);
    for (const TiXmlElement* key = attr->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const TiXmlNode* first = key->FirstChild();
        const TiXmlText* text = first ? first->ToText() : nullptr;
        if (!text) continue;
        DefinitionRecord record;
        // Climbs to the top without stopping, so a later match overwrites an earlier one and the
        // outermost "spec" and "type" win.
        for (const TiXmlNode* up = key->Parent(); up; up = up->Parent()) {
            const TiXmlElement* e = up->ToElement();
            if (!e) continue;
            if (Named(e, "spec")) record.domain = NameOf(e);
            if (Named(e, "type")) record.component = NameOf(e);
        }
        record.key = text->Value();
        record.group = group;
        record.label = NameOf(key);
        records.push_back(std::move(record));
    }
}

// Post-order: an element after all its descendants, siblings in document order.
void Walk(const TiXmlElement* element, std::vector<DefinitionRecord>& records)
{
    // Children come first, so a nested "attr" adds its keys before the one around it.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        Walk(child, records);
    if (Named(element, "attr")) ReadGroup(element, records);
}

}  // namespace
}  // namespace AttrCatalog

// Records are appended, and a failed load leaves the vector untouched.
KVX_EXTERN_C bool AttrCatalogReadDefinitions(const std::string& path,
                                             std::vector<AttrCatalog::DefinitionRecord>& records)
{
    TiXmlDocument document;
    // Legacy encoding: the GBK texts come through as the bytes they are.
    if (!document.LoadFile(path.c_str(), TIXML_ENCODING_LEGACY)) return false;
    if (const TiXmlElement* root = document.RootElement()) AttrCatalog::Walk(root, records);
    return true;
}
