#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ReportKit/Generated.h"
#include "ReportKit/Report.h"
#include "os/TextCodec.h"

namespace reporttest {

inline CString W(const std::string& utf8) { return CString(os::text::FromUtf8(utf8)); }

inline std::string U(const CString& text) { return os::text::ToUtf8(text); }

inline CString TemplatePath(const std::string& name)
{
    return W(std::string(KVX_REPORT_TEMPLATES) + "/" + name + ".grf");
}

// A sink made of lambdas, one per event, recording the order it saw them in.
class ScriptedSink : public report::IReportEventSink {
public:
    std::function<void()> onInitialize, onFetch;
    std::function<void(const report::Object&)> onSection;
    std::vector<std::string> seen;

    void Invoke(int event, const report::EventArgs& args) override
    {
        seen.push_back(std::to_string(event));
        if (event == report::kEventInitialize && onInitialize) onInitialize();
        if (event == report::kEventFetchRecord && onFetch) onFetch();
        if (event == report::kEventSectionFormat && onSection) onSection(args.object);
    }
};

// Appends one record whose fields are given as name=value pairs (values as text).
inline void AddRecord(report::Report& r, const std::vector<std::pair<std::string, std::string>>& values)
{
    report::Recordset rs = r.DetailGrid().Recordset();
    rs.Append();
    for (const auto& [name, value] : values) r.FieldByName(W(name)).SetAsString(W(value));
    rs.Post();
}

}  // namespace reporttest
