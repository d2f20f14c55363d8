/*
 * Supplies the attribute half of the dump in two forms, one over the catalogue and one over the
 * Revit records. The catalogue form asks the library anew for every floor, while the Revit form
 * prints the templates during Init and the components floor by floor. Both hold a library object
 * from Init on, so Floor may run only after Init returned true. Neither has anything to add after
 * the floors.
 */
#include <map>
#include <vector>

#include "AttrAxisDump.h"
#include "AttrCatalog/AttrCatalog.h"

namespace AttrAxisDump {

namespace {

// Every catalogue key of a floor with its template text and full text, then the section categories.
class CataloguePart : public DumpPart {
public:
    bool Init(QVIMEXPIMP::Interface::CQVIMDBManager& manager, QVIMEXPIMP::Interface::IQVIMProjectObject& project,
              Discipline discipline, std::string& out) override
    {
        catalogue_ = GetAttributeMng();
        if (catalogue_->Init(&manager, &project, CatalogueDisciplineOf(discipline))) return true;
        out += "attributes: not read\n";
        return false;
    }

    void Floor(const CString& floorName, std::string& out) override
    {
        // GetAttributes takes a non-const reference, so it gets a copy of the floor name.
        CString key = floorName;
        // A fresh map for every floor: an unknown key leaves the map as it was, so such a floor
        // prints "attributes 0" and not the texts of the floor before.
        AttrMng_Extract::AttributeTexts texts;
        catalogue_->GetAttributes(key, texts);
        out += "  attributes " + std::to_string(texts.size()) + "\n";
        for (const auto& [component, pair] : texts)
            out += "    " + Utf8(component) + "\n      template " + Utf8(pair.first) + "\n      full " +
                   Utf8(pair.second) + "\n";
        // Must follow GetAttributes, because the library answers for the last floor asked and
        // takes no floor key here.
        std::map<CString, CString> categories;
        catalogue_->GetSectionCategories(categories);
        out += "  section categories " + std::to_string(categories.size()) + "\n";
        for (const auto& [path, category] : categories) out += "    " + Utf8(path) + " = " + Utf8(category) + "\n";
    }

    void Tail(std::string&) override {}

private:
    AttrMng_Extract::IAttributeMng* catalogue_ = nullptr;  // owned by the library
};

// Template records once, then each floor's component records. GUIDs are new on every run, so they
// print as "{GUID n}", numbered in the order the templates received them.
class RevitPart : public DumpPart {
public:
    bool Init(QVIMEXPIMP::Interface::CQVIMDBManager& manager, QVIMEXPIMP::Interface::IQVIMProjectObject& project,
              Discipline, std::string& out) override
    {
        revit_ = GetAttributeRevit();
        if (!revit_->Init(&manager, &project)) {
            out += "revit attributes: not read\n";
            return false;
        }
        std::vector<REVIT_PUB::StTmplAttr> templates;
        // Runs once per dump, since every call gives the templates new GUIDs. A second call would
        // break the match with the numbers already printed.
        revit_->GetTemplateAttributes(templates);
        out += "templates " + std::to_string(templates.size()) + "\n";
        // Printing in list order also hands out the numbers: the first template's GUID becomes 1,
        // the next new one 2. Components printed later refer back to them.
        for (const REVIT_PUB::StTmplAttr& t : templates) {
            out += "  " + Guid(t.guid) + " | " + Utf8(t.category1) + " | " + Utf8(t.category2) + " | " + Utf8(t.text) +
                   "\n";
            Groups(t.groups, "    ", out);
        }
        return true;
    }

    void Floor(const CString& floorName, std::string& out) override
    {
        CString key = floorName;
        // GetFloorAttributes appends, so a vector kept across floors would print the earlier
        // floors' components again.
        std::vector<REVIT_PUB::StHandleAttr> components;
        revit_->GetFloorAttributes(key, components);
        out += "  components " + std::to_string(components.size()) + "\n";
        for (const REVIT_PUB::StHandleAttr& c : components) {
            // An empty GUID is tested before Guid() is called, so components without a template
            // use up no number.
            out += "    " + Utf8(c.key) + " | " + Utf8(c.category1) + " | " + Utf8(c.category2) + " | " + Utf8(c.text) +
                   " | " + (c.templateGuid.IsEmpty() ? std::string("no template") : Guid(c.templateGuid)) + "\n";
            Groups(c.groups, "      ", out);
        }
    }

    void Tail(std::string&) override {}

private:
    std::string Guid(const CString& guid)
    {
        // The number is worked out before the insertion, and emplace keeps an existing entry. With
        // two GUIDs known, a new one gets 3, while a repeated one returns the number it already
        // has.
        auto [it, added] = guids_.emplace(guid, guids_.size() + 1);
        (void)added;
        return "{GUID " + std::to_string(it->second) + "}";
    }

    // Items sit two spaces deeper than their group line. An item with both flags set ends in " |
    // named | flag"; with neither, the line stops after the third text.
    static void Groups(const std::vector<REVIT_PUB::StGroupAttr>& groups, const std::string& indent, std::string& out)
    {
        for (const REVIT_PUB::StGroupAttr& g : groups) {
            out += indent + "group " + Utf8(g.name) + "\n";
            for (const REVIT_PUB::StItemAttr& item : g.items)
                out += indent + "  " + Utf8(item.name) + " = " + Utf8(item.value) + " | " + Utf8(item.third) +
                       (item.nameFromEntry4 ? " | named" : "") + (item.entry9Set ? " | flag" : "") + "\n";
        }
    }

    AttrMng_Extract::IAttributeRevit* revit_ = nullptr;  // owned by the library
    // Filled from Init on and kept for the whole dump, so equal numbers on a template line and a
    // component line mean the same GUID.
    std::map<CString, size_t> guids_;
};

}  // namespace

std::unique_ptr<DumpPart> MakeAttributePart(Discipline discipline)
{
    // Revit is split off here, so its catalogue number -1 does not reach the catalogue's Init.
    if (discipline == Discipline::Revit) return std::make_unique<RevitPart>();
    return std::make_unique<CataloguePart>();
}

}  // namespace AttrAxisDump
