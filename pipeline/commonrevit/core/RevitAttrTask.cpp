/*
 * Turns the frame's public data into three files of JSON lines, built whole in memory and then
 * written to the upload folder. Building the template and component lines has a side effect:
 * GroupObject records each group and item name it meets in the catalogue of that kind. The
 * catalogue file is made from those records alone, so it has to come last. The first file that
 * fails ends the step, and files already written stay.
 */
#include "RevitAttrTask.h"

#include "BlockOutput/BlockOutput.h"
#include "JsonText.h"
#include "RevitPubFrame.h"
#include "os/Files.h"

namespace CommonRevit {

namespace {

constexpr const wchar_t* kTemplateFile = L"revit.templateAttr";
constexpr const wchar_t* kComponentFile = L"revit.componentAttr";
constexpr const wchar_t* kCatalogueFile = L"revit.attrList";

const wchar_t* FlagText(bool flag) { return flag ? L"true" : L"false"; }

}  // namespace

bool CRevitAttrTask::Run()
{
    if (!m_frame) return false;
    // Names gathered by an earlier run of the same object would otherwise show up again in the new
    // catalogue file.
    for (Catalogue& c : m_catalogue) c = Catalogue();
    m_frame->ReportProgress(L"[开始]处理模板属性");
    if (!WriteFile(kTemplateFile, TemplateLines())) return false;
    m_frame->ReportProgress(L"[结束]处理模板属性");
    m_frame->ReportProgress(L"[开始]处理构件属性");
    if (!WriteFile(kComponentFile, ComponentLines())) return false;
    m_frame->ReportProgress(L"[结束]处理构件属性");
    m_frame->ReportProgress(L"[开始]处理聚合属性");
    if (!WriteFile(kCatalogueFile, CatalogueLines())) return false;
    m_frame->ReportProgress(L"[结束]处理聚合属性");
    return true;
}

// The "at" value of a line; every group and item seen goes into the kind's catalogue. A repeated
// name replaces the earlier member and still counts in the numbering.
std::string CRevitAttrTask::GroupObject(const std::vector<REVIT_PUB::StGroupAttr>& groups, Kind kind)
{
    // No groups gives the JSON value null, not an empty object; a group without items gets the
    // same for its "sa" below.
    if (groups.empty()) return std::string(json::kNull);
    json::Object at;
    Catalogue& catalogue = CatalogueOf(kind);
    int groupNumber = 0;
    for (const REVIT_PUB::StGroupAttr& group : groups) {
        ++groupNumber;
        // The index maps a name to its position in the vector, which keeps first-appearance order.
        // The size taken before the push is the position the new group will have; for a known name
        // emplace changes nothing and found points at the earlier entry.
        const auto [found, added] = catalogue.index.emplace(group.name, catalogue.groups.size());
        if (added) catalogue.groups.push_back({group.name, {}, {}});
        // This reference stays good through the item loop because only agg.items grows there; a
        // push to catalogue.groups could move the group away.
        StAggGroup& agg = catalogue.groups[found->second];
        json::Object items;
        int itemNumber = 0;
        for (const REVIT_PUB::StItemAttr& item : group.items) {
            ++itemNumber;
            const bool ic = item.nameFromEntry4, iu = item.entry9Set;
            // The first appearance decides the flags: an item seen first with iu false stays false
            // in the catalogue, even if a later line has it true. The line's own "iu" below still
            // shows the value of its own item.
            if (agg.itemIndex.emplace(item.name, agg.items.size()).second) agg.items.push_back({item.name, iu, ic});
            json::Object o;
            if (kind == kComponent) o["ic"] = json::Bool(ic);
            o["va"] = json::Text(Utf8(item.value));
            if (!item.third.IsEmpty()) o["un"] = json::Text(Utf8(item.third));
            // Numbers start at 1 and follow the input, while the map puts members in key order.
            // Items B, A, B come out as A with "st" 2, then B with "st" 3 and the last value.
            o["st"] = json::Int(itemNumber);
            o["iu"] = json::Bool(iu);
            items[Utf8(item.name)] = json::Text(o);
        }
        json::Object g;
        g["st"] = json::Int(groupNumber);
        g["sa"] = items.empty() ? std::string(json::kNull) : json::Text(items);
        at[Utf8(group.name)] = json::Text(g);
    }
    return json::Text(at);
}

std::string CRevitAttrTask::TemplateLines()
{
    const REVIT_PUB::PublicData& data = m_frame->Data();
    m_frame->ReportProgress(CString::Formatted(L"模板属性共%d条", int(data.templates.size())));
    // Here and in the other lines "epid" is a number taken from the front of the enterprise id's
    // text, so an id that does not begin with digits is written as 0.
    const int epid = LeadingInt(m_frame->EnterpriseId()), ppid = m_frame->ProjectId();
    std::string text;
    for (const REVIT_PUB::StTmplAttr& t : data.templates) {
        json::Object line;
        line["ti"] = json::Text(Utf8(t.guid));
        line["epid"] = json::Int(epid);
        line["ppid"] = json::Int(ppid);
        line["fa"] = json::Text(Utf8(t.category1));
        line["sf"] = json::Text(Utf8(t.category2));
        line["tp"] = json::Text(Utf8(t.text));
        line["at"] = GroupObject(t.groups, kTemplate);
        text += JsonLine(line);
    }
    return text;
}

std::string CRevitAttrTask::ComponentLines()
{
    const REVIT_PUB::PublicData& data = m_frame->Data();
    const int epid = LeadingInt(m_frame->EnterpriseId()), ppid = m_frame->ProjectId();
    std::string text;
    int count = 0;
    for (const REVIT_PUB::StFloorAttr& floor : data.floors) {
        // The floor's text is the same for all its elements, so it is encoded once per floor.
        const std::string fl = json::Text(Utf8(floor.floorKey));
        for (const REVIT_PUB::StHandleAttr& c : floor.elements) {
            ++count;
            json::Object line;
            line["epid"] = json::Int(epid);
            line["ppid"] = json::Int(ppid);
            line["fl"] = fl;
            line["fa"] = json::Text(Utf8(c.category1));
            line["sf"] = json::Text(Utf8(c.category2));
            line["tp"] = json::Text(Utf8(c.text));
            line["ti"] = json::Text(Utf8(c.templateGuid));
            line["gu"] = json::Text(Utf8(c.key));
            line["at"] = GroupObject(c.groups, kComponent);
            text += JsonLine(line);
        }
    }
    // The count is known only after the loop, so this report follows the building of the lines,
    // unlike the template one.
    m_frame->ReportProgress(CString::Formatted(L"构件属性共%d条", count));
    return text;
}

// The template catalogue first, its line reported first.
std::string CRevitAttrTask::CatalogueLines()
{
    std::string text = CatalogueLine(kTemplate);
    text += CatalogueLine(kComponent);
    return text;
}

std::string CRevitAttrTask::CatalogueLine(Kind kind)
{
    const Catalogue& catalogue = CatalogueOf(kind);
    // A kind without groups adds no line; when both are empty, the content is empty and WriteFile
    // leaves the catalogue file alone.
    if (catalogue.groups.empty()) return std::string();
    // The kind's number, 1 for components and 2 for templates, goes into the keys below, so a
    // group name used by both kinds is keyed apart.
    const CString project = m_frame->ProjectIdText(), it = CString::Formatted(L"%d", int(kind));
    json::Object root;
    root["ppid"] = json::Int(m_frame->ProjectId());
    root["epid"] = json::Int(LeadingInt(m_frame->EnterpriseId()));
    root["it"] = json::Int(int(kind));
    std::vector<std::string> at;
    for (const StAggGroup& group : catalogue.groups) {
        json::Object g;
        g["nm"] = json::Text(Utf8(group.name));
        g["ik"] = json::Text(Utf8(BlockText::MakeFieldsKey({project, it, group.name})));
        std::vector<std::string> sa;
        for (const StAggItem& item : group.items) {
            json::Object o;
            // The item key takes in both flags and the group name, so the same item name under two
            // groups has different key fields, and a change of a flag changes them too.
            o["ik"] = json::Text(Utf8(
                BlockText::MakeFieldsKey({project, it, FlagText(item.iu), FlagText(item.ic), group.name, item.name})));
            o["nm"] = json::Text(Utf8(item.name));
            o["iu"] = json::Bool(item.iu);
            o["ic"] = json::Bool(item.ic);
            sa.push_back(json::Text(o));
        }
        g["sa"] = sa.empty() ? std::string(json::kNull) : json::Array(sa);
        at.push_back(json::Text(g));
    }
    root["at"] = json::Array(at);
    // Counts the groups, not the items in them.
    m_frame->ReportProgress(CString::Formatted(kind == kTemplate ? L"模板聚合属性共%d条" : L"构件聚合属性共%d条",
                                               int(catalogue.groups.size())));
    return JsonLine(root);
}

// An empty content writes nothing and leaves an older file of the name. A file that cannot be
// written fails the step: the server would otherwise never get the attributes.
bool CRevitAttrTask::WriteFile(const wchar_t* name, const std::string& content)
{
    if (content.empty()) return true;
    const CString folder = m_frame->UploadFolder();
    // Reached only with content to write, so a run without attributes succeeds even when no upload
    // folder is named.
    if (folder.IsEmpty()) return false;
    const CString path = folder + name;
    m_frame->ReportProgress(L"生成文件：" + path);
    return os::WriteFileUnflushed(path, content);
}

}  // namespace CommonRevit
