#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ReportKit/Report.h"
#include "Scrutiny/ItemRows.h"
#include "Scrutiny/Widget.h"

// The audit's report events: the interface, the base every report type shares and the factory. The
// report types are in the family headers: CostReportEvents.h (0, 6), ItemReportEvents.h (1, 14),
// RebarReportEvents.h (2, 7-9), CivilReportEvents.h (3-5), InstallReportEvents.h (10-12),
// ComparisonReportEvents.h (13, 15).
namespace Scrutiny {

// The report types.
constexpr int kReportDivisionCost = 0;     // "分部分项造价指标表"
constexpr int kReportQtyTarget = 1;        // "工程量指标表"
constexpr int kReportRebarQty = 2;         // "钢筋工程量汇总表"
constexpr int kReportConcrete = 3;         // "混凝土工程量汇总表"
constexpr int kReportFormwork = 4;         // "模板工程量汇总表"
constexpr int kReportScaffolding = 5;      // "脚手架工程量汇总表"
constexpr int kReportUnitProjCost = 6;     // "单位工程造价指标表"
constexpr int kReportComponent = 7;        // "构件大小类指标表"
constexpr int kReportGradeDiameter = 8;    // "级别直径指标表"
constexpr int kReportLap = 9;              // "钢筋接头指标表"
constexpr int kReportAllMaterials = 10;    // "全部材料指标表"
constexpr int kReportFittings = 11;        // "配件材料指标表"
constexpr int kReportOverHeight = 12;      // "超高材料指标表", the last type with a name of its own
constexpr int kReportComparison = 13;      // the cost overview's items side by side
constexpr int kReportShares = 14;          // the cost overview's items of one key per square metre
constexpr int kReportTimeComparison = 15;  // the curves' items at their time keys

// The report control's alignment codes, each vertically centred.
constexpr int kAlignLeft = 33;
constexpr int kAlignCentre = 34;
constexpr int kAlignRight = 36;

// One report column: caption, name (also its field's), width in characters, the visible switch (low
// 16 bits), a reserved 1, and the caption's and the value's alignment codes (every caption centred).
struct ReportColumnDesc {
    CString title;
    CString name;
    int widthChars = 0;
    int visible = 1;
    int reserved = 1;
    int titleAlign = kAlignCentre;
    int valueAlign = kAlignLeft;
};

// A value column: 15 characters wide, its numbers to the right.
constexpr int kValueColumnWidth = 15;
KVX_API ReportColumnDesc ValueColumn(const CString& title, const CString& name);

// The fixed columns the reports share, by name ("Name2" and "Unit2" are "名称" and "单位").
KVX_API const ReportColumnDesc& FixedColumn(const CString& name);

// Value kinds: what a value column holds; the kind's name (CReportEventBase::KeyName) leads the names
// of its columns, one per key ("Qty-SLYS-ZB").
constexpr int kKindQty = 0;      // "Qty", a quantity
constexpr int kKindPrice = 1;    // "Price", a unit price
constexpr int kKindTotal = 2;    // "Total", an amount
constexpr int kKindM2Qty = 4;    // "m2Qty", a quantity per area
constexpr int kKindM2Price = 5;  // "m2Price", a price per area

// The factors of the values per area (FillPerAreaValues): per square metre, per 100 square metres.
constexpr int kPerSquareMetre = 1;
constexpr int kPerHundredSquareMetres = 100;

// A sort request of the comparison reports: a direction, by a column.
struct SortSpec {
    enum Direction : int { kDefault = 0, kAscending = 1, kDescending = 2 };
    int direction = kDefault;
    CString column;
};

// The audit's report event: what the report's events (1 initialise, 2 fetch records, 23 format a
// section) and the report dialog's sort ask of one report type.
class KVX_API IReportEvent {
public:
    virtual ~IReportEvent() = default;
    virtual void SetReport(report::Report report) = 0;
    virtual void SetMediator(CAuditMediator* mediator) = 0;
    virtual void OnInitialize() = 0;
    virtual void OnFetchRecord() = 0;
    virtual void OnSectionFormat(const report::Object& section) { (void)section; }
    virtual void SortByColumn(const SortSpec& sort) { (void)sort; }
    virtual void FetchData() = 0;
};

// The columns, values and row colours every report type shares.
class KVX_API CReportEventBase {
public:
    virtual ~CReportEventBase() = default;
    void SetAreaText(const CString& area) { m_area = area; }
    // The value kind's name; another kind has none.
    static CString KeyName(int kind);

