// Report type 13 of 5,000 items and four keys, from the initialise event to laid-out pages, beside a
// plain sink that writes the same records into the same columns of the same template in the same run.
// Prints both times and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>

#include "ReportKit/Output.h"
#include "ReportKit/Report.h"
#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AuditReportDlg.h"
#include "Scrutiny/ComparisonReportEvents.h"
#include "Scrutiny/Overview.h"
#include "Scrutiny/ReportEvents.h"
#include "Waypoints/Waypoints.h"

using namespace Scrutiny;

namespace {

// The order matters: the first key is the one the others are compared with, so it ends every
// difference column's name, as in "Qty-SLYS-CB-SLYS-ZB".
const std::vector<CString> kKeys = {L"SLYS-ZB", L"SLYS-CB", L"SLYS-JS", L"SLSG-ZB"};

// Builds the input from the index alone, so each run measures the same data. No amounts are filled
// in; they have to be computed from quantity and price.
ItemRowExs Items(int count)
{
    ItemRowExs rows;
    for (int i = 0; i < count; ++i) {
        auto r = std::make_unique<ItemRowEx>();
        r->itemKind = 1;
        r->code = CString::Formatted(L"0101%08d", i);
        r->name = L"平整场地";
        r->characteristic = L"三类土";
        r->unit = L"m2";
        // Items 0, 3, 6 and so on go to the installation budget, the other two thirds to the civil
        // one.
        r->budgetKind = i % 3 ? L"土建预算" : L"安装预算";
        // The two remainders together repeat every 120 items, so 5,000 items spread over 120
        // two-level paths.
        r->groupPath = CString::Formatted(L"分部%dφ分项%d", i % 12, i % 40);
        r->sortCode = CString::Formatted(L"%04d", i % 40);
        for (size_t k = 0; k < kKeys.size(); ++k) {
            // Item 8 under the third key (k = 2) gets 8 * 0.125 + 2 = "3.000". Prices depend on
            // the key only, 8.400 to 11.400.
            r->qtyValues.push_back({kKeys[k], CString::Formatted(L"%.3f", i * 0.125 + k)});
            r->priceValues.push_back({kKeys[k], CString::Formatted(L"%.3f", 8.4 + k)});
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// Calls run rounds + 1 times and returns the mean of the timed calls in seconds; rounds is the
// divisor, so it must be at least 1.
double Seconds(const std::function<void()>& run, int rounds)
{
    run();  // warm
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// An item's record as report 13 writes it: its texts, and its numbers with their formats (written in
// the run, as a sink formats what it writes).
struct Record {
    std::vector<std::pair<CString, CString>> texts;
    // The format is a bare pointer that the record doesn't own; string literals outlive it.
    std::vector<std::tuple<CString, double, const wchar_t*>> numbers;
};

std::vector<Record> PlainRecords(const ItemRowExs& rows)
{
    // Serves only for ComputeDiffs, which takes its row as an argument, so no row list is passed.
    CQDQtyAndPriceEvent rules(nullptr, kKeys);
    std::vector<Record> records;
    int index = 0;
    for (const auto& source : rows) {
        // Works on a copy because the amounts and differences are written into the row, and the
        // source rows stay as the other sink gets them.
        ItemRowEx row = *source;
        // Must come before the differences of kind 2, which are taken between the amounts.
        ComputeAmounts(row);
        rules.ComputeDiffs(row, 0);
        rules.ComputeDiffs(row, 2);
        Record r;
        r.texts = {{L"Index", CString::Formatted(L"%d", ++index)},
                   {L"RowColor", L"16777215"},
                   {L"Label", row.code},
                   {L"Name", row.name},
                   {L"Characterist", row.characteristic},
                   {L"Unit", row.unit}};
        for (const auto& v : row.qtyValues)
            r.numbers.emplace_back(L"Qty-" + v.strProjAttr, NumberOf(v.strVal), L"%.3f");
        for (const auto& v : row.priceValues)
            r.numbers.emplace_back(L"Price-" + v.strProjAttr, NumberOf(v.strVal), L"%.2f");
        for (const auto& v : row.totalValues)
            r.numbers.emplace_back(L"Total-" + v.strProjAttr, NumberOf(v.strVal), L"%.2f");
        // The map's key is used directly as the field name, so it has to agree with the difference
        // columns PlainSink adds.
        for (const auto& [name, text] : row.qtyDiffs) r.numbers.emplace_back(name, NumberOf(text), L"%.3f");
        for (const auto& [name, text] : row.totalDiffs) r.numbers.emplace_back(name, NumberOf(text), L"%.2f");
        records.push_back(std::move(r));
    }
    return records;
}

// The peer: the same columns (names, widths, cell switches) and the items' records written straight.
class PlainSink : public report::IReportEventSink {
public:
    // Keeps a reference to the records, so they must outlive the sink.
    PlainSink(report::Report r, const std::vector<Record>& records) : m_report(r), m_records(records) {}
    void Invoke(int event, const report::EventArgs&) override
    {
        report::DetailGrid grid = m_report.DetailGrid();
        if (event == report::kEventInitialize) {
            grid.Columns().RemoveAll();
            grid.Recordset().Fields().RemoveAll();
            for (const wchar_t* key : {L"RowColor", L"Index", L"Label", L"Name", L"Characterist", L"Unit"}) Add(key);
            for (const wchar_t* prefix : {L"Qty", L"Price", L"Total"})
                for (size_t k = 0; k < kKeys.size(); ++k) {
                    Add(CString(prefix) + L"-" + kKeys[k]);
                    // The first key has no difference from itself and prices have none at all: 6
                    // fixed columns, 12 values and 6 differences make 24.
                    if (k > 0 && CString(prefix) != L"Price")
                        Add(CString::Formatted(L"%s-%s-%s", prefix, kKeys[k], kKeys[0]));
                }
        } else if (event == report::kEventFetchRecord) {
            report::Recordset records = grid.Recordset();
            for (const Record& record : m_records) {
                records.Append();
                for (const auto& [field, text] : record.texts) m_report.FieldByName(field).SetAsString(text);
                // Formatting happens here, inside the timed run, so its cost counts for the plain
                // sink too.
                for (const auto& [field, value, format] : record.numbers)
                    m_report.FieldByName(field).SetAsString(CString::Formatted(format, value));
                records.Post();
            }
        }
    }

private:
    // Column and field share one name, which is how the fetch finds the field again by the
    // record's key.
    void Add(const CString& key)
    {
        report::Column c = m_report.DetailGrid().AddColumn(key, key, key, report::Report::PixelsToUnits(15 * 6.0));
        c.TitleCell().SetTextAlign(34);
        c.TitleCell().SetWordWrap(true);
        c.ContentCell().SetTextAlign(36);
        c.ContentCell().SetWordWrap(true);
        c.ContentCell().SetCanGrow(true);
        m_report.DetailGrid().Recordset().AddField(key, report::kFieldText);
    }
    report::Report m_report;
    const std::vector<Record>& m_records;
};

}  // namespace

int main()
{
    GetWaypointsInit()->SetServerName(L"scrutiny-bench");
    // AddToSelection appends without clearing or checking for duplicates, so this runs once,
    // before the timed rounds.
    for (const CString& k : kKeys) AttrKeyStore::Instance().AddToSelection(k);
    const ItemRowExs rows = Items(5000);
    const CString templ = GetWaypoints()->GetReportTemplateDir() + L"审核分析.grf";

    const double ours = Seconds(
        [&] {
            report::Report r = report::Report::Create();
            r.LoadFromFile(templ);
            ReportInputs inputs;
            // Only the address is handed over; rows must stay alive through all the rounds.
            inputs.amounts = &rows;
            inputs.keys = kKeys;
            auto sink =
                std::make_shared<CReportEvent>(r, MakeReportEvent(kReportComparison, L"1000", r, nullptr, inputs));
            // Connected before Start, so that the sink is there for the initialise event.
            CGridppReportEventImpl::Connect(sink, r);
            r.Start();
            benchmark::DoNotOptimize(report::LayOut(*r.Result()));
            sink->Disconnect();
        },
        3);
    // Prepared outside the timing: computing amounts and differences is not charged to the plain
    // sink.
    const std::vector<Record> records = PlainRecords(rows);
    const double plain = Seconds(
        [&] {
            report::Report r = report::Report::Create();
            r.LoadFromFile(templ);
            const int cookie = r.Advise(std::make_shared<PlainSink>(r, records));
            r.Start();
            benchmark::DoNotOptimize(report::LayOut(*r.Result()));
            r.Unadvise(cookie);
        },
        3);
    // A ratio above 1 means the report event is slower: 0.6 s against 0.4 s prints 1.50. No limit
    // is applied, and the exit code doesn't depend on it.
    std::printf(
        "report 13, 5000 items x 4 keys, initialise to laid-out pages: CQDQtyAndPriceEvent %.3f s, plain sink %.3f s, "
        "ratio %.2f\n",
        ours, plain, ours / plain);
    return 0;
}
