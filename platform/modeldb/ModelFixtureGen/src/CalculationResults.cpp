#include "CalculationResults.h"

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "database/DatabaseOper.h"
#include "price/NumAndPrice.h"
#include "os/TextCodec.h"

namespace ModelFixtureGen {

namespace {

std::string U(const CString& s) { return os::text::ToUtf8(std::wstring(s)); }

// The model's floor codes, in the order the generated floors take them: one floor ("1") unless scaled.
const wchar_t* const kFloorCodes[] = {L"1", L"0", L"2", L"3,5", L"6"};
// The model's library names: the feed selects the rows of these.
const wchar_t kBillLibrary[] = L"房屋建筑与装饰工程工程量计算规范(2013)";
const wchar_t kQuotaLibrary[] = L"建筑工程消耗量定额(2017)";

}  // namespace

bool WriteCalculationResults(const std::filesystem::path& folder, const Options& o, Json::Value& summary)
{
    const std::string file = (folder / "CalResult.mdb").string();
    bool ok = QVResultTestKit::CreateEmptyDatabase(file, 5);
    std::set<std::string> floors;
    Json::Value items(Json::arrayValue);
    std::set<std::tuple<bool, std::string, std::string>> distinct;
    const std::vector<ObjectNumRow> objectNums = {
        {52, L"1", L"M1021", L"A", L"门"}, {52, L"1", L"M1021", L"A", L"门"}, {57, L"2", L"X", L"B", L""}};
    const std::vector<SysVariableRow> sysVars = {{L"1", L"FL_MainArea", 0.1, L"", L"m2"},
                                                 {L"1", L"FL_YTArea", 0.05, L"", L"m2"}};
    for (bool isQD : {true, false}) {
        QVResultTestKit::GeneratorOptions options;
        options.floors = o.scale == 1 ? 1 : 5;
        options.componentsPerFloor = 2 * o.scale;
        options.attrsPerComponent = 1;
        options.recordsPerAttr = 1;
        options.resultsPerRecord = 2;
        options.isQD = isQD;
        CalResultSet set = QVResultTestKit::GenerateResultSet(options);
        std::map<CString, CString> floorOf;
        for (size_t i = 0; i < set.Floors.size(); ++i) {
            floorOf[set.Floors[i].EngFloor] = kFloorCodes[i % 5];
            set.Floors[i].EngFloor = kFloorCodes[i % 5];
            floors.insert(U(set.Floors[i].EngFloor));
        }
        for (auto& c : set.Components) c.EngFloor = floorOf[c.EngFloor];
        for (auto& e : set.Engs) {
            e.QDCode = kBillLibrary;
            e.DECode = kQuotaLibrary;
        }
        for (const auto& r : set.AttrRecords)
            distinct.insert({isQD, U(r.Index), U(r.Name) + "|" + U(r.Unit)});
        CQVDMDatabaseOper db;
        ok = ok && db.Open(CString(os::text::FromUtf8(file)), isQD) && db.SaveResultData(set);
        if (isQD) ok = ok && db.SaveObjectNums(objectNums) && db.SaveSysVariables(sysVars);
        Json::Value part;
        part["table"] = isQD ? "bill" : "quota";
        part["components"] = static_cast<Json::UInt64>(set.Components.size());
        part["results"] = static_cast<Json::UInt64>(set.Entries.size());
        items.append(part);
    }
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
    CQVDMNumAndPrice priceFile;
    priceFile.SetFolder(CString(os::text::FromUtf8(folder.string())));
    ok = ok && priceFile.SetQdPrice(QdLibCodeKey{kBillLibrary, kQuotaLibrary}, prices);
    summary["billPrices"] = priced;
    return ok;
}

}  // namespace ModelFixtureGen
