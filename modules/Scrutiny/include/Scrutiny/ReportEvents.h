#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "ReportKit/Report.h"
#include "Scrutiny/ItemRows.h"
#include "Scrutiny/Widget.h"

namespace Scrutiny {

// One report column: caption, name (also its field's), width in characters, the visible switch (low
// 16 bits), a reserved 1, and the caption's and the value's alignment codes.
struct ReportColumnDesc {
    CString title;
    CString name;
    int widthChars = 0;
    int visible = 1;
    int reserved = 1;
    int titleAlign = 34;
    int valueAlign = 33;
};

// The fixed columns the reports share, by name ("Name2" and "Unit2" are "名称" and "单位").
KVX_API const ReportColumnDesc& FixedColumn(const CString& name);

// A sort request of the comparison reports: 0 default, 1 ascending, 2 descending, by a column.
struct SortSpec {
    int direction = 0;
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
    // Value kinds: 0 "Qty", 1 "Price", 2 "Total", 4 "m2Qty", 5 "m2Price"; another kind has no prefix.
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

// What every report type shares: the report and the mediator it is handed, rows coloured from
// "RowColor".
class KVX_API CReportEventMember : public IReportEvent, public CReportEventBase {
public:
    void SetReport(report::Report report) override { m_report = report; }
    void SetMediator(CAuditMediator* mediator) override { m_mediator = mediator; }
    void OnSectionFormat(const report::Object& section) override { ColourRow(section); }

protected:
    // A value kind (see KeyName) and the caption over its columns.
    struct KeyGroup {
        int kind;
        CString caption;
    };
    // The opening of a report's columns: its fixed columns by name, then each key group.
    void AddLayout(std::initializer_list<const wchar_t*> fixedColumns, std::initializer_list<KeyGroup> keyGroups = {});
    // AddAttrColumns of the kind, then a caption group over those columns (the selected keys).
    void AddKeyGroup(int kind, const CString& caption);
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

// Report type 1, "工程量指标表": the items' quantities per key and per 100 m² under their discipline and
// level groups.
class KVX_API CQtyTargetReportEvent : public CReportEventMember {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override;

private:
    void BuildTree();
    void WriteNode(const RowNode& node);
    ItemRows m_rows;
    RowNode m_root;
    std::map<CString, RowNode*> m_groups;
};

// Report type 13, the items' quantities, prices and amounts per key side by side with the differences
// from the first key, under summed discipline and level groups, "合计" above and below; sortable by a
// difference column.
class KVX_API CQDQtyAndPriceEvent : public CReportEventMember {
public:
    // The rows stay the caller's.
    CQDQtyAndPriceEvent(const ItemRowExs* rows, const std::vector<CString>& keys);
    void OnInitialize() override;
    void OnFetchRecord() override;
    void SortByColumn(const SortSpec& sort) override;
    void FetchData() override {}
    void AddAttrColumns(int kind) override;
    // Differences from the first key (kind 0 quantities, kind 2 amounts) into the row's maps.
    virtual void ComputeDiffs(ItemRowEx& row, int kind) const;

protected:
    // The per-key columns and their caption groups of more than one key.
    virtual void AddKeyColumns();
    void AddCaptionGroup(const CString& caption, const std::vector<CString>& columns);
    std::vector<CString> m_keys;

private:
    void Build();
    void Group(const ItemRowEx& row, ItemRowEx& group) const;
    void WriteRow(const RowNode& node);
    void WriteTotal();
    void WriteDiffs(const ItemRowEx& row);
    void SortNode(RowNode& node);
    std::vector<const ItemRowEx*> m_rows;
    RowNode m_root;
    std::map<CString, RowNode*> m_groups;
};

// Report type 15, report 13 over the curves' time keys: each key's values beside the model's at the
// same time basis (its reference key), the difference between them.
class KVX_API CQdQtyAndPriceEvent_EvChart : public CQDQtyAndPriceEvent {
public:
    CQdQtyAndPriceEvent_EvChart(const ItemRowExs* rows, const std::vector<CString>& keys,
                                const std::map<CString, int>& timeKeys);
    void AddAttrColumns(int kind) override;
    void ComputeDiffs(ItemRowEx& row, int kind) const override;
    // The key a time key is compared with; empty for none.
    CString ReferenceKey(const CString& key) const;

protected:
    void AddKeyColumns() override;

private:
    std::vector<std::pair<CString, int>> m_timeKeys;  // in AttrKeyOrder
};

// Report type 14, the items' value per key (quantity on the rebar tab, amount elsewhere) and per square
// metre of the area, under summed groups; "合计" above and below except in a rebar report.
class KVX_API CM2PriceReportEvent : public CReportEventMember {
public:
    // The rows stay the caller's.
    CM2PriceReportEvent(const ItemRows* rows, const std::vector<CString>& keys, bool rebar);
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override {}
    virtual void FillPerAreaPlain(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format);
    void AddQtyPriceTotalColumns(const CString& name) override;

private:
    void Build();
    void WriteRow(const RowNode& node);
    void WriteTotal();
    std::vector<const ItemRow*> m_rows;
    RowNode m_root;
    std::vector<CString> m_keys;
    bool m_isRebar;
    std::map<CString, RowNode*> m_groups;
};

// The rebar grade names by code ("一级钢", ...); empty for a code not in the table.
KVX_API CString RebarGradeName(int grade);

// The rebar reports' weights: in tonnes, a weight of 0 shown (no blanking, no price rules).
class KVX_API CRebarWeightsBase : public CReportEventMember {
public:
    void FillAttrValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format) override;
};

// Report type 2, "钢筋工程量汇总表": the weight per grade above and below ground, subtotals "地上" and
// "地下", "合计" above and below.
class KVX_API CGjQtyReportEvent : public CRebarWeightsBase {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override;
    // Above ground: a floor number above 0, or a floor holding "∮".
    static bool AboveGround(const CString& floor);

private:
    void BuildRows();
    void WriteRow(const KVX_SCRUTINY::GjQtyRow& row, bool total);
    std::vector<std::unique_ptr<KVX_SCRUTINY::GjQtyRow>> m_records;
    std::unique_ptr<KVX_SCRUTINY::GjQtyRow> m_belowTotal, m_aboveTotal;
    std::vector<std::unique_ptr<KVX_SCRUTINY::GjQtyRow>> m_belowRows, m_aboveRows;
};

// The lap and grade-diameter reports: rows under a grey row per group (lap type or grade), "合计"
// above and below, a count or weight and its value per square metre per key.
class KVX_API CGroupedRebarEvent : public CRebarWeightsBase {
public:
    // One record as both reports hold it: its group (a text or a number), diameter and values.
    struct Row {
        int rowColor = KVX_SCRUTINY::kNoRowColor;
        CString name;
        CString lapType;
        int grade = -1;
        double diameter = 0;
        KVX_SCRUTINY::AttrValues values;
    };
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override;
    // The diameter as a name: the report's format, trailing zeros and then the point cut.
    static CString DiameterName(double diameter, const wchar_t* format);

protected:
    virtual bool Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows) = 0;
    virtual bool Less(const Row& a, const Row& b) const = 0;
    virtual bool SameGroup(const Row& a, const Row& b) const = 0;
    virtual CString GroupName(const Row& r) const = 0;
    virtual const wchar_t* NameFormat() const = 0;
    virtual const wchar_t* QtyFormat() const = 0;
    virtual const wchar_t* PerAreaFormat() const = 0;
    virtual const wchar_t* QtyCaption() const = 0;
    virtual const wchar_t* PerAreaCaption() const = 0;

private:
    void WriteRow(const Row& row, bool total);
    std::vector<Row> m_records;
};

// Report type 9, "钢筋接头指标表": laps per lap type (descending) and diameter, as counts.
class KVX_API CGJLapReportEvent : public CGroupedRebarEvent {
public:
    // Counts are not weights: the base's value routine.
    void FillAttrValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format) override
    {
        CReportEventBase::FillAttrValues(kind, values, format);
    }

protected:
    bool Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows) override;
    bool Less(const Row& a, const Row& b) const override;
    bool SameGroup(const Row& a, const Row& b) const override { return a.lapType == b.lapType; }
    CString GroupName(const Row& r) const override { return r.lapType; }
    const wchar_t* NameFormat() const override { return L"%f"; }
    const wchar_t* QtyFormat() const override { return L"%.f"; }
    const wchar_t* PerAreaFormat() const override { return L"%.f"; }
    const wchar_t* QtyCaption() const override { return L"数量(个)"; }
    const wchar_t* PerAreaCaption() const override { return L"平方米数量(个/m2)"; }
};

