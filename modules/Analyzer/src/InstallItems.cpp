// The installation consumption, over-height and accessory items (README).
#include "InstallItems.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace TavrelKVX_DA::run {

// Has two outcomes. With a capture set, the answered rows are copied into it for the import and no
// report is built; without one, rows are merged into items and put out as a report result. Either
// way a failed service call returns kAnalysisNoConnection before the capture or a result is
// touched.
int RunInstallItems(const RunRequest& request)
{
    const int kind = request.kind;
    const std::vector<std::int64_t>& models = request.models;
    Captured* const capture = request.capture;
    // The conditions are the request's filters without the time window. The attributes stay empty
    // for a report and are filled only on the capture paths.
    DARequest asked;
    for (const StDimFilter& filter : request.filters)
        if (filter.name != L"TimePt") asked.conditions.push_back(filter);
    // An import asks for the attribute's differences; the reports show plans only.
    if (capture && kind == 13) {
        // The accessories: a line per profession, type, number, characteristics and unit, its
        // quantity the answered one (the differences are taken against it).
        asked.attrs = request.keys;
        std::vector<AttachReportRecord> analysis;
        if (!GetDADataObj()->AttachAnalysis(asked, analysis)) return kAnalysisNoConnection;
        capture->type = kind;
        capture->models = models;
        for (const AttachReportRecord& r : analysis) {
            // The braces fill the row by position, so the order must follow CivilRow's fields. The
            // profession lands in chapter and the number in group, which is where the import reads
            // them back. The quantity is given twice, in the places where the other kinds put plan
            // and fact.
            CivilRow row{r.strProf.GetString(),
                         r.strComNo.GetString(),
                         L"",
                         L"",
                         r.strType.GetString(),
                         r.strUnit.GetString(),
                         r.strCharacterist.GetString(),
                         r.ppid,
                         r.quantity,
                         r.quantity,
                         0,
                         {},
                         {}};
            // Differences are kept by attribute name. The import later adds the one for its own
            // attribute to the plan: a plan of 12 with a difference of -2 is shown as 10.
            for (const AttrDiffRecord& diff : r.attrDiffs) row.diffs[diff.projAttr.GetString()] = diff.difference;
            row.isNew = r.newAdd;
            capture->rows.push_back(std::move(row));
        }
        return kAnalysisOk;
    }
    // Kind 13 has already returned, so this branch serves consumption and over-height, which share
    // one record type and differ only in the call made.
    if (capture) {
        asked.attrs = request.keys;
        AZReportResult analysis;
        const bool answered = kind == 12 ? GetDADataObj()->ConsumAnalysis(asked, analysis)
                                         : GetDADataObj()->ShighAnalysis(asked, analysis);
        if (!answered) return kAnalysisNoConnection;
        capture->type = kind;
        capture->models = models;
        for (const AZReportRecord& r : analysis.items) {
            CivilRow row{L"",
                         L"",
                         r.compdimkey.GetString(),
                         L"",
                         r.strMetaClass.GetString(),
                         r.strUnit.GetString(),
                         r.strCharacterist.GetString(),
                         r.ppid,
                         r.planQuantity,
                         r.factQuantity,
                         0,
                         {},
                         {}};
            row.code = r.strCalItem.GetString();  // the calculation item
            for (const AttrDiffRecord& diff : r.attrDiffs) row.diffs[diff.projAttr.GetString()] = diff.difference;
            row.isNew = r.newAdd;
            capture->rows.push_back(std::move(row));
        }
        return kAnalysisOk;
    }
    struct Row {
        std::wstring name, calItem, desc, unit;
        int model = 0;
        double quantity = 0;
    };
    std::vector<Row> rows;
    if (kind == 13) {
        std::vector<AttachReportRecord> analysis;
        if (!GetDADataObj()->AttachAnalysis(asked, analysis)) return kAnalysisNoConnection;
        for (const AttachReportRecord& r : analysis) {
            std::wstring desc = r.strComNo.GetString();
            // The space goes in only when both parts have text, so a missing number or
            // characteristic leaves no stray blank. The description is part of the item key below,
            // where such a blank would split one item in two.
            if (!desc.empty() && !r.strCharacterist.IsEmpty()) desc += L" ";
            desc += r.strCharacterist.GetString();
            rows.push_back({r.strType.GetString(), L"", desc, r.strUnit.GetString(), r.ppid, r.quantity});
        }
    } else {
        AZReportResult analysis;
        const bool answered = kind == 12 ? GetDADataObj()->ConsumAnalysis(asked, analysis)
                                         : GetDADataObj()->ShighAnalysis(asked, analysis);
        if (!answered) return kAnalysisNoConnection;
        for (const AZReportRecord& r : analysis.items)
            rows.push_back({r.strMetaClass.GetString(), r.strCalItem.GetString(), r.strCharacterist.GetString(),
                            r.strUnit.GetString(), r.ppid, r.planQuantity});
    }

    AnalysisResult result;
    result.analyseType = kind == 12 ? 13 : kind == 13 ? 14 : 15;
    for (std::int64_t id : models) result.projects.push_back(EntryOf(id, L"SLMD"));
    // Items in the order first met, each with a quantity per entry.
    std::map<std::tuple<std::wstring, std::wstring, std::wstring, std::wstring>, size_t> itemAt;
    // Each item points at the first row that had its key, so rows must not grow or be reordered
    // from here on.
    std::vector<std::pair<const Row*, std::map<std::wstring, double>>> items;
    for (const Row& row : rows) {
        auto [at, added] = itemAt.emplace(std::make_tuple(row.name, row.calItem, row.desc, row.unit), items.size());
        if (added) items.push_back({&row, {}});
        // Rows of the same item and model add up: 4 and 6 become one quantity of 10. The key is
        // spelled as EntryOf spells it, since the lookup below compares the two as text.
        items[at->second].second[Decimal(row.model) + L"$SLMD"] += row.quantity;
    }
    std::map<std::wstring, double> entryTotal;
    int index = 0;
    for (const auto& [row, quantityOf] : items) {
        std::vector<ProjQ> projects;
        for (const ProjectEntry& entry : result.projects) {
            // The loop runs over the requested entries, not over the quantities found, so every
            // item has one figure per entry in the same order. The absent flag tells a missing
            // item from one whose quantity is really 0, and absent entries add nothing to the
            // totals or the chart.
            auto q = quantityOf.find(entry.key.GetString());
            const bool absent = q == quantityOf.end();
            projects.push_back({entry.key.GetString(), absent ? 0 : q->second, absent});
            if (absent) continue;
            entryTotal[entry.key.GetString()] += q->second;
            AddToChart(result.chapterInfo, row->name, entry.key.GetString(), q->second);
        }
        if (kind == 13) {
            // Just one of the two branches runs for an item, so the shared index rises by one each
            // time and numbers the items from 0.
            result.azAnnex.push_back({index++, row->name, row->desc, row->unit, std::move(projects)});
        } else {
            RptDataAZConsumption item{index++, row->name, row->calItem, row->desc, row->unit, std::move(projects)};
            (kind == 12 ? result.azConsumption : result.azSHigh).push_back(std::move(item));
        }
    }
    return PutResult(std::move(result), entryTotal, request.areaOf);
}

}  // namespace TavrelKVX_DA::run
