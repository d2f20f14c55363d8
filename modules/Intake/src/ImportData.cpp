/*
 * Holds the project data being imported in one lazily created object and answers queries on it.
 * Load asks the source for the data kind and fills the lists belonging to that kind; the getters
 * then hand out copies or computed results. MergePriceUpdates writes workbook values back into the
 * item list and carries changed totals up the parent chain. The source comes from an environment
 * hook and may be absent, in which case queries fall back to empty or zero results.
 */
#include "Intake/ImportData.h"

#include <cwchar>
#include <memory>

#include "Intake/ImportPackage.h"
#include "Intake/IntakeEnv.h"

namespace intake {

namespace {

// The pointer lives inside a function so that it exists before its first use, whatever the order
// of static initialisation.
std::unique_ptr<CImportDataMng>& Holder()
{
    static std::unique_ptr<CImportDataMng> holder;
    return holder;
}

std::unique_ptr<CIntakeParams>& Params()
{
    static std::unique_ptr<CIntakeParams> params;
    return params;
}

}  // namespace

double ItemNumber(const CString& text)
{
    // Empty text is kept apart from zero: "" gives kNoValue, while "0" gives 0.
    if (text.IsEmpty()) return TavrelKVX_DA::kNoValue;
    return std::wcstod(text.c_str(), nullptr);
}

CIntakeParams& CIntakeParams::Get()
{
    if (!Params()) Params() = std::make_unique<CIntakeParams>();
    return *Params();
}

CImportDataMng& CImportDataMng::Get()
{
    if (!Holder()) Holder() = std::make_unique<CImportDataMng>();
    return *Holder();
}

// References obtained from either Get dangle after this; the next Get builds a new, empty object.
void CImportDataMng::Release()
{
    Holder().reset();
    Params().reset();
    CTJSerialFiles::Release();
    CAZSerialFiles::Release();
}

TavrelKVX_DA::IIntakeData* CImportDataMng::Source()
{
    auto& hook = GetIntakeEnv().importData;
    return hook ? hook() : nullptr;
}

// With no source nothing changes, not even the kind. Kind 0 is recorded, but the lists keep what
// they held.
void CImportDataMng::Load()
{
    TavrelKVX_DA::IIntakeData* source = Source();
    if (!source) return;
    const int kind = source->GetDataKind();
    kind_ = kind;
    if (kind == 0) return;
    switch (kind) {
    case 6:
    case 7:
        // Emptied first: a second load must not append to the first.
        civil_.clear();
        source->GetCivilItems(civil_);
        break;
    case 8:
        // Kinds 8 and 9 share columns_, so it is refilled in both cases along with their own rows,
        // cells and totals.
        columns_.clear();
        summaryRows_.clear();
        summaryCells_.clear();
        summaryTotals_.clear();
        source->GetRebarColumns(columns_);
        source->GetSummaryRows(summaryRows_);
        source->GetSummaryCells(summaryCells_);
        source->GetSummaryTotals(summaryTotals_);
        break;
    case 9:
        columns_.clear();
        jointRows_.clear();
        jointCells_.clear();
        jointTotals_.clear();
        source->GetRebarColumns(columns_);
        source->GetJointRows(jointRows_);
        source->GetJointCells(jointCells_);
        source->GetJointTotals(jointTotals_);
        break;
    case 14:
    case 15:
    case 16:
        install_.clear();
        source->GetInstallItems(install_);
        break;
    default: items_.clear(); source->GetItems(items_);
    }
}

// The caption gains a line break, the first two characters of the period, a dash and the nickname
// of the project attribute; without the nickname hook it ends at the dash.
void CImportDataMng::FillHeader(StImportHeader& header)
{
    if (TavrelKVX_DA::IIntakeData* source = Source()) source->GetHeader(header);
    CString nick;
    if (auto& names = GetIntakeEnv().attrNickName) nick = names(header.projAttr);
    header.caption += L"\n\r";
    header.caption += header.period.Left(2);
    header.caption += L"-";
    header.caption += nick;
}

bool CImportDataMng::IsSlmdProject()
{
    StImportHeader header;
    if (TavrelKVX_DA::IIntakeData* source = Source()) source->GetHeader(header);
    return header.projAttr == L"SLMD";
}

CString CImportDataMng::GetSourceText()
{
    CString text;
    if (TavrelKVX_DA::IIntakeData* source = Source()) source->GetSourceText(text);
    return text;
}

void CImportDataMng::GetUnitQuantity(const CString& key, double& quantity)
{
    // Set before the source is asked, so without one the caller gets 0, which FactorAndRatio
    // treats as no unit quantity.
    quantity = 0;
    if (TavrelKVX_DA::IIntakeData* source = Source()) source->GetUnitQuantity(key, quantity);
}

void CImportDataMng::GetItemsNormalised(std::vector<StQDDEItem>& items) const
{
    // Works on the caller's copy; items_ keeps its numbers as loaded.
    items = items_;
    NormaliseItems(items);
}

void CImportDataMng::GetJointData(TavrelKVX_DA::XkbColumnMap& columns, TavrelKVX_DA::XkbRowMap& rows,
                                  TavrelKVX_DA::XkbJointCellMap& cells,
                                  std::vector<TavrelKVX_DA::XkbJointCell>& totals) const
{
    columns = columns_;
    rows = jointRows_;
    cells = jointCells_;
    totals = jointTotals_;
}

void CImportDataMng::GetSummaryData(TavrelKVX_DA::XkbColumnMap& columns, TavrelKVX_DA::XkbRowMap& rows,
                                    TavrelKVX_DA::XkbSummaryCellMap& cells,
                                    std::vector<TavrelKVX_DA::XkbSummaryCell>& totals) const
{
    columns = columns_;
    rows = summaryRows_;
    cells = summaryCells_;
    totals = summaryTotals_;
}

bool CImportDataMng::HasSuppliedColumn(const CString& name) const
{
    for (const CString& c : supplied_)
        if (c == name) return true;
    return false;
}

// Duplicate codes are kept, in item order; only empty ones are left out.
void CImportDataMng::GetItemCodes(std::vector<CString>& codes) const
{
    codes.clear();
    for (const StQDDEItem& item : items_)
        if (!item.code.IsEmpty()) codes.push_back(item.code);
}

// The texts are authoritative: the numbers are derived from them again. User items also take their
// present code, name, features and unit as the stored values.
void CImportDataMng::NormaliseItems(std::vector<StQDDEItem>& items)
{
    for (StQDDEItem& item : items) {
        item.quantity = ItemNumber(item.quantityText);
        item.unitPrice = ItemNumber(item.unitPriceText);
        item.total = ItemNumber(item.totalText);
        if (item.isUser) {
            item.storedCode = item.code;
            item.storedName = item.name;
            item.storedFeatures = item.features;
            item.storedUnit = item.unit;
        }
    }
}

// Adds the change to each ancestor instead of summing children again. If a total goes from
// "100.00" to "130.00", a parent at "500.00" becomes "530.00", and the grandparent gains 30 as
// well. A missing parent ends the climb.
void CImportDataMng::PropagateItemTotal(StQDDEItem& item, const CString& newTotal, std::vector<StQDDEItem>& items)
{
    if (newTotal == item.totalText) return;
    const double delta = std::wcstod(newTotal.c_str(), nullptr) - std::wcstod(item.totalText.c_str(), nullptr);
    int parent = item.parentNumber;
    // A chain that loops back on itself ends after one pass over the list.
    for (std::size_t steps = 0; parent != -1 && steps <= items.size(); ++steps) {
        StQDDEItem* found = nullptr;
        for (StQDDEItem& candidate : items)
            if (candidate.number == parent) {
                found = &candidate;
                break;
            }
        if (!found) break;
        found->totalText.Format(L"%.2f", std::wcstod(found->totalText.c_str(), nullptr) + delta);
        parent = found->parentNumber;
    }
    // Set last, because the difference is taken from the old text.
    item.totalText = newTotal;
}

void CImportDataMng::MergePriceUpdates(const std::vector<StPriceUpdate>& updates,
                                       const std::vector<StQDDEItem>& newItems)
{
    // SLMD projects keep their own quantities even if the sheet supplies that column.
    const bool takeQuantity = !IsSlmdProject() && HasSuppliedColumn(L"工程量");
    const bool takePrice = HasSuppliedColumn(L"综合单价");
    for (const StPriceUpdate& update : updates) {
        StQDDEItem* item = nullptr;
        for (StQDDEItem& candidate : items_)
            if (candidate.number == update.itemNumber) {
                item = &candidate;
                break;
            }
        // An update whose number is not in the list is skipped.
        if (!item) continue;
        if (takeQuantity) item->quantityText = update.quantityText;
        if (takePrice) item->unitPriceText = update.unitPriceText;
        // Recomputed from both texts, so a column that was not supplied contributes its existing
        // value; an empty text counts as 0.
        CString total;
        total.Format(L"%.2f", std::wcstod(item->quantityText.c_str(), nullptr) *
                                  std::wcstod(item->unitPriceText.c_str(), nullptr));
        PropagateItemTotal(*item, total, items_);
    }
    // Appended after the loop, so an update cannot hit a new item that happens to carry the same
    // number.
    items_.insert(items_.end(), newItems.begin(), newItems.end());
}

}  // namespace intake
