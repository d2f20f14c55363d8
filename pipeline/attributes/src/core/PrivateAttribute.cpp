#include "PrivateAttribute.h"

#include <algorithm>
#include <functional>
#include <set>

#include "AttributeMng.h"
#include "QVIMModel/QVIMComponentType.h"
#include "TemplateAttributes.h"
#include "os/TextCodec.h"
#include "os/Utf16Order.h"

namespace AttrCatalog {

using namespace QVIMEXPIMP::Interface;
namespace Product = QVIM::Product;

namespace {

// The part after the last backslash; the whole text without one.
std::wstring PathTail(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring KeyWithTail(const std::wstring& name, const std::wstring& path)
{
    const std::wstring tail = PathTail(path);
    return tail.empty() ? name : name + L"@" + tail;
}

}  // namespace

void CPrivateAttribute::Collect(const std::wstring& floorKey, const std::wstring& selectionValue)
{
    stored_.clear();
    namesByType_.clear();  // the import maps may have changed since the last floor
    floorKey_ = floorKey;
    IQVIMSelectionView* view = owner_.SelectionView();
    IQVIMProjectObject* project = owner_.Project();
    if (!view || !project) return;
    const std::vector<int> domains = owner_.Domains();
    view->Select(selectionValue, domains);
    IQVIMComponentCollection* collection = project->GetComponentCollection(1);
    if (!collection) return;
    Components components = collection->GetComponents();
    for (auto it = components.begin(); it != components.end();) it = it->second ? std::next(it) : components.erase(it);
    switch (owner_.DisciplineCode()) {
    case kRebar: CollectRebar(components); break;
    case kInstall: CollectInstallation(components); break;
    case kCivil: CollectCivil(components); break;
    default: break;
    }
    collection->Finish();
}

void CPrivateAttribute::CollectRebar(const Components& components)
{
    for (const auto& entry : os::text::InUtf16Order(components)) AddComponent(entry->first, *entry->second);
}

void CPrivateAttribute::CollectInstallation(const Components& components)
{
    for (const auto& entry : os::text::InUtf16Order(components)) {
        const std::wstring& name = entry->first;
        IQVIMComponent* component = entry->second;
        if (component->GetType() == Product::QVIM_COMP_INSTALL_LEAD) CollectLeadTargets(components, name, *component);
        else AddComponent(KeyWithTail(name, component->GetPathText()), *component);
    }
}

void CPrivateAttribute::CollectLeadTargets(const Components& components, const std::wstring& name, IQVIMComponent& lead)
{
    lead.GetRelations(1);
    IQVIMRelation* relations = lead.GetRelations(0);
    if (!relations) return;
    std::set<std::pair<std::wstring, std::wstring>> records;
    relations->GetRecords(0, records);
    for (const auto& [kind, target] : records) {
        if (kind != L"Lead") continue;
        const auto it = components.find(target);
        if (it == components.end()) continue;
        AddComponent(KeyWithTail(name, it->second->GetPathText()), *it->second);
    }
}

void CPrivateAttribute::CollectCivil(Components& components)
{
    sections_.clear();
    // Each component taken out with its key, which its texts keep.
    for (const auto& entry : os::text::InUtf16Order(components)) {
        auto node = components.extract(entry);
        IQVIMComponent& component = *node.mapped();
        AddComponent(std::move(node.key()), component);
        CollectTemplateParts(component);
        CollectChildren(component);
    }
}

void CPrivateAttribute::CollectTemplateParts(IQVIMComponent& component)
{
    if (!owner_.Templates().HasTemplates()) return;
    named_ = nullptr;
    const std::wstring reference = component.GetReferenceText();
    for (const TemplatePart& part : owner_.Templates().GetParts(reference))
        BuildTemplateText(component.GetNameText() + L"#" + part.text, part.typeName, component, part.name, true);
}

void CPrivateAttribute::CollectChildren(IQVIMComponent& component)
{
    if (!component.HasChildren()) return;
    auto children = component.GetChildren();
    for (const auto& entry : os::text::InUtf16Order(children)) {
        IQVIMComponent* child = entry->second;
        if (!child) continue;
        std::wstring key =
            child->IsDependent() ? component.GetNameText() + L"#" + child->GetPathText() : child->GetNameText();
        AddComponent(std::move(key), *child);
    }
}

void CPrivateAttribute::AddComponent(std::wstring key, IQVIMComponent& component)
{
    named_ = nullptr;
    CollectOwnAttributes(owner_, component, own_);
    const std::wstring reference = component.GetReferenceText();
    const std::wstring& typeName = GetComponentTypeName(owner_, component);
    const AttributeMap& fromTemplate = BuildTemplateText(key, typeName, component, reference, false);
    if (owner_.DisciplineCode() == kCivil) AddSectionCategory(component, own_, fromTemplate);
    BuildFullText(std::move(key), component, std::move(own_), fromTemplate);
}

const AttributeMap& CPrivateAttribute::BuildTemplateText(const std::wstring& key, const std::wstring& typeName,
                                                         IQVIMComponent& component, const std::wstring& templateName,
                                                         bool typeSuffix)
{
    static const AttributeMap none;
    const CTemplateAttributes& templates = owner_.Templates();
    if (!templates.HasTemplates()) return none;
    AttributeMap& map = merged_;
    map.clear();
    templates.MergeAttributes(templateName, map);
    if (map.empty()) {
        if (typeName.empty()) return none;
        // Most components: the type alone, in a map kept for it.
        if (typeOnly_.empty()) typeOnly_.emplace(L"QVIMType", std::wstring());
        typeOnly_.begin()->second = typeName;
        return typeOnly_;
    }
    ApplyDisciplineFixes(map, owner_.DisciplineCode());
    if (!typeName.empty()) map[L"QVIMType"] = typeName;
    auto [domainName, componentName] = NamesOf(component);
    if (typeSuffix) componentName += "-" + os::text::ToGbk(typeName);
    Store(key, BuildCatalogueText(owner_, componentName, domainName, component.GetType(), map), true);
    return map;
}

void CPrivateAttribute::BuildFullText(std::wstring&& key, IQVIMComponent& component, OwnAttributes&& own,
                                      const AttributeMap& fromTemplate)
{
    if (own.empty()) return;
    const AttrDefGroup* group = GroupOf(component);
    if (!group) return;
    // The component's own values win over the template's; without a template they are the text.
    Store(std::move(key), BuildCatalogueText(*group, std::move(own), fromTemplate.empty() ? nullptr : &fromTemplate),
          false);
}

void CPrivateAttribute::AddSectionCategory(IQVIMComponent& component, OwnAttributes& own,
                                           const AttributeMap& fromTemplate)
{
    if (component.GetType() != Product::QVIM_COMP_CONSTRUCTION_SECTION) return;
    std::wstring value;
    if (const std::wstring* found = own.Find(L"CSCategory")) value = *found;
    if (value.empty())
        if (const auto it = fromTemplate.find(L"CSCategory"); it != fromTemplate.end()) value = it->second;
    if (!value.empty()) sections_[floorKey_ + L"$" + component.GetPathText()] = value;
}

const std::pair<std::string, std::string>& CPrivateAttribute::NamesOf(IQVIMComponent& component)
{
    if (named_ != &component) {
        named_ = &component;
        const int type = component.GetType();
        if (type == Product::QVIM_COMP_TEMPLATE_INSTANCE) {
            names_ = Named{GetComponentNames(owner_, component)};
            namedAs_ = &names_;
        } else {
            // The names of a type, domain and host type, made once a floor.
            IQVIMComponent* host = component.IsDependent() ? component.GetHost() : nullptr;
            const std::tuple<int, int, int> key{type, component.GetDomain(), host ? host->GetType() : kNoHost};
            auto it = namesByType_.find(key);
            if (it == namesByType_.end())
                it =
                    namesByType_
                        .emplace(key,
                                 Named{GetComponentNames(owner_, std::get<0>(key), std::get<1>(key), std::get<2>(key))})
                        .first;
            namedAs_ = &it->second;
        }
    }
    return namedAs_->names;
}

const AttrDefGroup* CPrivateAttribute::GroupOf(IQVIMComponent& component)
{
    NamesOf(component);
    if (!namedAs_->grouped) {
        namedAs_->group =
            FindDefinitionGroup(owner_, namedAs_->names.second, namedAs_->names.first, component.GetType());
        namedAs_->grouped = true;
    }
    return namedAs_->group;
}

void CPrivateAttribute::Store(std::wstring key, std::wstring text, bool templateText)
{
    if (text.empty()) return;
    stored_.push_back({std::move(key), std::move(text), templateText});
}

void CPrivateAttribute::TakeResults(
    const std::function<void(std::wstring&& key, std::wstring&& templateText, std::wstring&& fullText)>& take)
{
    // By key, each key's texts in the order stored: a later text replaces an earlier one. The walk
    // stores nearly in key order (components come so; their parts and children do not): each text
    // goes after the last of the order when it may, else after the last of its key.
    std::vector<size_t> order;
    order.reserve(stored_.size());
    const auto before = [&](size_t a, size_t b) { return stored_[a].key < stored_[b].key; };
    for (size_t i = 0; i < stored_.size(); ++i) {
        if (order.empty() || !before(i, order.back())) order.push_back(i);
        else order.insert(std::upper_bound(order.begin(), order.end(), i, before), i);
    }
    std::wstring none[2];
    for (size_t first = 0; first < order.size();) {
        Stored& head = stored_[order[first]];
        std::wstring* texts[2] = {&none[0], &none[1]};  // the key's last template text and full text
        size_t next = first;
        for (; next < order.size() && (next == first || stored_[order[next]].key == head.key); ++next) {
            Stored& stored = stored_[order[next]];
            texts[stored.templateText ? 0 : 1] = &stored.text;
        }
        take(std::move(head.key), std::move(*texts[0]), std::move(*texts[1]));
        first = next;
    }
    stored_.clear();
}

}  // namespace AttrCatalog
