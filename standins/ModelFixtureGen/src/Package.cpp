/*
 * Writes a story project's package to disk: it fills a "tree" folder with the files of the
 * project's kind, zips that tree in name order and puts a manifest beside it that says what
 * readers should find. One model, built once per call, feeds the files, the expected results and
 * the counts, so these agree with each other. Steps are chained through a single flag, and a
 * failed one stops the writes after it. The region and feature helpers serve both the files
 * written here and the results expected from them, so a change there moves both. The server's
 * configuration files are written by a separate function that needs no project.
 */
#include "Package.h"
#include "ModelStory/StoryScene.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <unistd.h>

#include "CalculationResults.h"
#include "ItemTemplates/EncryptionDecryption.h"
#include "ItemTemplates/TemplateXml.h"
#include "ModelDbTestKit/ModelBuilder.h"
#include "ModelStory/CivilLibraries.h"
#include "ProjectTestKit/PackageFixtures.h"
#include "QVIMModel/QVIMComponentType.h"
#include "QVIMModel/QVIMInterface.h"
#include "RebarResults.h"
#include "TestKit/ZipWriter.h"
#include "os/TextCodec.h"

namespace ModelFixtureGen {

namespace fs = std::filesystem;
using ModelDbTestKit::Model;

namespace {

std::string U(const std::wstring& s) { return os::text::ToUtf8(s); }

// Creates missing parent folders and replaces an existing file. The flush comes before the
// stream's state is read, so that an error in writing buffered bytes counts as a failure too; a
// file that couldn't be opened also gives false.
bool WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// A file that can't be opened gives an empty string, just like an empty file, so a caller that
// needs content must test for that.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The template's rules (code: factors, scope list, rule list, unit) and, beside each, the bars of
// the story they take, said plainly: the rebar blocking's tables must find these. A bill by a
// diameter bound (t), a bill limited by a scope entry to the blocks of type folder 柱 (kg), a norm by
// joint type (10个), a norm that a rule keeps off the foundation floor, folder "0" (个).
struct TemplateRule {
    const wchar_t* code;
    const wchar_t *factors, *scopes, *rules, *unit;
    // The same condition as the texts beside it, in code. Nothing derives one from the other, so a
    // change to factors, scopes or rules needs the matching change here.
    bool (*holds)(const RebarSite&);
};
// Found by code. An item whose code isn't here, such as norm 0-1, keeps its rule fields as
// constructed and gets a null `holds`.
const TemplateRule kTemplateRules[] = {
    {L"B1", L"钢筋直径≥12", L"所有构件", L"", L"t", [](const RebarSite& s) { return s.diameter >= 12; }},
    {L"B3", L"", L"钢筋▲柱", L"", L"kg", [](const RebarSite& s) { return s.typeFolder == L"柱"; }},
    {L"1-1", L"钢筋接头＝绑扎", L"所有构件", L"", L"10个", [](const RebarSite& s) { return s.joint == L"绑扎"; }},
    {L"3-1", L"", L"所有构件", L"0■建筑▲0■0$0", L"个", [](const RebarSite& s) { return s.floorFolder != L"0"; }},
};

// The rebar project's bill and norm template inside its model package ("Steel/QDDEDir/"): mode 2,
// version 4.0.0, encrypted for the project (its GUID), the header's clock fixed; bills B1 (norms 1-1
// and an invalid 1-2), B2 (invalid, norm 2-1) and B3 (norm 3-1), and a norm 0-1 of no bill; and
// "QDDE.conf" naming it. `manifest` gets the lists a reader of the valid items finds, `items` those
// items with their rules' effect.
bool TemplateEntries(const Project& p, const Options& o, std::vector<TestKit::ZipEntry>& entries, Json::Value& manifest,
                     std::vector<RebarTemplateItem>& items)
{
    // The process id keeps two processes apart, but calls within one process must not overlap,
    // since they would share this folder and the one removal at the end.
    const fs::path folder = fs::temp_directory_path() / ("kvx-fixture-qdde-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string name = "GJQDDE.qdde";
    // Must be set before SaveToXml writes the encrypted header, and stay set until then, or the
    // real time would get into the file.
    EncryptionDecryption::SetHeadClock([] { return static_cast<std::time_t>(1700000000); });
    CTemplateXml doc;
    tagXmlInfo info;
    info.nMode = CTemplateXml::kModeBillWithNorms;
    info.strInventoryName = kCivilLibraries.billName;
    info.strInventoryGUID = kCivilLibraries.billGuid;
    info.strInventoryLocation = L"GB50854";
    info.strQuotaName = kCivilLibraries.quotaName;
    info.strQuotaGUID = kCivilLibraries.quotaGuid;
    info.strQuotaLocation = L"TJ";
    info.strQuotaYear = L"2017";
    info.strVersion = L"4.0.0";
    // Folder and name together must give the path that is read back after saving, hence the
    // closing slash.
    info.strFolder = os::text::FromUtf8(folder.string() + "/");
    info.strFileName = os::text::FromUtf8(name);
    doc.SetXMLInfo(info);
    const auto ruleOf = [](const wchar_t* code) -> const TemplateRule* {
        for (const TemplateRule& r : kTemplateRules)
            if (CString(r.code) == code) return &r;
        return nullptr;
    };
    // Generic, as bills and norms carry the same four rule fields under the same names.
    auto rules = [&](auto& item, const wchar_t* code) {
        const TemplateRule* r = ruleOf(code);
        if (!r) return;
        item->strFactors = r->factors;
        item->strComponent1 = r->scopes;
        item->strComponent2 = r->rules;
        item->strUnits = r->unit;
    };
    // A valid item as the blocking reads it (norms have no features).
    auto take = [&](bool bill, const auto& item, const CString& features) {
        // Recorded for the expected results and not for the template itself. The item must already
        // hold its name and rule fields, because they are copied from it here.
        const TemplateRule* r = ruleOf(item->strCode.c_str());
        items.push_back({bill, bill ? info.strInventoryName : info.strQuotaName, item->strCode, item->strName,
                         item->strUnits, features, r ? r->holds : nullptr});
    };
    // Makes a new norm and ties it to its bill through the bill's GUID. The validity flag is
    // stored on the norm, so invalid norms are written to the template as well.
    auto norm = [&](const wchar_t* code, const CString& bill, bool valid) {
        RCIPtr<TagQuota> n(new TagQuota);
        n->strCode = code;
        n->strName = CString(L"定额") + code;
        // "changed-template": one item's name differs, and with it the digest every block's code holds.
        if (o.Has("changed-template") && CString(code) == L"1-1") n->strName += L"（改）";
        n->bIsValid = valid;
        n->strRefList = bill;
        rules(n, code);
        return n;
    };
    std::vector<RCIPtr<TagList>> bills;
    // Covers the ways an item can drop out: 1-2 is invalid under a valid bill, and 2-1 is valid
    // but hangs under an invalid bill. Neither belongs in the expected lists, although both are in
    // the file.
    const struct {
        const wchar_t* code;
        bool valid;
        std::vector<std::pair<const wchar_t*, bool>> norms;
    } kBills[] = {{L"B1", true, {{L"1-1", true}, {L"1-2", false}}},
                  {L"B2", false, {{L"2-1", true}}},
                  {L"B3", true, {{L"3-1", true}}}};
    Json::Value qd(Json::arrayValue), de(Json::arrayValue);
    // A sorted set, so the manifest lists 0-1, 1-1, 3-1 whatever order the bills come in. It
    // starts with 0-1, which has no bill to bring it in through the loop.
    std::set<std::string> validNorms = {"0-1"};
    std::vector<RCIPtr<TagQuota>> takenNorms;
    for (const auto& b : kBills) {
        RCIPtr<TagList> bill(new TagList);
        bill->strGUID = CString(L"G") + b.code;
        bill->strCode = b.code;
        bill->strQdXMTZ = L"特征";
        bill->bIsValid = b.valid;
        rules(bill, b.code);
        for (const auto& [code, valid] : b.norms) {
            bill->vecQuota.push_back(norm(code, bill->strGUID, valid));
            // Both flags are needed: the norm's own and that of the bill above it.
            if (b.valid && valid) {
                validNorms.insert(os::text::ToUtf8(code));
                takenNorms.push_back(bill->vecQuota.back());
            }
        }
        if (b.valid) {
            qd.append(os::text::ToUtf8(b.code));
            take(true, bill, bill->strQdXMTZ);
        }
        bills.push_back(bill);
    }
    // No bill has this GUID (they are GB1, GB2 and GB3), so the norm stands on its own. The
    // expected items end up as the bills B1 and B3, then the norms 0-1, 1-1 and 3-1.
    const RCIPtr<TagQuota> loose = norm(L"0-1", L"nobody", true);
    take(false, loose, CString());
    for (const auto& n : takenNorms) take(false, n, CString());
    for (const auto& n : validNorms) de.append(n);
    doc.SetListVector(bills);
    doc.SetQuotaVector({loose});
    doc.SetGUID(os::text::FromUtf8(p.guid));
    doc.SaveToXml(false, true);
    EncryptionDecryption::SetHeadClock({});
    // Read into memory before the folder goes. Nothing has been added to `entries` or `manifest`
    // yet, so a failed save leaves both untouched, though `items` is already filled.
    const std::string bytes = ReadFile(folder / name);
    fs::remove_all(folder, ec);
    if (bytes.empty()) return false;
    entries.push_back({"Steel/QDDEDir/" + name, bytes});
    entries.push_back({"Steel/QDDEDir/QDDE.conf", "[Info]\r\nCurrentTemplate=" + name + "\r\n"});
    manifest["file"] = "Steel/QDDEDir/" + name;
    manifest["mode"] = info.nMode;
    manifest["version"] = "4.0.0";
    manifest["bills"] = qd;
    manifest["norms"] = de;
    return true;
}

}  // namespace

// The one source of this text, for the package's own "hash.ini" and for the copy inside the rebar
// project file, which must stay equal. It is stored as GBK with CRLF line ends.
std::string HashIni(const Project& p)
{
    return os::text::ToGbk(L"[Eigenvalue]\r\nCreate Project's Time=" + os::text::FromUtf8(p.created) + L"\r\nGUID=" +
                           os::text::FromUtf8(p.guid) + L"\r\nMD5Value=" + os::text::FromUtf8(p.md5) + L"\r\nVersion=" +
                           os::text::FromUtf8(p.version) + L"\r\nPRODUCT=" + os::text::FromUtf8(p.product) + L"\r\n");
}

// Kept apart from the writing so that the package writer and ProjectPackageBytes, which replaces
// this file for each demo version, give it the same members.
std::vector<TestKit::ZipEntry> RebarProjectFileEntries(const Project& p)
{
    return {{"hash.ini", HashIni(p)}, {"project.dat", "KVX rebar project\r\n"}};
}

namespace {

// A handle as the preprocessing looks it up: without the "*" around it.
std::wstring TrimmedHandle(const std::wstring& handle)
{
    // "*1A*" becomes "1A"; a handle of nothing but "*" becomes empty.
    const size_t first = handle.find_first_not_of(L'*'), last = handle.find_last_not_of(L'*');
    return first == std::wstring::npos ? std::wstring() : handle.substr(first, last - first + 1);
}

// GuidHandle(AttGuid, Floor, Handle) of an installation project's result database: the component's
// key (which the attribute catalogue keys its texts by), its floor code, its handle as the result
// rows give it without "*".
bool WriteResultDb(const fs::path& path, const Model& m)
{
    std::map<std::wstring, std::wstring> floorCode;
    for (const auto& f : m.floors) floorCode[f.id] = f.code;
    std::vector<std::vector<std::wstring>> rows;
    // Components without a handle are left out, as no result row could name them. A floor id that
    // isn't in the model gives an empty floor code, because the lookup inserts a blank entry.
    for (const auto& c : m.components)
        if (!c.handle.empty()) rows.push_back({c.key, floorCode[c.floorId], TrimmedHandle(c.handle)});
    return ModelDbTestKit::WriteSqliteTables(path.string(), {{"GuidHandle", {"AttGuid", "Floor", "Handle"}, rows}});
}

}  // namespace

// Gives at most one region a floor, in floor order. WriteExtensionDb stores these rows and
// InstallationResults looks handles up in them, so the database and the expected regions can't
// drift apart.
std::vector<PlanRegionRow> PlanRegions(const Model& m, Kind kind)
{
    std::map<std::wstring, std::wstring> regionOfFloor;  // floor id -> region name
    if (kind == Kind::TJ) {
        // The region is named by the path text of the floor's construction section. If a floor has
        // several, the last one counts; a floor without one gets no region.
        for (const auto& c : m.components)
            if (c.type == QVIM::Product::QVIM_COMP_CONSTRUCTION_SECTION) regionOfFloor[c.floorId] = c.pathText;
    } else {
        // Named by position, with the last floor taking the whole-floor name: three floors give
        // 区域1, 区域2 and kWholeFloorRegion, and a single floor gives just the last.
        for (size_t i = 0; i < m.floors.size(); ++i)
            regionOfFloor[m.floors[i].id] =
                i + 1 < m.floors.size() ? L"区域" + std::to_wstring(i + 1) : kWholeFloorRegion;
    }
    std::vector<PlanRegionRow> regions;
    for (const auto& f : m.floors) {
        const auto found = regionOfFloor.find(f.id);
        if (found == regionOfFloor.end()) continue;
        // The id counts the regions kept so far, starting at 1, so a skipped floor leaves no gap.
        // Civil works name the floor by its name and keep handles as they are; other kinds use the
        // floor code and handles without "*", the form in which InstallationResults looks them up.
        PlanRegionRow region{
            std::to_wstring(regions.size() + 1), found->second, kind == Kind::TJ ? f.name : f.code, {}};
        for (const auto& c : m.components)
            if (!c.handle.empty() && c.floorId == f.id)
                region.handles.push_back(kind == Kind::TJ ? c.handle : TrimmedHandle(c.handle));
        regions.push_back(std::move(region));
    }
    return regions;
}

namespace {

// "BIMExtend.mdb": version 3 and the plan regions of `PlanRegions`.
bool WriteExtensionDb(const fs::path& path, const Model& m, Kind kind)
{
    ModelDbTestKit::SqliteTable info{"BIMDBInfo", {"Version"}, {{L"3"}}};
    ModelDbTestKit::SqliteTable regions{"PlanRegion", {"ID", "PRName", "Floor"}, {}};
    ModelDbTestKit::SqliteTable entities{"PREntity", {"PRID", "EntityID"}, {}};
    // PREntity refers to its region through the id, so both tables must be filled from the same
    // list. A region without handles still gets its PlanRegion row.
    for (const PlanRegionRow& r : PlanRegions(m, kind)) {
        regions.rows.push_back({r.id, r.name, r.floor});
        for (const std::wstring& handle : r.handles) entities.rows.push_back({r.id, handle});
    }
    return ModelDbTestKit::WriteSqliteTables(path.string(), {info, regions, entities});
}

// "CalItemMap.xml" and "BIMExtend.xml": for every component type of the discipline one extension
// entry (group = the catalogue name, entry "默认") set to the calculation item "CI<type>".
bool WriteCalculationItemFiles(const fs::path& folder, int product)
{
    // Both texts are built as wide strings and turned into UTF-8 at the end, to match their XML
    // declarations. Names are inserted without escaping, so catalogue names must not hold
    // characters that are special in XML.
    std::wstring map = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CalItemMap>\r\n";
    std::wstring ext = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BIMEX>\r\n";
    for (const auto& t : QVIM::Product::GetComponentTypeCatalogue()) {
        // An exact match: types with product -1, which the import maps below accept for each
        // discipline, are left out here.
        if (t.product != product) continue;
        const std::wstring item = L"CI" + std::to_wstring(t.type);
        map += L" <PlanItem Key=\"" + item + L"\">\r\n  <SettingItem ComType=\"" + t.catalogueName +
               L"\" Item=\"默认\"/>\r\n </PlanItem>\r\n";
        // The Level3 key must equal the map's ComType and the Level4 key its Item, since these
        // texts are all that joins the two files.
        ext += std::wstring(L" <Level3 Key=\"") + t.catalogueName +
               L"\">\r\n  <Level4 Key=\"默认\" Name=\"默认\"/>\r\n </Level3>\r\n";
    }
    return WriteFile(folder / "CalItemMap.xml", U(map + L"</CalItemMap>\r\n")) &&
           WriteFile(folder / "BIMExtend.xml", U(ext + L"</BIMEX>\r\n"));
}

}  // namespace

// Gives each distinct bill index a made-up pipe size by its place in sorted order: DN50, DN75,
// DN100, DN125, then DN50 again for the fifth. A new index in the model can therefore shift the
// sizes of those sorted after it.
std::vector<std::pair<std::wstring, std::wstring>> InstallBillFeatures(const Model& m)
{
    std::set<std::wstring> indexes;
    // Element 12 is the rows' column 13. All kind 0 rows take part, even those InstallationResults
    // skips for their handle or model, so the library may hold more items than the results use.
    for (const auto& r : m.resultRows)
        if (r.kind == 0 && r.texts.size() > 12 && !r.texts[12].empty()) indexes.insert(r.texts[12]);
    std::vector<std::pair<std::wstring, std::wstring>> features;
    for (const std::wstring& index : indexes)
        features.emplace_back(index, L"DN" + std::to_wstring(50 + 25 * (features.size() % 4)));
    return features;
}

namespace {

// The bill library of an installation project: "Table_File8.zip" holding "qd.xml" (bill item index
// to item name with its features after a line feed), and the attribute data "qvazAttData.xml"
// with the same features; the indexes are those of the result rows' t13.
bool WriteBillLibrary(const fs::path& folder, const Model& m, bool withArchive)
{
    std::wstring qd = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<工程数据>\r\n <Chapter0>\r\n";
    // The code of the first library setting, or empty if the model has none.
    const std::wstring code = m.libSettings.empty() ? std::wstring() : m.libSettings.front().billGuid;
    std::wstring att =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<属性定义>\r\n <项目特征>\r\n  <清单库 qdcode=\"" + code +
        L"\">\r\n";
    int n = 0;
    for (const auto& [index, size] : InstallBillFeatures(m)) {
        // The line feed is written as a character reference because an XML parser turns a raw one
        // inside an attribute into a space. The counter gives each element its own name:
        // ListCode0, ListCode1 and so on.
        qd += L"  <ListCode" + std::to_wstring(n) + L" Name=\"管道安装&#10;规格:" + size + L"\" Index=\"" + index +
              L"\"/>\r\n";
        att += L"   <特征项 index=\"" + index + L"\" lastattname=\"管道\">\r\n    <特征值 varname=\"规格\" varval=\"" +
               size + L"\"/>\r\n   </特征项>\r\n";
        ++n;
    }
    qd += L" </Chapter0>\r\n</工程数据>\r\n";
    att += L"  </清单库>\r\n </项目特征>\r\n</属性定义>\r\n";
    // Written with or without the archive. If the archive is left out, this is the one file here
    // with the features, and InstallationResults then expects them with a closing "$".
    bool ok = WriteFile(folder / "qvazAttData.xml", U(att));
    if (withArchive) ok = ok && TestKit::WriteZip((folder / "Table_File8.zip").string(), {{"qd.xml", U(qd)}});
    return ok;
}

}  // namespace

namespace {

// The attribute groups a parameter list gives, in first-appearance order: an entry needs its group
// (8) and a name, entry 4 when it has one (an empty 4 drops it), else entry 0.
Json::Value ParameterGroups(const std::vector<std::map<int, std::wstring>>& list)
{
    std::vector<std::wstring> groups;
    for (const auto& entry : list) {
        const auto group = entry.find(8), name4 = entry.find(4), name0 = entry.find(0);
        if (group == entry.end()) continue;
        // An entry 4 that is present decides alone: {8: group, 4: empty, 0: "x"} is dropped
        // although entry 0 has a name.
        const bool named =
            name4 != entry.end() ? !name4->second.empty() : name0 != entry.end() && !name0->second.empty();
        if (named && std::find(groups.begin(), groups.end(), group->second) == groups.end())
            groups.push_back(group->second);
    }
    Json::Value out(Json::arrayValue);
    for (const auto& g : groups) out.append(U(g));
    return out;
}

// What the preprocessing of an exported model reads: the templates with parameters and their groups,
// the elements per floor code, the component groups, the schedule's files, the floors the axis step
// covers (codes naming one floor).
Json::Value RevitResults(const Model& model, const std::vector<std::string>& scheduleFiles)
{
    Json::Value r;
    Json::Value templates(Json::arrayValue);
    for (const auto& t : model.templates) {
        // Templates without parameters don't appear at all, while one whose parameters give no
        // group appears with an empty list.
        if (t.parameters.Empty()) continue;
        Json::Value j;
        j["key"] = U(t.name);
        j["text"] = U(t.text);
        j["groups"] = ParameterGroups(t.parameters.list);
        templates.append(j);
    }
    r["templates"] = templates;
    Json::Value elements(Json::objectValue), axisFloors(Json::arrayValue), componentGroups(Json::arrayValue);
    std::vector<std::wstring> seen;
    for (const auto& f : model.floors) {
        // Adds 1 for each component on the floor. A floor without components is listed with 0, and
        // if two floors share a code the later count replaces the earlier.
        Json::UInt count = 0;
        for (const auto& c : model.components) count += c.floorId == f.id;
        elements[U(f.code)] = count;
        // A code with a separator in it, such as "3,4", stands for several floors, so it stays out
        // of the axis list but keeps its element count.
        if (f.code.find_first_of(L",，/") == std::wstring::npos) axisFloors.append(U(f.code));
    }
    // Collects over the whole model, keeping a group where it first appears. The linear search is
    // there to preserve that order, which a set would lose.
    for (const auto& c : model.components)
        for (const Json::Value& g : ParameterGroups(c.parameters.list)) {
            const std::wstring name = os::text::FromUtf8(g.asString());
            if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
                seen.push_back(name);
                componentGroups.append(g);
            }
        }
    r["elements"] = elements;
    r["componentGroups"] = componentGroups;
    r["axisFloors"] = axisFloors;
    Json::Value schedule(Json::arrayValue);
    for (const auto& f : scheduleFiles) schedule.append(f);
    r["schedule"] = schedule;
    return r;
}

}  // namespace

// Rebuilds the folder `out`/code from nothing. On failure it returns false with `error` set, and
// whatever was written until then stays on disk. The folder calls without an error code throw
// instead of returning false.
bool WriteProjectPackage(const Project& p, const Options& o, const std::string& out, std::string& error)
{
    const fs::path dir = fs::path(out) / p.code;
    std::error_code ec;
    // Old files must go first, since the archive takes in whatever regular files it finds in the
    // tree. A folder that doesn't exist yet is no error.
    fs::remove_all(dir, ec);
    const fs::path tree = dir / "tree";
    fs::create_directories(tree);
    const Model model = StoryModel(p, o);
    const std::string name = p.name;
    const bool top = o.Has("top-project-file");
    // Just the civil works and installation cases use this folder. Its name must be the project's
    // exactly, because ProjectPackageBytes renames path parts that equal that name or begin with
    // it and a dot.
    const fs::path sub = top ? tree : tree / fs::u8path(name);
    Json::Value absent(Json::arrayValue);
    Json::Value
        results;  // what the results files hold (civil works, installation), what the preprocessing makes (rebar) or reads (revit)
    Json::Value templates;  // the bill and norm template (rebar)
    std::vector<RebarTemplateItem> templateItems;
    bool ok = WriteFile(tree / "hash.ini", HashIni(p));
    // A cost project has no model package, scenes or drawings, so everything in the other branch
    // is skipped for it.
    if (p.kind == Kind::ZJ) {
        ok = ok && ProjectTestKit::WriteCostProjectFile(
                       tree.string(),
                       ProjectTestKit::CostProjectText(os::text::FromUtf8(p.version), os::text::FromUtf8(p.version)));
    } else {
        // With "decoy" the model goes under this other name, and a second archive, "qvim.qvim", is
        // put beside it with nothing but a readme inside.
        const std::string qvim = o.Has("decoy") ? "Model.QVIM" : "Project.qvim";
        std::vector<TestKit::ZipEntry> extra;
        // "no-templates": a rebar model without its bill and norm template folder.
        if (p.kind == Kind::GJ && !o.Has("no-templates"))
            ok = ok && TemplateEntries(p, o, extra, templates, templateItems);
        if (o.Has("escape")) extra.push_back({"../x", "outside"});
        ok = ok && ModelDbTestKit::WriteModelPackage(model, (tree / qvim).string(), "Project.ld", extra);
        // Cuts the finished package, so it must come after WriteModelPackage. The half is rounded
        // down: 1001 bytes keep the first 500.
        if (ok && o.Has("truncated")) {
            const std::string whole = ReadFile(tree / qvim);
            ok = WriteFile(tree / qvim, whole.substr(0, whole.size() / 2));
        }
        if (o.Has("decoy")) ok = ok && TestKit::WriteZip((tree / "qvim.qvim").string(), {{"readme.txt", "decoy"}});
        if (!o.Has("no-3d")) {
            const auto scene = [&](SceneContent what) {
                const std::vector<uint8_t> bytes = StorySceneBytes(model, what);
                return std::string(bytes.begin(), bytes.end());
            };
            ok = ok && WriteFile(tree / "EngExp.hsf", scene(SceneContent::Project));
            if (p.kind != Kind::Revit) ok = ok && WriteFile(tree / "Region.hsf", scene(SceneContent::Regions));
            if (p.kind == Kind::GJ) ok = ok && WriteFile(tree / "GraphTagging.hsf", scene(SceneContent::Tagging));
            // The civil and installation projects' floor drawings, one a floor, beside the model.
            if ((p.kind == Kind::TJ || p.kind == Kind::AZ) && !o.Has("no-drawings"))
                for (const auto& f : model.floors) {
                    // The last argument is true just for the floor whose name equals the value of
                    // "drawing-change=", so one drawing can be changed without touching the
                    // others.
                    const std::vector<uint8_t> bytes =
                        FloorDrawingBytes(model, f, o.Value("drawing-change=") == U(f.name));
                    // Named after the floor, beside the scenes in the tree. Floor names must
                    // therefore differ from each other and from the scene names, or one file would
                    // replace another.
                    ok =
                        ok && WriteFile(tree / fs::u8path(U(f.name) + ".hsf"), std::string(bytes.begin(), bytes.end()));
                }
        }
    }
    switch (p.kind) {
    case Kind::TJ:
        fs::create_directories(sub);
        ok = ok && WriteFile(sub / fs::u8path(name + ".wkp"), "KVX civil works project\r\n") &&
             ProjectTestKit::WriteProjInfo(sub.string(), os::text::FromUtf8(p.version)) &&
             ProjectTestKit::WriteProjectModeDatabase(sub.string(), {0});
        // Fills `results` as it writes, unlike the other kinds, whose expected results are
        // computed from the model separately.
        ok = ok && WriteCalculationResults(sub, model, o, results);
        ok = ok && WriteCalculationItemFiles(sub, QVIM::QVIM_PRODUCT_TJ);
        // The option drops the region database alone; "BIMExtend.xml" is written regardless.
        if (!o.Has("no-bimextend")) ok = ok && WriteExtensionDb(sub / "BIMExtend.mdb", model, p.kind);
        break;
    case Kind::AZ:
        fs::create_directories(sub);
        ok = ok && WriteFile(sub / fs::u8path(name + ".qva"), "KVX installation project\r\n");
        if (!o.Has("no-result-mdb")) ok = ok && WriteResultDb(sub / "Result.mdb", model);
        ok = ok && WriteBillLibrary(sub, model, !o.Has("no-bill-archive")) &&
             WriteCalculationItemFiles(sub, QVIM::QVIM_PRODUCT_AZ);
        if (!o.Has("no-bimextend")) ok = ok && WriteExtensionDb(sub / "BIMExtend.mdb", model, p.kind);
        results = InstallationResults(model, o);
        break;
    case Kind::GJ: {
        // Needs the template items that TemplateEntries gathered above. With "no-templates" the
        // list is empty.
        results = RebarResults(model, templateItems);
        const fs::path xkb = tree / fs::u8path(name + ".xkb");
        ok = ok && TestKit::WriteZip(xkb.string(), RebarProjectFileEntries(p));
        break;
    }
    case Kind::Revit: {
        // Stays empty under "no-schedule", so the manifest then shows an empty list and the
        // Schedule folder isn't made.
        std::vector<std::string> schedule;
        if (!o.Has("no-schedule")) {
            schedule = {"明细表1.txt", "明细表2.txt"};
            ok = ok && WriteFile(tree / "Schedule" / fs::u8path(schedule[0]), "墙\t12\r\n") &&
                 WriteFile(tree / "Schedule" / fs::u8path(schedule[1]), "门\t8\r\n");
        }
        results = RevitResults(model, schedule);
        break;
    }
    case Kind::ZJ: break;
    }
    // Checked once for the whole chain, so the message names the project but not the member that
    // failed.
    if (!ok) {
        error = p.code + ": a member could not be written";
        return false;
    }
    // The archive of the tree: entries in name order, folders as "/"-separated UTF-8 names.
    std::vector<std::string> files;
    // The list comes from the disk and not from the steps above, so any file a step leaves in the
    // tree becomes an entry.
    for (const auto& e : fs::recursive_directory_iterator(tree))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), tree).generic_u8string());
    // Directory iteration has no fixed order; sorting keeps the archive and the manifest's file
    // list the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<TestKit::ZipEntry> entries;
    for (const std::string& f : files) entries.push_back({f, ReadFile(tree / fs::u8path(f))});
    // "named-archive": named after the project, as its application saves it, so an upload names the
    // version after its project (the upload takes the name from the file's).
    const std::string archive = (o.Has("named-archive") ? p.name : p.code) + (p.kind == Kind::ZJ ? ".qvzj" : ".kvx");
    // Written beside the tree and not into it, so the archive isn't one of the files it was made
    // from.
    if (!TestKit::WriteZip((dir / fs::u8path(archive)).string(), entries)) {
        error = p.code + ": the archive could not be written";
        return false;
    }
    Json::Value manifest;
    manifest["kind"] = p.code;
    manifest["name"] = p.name;
    manifest["guid"] = p.guid;
    manifest["product"] = p.product;
    manifest["version"] = p.version;
    manifest["archive"] = archive;
    Json::Value variants(Json::arrayValue);
    for (const auto& v : o.variants) variants.append(v);
    manifest["variants"] = variants;
    manifest["scale"] = o.scale;
    Json::Value floors(Json::arrayValue);
    for (const auto& f : model.floors) {
        Json::Value j;
        j["id"] = U(f.id);
        j["code"] = U(f.code);
        j["name"] = U(f.name);
        floors.append(j);
    }
    manifest["floors"] = floors;
    Json::Value counts;
    // The casts pick one constructor of Json::Value whichever integer type size_t is on the
    // platform.
    counts["components"] = static_cast<Json::UInt64>(model.components.size());
    counts["templates"] = static_cast<Json::UInt64>(model.templates.size());
    counts["resultRows"] = static_cast<Json::UInt64>(model.resultRows.size());
    counts["folders"] = static_cast<Json::UInt64>(model.folders.size());
    counts["listComponents"] = static_cast<Json::UInt64>(model.listComponents.size());
    counts["rebars"] = static_cast<Json::UInt64>(model.rebars.size());
    manifest["counts"] = counts;
    Json::Value list(Json::arrayValue);
    for (const auto& f : files) list.append(f);
    manifest["files"] = list;
    manifest["absent"] = absent;
    // A null value means the kind has none, and then the key is missing altogether instead of
    // being null: a cost project has neither, and "templates" appears just for a rebar project
    // written with its template.
    if (!results.isNull()) manifest["results"] = results;
    if (!templates.isNull()) manifest["templates"] = templates;
    Json::StreamWriterBuilder b;
    b["indentation"] = "  ";
    b["emitUTF8"] = true;
    // Comes last, after the archive has been written, so a failure before this point leaves a
    // folder without a manifest.
    if (!WriteFile(dir / "manifest.json", Json::writeString(b, manifest) + "\n")) {
        error = p.code + ": the manifest could not be written";
        return false;
    }
    return true;
}

