// The last-report archive of a 100,000-line bill result over 10 projects, written and read, beside
// Boost's plain wide text archives of the same records; and a bill report of 20,000 lines x 10
// projects generated through CRECommonQDDE beside a sink that writes the same texts into the same
// fields. Prints each figure and its ratio to its peer.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

#include <boost/archive/text_wiarchive.hpp>
#include <boost/archive/text_woarchive.hpp>

#include "Report/DataTransfer.h"
#include "Report/ReportEvent.h"
#include "ReportKit/Report.h"
#include "Waypoints/Waypoints.h"

namespace {

// Builds the same records on each call, with no randomness, so both sides of a comparison get
// equal input. Line numbers start at 1 and double as the keys of LineValue; PlainSink relies on
// that when it looks up a line's values by its index.
CReportDataSerialization Bill(int lines, int projects)
{
    CReportDataSerialization r;
    r.analyseType = kAnalyseTjqd;
    r.reportType = kTableSummary;
    for (int p = 0; p < projects; ++p) {
        ProjStruct s;
        // The mark differs per project ("1$SLMD", "2$SLMD", ...) because it later becomes the
        // suffix that keeps the projects' column keys apart.
        s.ProjMark = CString::Formatted(L"%d$SLMD", p + 1);
        s.ProjName = CString::Formatted(L"工程%d\n主体-模型", p + 1);
        s.ProjPrice = 1e6 + p;
        r.ProjectList.push_back(s);
    }
    for (int i = 1; i <= lines; ++i) {
        TavrelKVX_DA::AnalyseAttr a;
        a.index = i;
        a.serial = L"0101010" + std::to_wstring(i);
        a.name = L"平整场地";
        a.desc = L"三类土";
        a.unit = L"m2";
        a.TotalPrice = i * 10.5;
        a.TotalAmount = i * 1.25;
        a.weight = 8.4;
        r.RowList.push_back(a);
        std::vector<TavrelKVX_DA::AnalyseValue>& values = r.LineValue[i];
        for (const ProjStruct& p : r.ProjectList) {
            TavrelKVX_DA::AnalyseValue v;
            v.Mark = p.ProjMark.GetString();
            v.Quantities = i * 0.125;
            v.UnitPrice = 8.4;
            v.SumPrice = i * 1.05;
            values.push_back(v);
        }
    }
    return r;
}

// Returns the mean seconds per round, leaving out the first run. With rounds = 2 the callable runs
// three times, so it must be repeatable; rounds must be above 0 because it is the divisor.
double Seconds(const std::function<void()>& run, int rounds)
{
    run();  // warm
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The peer of the report events: the same columns, fields and texts, written straight.
class PlainSink : public report::IReportEventSink {
public:
    // The data is kept by reference, not copied, so it must outlive the sink.
    PlainSink(report::Report r, const CReportDataSerialization& data) : m_report(r), m_data(data) {}
    void Invoke(int event, const report::EventArgs&) override
    {
        report::DetailGrid grid = m_report.DetailGrid();
        if (event == report::kEventInitialize) {
            // Each Start of the timed loop works on the same report, so the columns and fields of
            // the previous run are removed before they are added again.
            grid.Columns().RemoveAll();
            grid.Recordset().Fields().RemoveAll();
            for (const wchar_t* key : {L"STR_INDEX", L"STR_SERIAL", L"STR_NAME", L"STR_DESC", L"STR_UNIT"}) Add(key);
            // Three columns per project follow the five fixed ones, making 35 for 10 projects,
            // with keys such as "STR_GCL1$SLMD".
            for (const ProjStruct& p : m_data.ProjectList)
                for (const wchar_t* key : {L"STR_GCL", L"STR_ZHDJ", L"STR_HJ"}) Add(CString(key) + p.ProjMark);
        } else if (event == report::kEventFetchRecord) {
            report::Recordset records = grid.Recordset();
            for (const auto& line : m_data.RowList) {
                // The field writes of a line stay between Append and Post, so that they land in
                // that line's own record.
                records.Append();
                m_report.FieldByName(L"STR_INDEX").SetAsString(CString::Formatted(L"%d", line.index));
                m_report.FieldByName(L"STR_SERIAL").SetAsString(CString(line.serial.c_str()));
                m_report.FieldByName(L"STR_NAME").SetAsString(CString(line.name.c_str()));
                m_report.FieldByName(L"STR_DESC").SetAsString(CString(line.desc.c_str()));
                m_report.FieldByName(L"STR_UNIT").SetAsString(CString(line.unit.c_str()));
                // The data is const, so the lookup uses at(), which throws for an index without
                // values instead of inserting an empty entry.
                for (const auto& v : m_data.LineValue.at(line.index)) {
                    const CString mark(v.Mark.c_str());
                    m_report.FieldByName(CString(L"STR_GCL") + mark)
                        .SetAsString(CString::Formatted(L"%.2f", v.Quantities));
                    m_report.FieldByName(CString(L"STR_ZHDJ") + mark)
                        .SetAsString(CString::Formatted(L"%.2f", v.UnitPrice));
                    m_report.FieldByName(CString(L"STR_HJ") + mark)
                        .SetAsString(CString::Formatted(L"%.2f", v.SumPrice));
                }
                records.Post();
            }
        }
    }

private:
    // One key names both the grid column and its text field, which is what lets the fetch step
    // find the field by that key.
    void Add(const CString& key)
    {
        m_report.DetailGrid().AddColumn(key, key, key, 2.6);
        m_report.DetailGrid().Recordset().AddField(key, report::kFieldText);
    }
    report::Report m_report;
    const CReportDataSerialization& m_data;
};

}  // namespace

int main()
{
    GetWaypointsInit()->SetServerName(L"report-bench");
    const CReportDataSerialization big = Bill(100000, 10);
    std::string ours;
    // Besides being timed, this leaves the text in `ours` that the read measurement below loads,
    // so it has to come first.
    const double write = Seconds([&] { TextArchive::SaveToWideText(big, ours); }, 2);
    const double read = Seconds(
        [&] {
            CReportDataSerialization back;
            TextArchive::LoadFromWideText(ours, back);
            // Keeps the compiler from dropping the load because its result is otherwise unused.
            benchmark::DoNotOptimize(back);
        },
        2);
    std::wstring plain;
    // The timing includes copying the text out of the stream, and `plain` then feeds the Boost
    // read.
    const double plainWrite = Seconds(
        [&] {
            std::wostringstream os;
            boost::archive::text_woarchive oa(os);
            oa << big;
            plain = os.str();
        },
        2);
    const double plainRead = Seconds(
        [&] {
            std::wistringstream is(plain);
            boost::archive::text_wiarchive ia(is);
            CReportDataSerialization back;
            ia >> back;
            benchmark::DoNotOptimize(back);
        },
        2);
    std::printf(
        "last-report archive, 100000 lines x 10 projects: write %.3f s (Boost %.3f s, ratio %.2f), read %.3f s (Boost "
        "%.3f s, ratio %.2f)\n",
        write, plainWrite, write / plainWrite, read, plainRead, read / plainRead);

    const CReportDataSerialization bill = Bill(20000, 10);
    // The proxy is handed only the report, so the bill and the table kind go into the shared
    // transfer object before the run starts.
    GetDataTransfer()->CopyFrom(bill);
    GetDataTransfer()->SetTableKind(kTableContrast);
    const CString templ = GetWaypoints()->GetReportTemplateDir() + L"统计分析.grf";
    report::Report events = report::Report::Create();
    events.LoadFromFile(templ);
    auto proxy = std::make_shared<CReportEventProxy>();
    proxy->SetReport(events);
    CGridppReportEventImpl::Connect(proxy, events);
    const double generated = Seconds([&] { events.Start(); }, 2);
    proxy->Disconnect();
    // A second report from the same template keeps the columns and records of the first run out of
    // this one.
    report::Report straight = report::Report::Create();
    straight.LoadFromFile(templ);
    // PlainSink implements the sink interface directly, without the Connect helper, so the cookie
    // is kept here for Unadvise.
    const int cookie = straight.Advise(std::make_shared<PlainSink>(straight, bill));
    const double written = Seconds([&] { straight.Start(); }, 2);
    straight.Unadvise(cookie);
    std::printf("bill report, 20000 lines x 10 projects: CRECommonQDDE %.3f s, plain sink %.3f s, ratio %.2f\n",
                generated, written, generated / written);
    ReleaseDataTransfer();
    return 0;
}
