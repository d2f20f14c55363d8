#include "JsonDataSink.h"

#include "os/TextCodec.h"

namespace {

CString W(const std::string& utf8)
{
    return CString(os::text::FromUtf8(utf8));
}

const Json::Value& Member(const Json::Value& object, const char* name, Json::ValueType type, const char* what)
{
    static const Json::Value kNull;
    if (!object.isMember(name)) return kNull;
    const Json::Value& v = object[name];
    if (v.type() != type) throw report::Error(std::string("\"") + name + "\" must be " + what);
    return v;
}

}  // namespace

void JsonDataSink::Invoke(int event, const report::EventArgs&)
{
    if (event == report::kEventInitialize) Initialise();
    if (event == report::kEventFetchRecord) Fetch();
}

void JsonDataSink::Initialise()
{
    const Json::Value& texts = Member(data_, "texts", Json::objectValue, "an object of texts");
    for (const auto& name : texts.getMemberNames()) {
        if (!texts[name].isString()) throw report::Error("the text \"" + name + "\" must be a string");
        CString value = W(texts[name].asString());
        if (report::Parameter p = report_.ParameterByName(W(name))) p.SetText(value);
        else if (report::TextItem t = report_.TextItemByName(W(name))) t.SetText(value);
        else throw report::Error("the template has no text item or parameter \"" + name + "\"");
    }
    const Json::Value& columns = Member(data_, "columns", Json::arrayValue, "a list of columns");
    report::DetailGrid grid = report_.DetailGrid();
    if (!columns.empty()) {
        grid.Columns().RemoveAll();
        grid.Recordset().Fields().RemoveAll();
    }
    for (const auto& c : columns) {
        if (!c.isObject() || !c["name"].isString()) throw report::Error("each column needs a \"name\"");
        std::string name = c["name"].asString();
        std::string field = c.get("field", name).asString();
        report::Column col = grid.AddColumn(W(name), W(c.get("title", name).asString()), W(field),
                                            c.get("width", 2.0).asDouble());
        if (!col) throw report::Error("the column \"" + name + "\" is given twice");
        col.ContentCell().SetTextAlign(c.get("align", 0x21).asInt());
        col.ContentCell().SetCanGrow(c.get("grow", false).asBool());
        col.ContentCell().SetWordWrap(c.get("grow", false).asBool());
        grid.Recordset().AddField(W(field), report::kFieldText);
    }
    const Json::Value& groups = Member(data_, "titleGroups", Json::arrayValue, "a list of title groups");
    for (const auto& tg : groups) {
        if (!tg.isObject() || !tg["name"].isString()) throw report::Error("each title group needs a \"name\"");
        report::TitleGroup g = grid.AddTitleGroup(W(tg["name"].asString()), W(tg.get("text", "").asString()));
        g.SetHeight(tg.get("height", 0.8).asDouble());
        for (const auto& column : tg["columns"]) g.EncloseColumn(W(column.asString()));
    }
}

void JsonDataSink::Fetch()
{
    const Json::Value& records = Member(data_, "records", Json::arrayValue, "a list of records");
    report::Recordset rs = report_.DetailGrid().Recordset();
    for (Json::ArrayIndex i = 0; i < records.size(); ++i) {
        const Json::Value& rec = records[i];
        if (!rec.isObject()) throw report::Error("record " + std::to_string(i + 1) + " is not an object");
        rs.Append();
        for (const auto& name : rec.getMemberNames()) {
            report::Field f = report_.FieldByName(W(name));
            if (!f) throw report::Error("record " + std::to_string(i + 1) + ": the template has no field \"" + name + "\"");
            const Json::Value& v = rec[name];
            if (v.isInt64()) f.SetAsInteger(v.asInt64());
            else if (v.isDouble()) f.SetAsFloat(v.asDouble());
            else if (v.isString()) f.SetAsString(W(v.asString()));
            else if (!v.isNull())
                throw report::Error("record " + std::to_string(i + 1) + ": \"" + name + "\" is neither text nor a number");
        }
        rs.Post();
    }
}