// Report type 8, "级别直径指标表": weights per grade and diameter in tonnes, kilograms per m².
class KVX_API CGJDiameterReportEvent : public CGroupedRebarEvent {
protected:
    bool Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows) override;
    bool Less(const Row& a, const Row& b) const override;
    bool SameGroup(const Row& a, const Row& b) const override { return a.grade == b.grade; }
    CString GroupName(const Row& r) const override { return RebarGradeName(r.grade); }
    const wchar_t* NameFormat() const override { return L"%.2f"; }
    const wchar_t* QtyFormat() const override { return L"%.3f"; }
    const wchar_t* PerAreaFormat() const override { return L"%.2f"; }
    const wchar_t* QtyCaption() const override { return L"工程量(t)"; }
    const wchar_t* PerAreaCaption() const override { return L"平方米工程量(kg/m2)"; }
};

// The position of a component type name in the fixed list (墙 1 ... 基础跨中板带 50), 10000 otherwise.
KVX_API int ComponentTypeOrder(const CString& name);

// Report type 7, "构件大小类指标表": weights per component class and type, the component method's
// records under "构件法" by floor, "合计" above and below.
class KVX_API CGJComponentReportEvent : public CRebarWeightsBase {
public:
    explicit CGJComponentReportEvent(int reserved = 0) : m_reserved(reserved) {}
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override;

private:
    struct Node {
        KVX_SCRUTINY::GjComponentRow row;
        std::vector<std::unique_ptr<Node>> children;
    };
    void BuildTree();
    void WriteNode(Node& node);
    void WriteTotal();
    int m_reserved;
    std::vector<std::unique_ptr<KVX_SCRUTINY::GjComponentRow>> m_records;
    Node m_root;
};

