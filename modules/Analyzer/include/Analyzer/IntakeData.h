#pragma once

#include <map>
#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "os/CString.h"

// The import side's records and the import-data object: what the analysis hands the data import
// (libIntake.so) after a query. Header only, so the data import's tests can feed it stand-ins.
namespace TavrelKVX_DA {

// A count that does not exist (kNoValue of the records is the same for numbers).
constexpr int kNoCount = -1000000000;

// The header of one import.
struct StImportHeader {
    int headerNo = 0;
    int projectId = 0;
    CString caption;
    CString projAttr;
    CString spare;
    CString projType;  // "土建预算", "安装预算", "钢筋预算"
    CString period;
};

// A bill or norm item (or a heading row) of an import.
struct StQDDEItem {
    int number = 0;
    int parentNumber = -1;
    CString userKey;
    CString itemKey;
    CString storedCode, storedName, storedFeatures, storedUnit;
    CString code, name, features, unit;
    int rowKind = 2;  // 2: an item row whose quantity and price can be edited
    bool isNew = false;
    bool isUser = false;
    bool fromSheet = false;
    double quantity = kNoValue;
    double unitPrice = kNoValue;
    double total = kNoValue;
    CString quantityText, unitPriceText, totalText;
    int sheetRow = -1;
};

// A civil consumption item.
struct StCivilSwlItem {
    int number = 0;
    CString spare;
    CString name, unit, spec;
    CString storedName, storedUnit, storedSpec;
    double storedQuantity = kNoValue;
    CString quantityText;
    bool isUser = false;
    bool isNew = false;
};

// An installation consumption item.
struct StInstallSwlItem {
    int number = 0;
    CString spare;
    CString extra1;
    CString name, unit, feature, calcItem;
    CString storedName, storedUnit, storedFeature, storedCalcItem;
    CString extra2, extra3;
    double storedQuantity = kNoValue;
    CString quantityText;
    bool isUser = false;
    bool isNew = false;
};

// A row of the rebar grids: its group (joint type or component category) and floor.
struct XkbGridRow {
    CString group;
    CString floor;
};

struct XkbJointCell {
    int spare1 = 0;
    CString id1, id2, id3, id4;
    CString text;
    int count = kNoCount;
    int refCount = 0;
    int spare2 = 0;
    int columnKey = 0;
};

struct XkbSummaryCell {
    int spare = 0;
    CString id1, id2, id3, id4;
    int columnKey = 0;
    CString text;
    double weight = kNoValue;
    double refValue = 0;
};

using XkbColumnMap = std::map<int, CString>;
using XkbRowMap = std::map<int, XkbGridRow>;
using XkbJointCellMap = std::map<int, std::vector<XkbJointCell>>;
using XkbSummaryCellMap = std::map<int, std::vector<XkbSummaryCell>>;

// The data of the last good import query; slot order is part of the contract.
class IIntakeData {
public:
    virtual ~IIntakeData() = default;
    virtual int GetDataKind() = 0;
    virtual void GetSourceText(CString& text) = 0;
    virtual void GetHeader(StImportHeader& header) = 0;
    virtual void GetItems(std::vector<StQDDEItem>& items) = 0;
    virtual void GetCivilItems(std::vector<StCivilSwlItem>& items) = 0;
    virtual void GetUnitQuantity(const CString& key, double& quantity) = 0;
    virtual void GetInstallItems(std::vector<StInstallSwlItem>& items) = 0;
    virtual void GetRebarColumns(XkbColumnMap& columns) = 0;
    virtual void GetJointRows(XkbRowMap& rows) = 0;
    virtual void GetJointCells(XkbJointCellMap& cells) = 0;
    virtual void GetJointTotals(std::vector<XkbJointCell>& totals) = 0;
    virtual void GetSummaryRows(XkbRowMap& rows) = 0;
    virtual void GetSummaryCells(XkbSummaryCellMap& cells) = 0;
    virtual void GetSummaryTotals(std::vector<XkbSummaryCell>& totals) = 0;
};

}  // namespace TavrelKVX_DA
