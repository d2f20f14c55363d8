#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Analyzer/IntakeData.h"
#include "os/CString.h"
#include "os/Export.h"

namespace intake {

using TavrelKVX_DA::StImportHeader;
using TavrelKVX_DA::StQDDEItem;

// A floor-and-components condition of a civil import.
struct StConditionFc {
    CString first;
    CString second;
    std::vector<CString> subs;
};

// The six condition lists the module's condition dialog chose; each setter replaces its list whole,
// each getter replaces the caller's vector with a copy.
class KVX_API CIntakeParams {
public:
    static CIntakeParams& Get();

    void SetList0(const std::vector<CString>& v) { list0_ = v; }
    void SetList1(const std::vector<std::pair<CString, CString>>& v) { list1_ = v; }
    void SetList2(const std::vector<CString>& v) { list2_ = v; }
    void SetList3(const std::vector<StConditionFc>& v) { list3_ = v; }
    void SetList4(const std::vector<CString>& v) { list4_ = v; }
    void SetList5(const std::vector<CString>& v) { list5_ = v; }
    void GetList0(std::vector<CString>& v) const { v = list0_; }
    void GetList1(std::vector<std::pair<CString, CString>>& v) const { v = list1_; }
    void GetList2(std::vector<CString>& v) const { v = list2_; }
    void GetList3(std::vector<StConditionFc>& v) const { v = list3_; }
    void GetList4(std::vector<CString>& v) const { v = list4_; }
    void GetList5(std::vector<CString>& v) const { v = list5_; }

private:
    std::vector<CString> list0_;
    std::vector<std::pair<CString, CString>> list1_;
    std::vector<CString> list2_;
    std::vector<StConditionFc> list3_;
    std::vector<CString> list4_;
    std::vector<CString> list5_;
};

// A price row of the spreadsheet import's matching.
struct StPriceUpdate {
    CString code;
    CString quantityText;
    CString unitPriceText;
    CString totalText;
    int itemNumber = 0;
};

// The import data of one run, copied from the analysis' import-data object by kind.
class KVX_API CImportDataMng {
public:
    static CImportDataMng& Get();
    // Deletes the holder, the condition block and the civil and installation writers, the folder
    // object and the converter; the next use makes them anew (the rebar writer stays).
    static void Release();

    void Load();
    int GetDataKind() const { return kind_; }
    // The header with its caption completed: LF CR, two characters of the period, "-", the nick name.
    void FillHeader(StImportHeader& header);
    bool IsSlmdProject();
    CString GetSourceText();
    void GetUnitQuantity(const CString& key, double& quantity);

    void GetItems(std::vector<StQDDEItem>& items) const { items = items_; }
    const std::vector<StQDDEItem>& Items() const { return items_; }
    void GetItemsNormalised(std::vector<StQDDEItem>& items) const;
    void SetItems(const std::vector<StQDDEItem>& items) { items_ = items; }
    void GetCivilItems(std::vector<TavrelKVX_DA::StCivilSwlItem>& items) const { items = civil_; }
    void GetInstallItems(std::vector<TavrelKVX_DA::StInstallSwlItem>& items) const { items = install_; }
    void GetJointData(TavrelKVX_DA::XkbColumnMap& columns, TavrelKVX_DA::XkbRowMap& rows,
                      TavrelKVX_DA::XkbJointCellMap& cells, std::vector<TavrelKVX_DA::XkbJointCell>& totals) const;
    void GetSummaryData(TavrelKVX_DA::XkbColumnMap& columns, TavrelKVX_DA::XkbRowMap& rows,
                        TavrelKVX_DA::XkbSummaryCellMap& cells,
                        std::vector<TavrelKVX_DA::XkbSummaryCell>& totals) const;

    void SetSuppliedColumns(const std::vector<CString>& columns) { supplied_ = columns; }
    bool HasSuppliedColumn(const CString& name) const;
    void GetItemCodes(std::vector<CString>& codes) const;
    void MergePriceUpdates(const std::vector<StPriceUpdate>& updates, const std::vector<StQDDEItem>& newItems);

    static void NormaliseItems(std::vector<StQDDEItem>& items);
    static void PropagateItemTotal(StQDDEItem& item, const CString& newTotal, std::vector<StQDDEItem>& items);

private:
    TavrelKVX_DA::IIntakeData* Source();

    int kind_ = 0;
    std::vector<StQDDEItem> items_;
    std::vector<TavrelKVX_DA::StCivilSwlItem> civil_;
    std::vector<TavrelKVX_DA::StInstallSwlItem> install_;
    TavrelKVX_DA::XkbColumnMap columns_;
    TavrelKVX_DA::XkbRowMap jointRows_, summaryRows_;
    TavrelKVX_DA::XkbJointCellMap jointCells_;
    TavrelKVX_DA::XkbSummaryCellMap summaryCells_;
    std::vector<TavrelKVX_DA::XkbJointCell> jointTotals_;
    std::vector<TavrelKVX_DA::XkbSummaryCell> summaryTotals_;
    std::vector<CString> supplied_;
};

// A number text of the item grids: empty is no value, unreadable text 0.
KVX_API double ItemNumber(const CString& text);

}  // namespace intake