// The specialties' order of the fittings report ("建筑" 0 ... "消防" 5); an unknown text is added with 0.
KVX_API std::map<CString, int>& SpecialtyOrder();

// Report types 10 and 12 (all materials, materials above the height limit) and 11 (fittings): the
// installation items under their specialty and component group rows, per key and per 100 m².
class KVX_API CAzMaterialsEvent : public CReportEventMember {
public:
    // One material or fitting as both reports hold it.
    struct Row {
        int rowColor = KVX_SCRUTINY::kNoRowColor;
        CString profession, component, subComponent, comName, calName, characterist, unit;
        KVX_SCRUTINY::AttrValues values;
    };
    struct Node {
        CString label;
        Row row;
        std::vector<std::unique_ptr<Node>> children;
    };
    // type 10 or 12: materials; 11: fittings.
    explicit CAzMaterialsEvent(int type);
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override;

private:
    bool Fittings() const { return m_type == 11; }
    void BuildTree();
    void WriteNode(Node& node);
    int m_type;
    std::vector<Row> m_records;
    Node m_root;
    std::map<CString, Node*> m_nodes;
};

// A record order by three texts, each compared character by character.
struct KVX_API TextTripleLess {
    bool operator()(const KVX_SCRUTINY::TJSWLRow& a, const KVX_SCRUTINY::TJSWLRow& b) const;
};

// Report types 3-5, the civil works' concrete, formwork and scaffolding quantities per key and per
// 100 m², merged by name, unit and size.
class KVX_API CTJSWLReportEvent : public CReportEventMember {
public:
    explicit CTJSWLReportEvent(int reportType) : m_reportType(reportType) {}
    // These summaries have no "RowColor": their rows keep the report's colours.
    void OnSectionFormat(const report::Object&) override {}
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override;

private:
    int m_reportType;
    std::vector<std::unique_ptr<KVX_SCRUTINY::TJSWLRow>> m_records;
    std::vector<KVX_SCRUTINY::TJSWLRow*> m_rows;
};

// Adds a value list into another: sums by name ("%.3f"), new names appended; empty and "-" skipped.
KVX_API void MergeAttrValues(KVX_SCRUTINY::AttrValues& target, const KVX_SCRUTINY::AttrValues& source);

// Report type 0, "分部分项造价指标表": the amounts per division path under the building and the
// installation group, per key and per square metre, "合计" above and below.
class KVX_API CFBFXReportEvent : public CReportEventMember {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override;

private:
    struct Node {
        KVX_SCRUTINY::LevelTargetRow row;
        std::vector<std::unique_ptr<Node>> children;
    };
    void BuildTree();
    void AddPath(Node& group, const KVX_SCRUTINY::LevelTargetRow& record);
    void WriteNode(const Node& node);
    void WriteTotal();
    std::vector<std::unique_ptr<KVX_SCRUTINY::LevelTargetRow>> m_records;
    Node m_root;
    bool m_hasRoot = false;
    std::map<CString, Node*> m_pathNodes;
};

// Report type 6, "单位工程造价指标表": the rebar tab's unit projects with their price per key and per
// square metre, "合计" above and below; on another tab nothing is asked.
class KVX_API CGJUnitProjZJReportEvent : public CReportEventMember {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;
    void FetchData() override;

private:
    void WriteRecord(const KVX_SCRUTINY::UnitProjTarget& row, bool total);
    std::vector<std::unique_ptr<KVX_SCRUTINY::UnitProjTarget>> m_rows;
};

// Adds an item's values into a group row: a copy when the group has none, else sums per key.
KVX_API void AddValuesInto(const ItemRow& item, ItemRow& group);

// The amounts of an item: per key with a quantity and a price, their product rounded to cents.
KVX_API void ComputeAmounts(ItemRowEx& row);
// Rounded half up to the decimals.
KVX_API double RoundTo(double x, int decimals);
// The module's current sort request.
KVX_API SortSpec& CurrentSortSpec();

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
