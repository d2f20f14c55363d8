/*
 * Reads the project's templates and their parts into maps by name and answers lookups from those
 * maps. Load fills them in one pass over the template source, and the lookups then work on the
 * stored strings and numbers without going back to the model. Templates and parts share one set of
 * names in the type and attribute maps, while part lists are filed under their template's name.
 * HasTemplates looks at the type map, and MergeAttributes depends on its answer.
 */
#include "TemplateAttributes.h"

#include <variant>

#include "AttributeMng.h"
#include "QVIMModel/QVIMInterface.h"
#include "os/Utf16Order.h"

namespace AttrCatalog {

using namespace QVIMEXPIMP::Interface;

// The project listed templates at the last load; every template and part is in the type table.
bool CTemplateAttributes::HasTemplates() const { return !types_.empty(); }

bool CTemplateAttributes::Load()
{
    attributes_.clear();
    IQVIMTemplateSource* source = owner_.TemplateSource();
    if (!source) return false;
    // Templates and parts answer the same questions; the first of a name stays.
    using Object = std::variant<IQVIMTemplate*, IQVIMTemplatePart*>;
    auto templates = source->GetTemplates();
    for (const auto& entry : os::text::InUtf16Order(templates)) {
        const std::wstring& name = entry->first;
        IQVIMTemplate* object = entry->second;
        if (!object) continue;
        std::map<std::wstring, Object> local;
        if (object->HasParts()) {
            for (IQVIMTemplatePart* part : object->GetParts()) {
                if (!part) continue;
                const std::wstring partName = part->GetName();
                std::wstring text;
                part->GetText(text);
                std::wstring typeName;
                if (!QVIM::Interface::GetQVIMCompAssociatedName(part->GetType(), typeName)) typeName.clear();
                local.emplace(partName, part);
                // The list takes each non-null part, even one whose name is already taken in the
                // type map.
                parts_[name].push_back({partName, text, typeName});
            }
        }
        // Parts are entered before the template, so a part named like its template keeps the name:
        // template 柱模板 of type 1002 with a part 柱模板 of type 1003 is filed as 1003.
        local.emplace(name, object);
        for (const auto& [localName, item] : local) {
            std::visit(
                [&, &localName = localName](auto* o) {
                    types_.emplace(localName, std::make_pair(o->GetDomain(), o->GetType()));
                    AttributeMap map = ReadTemplateAttributes(o->GetAttributeSet(1));
                    // An object without attributes has a type entry but adds none here.
                    if (!map.empty()) attributes_.emplace(localName, std::move(map));
                },
                item);
        }
    }
    // Finish follows the last use of the template pointers.
    source->Finish();
    return true;
}

void CTemplateAttributes::Reset()
{
    attributes_.clear();
    types_.clear();
    parts_.clear();
}

// Repairs wait until a text is built from a copy.
AttributeMap CTemplateAttributes::ReadTemplateAttributes(IQVIMAttributeSet* set) const
{
    if (!set) return {};
    return ToAttributeMap(owner_, ReadAttributeSet(*set, owner_.DisciplineCode(), kTemplateNameField));
}

bool CTemplateAttributes::MergeAttributes(const std::wstring& name, AttributeMap& map) const
{
    if (!HasTemplates()) return false;
    // An unknown name, or one without attributes, adds nothing and still gives true; false means
    // that there are no templates.
    const auto it = attributes_.find(name);
    if (it != attributes_.end())
        for (const auto& pair : it->second) map.insert(pair);
    return true;
}

bool CTemplateAttributes::FindType(const std::wstring& name, int& domain, int& type) const
{
    const auto it = types_.find(name);
    // On a miss the caller's domain and type stay unchanged.
    if (it == types_.end()) return false;
    domain = it->second.first;
    type = it->second.second;
    return true;
}

std::vector<TemplatePart> CTemplateAttributes::GetParts(const std::wstring& name) const
{
    const auto it = parts_.find(name);
    return it != parts_.end() ? it->second : std::vector<TemplatePart>();
}

}  // namespace AttrCatalog
