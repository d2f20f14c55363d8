// The import side of the stand-in: a query is one run of the analysis kind, its rows captured in
// place of a report result and turned into the import's data (README).
#include "Analyzer/IntakeAnalysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AnalysisRun.h"
#include "IntakeStore.h"

namespace TavrelKVX_DA {
namespace {

// A stored value as the import grids show it: up to four decimals, no trailing zeros.
CString ValueText(double value)
{
    // Zeros are cut from the right until the decimal point itself goes, and there the loop ends:
    // 12.5000 becomes 12.5, and 100.0000 becomes 100 and not 1.
    CString text;
    text.Format(L"%.4f", value);
    while (text.Find(L'.') >= 0 && (text.Right(1) == L"0" || text.Right(1) == L".")) {
        const bool dot = text.Right(1) == L".";
        text = text.Left(text.GetLength() - 1);
        if (dot) break;
    }
    return text;
}

// The import data of the captured rows: the model items first, then the rows the server marks new
// (the user entries). Bill and norm items get a heading row per chapter with its parent number.
IntakeSnapshot SnapshotOf(const ImportQueryInfo& info, int importKind, const run::Captured& captured)
{
    // The import kind picks one of four forms: civil quantities (6, 7), rebar grids (8, 9),
    // installation items (14 to 16), and bill or norm items for the rest. Each form fills its own
    // containers of the snapshot and leaves the others empty.
    IntakeSnapshot s;
    s.kind = importKind;
    s.source = info.modelName;
    s.header.headerNo = info.modelId;
    s.header.projectId = info.modelId;
    s.header.caption = info.unitProjName;
    s.header.projAttr = info.propertyCode;
    s.header.projType = info.discipline;
    s.header.period = info.modelName;
    const std::wstring attr = info.propertyCode.GetString();
    // The stored value is the plan plus the difference recorded for the chosen attribute: 20 with
    // -3.5 gives 16.5. With no difference under that attribute the plan itself is the value.
    auto stored = [&attr](const auto& row) {
        auto diff = row.diffs.find(attr);
        return row.plan + (diff == row.diffs.end() ? 0.0 : diff->second);
    };
    if (importKind == 6 || importKind == 7) {
        int number = 0;
        // Two passes over the same rows put model items before user entries, while one counter
        // runs through both so the numbers have no gap.
        for (bool users : {false, true})
            for (const auto& row : captured.rows) {
                if (row.isNew != users) continue;
                StCivilSwlItem item;
                item.number = ++number;
                item.name = item.storedName = row.name;
                item.unit = item.storedUnit = row.unit;
                item.spec = item.storedSpec = row.desc;
                item.storedQuantity = stored(row);
                item.quantityText = ValueText(item.storedQuantity);
                item.isUser = users;
                s.civil.push_back(item);
                // Keeps the plan, not the stored value, and sums rows that share description, name
                // and unit. User entries stay out of it.
                if (!users) s.unitQuantities[CString(row.desc + row.name + row.unit)] += row.plan;
            }
        return s;
    }
    if (importKind == 8 || importKind == 9) {
        // Sizes by grade, then diameter, and the row-total column; rows by floor, then group.
        std::map<std::pair<int, double>, std::wstring> sizes;
        std::vector<std::pair<std::wstring, std::wstring>> rowKeys;  // (floor, group), first met
        std::map<std::tuple<std::wstring, std::wstring, std::wstring>, std::pair<double, double>>
            value;  // plan, stored
        for (const auto& row : captured.rows) {
            // Grade and diameter are compared as numbers, so 8 comes before 10, which text order
            // would reverse. The row's name must therefore begin with a whole number.
            sizes[{std::stoi(row.name), std::wcstod(row.code.c_str(), nullptr)}] = row.serial;
            if (std::find(rowKeys.begin(), rowKeys.end(), std::make_pair(row.key, row.group)) == rowKeys.end())
                rowKeys.emplace_back(row.key, row.group);
            // Rows with the same floor, group and size meet in one cell, plan and stored value
            // summed apart.
            auto& v = value[{row.key, row.group, row.serial}];
            v.first += row.plan;
            v.second += stored(row);
        }
        int column = 0;
        std::map<std::wstring, int> columnOf;
        for (const auto& [order, caption] : sizes) {
            // Columns are numbered from 0 in size order, and the total column takes the next
            // number: with three sizes it is column 3.
            columnOf[caption] = column;
            s.columns[column++] = caption;
        }
        s.columns[column] = L"合计";
        const int totalColumn = column;
        auto& rows = importKind == 9 ? s.jointRows : s.summaryRows;
        std::map<int, double> columnSum;
        int rowKey = 0;
        for (const auto& [floor, group] : rowKeys) {
            rows[rowKey] = XkbGridRow{group, floor};
            double rowSum = 0;
            for (const auto& [order, caption] : sizes) {
                auto v = value.find({floor, group, caption});
                // A floor and group without this size get no cell at all, rather than a cell of 0.
                if (v == value.end()) continue;
                // The diameter is the text after the '#': 3#12 gives 12. Without a '#', npos + 1
                // wraps to 0 and the whole caption is used.
                const std::wstring diameter = caption.substr(caption.find(L'#') + 1);
                const CString grade = std::to_wstring(order.first);
                if (importKind == 9) {
                    XkbJointCell cell;
                    cell.id1 = floor, cell.id2 = group, cell.id3 = grade, cell.id4 = diameter;
                    // Joints are counted in whole pieces, so the value is rounded to the nearest
                    // integer; a cast alone would turn 2.9999 into 2.
                    cell.count = static_cast<int>(std::lround(v->second.second));
                    cell.refCount = static_cast<int>(std::lround(v->second.first));
                    cell.text = std::to_wstring(cell.count);
                    cell.columnKey = columnOf[caption];
                    s.jointCells[rowKey].push_back(cell);
                } else {
                    XkbSummaryCell cell;
                    cell.id1 = floor, cell.id2 = group, cell.id3 = grade, cell.id4 = diameter;
                    cell.weight = v->second.second;
                    cell.refValue = v->second.first;
                    cell.text = ValueText(cell.weight);
                    cell.columnKey = columnOf[caption];
                    s.summaryCells[rowKey].push_back(cell);
                }
                // Sums use the values before rounding, and rounding happens once when a total is
                // written.
                rowSum += v->second.second;
                columnSum[columnOf[caption]] += v->second.second;
            }
            columnSum[totalColumn] += rowSum;
            ++rowKey;
        }
        // The map is ordered by column number, so the totals come out from left to right with the
        // grand total last. When no rows were captured it is empty and no totals are written.
        for (const auto& [key, sum] : columnSum) {
            if (importKind == 9) {
                XkbJointCell cell;
                cell.columnKey = key;
                cell.count = static_cast<int>(std::lround(sum));
                cell.text = std::to_wstring(cell.count);
                s.jointTotals.push_back(cell);
            } else {
                XkbSummaryCell cell;
                cell.columnKey = key;
                cell.weight = sum;
                cell.text = ValueText(sum);
                s.summaryTotals.push_back(cell);
            }
        }
        return s;
    }
    if (importKind == 14 || importKind == 15 || importKind == 16) {
        int number = 0;
        for (bool users : {false, true})
            for (const auto& row : captured.rows) {
                if (row.isNew != users) continue;
                StInstallSwlItem item;
                item.number = ++number;
                item.extra1 = row.key;  // the component
                if (importKind == 15) {
                    item.extra2 = row.chapter;  // the accessory's profession and number
                    item.extra3 = row.group;
                }
                item.name = item.storedName = row.name;
                item.calcItem = item.storedCalcItem = row.code;
                item.feature = item.storedFeature = row.desc;
                item.unit = item.storedUnit = row.unit;
                // The item holds the stored value, while unitQuantities below sums the plan, so
                // the two differ wherever the attribute has a difference.
                item.storedQuantity = stored(row);
                item.quantityText = ValueText(item.storedQuantity);
                item.isUser = users;
                s.install.push_back(item);
                // The accessories' key leaves out the calculation item (they have none).
                if (!users)
                    s.unitQuantities[item.extra2 + item.extra3 + item.name + item.calcItem + item.feature +
                                     item.unit] += row.plan;
            }
        return s;
    }
    int number = 0;
    std::map<std::wstring, int> headingOf;
    for (bool users : {false, true})
        for (const auto& row : captured.rows) {
            if (row.isNew != users) continue;
            // A parent of -1 means the row stands under no heading. User entries keep it, as do
            // model items without a chapter.
            int parent = -1;
            if (!users && !row.chapter.empty()) {
                // The 0 is a placeholder. For a new chapter the heading takes the next number
                // before its first item does, and that number replaces it. Later rows of the
                // chapter find the same heading, even if other chapters came between.
                auto [at, added] = headingOf.emplace(row.chapter, 0);
                if (added) {
                    StQDDEItem heading;
                    heading.number = at->second = ++number;
                    heading.code = heading.storedCode = row.chapter;
                    heading.name = heading.storedName = row.group;
                    heading.rowKind = kChapterLine;
                    s.items.push_back(heading);
                }
                parent = at->second;
            }
            StQDDEItem item;
            item.number = ++number;
            item.parentNumber = parent;
            item.itemKey = row.key;
            if (users) item.userKey = row.key;
            // Model items show their dimension key (the bill code); user entries the code they were given.
            item.code = item.storedCode = users && !row.code.empty() ? row.code : row.serial;
            item.name = item.storedName = row.name;
            item.features = item.storedFeatures = row.desc;
            item.unit = item.storedUnit = row.unit;
            item.isUser = users;
            item.quantity = stored(row);
            auto price = row.prices.find(attr);
            // A price recorded for the chosen attribute wins over the row's own unit price.
            item.unitPrice = price == row.prices.end() ? row.unitPrice : price->second;
            // The total is taken from unrounded figures, so it can differ from the product of the
            // texts shown: 3 at 1.335 is about 4.01, whatever two decimals the price shows.
            item.total = item.quantity * item.unitPrice;
            item.quantityText = ValueText(item.quantity);
            item.unitPriceText.Format(L"%.2f", item.unitPrice);
            item.totalText.Format(L"%.2f", item.total);
            s.items.push_back(item);
            if (!users) s.unitQuantities[CString(row.key)] += row.plan;
        }
    // A heading's total is its items'.
    std::map<int, double> sums;
    // Headings can be totalled only now, once every item is in. Items whose parent is -1 count
    // towards none.
    for (const StQDDEItem& item : s.items)
        if (item.parentNumber != -1) sums[item.parentNumber] += item.total;
    for (StQDDEItem& item : s.items)
        if (item.rowKind != 2) {
            item.total = sums[item.number];
            item.totalText.Format(L"%.2f", item.total);
        }
    return s;
}

// The lock guards the query info and the data flag, and is held only for the moments they are read
// or written. The analysis itself runs without it, so other calls are not held up by a long query.
class CIntakeAnalysis final : public IIntakeAnalysis {
public:
    void SetQueryInfo(const ImportQueryInfo& info) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_info = info;
    }
    int Query(const std::vector<IDAInput*>& inputs, int dataKind, const std::vector<CString>& codes) override
    {
        const int importKind = ImportKindOfQuery(dataKind);
        if (importKind == 0) return kAnalysisFailed;
        ImportQueryInfo info;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Works on a copy, so a SetQueryInfo made while this query runs affects only the next
            // one.
            info = m_info;
        }
        // When no attribute was set, the first requested code stands in. It decides which
        // differences and prices the snapshot applies.
        if (info.propertyCode.IsEmpty() && !codes.empty()) info.propertyCode = codes.front();
        run::Captured captured;
        const int code = run::CaptureRun(inputs, dataKind, codes, captured);
        // A lost connection keeps its own code and every other failure becomes kAnalysisFailed.
        // The stored snapshot and the data flag then stay as the last successful query left them.
        if (code != kAnalysisOk) return code == kAnalysisNoConnection ? kAnalysisNoConnection : kAnalysisFailed;
        IntakeSnapshot snapshot = SnapshotOf(info, importKind, captured);
        // Has to be worked out before the snapshot is moved away on the next line.
        const bool any = !snapshot.items.empty() || !snapshot.civil.empty() || !snapshot.install.empty() ||
                         !snapshot.jointCells.empty() || !snapshot.summaryCells.empty();
        PutIntakeSnapshot(std::move(snapshot));
        // The flag changes after the snapshot is stored, so a caller that sees a first query's
        // data reported can already find it. A query with no rows still returns kAnalysisOk;
        // HasData tells the two cases apart.
        std::lock_guard<std::mutex> lock(m_lock);
        m_hasData = any;
        return kAnalysisOk;
    }
    bool HasData() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_hasData;
    }

private:
    std::mutex m_lock;
    ImportQueryInfo m_info;
    bool m_hasData = false;
};

}  // namespace

// Translates between two separate numberings: analysis kind 6 is import kind 10, while analysis
// kind 17 is import kind 6. The result 0 marks a kind that cannot be imported, such as the cost
// kinds 3 to 5, and Query refuses it before any analysis runs.
int ImportKindOfQuery(int dataKind)
{
    switch (dataKind) {
    case 15: return 4;
    case 16: return 5;
    case 17: return 6;
    case 18: return 7;
    case 6: return 10;
    case 7: return 11;
    case 8: return 8;
    case 9: return 9;
    case 10: return 12;
    case 11: return 13;
    case 12: return 14;
    case 13: return 15;
    case 14: return 16;
    default: return 0;
    }
}

IIntakeAnalysis* GetIntakeAnalysis()
{
    // One instance is created on the first call and shared by all callers, who must not delete it.
    // They therefore also share the query info and the data flag.
    static CIntakeAnalysis analysis;
    return &analysis;
}

}  // namespace TavrelKVX_DA
