#include "CalculationResults.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "ModelStory/CivilLibraries.h"
#include "PlatformServer/CivilReference.h"
#include "QVIMModel/QVIMComponentType.h"
#include "QVResultBase/DatabaseOper.h"
#include "QVResultBase/Director.h"
#include "QVResultBase/NumAndPrice.h"
#include "QVResultBase/QTXMResult.h"
#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "os/TextCodec.h"

namespace ModelFixtureGen {

namespace {

std::string U(const CString& s) { return os::text::ToUtf8(std::wstring(s)); }

// The model's floor codes, in the order the generated floors take them: every floor of the model has
// results, as a demo project's floors have quantities (the sections of floors 1 and 2 its regions).
const wchar_t* const kFloorCodes[] = {L"1", L"0", L"2", L"3,5", L"6"};
// The model's library names: the feed selects the rows of these.
const wchar_t* const kBillLibrary = kCivilLibraries.billName;
const wchar_t* const kQuotaLibrary = kCivilLibraries.quotaName;

// The results library's director, as the readers of the database use it.
IQVDMDirector& Director() { return *GetIDMDirector(); }

// The item code of a seed item: a result's item type is the code, which the item list turns into
// the item's name and id.
int ItemCode(int itemId)
{
    for (const auto& i : platform_server::civil::kItems)
        if (i.id == itemId) return i.code;
    return 0;
}

// The component kinds and item types of the extraction seed's civil reference rows: a component of
// a kind the seed lacks takes the seed's kinds in turn, and each attribute record the code of one
// of its kind's items.
void UseSeedKindsAndItems(CalResultSet& set)
{
    namespace civil = platform_server::civil;
    std::vector<const civil::KindRef*> kinds;
    for (const auto& k : civil::kKinds)
        if (k.componentType) kinds.push_back(&k);
    size_t next = 0;
    for (auto& c : set.Components) {
        const bool known = std::any_of(kinds.begin(), kinds.end(),
                                       [&](const civil::KindRef* k) { return k->componentType == c.CompType; });
        if (!known) c.CompType = kinds[next++ % kinds.size()]->componentType;
    }
    std::map<int, int> componentOfRecord;
    for (const auto& e : set.Entries) componentOfRecord[e.AttrRecordIndex] = e.ComponentIndex;
    for (const auto& [record, component] : componentOfRecord) {
        std::vector<int> items;
        for (const auto* k : kinds)
            if (k->componentType == set.Components[component].CompType)
                for (const auto& i : civil::kKindItems)
                    if (std::string(i.compKey) == k->compKey) items.push_back(ItemCode(i.itemId));
        if (!items.empty()) set.AttrRecords[record].ItemType = items[static_cast<size_t>(record) % items.size()];
    }
}

// The items of the results are the story's library items, in turn: the first two of each kind are
// one the libraries hold and the one they lack. The generator's records each carry a bill result and
// a norm result; in the bill table a record's norms get a record of their own (a quota item), so bill
// codes name bills and quota codes norms. Returns which records are norms.
std::vector<bool> UseTableItems(CalResultSet& set, bool isQD)
{
    std::vector<bool> norm(set.AttrRecords.size(), !isQD);
    if (isQD) {
        std::map<int, int> normOf;
        for (auto& e : set.Entries) {
            if (set.Results[e.ResultIndex]->IsQD) continue;
            auto [it, fresh] = normOf.emplace(e.AttrRecordIndex, static_cast<int>(set.AttrRecords.size()));
            if (fresh) {
                AttrRecordRow copy = set.AttrRecords[e.AttrRecordIndex];
                copy.RefGUID += L"-DE";
                set.AttrRecords.push_back(copy);
                norm.push_back(true);
            }
            e.AttrRecordIndex = it->second;
        }
    }
    const std::vector<const CivilItem*> kinds[2] = {CivilItemsOf(true, CivilItemUse::Results),
                                                    CivilItemsOf(false, CivilItemUse::Results)};
    size_t next[2] = {0, 0};
    for (size_t r = 0; r < set.AttrRecords.size(); ++r) {
        const std::vector<const CivilItem*>& items = kinds[norm[r] ? 1 : 0];
        const CivilItem& item = *items[next[norm[r] ? 1 : 0]++ % items.size()];
        set.AttrRecords[r].Index = item.code;
        set.AttrRecords[r].Name = item.name;
        set.AttrRecords[r].Unit = item.unit;
    }
    return norm;
}

// A section's share of each result of its floor, in the result's own units.
const struct {
    const wchar_t* floor;
    const wchar_t* name;
    double share;
} kSectionShares[] = {{L"1", L"施工段1", 0.25}, {L"2", L"施工段2", 0.5}};
// The region of a result outside every section, as the readers name it.
const wchar_t kNoSection[] = L"未分区";

// The model's components of a floor by the group of their kind ("Q", "Z", "L", "B"), in model order.
using FloorComponents = std::map<std::wstring, std::vector<std::wstring>>;

std::map<std::wstring, FloorComponents> ComponentsByFloorCode(const ModelDbTestKit::Model& model)
{
    std::map<std::wstring, std::wstring> codeOf;
    for (const auto& f : model.floors) codeOf[f.id] = f.code;
    std::map<std::wstring, FloorComponents> out;
    for (const auto& c : model.components) {
        if (c.key.size() <= c.floorId.size() + 1 || c.key.compare(0, c.floorId.size(), c.floorId) != 0) continue;
        const std::wstring tail = c.key.substr(c.floorId.size() + 1);  // "Q1", "Z2-1", ...
        out[codeOf[c.floorId]][tail.substr(0, 1)].push_back(c.key);
    }
    return out;
}

// Gives each result component the key of a model component of its floor and kind group, as the
// attribute catalogue keys them: a wall result is one of the floor's walls, and so on; kinds the
// model lacks take its walls. Relations to other components follow.
void UseModelKeys(CalResultSet& set, const std::map<std::wstring, FloorComponents>& model)
{
    IQVDMComTool* tool = Director().GetComTool();
    std::map<CString, CString> keyOf;
    std::map<std::pair<std::wstring, std::wstring>, size_t> used;
    for (size_t i = 0; i < set.Components.size(); ++i) {
        ComponentRow& c = set.Components[i];
        auto floor = model.find(std::wstring(c.EngFloor));
        if (floor == model.end()) continue;
        CString shortPath, namePath;
        AttrRow none;
        none.SubCompType = -1;
        tool->GetTypeNamesOf(c, none, shortPath, namePath);
        std::wstring group(shortPath.Left(shortPath.Find(L'\\')));
        if (!floor->second.count(group)) group = L"Q";
        auto keys = floor->second.find(group);
        if (keys == floor->second.end() || keys->second.empty()) continue;
        const size_t n = used[{floor->first, group}]++;
        const CString key(keys->second[n % keys->second.size()]);
        keyOf[c.CompGUID] = key;
        c.CompGUID = key;
    }
    for (auto& c : set.Components)
        for (auto& r : c.RelativeItems) {
            auto it = keyOf.find(r.First);
            if (it != keyOf.end()) r.First = it->second;
        }
    for (auto& a : set.Attrs) {
        auto it = keyOf.find(a.Identity.Part1);
        if (it != keyOf.end()) a.Identity.Part1 = it->second;
    }
}

// Each result attribute takes the concrete grade of the model component its result is keyed to:
// the story's C30 of columns and beams and C25 of slabs; one of a brick wall has none.
void UseModelGrades(CalResultSet& set, const ModelDbTestKit::Model& model)
{
    std::map<std::wstring, std::wstring> gradeOf;  // model component key -> grade, "" for none
    for (const auto& c : model.components) {
        std::wstring& grade = gradeOf[c.key];
        const auto values = c.attributes.values.find(1);
        if (values == c.attributes.values.end()) continue;
        const auto value = values->second.find(kConcreteGradeAttr);
        if (value != values->second.end()) grade = value->second;
    }
    for (auto& a : set.Attrs) {
        const auto grade = gradeOf.find(std::wstring(a.Identity.Part1));
        if (grade == gradeOf.end()) continue;
        auto& params = a.Paramters;
        const auto param =
            std::find_if(params.begin(), params.end(), [](const ParamItem& p) { return p.Part2 == L"ConcreteGrade"; });
        if (param == params.end()) continue;
        if (grade->second.empty()) params.erase(param);
        else param->Part3 = grade->second;
    }
}

// A user-edited result, which the generator marks with its texts.
bool UserEdited(const ResultRow& result)
{
    return std::any_of(result.UserEditResult.begin(), result.UserEditResult.end(),
                       [](const CString& t) { return !t.empty(); });
}

// A unit as its base unit and how many of them it counts: "10m3" is 10 "m3", "m2" 1 "m2".
std::pair<double, std::wstring> UnitMultiple(const std::wstring& unit)
{
    const size_t digits = std::min(unit.find_first_not_of(L"0123456789"), unit.size());
    return {digits ? std::stod(unit.substr(0, digits)) : 1.0, unit.substr(digits)};
}

// The size of a model component in an item's unit, from its box (mm): the volume for "m3", the
// largest face for "m2", the longest side for "m", one for any other unit (a count); a unit with a
// leading number ("10m3", "100m2") counts in that many. A standard floor's box stands over all its
// floors, and a result is one floor's.
std::optional<double> SizeIn(const ModelDbTestKit::Component& c, double floors, const std::wstring& unit)
{
    if (!c.box) return std::nullopt;
    const auto [per, base] = UnitMultiple(unit);
    const ModelDbTestKit::Point &a = c.box->min, &b = c.box->max;
    double sides[] = {(b.x - a.x) / 1000, (b.y - a.y) / 1000, (b.z - a.z) / 1000 / std::max(1.0, floors)};
    std::sort(std::begin(sides), std::end(sides), std::greater<double>());
    const double size = base == L"m3"   ? sides[0] * sides[1] * sides[2]
                        : base == L"m2" ? sides[0] * sides[1]
                        : base == L"m"  ? sides[0]
                                        : 1;
    return size / per;
}

// Each result's quantity is the size of the model component it is keyed to, in its item's unit: its
// lengths, additions, deductions and section shares are scaled by one factor, so the formula the
// readers form keeps its terms and gives that size (a section its share of it); a direct result
// (type 1) gets its direct value. A user-edited result is left as it is.
void UseModelSizes(CalResultSet& set, const ModelDbTestKit::Model& model)
{
    std::map<std::wstring, double> floorsOf;  // floor id -> the floors it stands for
    for (const auto& f : model.floors) floorsOf[f.id] = std::wcstod(f.count.text.c_str(), nullptr);
    std::map<std::wstring, const ModelDbTestKit::Component*> componentOf;
    for (const auto& c : model.components) componentOf[c.key] = &c;
    IQVDMFormulaFormer* former = Director().GetFormulaFormer(false);
    for (const auto& e : set.Entries) {
        ResultRow& result = *set.Results[e.ResultIndex];
        const auto c = componentOf.find(std::wstring(set.Components[e.ComponentIndex].CompGUID));
        if (c == componentOf.end()) continue;
        const std::optional<double> size =
            SizeIn(*c->second, floorsOf[c->second->floorId], std::wstring(set.AttrRecords[e.AttrRecordIndex].Unit));
        if (!size || UserEdited(result)) continue;
        if (result.CalResultType == 1 && std::none_of(result.ResultItems.begin(), result.ResultItems.end(),
                                                      [](const ResultItem& i) { return i.Kind == 4; }))
            result.ResultItems.push_back({4, L"", L"1", 1});
        FormulaRequest request;
        request.UnitType = result.UnitType;
        request.Divisor = result.MutiType;
        request.Expression = set.AttrRecords[e.AttrRecordIndex].Expression;
        // The value text has six decimals: a second and a third pass scale by what the first could not tell.
        for (int pass = 0; pass < 3; ++pass) {
            CString formula, value;
            if (!former->FormResult(result, request, formula, value)) break;
            const double now = std::wcstod(value.c_str(), nullptr);
            if (!(now > 0) || now == *size) break;
            const double k = *size / now;
            for (auto& item : result.ResultItems) {
                if (item.Kind == 1 || item.Kind == 3 || item.Kind == 4) item.Value *= k;
                if (item.Kind == 4) item.Expression = CString::Formatted(L"%g", item.Value);
            }
            for (auto* adjustments : {&result.ResultZengJias, &result.ResultKouJians})
                for (auto& a : *adjustments) {
                    a.Value *= k;
                    for (auto& g : a.Groups)
                        for (auto& p : g.Parts) p.Value *= k;
                }
        }
    }
}

// The physical quantities of the results per floor, item kind, material and concrete grade, as the
// blocking sums them: the material is the quantity type the seed gives the result's item under its
// component's kind (1 concrete, 2 formwork, 3 scaffolding, another type none); an item without a
// name (the item list gives no id for its code), an item the seed does not list for the kind, and a
// concrete result without a grade leave none.
struct MaterialKey {
    std::string floor, kind, material, grade;
    bool operator<(const MaterialKey& o) const
    {
        return std::tie(floor, kind, material, grade) < std::tie(o.floor, o.kind, o.material, o.grade);
    }
};

// False when the result leaves no physical quantity.
bool MaterialOf(const CalResultSet& set, const CalResultEntry& e, std::string& material, std::string& grade)
{
    namespace civil = platform_server::civil;
    const int type = set.Components[e.ComponentIndex].CompType;
    const int code = set.AttrRecords[e.AttrRecordIndex].ItemType;
    const auto named = std::find_if(std::begin(civil::kItems), std::end(civil::kItems),
                                    [&](const civil::ItemRef& i) { return i.code == code && i.name; });
    if (named == std::end(civil::kItems)) return false;
    const int item = named->id;
    for (const auto& k : civil::kKinds) {
        if (!k.componentType || k.componentType != type) continue;
        for (const auto& i : civil::kKindItems) {
            if (std::string(i.compKey) != k.compKey || i.itemId != item) continue;
            static const char* const kMaterials[] = {"", "混凝土", "模板", "脚手架"};
            material = i.qType >= 1 && i.qType <= 3 ? kMaterials[i.qType] : "";
            grade.clear();
            if (i.qType != 1) return true;
            for (const auto& p : set.Attrs[e.AttrIndex].Paramters)
                if (p.Part2 == L"ConcreteGrade") grade = U(p.Part3);
            return !grade.empty();
        }
        return false;
    }
    return false;
}

// The quantities the result feed hands on per floor, item and section: each entry once for every
// section it has a share in and once for the rest (the feed's partition requests); user-edited
// results, which the generator marks without texts, give no record. In the quota mode every item is
// a norm.
struct QuantityKey {
    std::string floor, kind, index, section;
    bool operator<(const QuantityKey& o) const
    {
        return std::tie(floor, kind, index, section) < std::tie(o.floor, o.kind, o.index, o.section);
    }
};

void AddQuantities(const CalResultSet& set, bool quotaMode, std::map<QuantityKey, double>& quantities,
                   std::map<MaterialKey, double>& materials, std::set<std::pair<std::wstring, std::wstring>>& blockKeys)
{
    IQVDMDirector* director = &Director();
    IQVDMFormulaFormer* former = director->GetFormulaFormer(false);
    for (const auto& e : set.Entries) {
        const ResultRow& result = *set.Results[e.ResultIndex];
        if (UserEdited(result)) continue;
        const FloorRow& floor = set.Floors[e.FloorIndex];
        const AttrRecordRow& item = set.AttrRecords[e.AttrRecordIndex];
        std::set<CString> sections;
        for (const auto& r : result.ResultItems)
            if (r.Kind == 3) sections.insert(r.Name);
        std::vector<CString> names(sections.begin(), sections.end());
        names.push_back(CString());
        std::string material, grade;
        const bool physical = MaterialOf(set, e, material, grade);
        for (const CString& section : names) {
            FormulaRequest request;
            request.UnitType = result.UnitType;
            request.Divisor = result.MutiType;
            request.Expression = item.Expression;
            request.FloorName = floor.QualityFloor;
            request.PartitionMode = true;
            request.PartitionName = section;
            CString formula, value;
            if (!former->FormResult(result, request, formula, value)) continue;
            const QuantityKey key{U(floor.EngFloor), result.IsQD && !quotaMode ? "bill" : "norm", U(item.Index),
                                  U(section.empty() ? CString(kNoSection) : section)};
            quantities[key] += std::wcstod(value.c_str(), nullptr);
            // The blocking counts a physical quantity in its base unit ("10m3" ten "m3").
            if (physical)
                materials[{key.floor, key.kind, material, grade}] +=
                    std::wcstod(value.c_str(), nullptr) * UnitMultiple(std::wstring(item.Unit)).first;
            CString shortPath, namePath;
            director->GetComTool()->GetTypeNamesOf(set.Components[e.ComponentIndex], set.Attrs[e.AttrIndex], shortPath,
                                                   namePath);
            blockKeys.insert({std::wstring(floor.EngFloor), std::wstring(shortPath)});
        }
    }
}

// The other items of a floor: a bill item with its features and one norm under it, and a norm of
// its own, all of the floor's building area (m2, the norms in their 100 m2). Node identities are
// fixed, so a second run writes the same bytes.
QTXMDirNode* OtherItemsFloor(int floorNumber, double area)
{
    auto item = [](const wchar_t* element, const wchar_t* text, const CivilItem& table, const wchar_t* quantity) {
        QTXMItemRec r;
        r.ElementName = element;
        r.QDMODE = table.bill;
        r.Item = text;
        r.ItemIndex = table.code;
        r.ItemName = table.name;
        r.Unit = table.unit;
        r.Quantity = r.Formula = r.DetailedFormula = quantity;
        r.Prosition = L"A-D/1-6";
        return r;
    };
    auto* root = new QTXMDirNode;
    root->Guid = CString::Formatted(L"%032X", 0xA000 + floorNumber);
    root->DirName = L"其它项目";
    // The story's other items: its bill item, and its first norm under it, its second on its own.
    const std::vector<const CivilItem*> bills = CivilItemsOf(true, CivilItemUse::OtherItems);
    const std::vector<const CivilItem*> norms = CivilItemsOf(false, CivilItemUse::OtherItems);
    const CString inBills = CString::Formatted(L"%g", area), inNorms = CString::Formatted(L"%g", area / 100);
    QTXMItemRec scaffold = item(L"A1", L"脚手架", *bills.at(0), inBills.c_str());
    scaffold.XMTZ = L"1.搭设方式:落地式\n2.搭设高度:20m";
    scaffold.Features = {{L"搭设方式", L"落地式"}, {L"搭设高度", L"20m"}};
    scaffold.SubItems = {item(L"A2", L"脚手架", *norms.at(0), inNorms.c_str())};
    root->Items = {scaffold, item(L"A3", L"垂直运输", *norms.at(1), inNorms.c_str())};
    return root;
}

// "QTResult.xml" through the results library: the other items of the floors under the model's
// libraries (bill edition) and under the quota library alone (quota edition, the quota mode's).
bool WriteOtherItems(const std::filesystem::path& folder, const std::set<std::string>& floors,
                     const std::map<std::wstring, double>& areaOf, Json::Value& summary,
                     std::set<std::pair<std::wstring, std::wstring>>& blockKeys)
{
    IQVDMQTXMResult* file = Director().GetQTXMResult(CString(os::text::FromUtf8((folder / "QTResult.xml").string())));
    if (!file) return false;
    Json::Value items(Json::arrayValue);
    for (bool bill : {true, false}) {
        QTXMFloorMap roots;
        int n = 0;
        for (const auto& f : floors) {
            const auto area = areaOf.find(os::text::FromUtf8(f));
            roots[os::text::FromUtf8(f)] =
                OtherItemsFloor(++n + (bill ? 0 : 100), area != areaOf.end() ? area->second : 0);
        }
        file->SaveResultFile(roots, bill ? CString(kBillLibrary) : CString(L"0"), kQuotaLibrary, bill);
        for (const auto& [floor, root] : roots) {
            blockKeys.insert({std::wstring(floor), L"Other"});
            if (!bill) continue;
            for (const auto& r : root->Items) {
                Json::Value j;
                j["floor"] = U(floor);
                j["item"] = U(r.Item);
                j["bill"] = r.QDMODE;
                j["index"] = U(r.ItemIndex);
                j["name"] = U(r.ItemName);
                j["quantity"] = U(r.Quantity);
                j["features"] = U(r.XMTZ);
                Json::Value subs(Json::arrayValue);
                for (const auto& sub : r.SubItems) subs.append(U(sub.ItemIndex));
                j["norms"] = subs;
                items.append(j);
            }
        }
        DeleteFloorRoots(roots);
    }
    summary["otherItems"] = items;
    return true;
}

}  // namespace

bool WriteCalculationResults(const std::filesystem::path& folder, const ModelDbTestKit::Model& model, const Options& o,
                             Json::Value& summary)
{
    const std::map<std::wstring, FloorComponents> modelComponents = ComponentsByFloorCode(model);
    const bool quotaMode = o.Has("quota-mode");
    std::map<QuantityKey, double> quantities;
    std::map<MaterialKey, double> materials;
    std::set<std::pair<std::wstring, std::wstring>> blockKeys;
    const std::string file = (folder / "CalResult.mdb").string();
    bool ok = QVResultTestKit::CreateEmptyDatabase(file, 5);
    std::set<std::string> floors;
    Json::Value items(Json::arrayValue);
    std::set<std::tuple<bool, std::string, std::string>> distinct;
    const std::vector<ObjectNumRow> objectNums = {
        {52, L"1", L"M1021", L"A", L"门"}, {52, L"1", L"M1021", L"A", L"门"}, {57, L"2", L"X", L"B", L""}};
    // The model's building area of each floor (m2): the other items' quantities and the first floor's
    // main area.
    std::map<std::wstring, double> areaOf;
    for (const auto& f : model.floors) areaOf[f.code] = std::wcstod(f.area.text.c_str(), nullptr);
    const std::vector<SysVariableRow> sysVars = {{L"1", L"FL_MainArea", areaOf[L"1"], L"", L"m2"},
                                                 {L"1", L"FL_YTArea", 0.05, L"", L"m2"}};
    for (bool isQD : {true, false}) {
        QVResultTestKit::GeneratorOptions options;
        options.floors = 5;
        options.componentsPerFloor = 2 * o.scale;
        options.attrsPerComponent = 1;
        options.recordsPerAttr = 1;
        options.resultsPerRecord = 2;
        options.isQD = isQD;
        CalResultSet set = QVResultTestKit::GenerateResultSet(options);
        std::map<CString, CString> floorOf;
        for (size_t i = 0; i < set.Floors.size(); ++i) {
            floorOf[set.Floors[i].EngFloor] = kFloorCodes[i % 5];
            set.Floors[i].EngFloor = set.Floors[i].QualityFloor = kFloorCodes[i % 5];
            floors.insert(U(set.Floors[i].EngFloor));
        }
        for (auto& c : set.Components) {
            c.EngFloor = floorOf[c.EngFloor];
            for (auto& r : c.RelativeItems)
                if (floorOf.count(r.Second)) r.Second = floorOf[r.Second];
        }
        UseSeedKindsAndItems(set);
        UseModelKeys(set, modelComponents);
        UseModelGrades(set, model);
        const std::vector<bool> normRecords = UseTableItems(set, isQD);
        // The quantity of an item is its result's total (the generator's "L*B*H" names no variables).
        for (auto& r : set.AttrRecords) r.Expression = L"A";
        // The results of every other component of a section's floor lie partly in the section.
        for (const auto& e : set.Entries) {
            if (e.ComponentIndex % 2) continue;
            for (const auto& s : kSectionShares)
                if (set.Floors[e.FloorIndex].EngFloor == s.floor)
                    set.Results[e.ResultIndex]->ResultItems.push_back({3, s.name, L"", s.share});
        }
        UseModelSizes(set, model);
        if (isQD != quotaMode) AddQuantities(set, quotaMode, quantities, materials, blockKeys);
        for (auto& e : set.Engs) {
            e.QDCode = kBillLibrary;
            e.DECode = kQuotaLibrary;
        }
        for (size_t r = 0; r < set.AttrRecords.size(); ++r)
            distinct.insert({!normRecords[r], U(set.AttrRecords[r].Index),
                             U(set.AttrRecords[r].Name) + "|" + U(set.AttrRecords[r].Unit)});
        IQVDMDatabaseOper* db = ok ? Director().OpenDatabase(CString(os::text::FromUtf8(file)), isQD) : nullptr;
        ok = db && db->SaveResultData(set);
        if (isQD) ok = ok && db->SaveObjectNums(objectNums) && db->SaveSysVariables(sysVars);
        Json::Value part;
        part["table"] = isQD ? "bill" : "quota";
        part["components"] = static_cast<Json::UInt64>(set.Components.size());
        part["results"] = static_cast<Json::UInt64>(set.Entries.size());
        items.append(part);
    }
    // A hostile package's results ("--variant hostile-results=view|generated|long"): the manifest still
    // tells what a good package would give, which such a package must never pass as.
    const std::map<std::string, QVResultTestKit::Hostility> hostile = {
        {"view", QVResultTestKit::Hostility::RecursiveResultView},
        {"generated", QVResultTestKit::Hostility::GeneratedFloorColumn},
        {"long", QVResultTestKit::Hostility::LongResultText}};
    if (const auto how = hostile.find(o.Value("hostile-results=")); ok && how != hostile.end())
        ok = QVResultTestKit::MakeHostile(file, how->second);
    Json::Value floorList(Json::arrayValue);
    for (const auto& f : floors) floorList.append(f);
    summary["floors"] = floorList;
    summary["tables"] = items;
    Json::Value bill(Json::arrayValue), norm(Json::arrayValue);
    for (const auto& [isQD, index, nameUnit] : distinct) {
        Json::Value j;
        j["index"] = index;
        j["nameUnit"] = nameUnit;
        (isQD ? bill : norm).append(j);
    }
    summary["billItems"] = bill;
    summary["normItems"] = norm;
    Json::Value vars(Json::arrayValue);
    for (const auto& v : sysVars) {
        Json::Value j;
        j["floor"] = U(v.EngFloor);
        j["name"] = U(v.VarName);
        j["value"] = v.VarValue;
        j["unit"] = U(v.Unit);
        vars.append(j);
    }
    summary["systemVariables"] = vars;
    // Door and window rows once per kind, floor, name and section, with how many there were.
    std::map<std::tuple<int, std::string, std::string, std::string>, int> merged;
    for (const auto& r : objectNums) ++merged[{r.CompType, U(r.ByFloor), U(r.AttrName), U(r.Section)}];
    Json::Value doors(Json::arrayValue);
    for (const auto& [key, count] : merged) {
        Json::Value j;
        j["type"] = std::get<0>(key);
        j["floor"] = std::get<1>(key);
        j["name"] = std::get<2>(key);
        j["section"] = std::get<3>(key);
        j["count"] = count;
        doors.append(j);
    }
    summary["doorWindows"] = doors;
    ok = ok && WriteOtherItems(folder, floors, areaOf, summary, blockKeys);
    // Per floor, item and section the quantity of the table the calculation mode reads; the
    // regions as (floor, section, category) with the sections' categories of the model; and the
    // (floor, kind) keys of the blocks a preprocessing writes, in the order of their numbered files.
    Json::Value quantityList(Json::arrayValue);
    std::set<std::pair<std::string, std::string>> regionsSeen;
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> categoryOf;
    std::map<std::wstring, std::wstring> codeOf;
    for (const auto& f : model.floors) codeOf[f.id] = f.code;
    for (const auto& c : model.components)
        if (c.type == QVIM::Product::QVIM_COMP_CONSTRUCTION_SECTION && c.attributes.values.count(-1))
            for (const auto& [number, value] : c.attributes.values.at(-1))
                categoryOf[{codeOf[c.floorId], c.nameText}] = value;
    Json::Value regions(Json::arrayValue);
    for (const auto& [key, quantity] : quantities) {
        Json::Value j;
        j["floor"] = key.floor;
        j["kind"] = key.kind;
        j["index"] = key.index;
        j["section"] = key.section;
        j["quantity"] = quantity;
        quantityList.append(j);
        if (!regionsSeen.insert({key.floor, key.section}).second) continue;
        auto category = categoryOf.find({os::text::FromUtf8(key.floor), os::text::FromUtf8(key.section)});
        Json::Value r;
        r["floor"] = key.floor;
        r["section"] = key.section;
        r["category"] = category != categoryOf.end() ? U(category->second) : "其它类别";
        regions.append(r);
    }
    summary["quantities"] = quantityList;
    Json::Value materialList(Json::arrayValue);
    for (const auto& [key, quantity] : materials) {
        Json::Value j;
        j["floor"] = key.floor;
        j["kind"] = key.kind;
        j["material"] = key.material;
        j["grade"] = key.grade;
        j["quantity"] = quantity;
        materialList.append(j);
    }
    summary["materials"] = materialList;
    summary["regions"] = regions;
    std::set<std::pair<std::wstring, std::wstring>> keys = blockKeys;
    for (const auto& [floor, kind] : blockKeys) keys.insert({floor, L"Other"});
    for (const auto& v : sysVars) keys.insert({std::wstring(v.EngFloor), L"Other"});
    for (const auto& r : objectNums) keys.insert({std::wstring(r.ByFloor), L"doorwin"});
    for (const auto& f : model.floors) keys.insert({f.code, L"axispos"});
    std::vector<std::pair<std::wstring, std::wstring>> ordered(keys.begin(), keys.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        const int r = os::text::CompareUtf16(a.first, b.first);
        return r != 0 ? r < 0 : os::text::CompareUtf16(a.second, b.second) < 0;
    });
    Json::Value blockList(Json::arrayValue);
    for (const auto& [floor, kind] : ordered) {
        Json::Value j;
        j["floor"] = U(floor);
        j["kind"] = U(kind);
        blockList.append(j);
    }
    summary["blocks"] = blockList;
    // The bill numbers of the bill items under the model's libraries ("QdPrice.xml").
    QdPriceMap prices;
    Json::Value priced(Json::arrayValue);
    int n = 0;
    for (const auto& [isQD, index, nameUnit] : distinct) {
        if (!isQD) continue;
        const size_t bar = nameUnit.find('|');
        QdItemKey key;
        key.AttrQdIndex = os::text::FromUtf8(index);
        key.Name = os::text::FromUtf8(nameUnit.substr(0, bar));
        key.Unit = os::text::FromUtf8(nameUnit.substr(bar + 1));
        const NumPriceValue value{L"010501001", CString::Formatted(L"%03d", ++n), L"455.5"};
        prices[key] = value;
        Json::Value j;
        j["index"] = index;
        j["number"] = U(value.NumA + value.NumB);
        j["price"] = U(value.Price);
        priced.append(j);
    }
    IQVDMNumAndPrice* priceFile = Director().GetNumAndPrice(CString(os::text::FromUtf8(folder.string())));
    ok = ok && priceFile->SetQdPrice(QdLibCodeKey{kBillLibrary, kQuotaLibrary}, prices);
    summary["billPrices"] = priced;
    return ok;
}

}  // namespace ModelFixtureGen
