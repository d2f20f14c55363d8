/*
 * Exports a project's templates and then, per floor, its components as records of grouped
 * parameters. GetTemplateAttributes loads the model domains and gives each template a GUID, kept
 * in guids_ under the template's key; GetFloorAttributes looks those GUIDs up to link components
 * to templates. The order is therefore Init, templates, floors. Both exports share
 * BuildParameterGroups and leave out objects that end up with no group.
 */
#include "AttributeRevit.h"

#include <algorithm>

#include "CommonKit/LogRecord.h"
#include "QVIMDB/QVIMDBManager.h"
#include "os/Utf16Order.h"

namespace AttrCatalog {

using namespace QVIMEXPIMP::Interface;

namespace {

// The two texts of the category entry (12) of a property table.
std::pair<CString, CString> Category(IQVIMParameterSet& set)
{
    const auto table = set.GetPropertyTable();
    const auto it = table.find(QVIM_PROP_CATEGORY);
    if (it == table.end()) return {};
    return {it->second.first, it->second.second};
}

}  // namespace

// Turns a flat parameter list into groups, in the order each group name first appears. Parameters
// of groups A, B, A give two groups: A with the first and third item, B with the second. A
// parameter lacking a group, a usable name or a value is dropped.
std::vector<REVIT_PUB::StGroupAttr> BuildParameterGroups(const std::vector<std::map<int, std::wstring>>& parameters)
{
    std::vector<REVIT_PUB::StGroupAttr> groups;
    for (const auto& parameter : parameters) {
        const auto entry = [&](int number) { return parameter.find(number); };
        const auto group = entry(QVIM_PARAM_GROUP);
        if (group == parameter.end()) continue;
        REVIT_PUB::StItemAttr item;
        // The fallback name counts only when the name entry is absent. A name entry that is
        // present but empty drops the parameter, even if a fallback exists.
        if (const auto name = entry(QVIM_PARAM_NAME); name != parameter.end()) {
            if (name->second.empty()) continue;
            item.name = name->second;
            item.nameFromEntry4 = true;
        } else if (const auto fallback = entry(QVIM_PARAM_FALLBACK_NAME); fallback != parameter.end()) {
            if (fallback->second.empty()) continue;
            item.name = fallback->second;
        } else {
            continue;
        }
        // The value entry must exist but may be empty: an empty value is still exported.
        const auto value = entry(QVIM_PARAM_VALUE);
        if (value == parameter.end()) continue;
        item.value = value->second;
        if (const auto third = entry(QVIM_PARAM_THIRD); third != parameter.end()) item.third = third->second;
        const auto flag = entry(QVIM_PARAM_FLAG);
        // Only the exact text "1" sets the flag; an absent entry, "01" or "true" leaves it false.
        item.entry9Set = flag != parameter.end() && flag->second == L"1";
        // The group is looked up only after all the checks above, so no group is ever created
        // without an item. The callers' test for empty groups relies on this.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const REVIT_PUB::StGroupAttr& g) { return g.name == group->second; });
        // Takes the iterator insert returns, because growing the vector can invalidate older ones.
        if (it == groups.end()) it = groups.insert(groups.end(), REVIT_PUB::StGroupAttr{group->second, {}});
        it->items.push_back(std::move(item));
    }
    return groups;
}

bool CAttributeRevit::Init(CQVIMDBManager* manager, IQVIMProjectObject* project)
{
    Release();
    if (!manager || !project) return false;
    project_ = project;
    IQVIMRWProjectObject* rw = manager->GetBoundQVIMRWProjectObjectPtr();
    // Without a read-write project Init still succeeds, but loader_ stays null and floors_ empty,
    // so both exports return without records.
    if (rw) {
        selectionView_ = rw->GetSelectionView();
        loader_ = rw->GetModelLoader();
    }
    floors_.clear();
    if (rw) rw->GetFloorList(floors_);
    domains_ = {0};
    return true;
}

// Refills the list from scratch and assigns fresh GUIDs on every call, so components exported
// before a second call no longer match its templates.
void CAttributeRevit::GetTemplateAttributes(std::vector<REVIT_PUB::StTmplAttr>& templates)
{
    templates.clear();
    if (!loader_ || !loader_->LoadDomains(domains_)) return;
    IQVIMTemplateSource* source = project_ ? project_->GetTemplateSource(1) : nullptr;
    if (!source) return;
    // The map is held in a local so that the ordered entries, which refer to its elements, stay
    // valid through the loop.
    auto templateMap = source->GetTemplates();
    for (const auto& entry : os::text::InUtf16Order(templateMap)) {
        const std::wstring& key = entry->first;
        IQVIMTemplate* object = entry->second;
        if (!object) continue;
        IQVIMParameterSet* parameters = object->GetParameterSet(1);
        object->LoadParameters(1);
        CString guid;
        TKVX_TOOLBOX::CreateGUID(guid);
        guid.MakeLower();
        // Stored before the checks that may skip the record, so a component can carry the GUID of
        // a template that has no record in the list.
        guids_[key] = guid;
        if (!parameters) continue;
        REVIT_PUB::StTmplAttr record;
        record.guid = guid;
        std::tie(record.category1, record.category2) = Category(*parameters);
        record.text = object->GetText();
        record.groups = BuildParameterGroups(parameters->GetParameterList());
        if (!record.groups.empty()) templates.push_back(std::move(record));
    }
    // Comes after the last use of the template pointers; the early returns above leave before a
    // source is obtained.
    source->Finish();
}

// Appends to the caller's list without clearing it, so successive floors can be gathered in one
// vector.
void CAttributeRevit::GetFloorAttributes(CString& floorKey, std::vector<REVIT_PUB::StHandleAttr>& components)
{
    const auto floor = floors_.find(floorKey);
    if (floor == floors_.end()) return;
    // The floor is selected before the components are asked for; the key itself is not passed to
    // the collection.
    if (selectionView_) selectionView_->Select(floor->second, domains_);
    IQVIMComponentCollection* collection = project_ ? project_->GetComponentCollection(1) : nullptr;
    if (!collection) return;
    auto componentMap = collection->GetComponents();
    for (const auto& entry : os::text::InUtf16Order(componentMap)) {
        const std::wstring& key = entry->first;
        IQVIMComponent* component = entry->second;
        if (!component) continue;
        const auto guid = guids_.find(component->GetTemplateKey());
        IQVIMParameterSet* parameters = component->GetParameterSet(1);
        if (!parameters) continue;
        REVIT_PUB::StHandleAttr record;
        std::tie(record.category1, record.category2) = Category(*parameters);
        record.text = component->GetText();
        // A component whose template key is not in guids_ is still exported, with an empty
        // template GUID.
        record.templateGuid = guid != guids_.end() ? guid->second : CString();
        record.key = key;
        record.groups = BuildParameterGroups(parameters->GetParameterList());
        if (!record.groups.empty()) components.push_back(std::move(record));
    }
    collection->Finish();
}

// Also forgets the GUIDs. As Init calls this, the templates must be exported again after each Init
// before components can be linked to them.
void CAttributeRevit::Release()
{
    project_ = nullptr;
    selectionView_ = nullptr;
    loader_ = nullptr;
    floors_.clear();
    domains_.clear();
    guids_.clear();
}

}  // namespace AttrCatalog
