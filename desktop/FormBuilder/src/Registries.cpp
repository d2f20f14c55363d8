/*
 * Keeps the lists that tie a template id to its factories, its built controls and its dialogs.
 * Lookups run through a list from the front, so the first match wins. Controls and dialogs are
 * held in one group per template, made at the first registration. The groups store plain pointers
 * and own nothing, so an entry must be taken out before its object goes away.
 */
#include "FormBuilder/Registries.h"

#include <algorithm>
#include <list>

#include "FormBuilder/Factories.h"

namespace AutoUI {

namespace {

// A list, so records stay where they are while frames hold pointers to them.
std::list<BuildRecord>& Records()
{
    static std::list<BuildRecord> records;
    return records;
}

template <typename Entry>
struct Group {
    unsigned templateId;
    std::vector<Entry> entries;
};

std::vector<Group<std::pair<const CUIControl*, IControlBase*>>>& ControlGroups()
{
    static std::vector<Group<std::pair<const CUIControl*, IControlBase*>>> groups;
    return groups;
}

std::vector<Group<IDialog*>>& DialogGroups()
{
    static std::vector<Group<IDialog*>> groups;
    return groups;
}

template <typename G>
auto FindGroup(std::vector<G>& groups, unsigned id)
{
    return std::find_if(groups.begin(), groups.end(), [id](const G& g) { return g.templateId == id; });
}

}  // namespace

void AddBuildRecord(IControlFactory* controlFactory, IControlSettingFactory* settingFactory,
                    IControlEventFactory* eventFactory, unsigned templateId, IControlMsgNotity* notifier)
{
    BuildRecord r;
    r.templateId = templateId;
    if (controlFactory) {
        // The proxy pairs the given factory with the default one. Copying the record into the list
        // shares ownership of it, so the raw controlFactory pointer stays good for as long as the
        // record lives.
        r.pair = std::make_shared<CControlFactoryProxy>(controlFactory, GetDefaultControlFactory());
        r.controlFactory = r.pair.get();
    } else {
        r.controlFactory = GetDefaultControlFactory();
    }
    r.eventFactory = eventFactory ? eventFactory : GetDefaultEventFactory();
    r.settingFactory = settingFactory ? settingFactory : GetDefaultSettingFactory();
    r.notifier = notifier ? notifier : GetDefaultMsgNotity();
    r.tmpl = FindTemplate(templateId);
    // Duplicates are not checked: with two records for one id, FindBuildRecord gives the older
    // until that one is removed.
    Records().push_back(r);
}

void RemoveBuildRecord(unsigned templateId)
{
    auto& rs = Records();
    auto it =
        std::find_if(rs.begin(), rs.end(), [templateId](const BuildRecord& r) { return r.templateId == templateId; });
    // This ends pointers to the erased record; those to other records stay good.
    if (it != rs.end()) rs.erase(it);
}

BuildRecord* FindBuildRecord(unsigned templateId)
{
    for (BuildRecord& r : Records())
        if (r.templateId == templateId) return &r;
    return nullptr;
}

void RegisterControl(unsigned templateId, const CUIControl* node, IControlBase* control)
{
    auto& groups = ControlGroups();
    auto it = FindGroup(groups, templateId);
    if (it == groups.end()) {
        groups.push_back({templateId, {}});
        it = groups.end() - 1;
    }
    it->entries.emplace_back(node, control);
}

// Erases the group along with its last control. A loop over ControlsOf must not call this, since
// erasing shifts or destroys the entries it walks.
void UnregisterControl(unsigned templateId, IControlBase* control)
{
    auto& groups = ControlGroups();
    auto it = FindGroup(groups, templateId);
    if (it == groups.end()) return;
    auto& e = it->entries;
    auto c = std::find_if(e.begin(), e.end(), [control](const auto& p) { return p.second == control; });
    if (c != e.end()) e.erase(c);
    if (e.empty()) groups.erase(it);
}

// Refers to the live entries, or to a shared empty list for an unknown id. Registering a control
// can move them, so the reference should not be kept.
const ControlPairs& ControlsOf(unsigned templateId)
{
    static const ControlPairs none;
    auto& groups = ControlGroups();
    auto it = FindGroup(groups, templateId);
    return it == groups.end() ? none : it->entries;
}

unsigned TemplateOfControl(const IControlBase* control)
{
    for (const auto& g : ControlGroups())
        for (const auto& p : g.entries)
            if (p.second == control) return g.templateId;
    // 0 stands for a control that is not registered.
    return 0;
}

bool IsControlBuilt(const CUIControl* node)
{
    for (const auto& g : ControlGroups())
        for (const auto& p : g.entries)
            if (p.first == node) return true;
    return false;
}

void RegisterDialog(unsigned templateId, IDialog* dialog)
{
    auto& groups = DialogGroups();
    auto it = FindGroup(groups, templateId);
    if (it == groups.end()) {
        groups.push_back({templateId, {}});
        it = groups.end() - 1;
    }
    it->entries.push_back(dialog);
}

// Forgets the group's pointers; the dialogs themselves are not destroyed.
void RemoveDialogGroup(unsigned templateId)
{
    auto& groups = DialogGroups();
    auto it = FindGroup(groups, templateId);
    if (it != groups.end()) groups.erase(it);
}

// Gives the dialog registered earliest, or null when the template has none.
IDialog* FirstDialogOf(unsigned templateId)
{
    auto& groups = DialogGroups();
    auto it = FindGroup(groups, templateId);
    return it == groups.end() || it->entries.empty() ? nullptr : it->entries.front();
}

}  // namespace AutoUI
