// A whole analysis result as JSON (UTF-8): one object member per result member, records as objects
// named by their members, line maps keyed by the line id, the chapter map by its title. Written for
// tests and demos; a member missing from a file keeps its initial value.
#include "ResultFile.h"

#include <json/json.h>

#include <memory>
#include <sstream>

#include "os/TextCodec.h"

namespace TavrelKVX_DA {
namespace {

// The members of each record, for writing and reading alike.
template <class V>
void Fields(V& v, ProjectEntry& r)
{
    // These names are the keys in the file. After a rename, a value stored under the old name is
    // passed over without an error and the member keeps its initial value.
    v("key", r.key);
    v("unitProjId", r.unitProjId);
    v("columnKey", r.columnKey);
    v("totalPrice", r.totalPrice);
    v("processing", r.processing);
}
template <class V>
void Fields(V& v, AnalyseAttr& r)
{
    v("index", r.index);
    v("serial", r.serial);
    v("name", r.name);
    v("desc", r.desc);
    v("unit", r.unit);
    v("LineType", r.LineType);
    v("TotalPrice", r.TotalPrice);
    v("TotalAmount", r.TotalAmount);
    v("weight", r.weight);
}
template <class V>
void Fields(V& v, AnalyseValue& r)
{
    v("Mark", r.Mark);
    v("absent", r.absent);
    v("Quantities", r.Quantities);
    v("UnitPrice", r.UnitPrice);
    v("SumPrice", r.SumPrice);
}
template <class V, class F>
void FeeFields(V& v, F& r)
{
    // Written straight into the caller's JSON object, so a record using these fees has them beside
    // its own fields, not in a nested object.
    v("SumPrice", r.SumPrice);
    v("RgfPrice", r.RgfPrice);
    v("ClfPrice", r.ClfPrice);
    v("JxfPrice", r.JxfPrice);
    v("GlfPrice", r.GlfPrice);
    v("LrfPrice", r.LrfPrice);
    v("SjfPrice", r.SjfPrice);
}
template <class V>
void Fields(V& v, AnalyseLineFund& r)
{
    v("Quantities", r.Quantities);
    v("UnitPrice", r.UnitPrice);
    FeeFields(v, r);
}
template <class V>
void Fields(V& v, UnitProjFund& r)
{
    v("UnitProjKey", r.UnitProjKey);
    v("UnitProjName", r.UnitProjName);
    FeeFields(v, r);
}
template <class V>
void Fields(V& v, FundItem& r)
{
    v("projKey", r.projKey);
    v("projName", r.projName);
    FeeFields(v, r);
}
template <class V>
void Fields(V& v, SteelSummary& r)
{
    v("Project", r.Project);
    v("Type", r.Type);
    v("Floor", r.Floor);
    v("Component", r.Component);
    v("Weight", r.Weight);
    v("Hooping", r.Hooping);
    v("HSort", r.HSort);
    v("VSort", r.VSort);
}
template <class V>
void Fields(V& v, SteelContrast& r)
{
    v("Project", r.Project);
    v("Type", r.Type);
    v("Floor", r.Floor);
    v("Component", r.Component);
    v("Weight", r.Weight);
    v("HSort", r.HSort);
    v("VSort", r.VSort);
}
template <class V>
void Fields(V& v, SteelJoint& r)
{
    v("Project", r.Project);
    v("Type", r.Type);
    v("Floor", r.Floor);
    v("JointType", r.JointType);
    v("JointCnt", r.JointCnt);
    v("HSort", r.HSort);
    v("VSort", r.VSort);
}
template <class V>
void Fields(V& v, SteelJointSummary& r)
{
    // The cast selects the SteelJoint overload; without it the call would resolve to this same
    // function and recurse without end.
    Fields(v, static_cast<SteelJoint&>(r));
}
template <class V>
void Fields(V& v, SteelJointContrast& r)
{
    Fields(v, static_cast<SteelJoint&>(r));
}
template <class V>
void Fields(V& v, ProjQ& r)
{
    v("Project", r.Project);
    v("Quantities", r.Quantities);
    v("absent", r.absent);
}
template <class V>
void Fields(V& v, RptDataAZConsumption& r)
{
    v("Index", r.Index);
    v("ItemName", r.ItemName);
    v("CalItem", r.CalItem);
    v("Desc", r.Desc);
    v("Unit", r.Unit);
    v("projects", r.projects);
}
template <class V>
void Fields(V& v, RptDataAZAnnex& r)
{
    v("Index", r.Index);
    v("ItemName", r.ItemName);
    v("Desc", r.Desc);
    v("Unit", r.Unit);
    v("projects", r.projects);
}
template <class V>
void Fields(V& v, ChartItem& r)
{
    v("mark", r.mark);
    v("title", r.title);
    v("updating", r.updating);
    v("value", r.value);
    v("index", r.index);
}
template <class V>
void Fields(V& v, ChartValue& r)
{
    v("mark", r.mark);
    v("projID", r.projID);
    v("value", r.value);
    v("updating", r.updating);
}
template <class V>
void Fields(V& v, AreaItem& r)
{
    v("mark", r.mark);
    v("name", r.name);
    v("area", r.area);
}
template <class V>
void Fields(V& v, AnalysisResult& r)
{
    v("analyseType", r.analyseType);
    v("projects", r.projects);
    v("lines", r.lines);
    // Keyed by AnalyseAttr::index, like lineFunds, so the indexes in lines must come back
    // unchanged for the values to find their line.
    v("values", r.values);
    v("lineFunds", r.lineFunds);
    v("unitProjFunds", r.unitProjFunds);
    v("timeStart", r.timeStart);
    v("timeEnd", r.timeEnd);
    v("steelSummary", r.steelSummary);
    v("steelSummarySum", r.steelSummarySum);
    v("steelContrast", r.steelContrast);
    v("jointSummary", r.jointSummary);
    v("jointContrast", r.jointContrast);
    v("contrastColumnWidth", r.contrastColumnWidth);
    v("summaryColumnWidth", r.summaryColumnWidth);
    v("azConsumption", r.azConsumption);
    v("azAnnex", r.azAnnex);
    v("azSHigh", r.azSHigh);
    v("projectValues", r.projectValues);
    v("areaInfo", r.areaInfo);
    v("perInfo", r.perInfo);
    v("chapterInfo", r.chapterInfo);
    v("fundInfo", r.fundInfo);
}

// ---- writing ----

Json::Value ToJson(int x) { return x; }
Json::Value ToJson(double x) { return x; }
Json::Value ToJson(bool x) { return x; }
Json::Value ToJson(const std::wstring& x) { return os::text::ToUtf8(x); }
Json::Value ToJson(const CString& x) { return os::text::ToUtf8(x.GetString()); }
// The container and record templates are declared ahead of Writer and of their bodies because they
// nest in each other: a result holds a map of vectors of records, and the record form goes back
// through Writer to all of them.
template <class T>
Json::Value ToJson(const std::vector<T>& list);
template <class T>
Json::Value ToJson(const std::map<int, T>& map);
template <class T>
Json::Value ToJson(const std::map<std::wstring, T>& map);
// The return type exists only where a Fields overload accepts the type, so this template drops out
// for anything else. The int merely fills the visitor's place, as just the signature is checked.
template <class T>
auto ToJson(const T& record) -> decltype(Fields(std::declval<int&>(), std::declval<T&>()), Json::Value());

struct Writer {
    Json::Value& out;
    template <class T>
    void operator()(const char* name, const T& member)
    {
        out[name] = ToJson(member);
    }
};

template <class T>
Json::Value ToJson(const std::vector<T>& list)
{
    // Set as an array from the start, so an empty list is written as [] and not null, which the
    // reader would take as absent.
    Json::Value array(Json::arrayValue);
    for (const T& item : list) array.append(ToJson(item));
    return array;
}
template <class T>
Json::Value ToJson(const std::map<int, T>& map)
{
    Json::Value object(Json::objectValue);
    for (const auto& [key, item] : map) object[std::to_string(key)] = ToJson(item);
    return object;
}
template <class T>
Json::Value ToJson(const std::map<std::wstring, T>& map)
{
    Json::Value object(Json::objectValue);
    for (const auto& [key, item] : map) object[os::text::ToUtf8(key)] = ToJson(item);
    return object;
}
template <class T>
auto ToJson(const T& record) -> decltype(Fields(std::declval<int&>(), std::declval<T&>()), Json::Value())
{
    Json::Value object(Json::objectValue);
    Writer writer{object};
    // Fields takes a non-const reference to serve the reader too. Writer only reads the members,
    // so the record is not changed despite the cast.
    Fields(writer, const_cast<T&>(record));
    return object;
}

// ---- reading: false for a value of the wrong kind; an absent (null) value keeps the member ----

bool FromJson(const Json::Value& j, int& x) { return j.isNull() || (j.isInt() && ((x = j.asInt()), true)); }
// The comma expression makes the result true after an assignment, even when the value read is 0.
// Integers count as numeric too, so 5 loads into a double.
bool FromJson(const Json::Value& j, double& x) { return j.isNull() || (j.isNumeric() && ((x = j.asDouble()), true)); }
bool FromJson(const Json::Value& j, bool& x) { return j.isNull() || (j.isBool() && ((x = j.asBool()), true)); }
bool FromJson(const Json::Value& j, std::wstring& x)
{
    return j.isNull() || (j.isString() && ((x = os::text::FromUtf8(j.asString())), true));
}
bool FromJson(const Json::Value& j, CString& x)
{
    return j.isNull() || (j.isString() && ((x = CString(os::text::FromUtf8(j.asString()))), true));
}
template <class T>
bool FromJson(const Json::Value& j, std::vector<T>& list);
template <class T>
bool FromJson(const Json::Value& j, std::map<int, T>& map);
template <class T>
bool FromJson(const Json::Value& j, std::map<std::wstring, T>& map);
template <class T>
auto FromJson(const Json::Value& j, T& record) -> decltype(Fields(std::declval<int&>(), record), bool());

struct Reader {
    const Json::Value& in;
    bool ok = true;
    template <class T>
    void operator()(const char* name, T& member)
    {
        // After a failure the remaining members are skipped, while those already read keep their
        // new values. The JSON value is const here, so a missing name gives a null value and
        // inserts nothing.
        ok = ok && FromJson(in[name], member);
    }
};

template <class T>
bool FromJson(const Json::Value& j, std::vector<T>& list)
{
    // A null leaves the list as it is, whereas [] empties it.
    if (j.isNull()) return true;
    if (!j.isArray()) return false;
    list.clear();
    for (const Json::Value& item : j) {
        // The element is created with its initial values and then filled, so members missing from
        // the JSON object keep those. On false the list stays partly filled.
        list.emplace_back();
        if (!FromJson(item, list.back())) return false;
    }
    return true;
}
template <class T>
bool FromJson(const Json::Value& j, std::map<int, T>& map)
{
    if (j.isNull()) return true;
    if (!j.isObject()) return false;
    map.clear();
    for (const std::string& key : j.getMemberNames()) {
        char* end = nullptr;
        const long id = std::strtol(key.c_str(), &end, 10);
        // The whole key must be a number: for "12x" strtol stops at the x and the load fails. The
        // empty key needs its own test, since its end pointer also rests on a terminator. These
        // tests come first so that a bad key creates no map entry.
        if (key.empty() || *end != '\0' || !FromJson(j[key], map[static_cast<int>(id)])) return false;
    }
    return true;
}
template <class T>
bool FromJson(const Json::Value& j, std::map<std::wstring, T>& map)
{
    if (j.isNull()) return true;
    if (!j.isObject()) return false;
    map.clear();
    for (const std::string& key : j.getMemberNames())
        if (!FromJson(j[key], map[os::text::FromUtf8(key)])) return false;
    return true;
}
template <class T>
auto FromJson(const Json::Value& j, T& record) -> decltype(Fields(std::declval<int&>(), record), bool())
{
    // A null element of a list thus becomes a record with its initial values.
    if (j.isNull()) return true;
    if (!j.isObject()) return false;
    Reader reader{j};
    Fields(reader, record);
    return reader.ok;
}

}  // namespace

std::string ResultToJson(const AnalysisResult& result)
{
    Json::StreamWriterBuilder builder;
    // The demo result test compares whole file texts, so a change of indentation, encoding or the
    // final newline makes the stored demo files differ.
    builder["indentation"] = " ";
    // Chinese text is written as readable UTF-8 instead of numeric escapes.
    builder["emitUTF8"] = true;
    return Json::writeString(builder, ToJson(result)) + "\n";
}

bool ResultFromJson(const std::string& text, AnalysisResult& result)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string error;
    // The object test matters for the text "null", which parses and which FromJson would accept as
    // absent. "{}" passes and gives a result of initial values.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &error) || !root.isObject()) return false;
    // Starting from a fresh result gives members missing from the text their initial values
    // instead of the caller's old ones, and lets a partly read one be dropped on failure.
    AnalysisResult read;
    if (!FromJson(root, read)) return false;
    result = std::move(read);
    return true;
}

}  // namespace TavrelKVX_DA