// The token that closes an import map; in GBK the bytes A8 A6 45 6E 64 A8 A6 the readers stop at.
const wchar_t kImportMapEnd[] = L"éEndé";

// Puts the base configuration and the import maps into one folder under `programFolder` and the
// attribute definitions into another, replacing files of the same names. After a failed write the
// remaining files are skipped.
bool WriteConfigurationFiles(const std::string& programFolder, std::string& error)
{
    const fs::path folder = fs::path(programFolder) / kServerConfigFolder;
    const fs::path definitions = fs::path(programFolder) / kDefinitionFolder;
    fs::create_directories(folder);
    fs::create_directories(definitions);
    bool ok = ModelDbTestKit::WriteConfiguration(folder.string());
    // The import maps: the model's type names to the catalogue's, the groups, the domains; GBK,
    // closed by the end marker.
    static const struct {
        int product;
        const char* file;
    } kMaps[] = {{QVIM::QVIM_PRODUCT_GJ, "QVIMCompImport_GJ.txt"},
                 {QVIM::QVIM_PRODUCT_TJ, "QVIMCompImport_TJ.txt"},
                 {QVIM::QVIM_PRODUCT_AZ, "QVIMCompImport_AZ.txt"}};
    for (const auto& map : kMaps) {
        std::wstring text = L"EQVIMComponentType\r\n";
        // Keyed by big type, so the groups come out in ascending order. The first type met in the
        // catalogue names its group, as emplace ignores later ones.
        std::map<int, std::wstring> groups;
        for (const auto& t : QVIM::Product::GetComponentTypeCatalogue()) {
            // Types with product -1 go into each discipline's map beside its own types. The
            // domains below get no such exception.
            if (t.product != map.product && t.product != -1) continue;
            text += std::wstring(t.associatedName) + L" \"" + t.catalogueName + L"\"\r\n";
            groups.emplace(t.bigType, t.catalogueName);
        }
        text += L"EQVIMBigComponentType\r\n";
        for (const auto& [group, name] : groups) text += std::to_wstring(group) + L" \"" + name + L"\"\r\n";
        text += L"EQVIMDomainType\r\n";
        for (const auto& d : QVIM::Product::GetDomainCatalogue())
            if (d.product == map.product) text += std::to_wstring(d.domain) + L" " + d.name + L"\r\n";
        text += std::wstring(kImportMapEnd) + L"\r\n";
        ok = ok && WriteFile(folder / map.file, os::text::ToGbk(text));
    }
    // The attribute definitions: every domain and component type of the discipline with the keys
    // the story's models carry.
    static const struct {
        int product;
        const char* file;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> keys;
    } kDefs[] = {{QVIM::QVIM_PRODUCT_GJ,
                  "AttributeDefinition_GJ.xml",
                  {{L"高度", L"Height"}, {L"长度", L"Length"}, {L"直径", L"Diameter"}, {L"砼标号", L"ConcreteGrade"}}},
                 {QVIM::QVIM_PRODUCT_TJ,
                  "AttributeDefinition_TJ.xml",
                  {{L"高度", L"Height"},
                   {L"厚度", L"Thickness"},
                   {L"截面高", L"Depth"},
                   {L"长度", L"Length"},
                   {L"宽度", L"Width"},
                   {L"体积", L"Volume"},
                   {L"面积", L"Area"},
                   {L"砼标号", L"ConcreteGrade"},
                   {L"砂浆标号", L"MortarGrade"},
                   {L"施工段类别", L"CSCategory"},
                   {L"放坡类型", L"SlopingType"},
                   {L"放坡值", L"SlopingValue"}}},
                 {QVIM::QVIM_PRODUCT_AZ,
                  "AttributeDefinition_AZ.xml",
                  {{L"管径", L"ConduitDiameter"},
                   {L"保护层厚度", L"ThicknessOfProtection"},
                   {L"压力等级", L"ConduitPress"},
                   {L"长度", L"Length"}}}};
    // Combines everything with everything: each domain of the discipline lists all its types, and
    // each type all its keys, whether or not the model pairs them.
    for (const auto& def : kDefs) {
        std::wstring xml = L"<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<AttributeDefinition>\r\n";
        for (const auto& d : QVIM::Product::GetDomainCatalogue()) {
            if (d.product != def.product) continue;
            xml += std::wstring(L" <spec name=\"") + d.name + L"\">\r\n";
            // A set, because types may share a catalogue name and each name should stand once in a
            // domain; it also sorts them.
            std::set<std::wstring> names;
            for (const auto& t : QVIM::Product::GetComponentTypeCatalogue())
                if (t.product == def.product || t.product == -1) names.insert(t.catalogueName);
            for (const std::wstring& name : names) {
                xml += L"  <type name=\"" + name + L"\">\r\n   <attr name=\"属性\">\r\n";
                for (const auto& [label, key] : def.keys)
                    xml += std::wstring(L"    <key name=\"") + label + L"\">" + key + L"</key>\r\n";
                xml += L"   </attr>\r\n  </type>\r\n";
            }
            xml += L" </spec>\r\n";
        }
        xml += L"</AttributeDefinition>\r\n";
        // The XML declaration above says GBK, so the bytes must be converted to match it.
        ok = ok && WriteFile(definitions / def.file, os::text::ToGbk(xml));
    }
    if (!ok) error = "the configuration could not be written under " + programFolder;
    return ok;
}

}  // namespace ModelFixtureGen