    virtual void AddColumn(const ReportColumnDesc& desc);
    virtual void AddQtyPriceTotalColumns(const CString& name);
    virtual void AddAttrColumns(int kind);
    virtual void FillAttrValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format);
    virtual void FillPerAreaValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format, int factor);
    // The content row takes the colour of the record's "RowColor".
    virtual void ColourRow(const report::Object& section);
    void AddDeptFilter(std::vector<DimFilter>& filters) const;
    void AddProjAttrFilter(std::vector<DimFilter>& filters) const;

protected:
    report::Report m_report;
    CAuditMediator* m_mediator = nullptr;
    int m_recordIndex = 0;
    CString m_area;
    bool m_loaded = false;
};

// One key group of a report: a column of the kind per selected key under one caption, and how a row's
// values are written into them, the format and, for values per area, the factor (0: as they are).
struct KeyGroupColumns {
    int kind;
    const wchar_t* caption;
    const wchar_t* format;
    int perArea = 0;
};

// A report's columns, named once: its fixed columns by name (FixedColumn) in order, then its key
// groups in order.
struct ReportColumns {
    std::vector<const wchar_t*> fixed;
    std::vector<KeyGroupColumns> keyGroups;
};

// What every report type shares: the report and the mediator it is handed, the opening of the
// initialisation and of each record, rows coloured from "RowColor". A report type gives its columns
// and writes only what differs.
class KVX_API CReportEventMember : public IReportEvent, public CReportEventBase {
public:
    void SetReport(report::Report report) override { m_report = report; }
    void SetMediator(CAuditMediator* mediator) override { m_mediator = mediator; }
    void OnSectionFormat(const report::Object& section) override { ColourRow(section); }
    // The table's columns, then the report's own; while not loaded the data fetched and the rows
    // built; then what the rows decide of the columns.
    void OnInitialize() final;

protected:
    // The report's table of columns.
    virtual const ReportColumns& Columns() const = 0;
    // Columns beyond the table's key groups (the comparison reports' per-key columns).
    virtual void AddOwnColumns() {}
    // The rows out of the records FetchData took.
    virtual void BuildRows() {}
    // What the rows decide of the columns (a column shown or hidden).
    virtual void ShowColumns() {}

    // AddAttrColumns of the kind, then a caption group over those columns (the selected keys).
    void AddKeyGroup(int kind, const CString& caption);
    void AddCaptionGroup(const CString& caption, const std::vector<CString>& columns);

    // A record's opening: appended, its index the running number (a total row's "合计"), and its
    // colour unless the report has no "RowColor".
    enum RecordKind { kNumberedRecord, kTotalRecord };
    void OpenRecord(RecordKind kind, std::optional<int> colour);
    // The values into the table's key groups, then the record posted.
    void CloseRecord(const KVX_SCRUTINY::AttrValues& values);
    void CloseRecord();
    // A text into the current record's field.
    void SetText(const wchar_t* field, const CString& text);
    // The item columns "Label", "Name", "Characterist" and "Unit" of an item row.
    void WriteItemFields(const ItemRow& row);

    // The request's filters: "deptid", then "ProjAttr".
    std::vector<DimFilter> RequestFilters() const;
    // The report key of the active tab: "total", "tjProj", "azProj", otherwise empty.
    CString TabReportKey() const;
    KVX_SCRUTINY::IScrutinyData* Data() const;
};

// A node of a report's row tree: its row (none for the root) and its children.
struct RowNode {
    std::unique_ptr<ItemRow> row;
    std::vector<std::unique_ptr<RowNode>> children;
    RowNode* parent = nullptr;
};

// The natural order of item codes: runs of digits compare as numbers.
KVX_API bool NaturalCodeLess(const CString& a, const CString& b);

// Adds a value list into another: sums by name ("%.3f"), new names appended; empty and "-" skipped.
KVX_API void MergeAttrValues(KVX_SCRUTINY::AttrValues& target, const KVX_SCRUTINY::AttrValues& source);

// What the report dialog hands the report events of types 13-15.
struct ReportInputs {
    const ItemRowExs* amounts = nullptr;
    const ItemRows* shares = nullptr;
    std::vector<CString> keys;
    std::map<CString, int> timeKeys;
    bool showArea = true;
    bool rebar = false;
};

// The report event of a type (null for a type not built).
KVX_API std::unique_ptr<IReportEvent> MakeReportEvent(int type, const CString& area, report::Report report,
                                                      CAuditMediator* mediator, const ReportInputs& inputs = {});
// The report names of the types 0-12 ("" otherwise).
KVX_API CString ReportTitleOf(int type);

}  // namespace Scrutiny
