// The civil form: the civil bill, norm and quantity kinds, and the bill and norm kinds of the
// installation and rebar item services, which take the same shape (README).
#include "CivilForm.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Reservoir/ILensData.h"

namespace TavrelKVX_DA::run {
namespace {

// The first level of a "φ" chapter path.
std::wstring FirstLevel(const std::wstring& path)
{
    // "AφB" gives "A"; a path without the separator is returned whole.
    const size_t at = path.find(L'φ');
    return at == std::wstring::npos ? path : path.substr(0, at);
}

// A bill or norm item of a quantity model with its texts (the project's name and unit before the
// standard ones); the line's key is the item's dimension key.
template <class Text>
CivilRow ItemRow(const Text& text, const std::wstring& key, int model, double plan, double fact, double unitPrice)
{
    // Positional, so the order must follow the fields of CivilRow. The dimension key fills both
    // key and serial, and the two empty braces are diffs and prices, which the callers fill in
    // afterwards.
    CivilRow row{text.chapterCode,
                 FirstLevel(text.chapterName),
                 key,
                 key,
                 text.projName.empty() ? text.standardName : text.projName,
                 text.projUnit.empty() ? text.standardUnit : text.projUnit,
                 text.characterist,
                 model,
                 plan,
                 fact,
                 unitPrice,
                 {},
                 {}};
    row.code = text.projCode.empty() ? text.standardCode : text.projCode;
    return row;
}

// Takes the item texts by dimension key, freeing the records.
template <class Text>
void TakeTexts(std::vector<Text*>& texts, std::map<std::wstring, Text>& textOf)
{
    // The records are owned here: each is copied by value, then deleted. When two share a
    // dimension key, the later one wins.
    for (Text* item : texts) {
        textOf[item->dimensionKey] = *item;
        delete item;
    }
    // The pointers dangle after the loop, so the vector must not keep them.
    texts.clear();
}

// Lines ordered by chapter, then key, a heading line before each chapter's items when there are
// chapters; entries "<model>$SLMD" (plan at the item's unit price) or, under "TimePt",
// "<model>$SLMD_Plan" and "<model>$SLMD_Fact", then "<model>$<key>" per property key (plan plus
// the attribute's difference, at the attribute's price). Entry totals are prices for priced
// types, quantities otherwise.
int PutCivilResult(const RunRequest& request, int type, bool priced, const std::vector<StDimFilter>& filters,
                   const std::vector<CivilRow>& rows)
{
    const std::vector<CString>& keys = request.keys;
    // An import leaves here with the raw rows, before any result is built, so the one in place is
    // untouched.
    if (request.capture) {
        request.capture->type = type;
        request.capture->models = request.models;
        request.capture->rows = rows;
        return kAnalysisOk;
    }
    AnalysisResult result;
    result.analyseType = type;
    const bool timed = TakeTimeRange(filters, result);
    std::vector<CString> columns =
        timed ? std::vector<CString>{L"SLMD_Plan", L"SLMD_Fact"} : std::vector<CString>{L"SLMD"};
    columns.insert(columns.end(), keys.begin(), keys.end());
    // Entries come from the requested models, not from the rows, so a model without rows still
    // gets its columns. Two models with a time window and one property key give 2 x 3 = 6 entries.
    for (std::int64_t id : request.models)
        for (const CString& column : columns) result.projects.push_back(EntryOf(id, column));

    struct Item {
        // Points into rows, which outlives the map.
        const CivilRow* text = nullptr;
        std::vector<AnalyseValue> values;
    };
    // The pair sets the line order and merges models: rows with the same chapter and key become
    // one line holding values for each model. The same key under another chapter is a separate
    // line.
    std::map<std::pair<std::wstring, std::wstring>, Item> items;
    for (const CivilRow& row : rows) {
        Item& item = items[{row.chapter, row.key}];
        // The first row met supplies the texts of the line; later rows add only values.
        if (!item.text) item.text = &row;
        const std::wstring model = Decimal(row.model);
        auto add = [&](const std::wstring& column, double quantity, double price, bool absent) {
            // The mark must be spelled exactly like the key EntryOf builds, because totals and
            // chart values are matched to entries by it.
            item.values.push_back({model + L"$" + column, absent, quantity, price, quantity * price});
        };
        if (timed) {
            add(L"SLMD_Plan", row.plan, row.unitPrice, false);
            add(L"SLMD_Fact", row.fact, row.unitPrice, false);
        } else {
            add(L"SLMD", row.plan, row.unitPrice, false);
        }
        // With plan 10 at price 5, a difference of 2 and an attribute price of 6 give 12 x 6 = 72.
        // Without a difference the quantity stays 10 and the value is marked absent; without an
        // attribute price the row's unit price 5 applies.
        for (const CString& key : keys) {
            auto diff = row.diffs.find(key);
            auto price = row.prices.find(key);
            add(key, row.plan + (diff == row.diffs.end() ? 0 : diff->second),
                price == row.prices.end() ? row.unitPrice : price->second, diff == row.diffs.end());
        }
    }

    // Quantity rows carry a unit price of 0, so their entry totals and chart values have to be
    // amounts.
    auto worth = [priced](const AnalyseValue& v) { return priced ? v.SumPrice : v.Quantities; };
    std::map<std::wstring, double> entryTotal;
    int index = 0;
    // A position in result.lines rather than a pointer, because adding lines can move the vector's
    // storage.
    int headingAt = -1;
    std::map<std::wstring, double> headingSums;
    // A heading's values are known only once its items have been passed, so they are written back
    // when the next chapter starts or the loop ends. They hold prices only; quantities in
    // different units are not added up.
    auto closeHeading = [&] {
        if (headingAt < 0) return;
        AnalyseAttr& heading = result.lines[headingAt];
        std::vector<AnalyseValue>& values = result.values[heading.index];
        heading.TotalPrice = 0;
        for (const auto& [mark, sum] : headingSums) {
            AnalyseValue v;
            v.Mark = mark;
            v.SumPrice = sum;
            values.push_back(v);
            heading.TotalPrice += sum;
        }
        headingSums.clear();
        headingAt = -1;
    };
    for (auto& [order, item] : items) {
        const CivilRow& text = *item.text;
        // The map is sorted by chapter, so a changed serial means the previous chapter is
        // finished. Rows with an empty chapter sort first and get no heading.
        if (!text.chapter.empty() && (headingAt < 0 || result.lines[headingAt].serial != text.chapter)) {
            closeHeading();
            AnalyseAttr heading;
            // Headings and items draw from one counter, as both use their index as the key into
            // result.values.
            heading.index = index++;
            heading.serial = text.chapter;
            heading.name = text.group;
            heading.LineType = kChapterLine;
            headingAt = static_cast<int>(result.lines.size());
            result.lines.push_back(heading);
        }
        AnalyseAttr line;
        line.index = index++;
        line.serial = text.serial;
        line.name = text.name;
        line.unit = text.unit;
        line.desc = text.desc;
        // Adds up every column of the line: 10 at 5 and 12 at 6 give price 122, amount 22 and
        // weight 122 / 22, about 5.55.
        Total(line, item.values);
        for (const AnalyseValue& v : item.values) {
            entryTotal[v.Mark] += worth(v);
            headingSums[v.Mark] += v.SumPrice;
        }
        result.values[line.index] = item.values;
        result.lines.push_back(line);
        // Charted by group, not by chapter: chapters whose names share a first level fall into one
        // breakdown item.
        for (const AnalyseValue& v : item.values) AddToChart(result.chapterInfo, text.group, v.Mark, worth(v));
    }
    // No further chapter follows to close the last one.
    closeHeading();
    return PutResult(std::move(result), entryTotal, request.areaOf);
}

// The bill or norm items of a discipline's own item service, in the civil form.
struct ItemService {
    // What differs between the installation and rebar services; the three calls below run in the
    // order analyse, libraries, items.
    int type;                // the analysis type
    const wchar_t* strType;  // the analysis's and the item lists' type
    std::function<bool(const DARequest&, QDDEAnalysisResult&)> analyse;
    std::function<bool(const std::vector<int>&, std::vector<CString>&)> libraries;
    std::function<bool(std::vector<QDDEItemRecord*>&, const std::vector<int>&, const CString&)> items;
};

// Kinds 10 and 11 (installation) and 6 and 7 (rebar): the items with their texts, which come
// library by library. Neither service takes a time window: a "TimePt" filter is left out.
int RunItemServiceBill(const RunRequest& request, const ItemService& service)
{
    // The same reduced list goes to PutCivilResult at the end, which then finds no window and uses
    // the single SLMD column.
    std::vector<StDimFilter> untimed;
    for (const StDimFilter& filter : request.filters)
        if (filter.name != L"TimePt") untimed.push_back(filter);
    DARequest asked;
    asked.strType = service.strType;
    asked.conditions = untimed;
    asked.attrs = request.keys;
    QDDEAnalysisResult analysis;
    if (!service.analyse(asked, analysis)) return kAnalysisNoConnection;
    std::vector<int> ids;
    // The text services take int ids, while the request holds 64-bit ones.
    for (std::int64_t id : request.models) ids.push_back(static_cast<int>(id));
    std::vector<CString> libraries;
    bool named = service.libraries(ids, libraries);
    std::map<std::wstring, QDDEItemRecord> textOf;
    for (const CString& library : libraries) {
        std::vector<QDDEItemRecord*> texts;
        // After a failure the short circuit stops further service calls, but the loop still hands
        // over whatever records a failed call left, so they are freed.
        named = named && service.items(texts, ids, library);
        TakeTexts(texts, textOf);
    }
    // Checked only after the loop, once the records are freed; a partial set of texts is not used.
    if (!named) return kAnalysisNoConnection;
    std::vector<CivilRow> rows;
    for (const QDDEAnalysisRecord& info : analysis.items) {
        const std::wstring key = info.dimKey.GetString();
        // A key without a text creates an empty record here, so the row keeps its quantities and
        // shows blank texts under no heading.
        CivilRow row = ItemRow(textOf[key], key, info.ppid, info.planQuantity, info.factQuantity, info.unitPrice);
        // Keyed by attribute, so a repeated one keeps its last difference; prices below work the
        // same way.
        for (const AttrDiffRecord& diff : info.attrDiffs) row.diffs[diff.projAttr.GetString()] = diff.difference;
        for (const AttrPriceRecord& price : info.attrPrices) row.prices[price.attr.GetString()] = price.price;
        row.isNew = info.newAdd;
        rows.push_back(std::move(row));
    }
    return PutCivilResult(request, service.type, true, untimed, rows);
}

}  // namespace

int RunCivilBill(const RunRequest& request)
{
    const int kind = request.kind;
    const std::vector<StDimFilter>& filters = request.filters;
    const std::vector<CString>& keys = request.keys;
    StTJQDDEResult analysis;
    // The time window stays among the filters here, unlike in RunItemServiceBill, so this kind can
    // show plan and fact columns.
    if (!GetDADataObj()->StartTJQDDEAnalysis(filters, kind == 15 ? L"土建清单" : L"土建定额", keys, analysis))
        return kAnalysisNoConnection;
    QDDEItemQuery query;
    query.nKind = kind;
    for (std::int64_t id : request.models) query.unitProjIds.push_back(static_cast<int>(id));
    for (const CString& key : keys) query.attrs.push_back(key);
    std::vector<StTJQDDEItem*> texts;
    const bool named = GetLensDataObj()->GetQDDEItemList(query, texts);
    std::map<std::wstring, StTJQDDEItem> textOf;
    // Taken before the check on named, so that records are freed on failure too.
    TakeTexts(texts, textOf);
    if (!named) return kAnalysisNoConnection;
    std::vector<CivilRow> rows;
    for (const StTJQDDEInfo& info : analysis.items) {
        CivilRow row =
            ItemRow(textOf[info.dimKey], info.dimKey, info.projId, info.planQty, info.factQty, info.unitPrice);
        for (const StTJQuantityDiff& diff : info.attrQuantities) row.diffs[diff.projAttr] = diff.difference;
        for (const StTJAttrPrice& price : info.attrPrices) row.prices[price.attr] = price.price;
        row.isNew = info.newAdd;
        rows.push_back(std::move(row));
    }
    // Kind 15 becomes analysis type 4 and kind 16 type 5; both are priced, so entry totals are
    // money.
    return PutCivilResult(request, kind == 15 ? 4 : 5, true, filters, rows);
}

int RunCivilQuantities(const RunRequest& request)
{
    StTJConsumptionResult analysis;
    if (!GetDADataObj()->StartTJGCLAnalysis(request.filters, L"", request.keys, analysis)) return kAnalysisNoConnection;
    std::vector<CivilRow> rows;
    for (const StTJConsumptionItem& item : analysis.items) {
        // Name, description and unit together make a line. The line breaks keep the parts apart:
        // without them "ab" with "c" and "a" with "bc" would merge.
        const std::wstring key = item.name + L"\n" + item.characterist + L"\n" + item.unit;
        // The empty chapter means no heading lines, and the item's name as group lets variants of
        // one name share a chart item. Prices stay empty and the unit price is 0.
        CivilRow row{L"",         item.name,    key,          L"", item.name, item.unit, item.characterist,
                     item.projId, item.planQty, item.factQty, 0,   {},        {}};
        for (const StTJQuantityDiff& diff : item.diffs) row.diffs[diff.projAttr] = diff.difference;
        row.isNew = item.isNew;
        rows.push_back(std::move(row));
    }
    // Kinds 17 and 18 both end up as type 6, with totals in quantities.
    return PutCivilResult(request, 6, false, request.filters, rows);
}

int RunInstallBill(const RunRequest& request)
{
    const std::vector<CString>& keys = request.keys;
    ILensData* lens = GetLensDataObj();
    const bool bill = request.kind == 10;
    // Kind 10 takes the bill calls and type 11, kind 11 the norm calls and type 12. The analysis
    // call is shared and told apart by the type string alone.
    const ItemService service{
        bill ? 11 : 12, bill ? L"安装清单" : L"安装定额",
        [](const DARequest& asked, QDDEAnalysisResult& out) { return GetDADataObj()->AZQDDEAnalysis(asked, out); },
        [lens, bill](const std::vector<int>& ids, std::vector<CString>& libs) {
            return bill ? lens->GetAZQDLib(ids, libs) : lens->GetAZDELib(ids, libs);
        },
        [lens, bill, keys](std::vector<QDDEItemRecord*>& texts, const std::vector<int>& ids, const CString& library) {
            return bill ? lens->GetAZQDItem(texts, ids, library, keys) : lens->GetAZDEItem(texts, ids, library, keys);
        }};
    return RunItemServiceBill(request, service);
}

int RunRebarBill(const RunRequest& request)
{
    const std::vector<CString>& keys = request.keys;
    ILensData* lens = GetLensDataObj();
    const bool bill = request.kind == 6;
    const wchar_t* type = bill ? L"钢筋清单" : L"钢筋定额";
    // Rebar has one set of calls for both kinds, so the type string goes into the library and item
    // calls as well. Kind 6 gives type 9, kind 7 type 10.
    const ItemService service{
        bill ? 9 : 10, type,
        [](const DARequest& asked, QDDEAnalysisResult& out) { return GetDADataObj()->GetXKBQDDEAnalysis(asked, out); },
        [lens, type](const std::vector<int>& ids, std::vector<CString>& libs) {
            return lens->GetXKBLibList(ids, type, libs);
        },
        [lens, type, keys](std::vector<QDDEItemRecord*>& texts, const std::vector<int>& ids, const CString& library) {
            return lens->GetXKBQDDEList(ids, library, type, keys, texts);
        }};
    return RunItemServiceBill(request, service);
}

}  // namespace TavrelKVX_DA::run
