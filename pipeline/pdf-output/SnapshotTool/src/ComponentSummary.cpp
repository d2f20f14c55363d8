/*
 * Gathers a summary of each kept component of a model and turns them into two texts of one JSON
 * object a line. TraverseComponents drives it: it fills a SummaryStore during the walk, hides
 * elements in the view on the way, calls `walked`, and only then has the store render its texts
 * for WriteSummaryFile. The store keeps the components in walk order and, beside them, the region
 * pairs merged by floor.
 */
#include "ComponentSummary.h"

#include <iostream>

#include "os/Files.h"
#include "os/TextCodec.h"

namespace SnapshotTool {
namespace {

constexpr const wchar_t* kNone = L"none";
constexpr const wchar_t* kAxisGrid = L"轴网";
constexpr const wchar_t* kSection = L"施工段";
constexpr const wchar_t* kInstallation = L"安装";

// A JSON string: UTF-8 as it is, the standard escapes.
void Json(std::string& out, const CString& text) { os::text::AppendJsonString(out, os::text::ToUtf8(text)); }

// Members are written in ascending key order, as the callers list them.
void Member(std::string& out, const char* key, const CString& value)
{
    // The last character decides on the comma, so the text has to hold "{" before the first call:
    // it grows to {"epid":1 and then to {"epid":1,"fl":"F1". A string value ends in its quote, so
    // a brace within it can't mislead.
    out += out.back() == '{' ? "\"" : ",\"";
    out += key;
    out += "\":";
    Json(out, value);
}

void Member(std::string& out, const char* key, int value)
{
    out += out.back() == '{' ? "\"" : ",\"";
    out += key;
    out += "\":" + std::to_string(value);
}

void Say(const std::string& line) { std::cout << line << '\n' << std::flush; }

}  // namespace

void SummaryStore::Add(ComponentSummary summary)
{
    // The set merges pairs that several components of a floor share. This comes before the move
    // below, which gives the summary away. A floor without regions gets an entry that yields no
    // line.
    auto& pairs = floors_[summary.floor];
    pairs.insert(summary.regions.begin(), summary.regions.end());
    components_.push_back(std::move(summary));
}

std::string SummaryStore::RegionText() const
{
    std::string text;
    for (const auto& [floor, pairs] : floors_)
        for (const auto& [type, region] : pairs) {
            std::string line = "{";
            Member(line, "epid", epid_);
            Member(line, "fl", floor);
            Member(line, "ppid", ppid_);
            Member(line, "rg", region);
            Member(line, "rt", type);
            text += line + "}\n";
        }
    return text;
}

std::string SummaryStore::DetailText() const
{
    std::string text;
    for (const ComponentSummary& c : components_) {
        std::string line = "{";
        Member(line, "cc", c.cls);
        Member(line, "cn", c.name);
        Member(line, "epid", epid_);
        Member(line, "fl", c.floor);
        Member(line, "hl", c.handle);
        Member(line, "pf", c.discipline);
        Member(line, "ppid", ppid_);
        if (!c.regions.empty()) {
            line += ",\"r\":[";
            bool first = true;
            for (const auto& [type, region] : c.regions) {
                // Each inner object opens with its own brace, so Member starts it without a comma;
                // after the closing bracket Member adds one before "scc".
                line += first ? "{" : ",{";
                first = false;
                Member(line, "rg", region);
                Member(line, "rt", type);
                line += "}";
            }
            line += "]";
        }
        Member(line, "scc", c.subClass);
        text += line + "}\n";
    }
    return text;
}

CString HandleText(const QVSG::HandleRecord& handle)
{
    if (!handle.text.IsEmpty()) return handle.text == kNone ? CString() : handle.text;
    const QVSG::Guid& g = handle.guid;
    // Fixed widths pad with zeros: a data1 of 0x1a gives 0000001a. The first two bytes of data4
    // form the fourth group, the other six the last.
    return CString::Formatted(L"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.data1, g.data2, g.data3,
                              g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                              g.data4[7]);
}

void WriteSummaryFile(const CString& path, const std::string& text)
{
    if (text.empty()) return;
    os::DeleteFile(path);
    os::WriteFileUnflushed(path, text);  // written beside and renamed; a failure is not reported
}

namespace {

void HideElement(QVSG::IView& view, const CString& id)
{
    if (QVSG::IGraphicObject* object = view.GetRegistry()->GetObject(id))
        if (QVSG::IDisplayObject* display = object->GetDisplayObject()) display->Hide();
}

void HideComponent(QVSG::IView& view, QVSG::IComponentObject& component, std::vector<CString>* hidden)
{
    for (QVSG::IGraphicElement* e : component.GetElements()) {
        const CString id = e->GetId();
        HideElement(view, id);
        // The id is kept even when this view had nothing to hide, since another view looks it up
        // in its own registry.
        if (hidden) hidden->push_back(id);
    }
}

}  // namespace

void HideElements(QVSG::IView& view, const std::vector<CString>& ids)
{
    for (const CString& id : ids) HideElement(view, id);
}

bool TraverseComponents(QVSG::IView& view, const CString& folder, int epid, int ppid, std::vector<CString>* hidden,
                        const std::function<void()>& walked)
{
    QVSG::IModel* model = view.GetDocument()->GetModel();
    const std::vector<QVSG::IProject*> projects = model->GetAllProj();
    // Returning here skips `walked`, so a caller can't count on that call when the result is
    // false.
    if (projects.empty()) {
        Say("GetAllProj is empty");
        return false;
    }
    const CString projectDiscipline = projects[0]->GetDiscipline();
    Say("begin traverse allcompobj");
    const std::vector<QVSG::IComponentObject*> components = projects[0]->GetComponents();
    Say("allcompobj count:" + std::to_string(components.size()));
    SummaryStore store(epid, ppid);
    for (QVSG::IComponentObject* c : components) {
        const QVSG::TypeRecord type = c->GetType();
        if (type.cls == kNone) continue;
        const QVSG::FloorRecord floor = c->GetFloor();
        CString name;
        if (!model->GetTypeName(type, floor.id, name)) continue;
        QVSG::IGraphicObject* object = view.GetRegistry()->GetObject(c->GetId());
        QVIM::GeometryPrimitiveResource::CQVIMBoundingBox box;
        // Only whether a box exists matters; its extent isn't read. An axis grid without a name or
        // a box is skipped before the hiding below.
        if (!object || !object->GetBoundingBox(box)) continue;
        // Axis grids are hidden and left out of the summaries; construction sections further down
        // are summarised first and then hidden.
        if (type.cls == kAxisGrid) {
            HideComponent(view, *c, hidden);
            continue;
        }
        ComponentSummary s{floor.name, type.discipline, type.cls, type.subClass, name, HandleText(c->GetHandle()), {}};
        // In an installation project the name ends at its first semicolon: "A;B;C" becomes "A".
        if (projectDiscipline == kInstallation && s.name.Find(L';') >= 0) s.name = s.name.Left(s.name.Find(L';'));
        for (QVSG::IGraphicElement* e : c->GetElements())
            for (const QVSG::RegionLink& link : e->GetRegionLinks()) {
                CString regionType;
                if (model->GetRegionType(floor.id, link.regionKey, regionType))
                    s.regions.insert({regionType, link.regionName});
            }
        store.Add(std::move(s));
        // The test reads `type`, as `s` has been moved from.
        if (type.subClass == kSection) HideComponent(view, *c, hidden);
    }
    Say("end traverse allcompobj");
    // Called before the empty check, so a walk that kept nothing still reports its end;
    // RunSnapshot uses it to release the other pictures while the files are written.
    if (walked) walked();
    if (store.Empty()) {
        Say("compinfo is empty");
        return true;
    }
    Say("begin build comp region json");
    WriteSummaryFile(folder + L"comp.region", store.RegionText());
    Say("end build comp region json");
    Say("begin build comp detail json");
    WriteSummaryFile(folder + L"comp.componentdetail", store.DetailText());
    Say("end build comp detail json");
    return true;
}

}  // namespace SnapshotTool
