#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AttrValues.h"

namespace AttrCatalog {

class CAttributeMng;

struct TemplatePart {
    std::wstring name;
    std::wstring text;
    std::wstring typeName;  // the model's name of the part's component type
};

// Every template of the bound project, read once per Init: attributes, domain and type, parts.
class CTemplateAttributes {
public:
    explicit CTemplateAttributes(const CAttributeMng& owner) : owner_(owner) {}

    // False when the catalogue holds no template source.
    bool Load();
    void Reset();
    // Adds the attributes of template `name` that `map` lacks; false without a template store.
    bool MergeAttributes(const std::wstring& name, AttributeMap& map) const;
    bool FindType(const std::wstring& name, int& domain, int& type) const;
    std::vector<TemplatePart> GetParts(const std::wstring& name) const;
    // Whether the bound project has any template.
    bool HasTemplates() const;

    const std::map<std::wstring, AttributeMap>& Attributes() const { return attributes_; }
    const std::map<std::wstring, std::pair<int, int>>& Types() const { return types_; }

private:
    AttributeMap ReadTemplateAttributes(QVIMEXPIMP::Interface::IQVIMAttributeSet* set) const;

    const CAttributeMng& owner_;
    std::map<std::wstring, AttributeMap> attributes_;
    std::map<std::wstring, std::pair<int, int>> types_;  // name -> (domain, component type)
    std::map<std::wstring, std::vector<TemplatePart>> parts_;
};

}  // namespace AttrCatalog
