#pragma once

#include <memory>
#include <vector>

#include "Scrutiny/ReportEvents.h"

// The rebar reports: weights per grade, component, diameter and lap, "合计" above and below.
namespace Scrutiny {

// The rebar grade names by code ("一级钢", ...); empty for a code not in the table.
KVX_API CString RebarGradeName(int grade);

// The rebar reports' weights: in tonnes, a weight of 0 shown (no blanking, no price rules).
class KVX_API CRebarWeightsBase : public CReportEventMember {
public:
    void FillAttrValues(int kind, const KVX_SCRUTINY::AttrValues& values, const wchar_t* format) override;
};

// Report type 2, "钢筋工程量汇总表": the weight per grade above and below ground, subtotals "地上" and
// "地下".
class KVX_API CGjQtyReportEvent : public CRebarWeightsBase {
public:
    void OnFetchRecord() override;
    void FetchData() override;
    // Above ground: a floor number above 0, or a floor holding "∮".
    static bool AboveGround(const CString& floor);

protected:
    const ReportColumns& Columns() const override;
    void BuildRows() override;

private:
    void WriteRow(const KVX_SCRUTINY::GjQtyRow& row, bool total);
    std::vector<std::unique_ptr<KVX_SCRUTINY::GjQtyRow>> m_records;
    std::unique_ptr<KVX_SCRUTINY::GjQtyRow> m_belowTotal, m_aboveTotal;
    std::vector<std::unique_ptr<KVX_SCRUTINY::GjQtyRow>> m_belowRows, m_aboveRows;
};

// The lap and grade-diameter reports: rows under a grey row per group (lap type or grade), a count or
// weight and its value per square metre per key.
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
    const ReportColumns& Columns() const override;
    bool Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows) override;
    bool Less(const Row& a, const Row& b) const override;
    bool SameGroup(const Row& a, const Row& b) const override { return a.lapType == b.lapType; }
    CString GroupName(const Row& r) const override { return r.lapType; }
    const wchar_t* NameFormat() const override { return L"%f"; }
};

// Report type 8, "级别直径指标表": weights per grade and diameter in tonnes, kilograms per m².
class KVX_API CGJDiameterReportEvent : public CGroupedRebarEvent {
protected:
    const ReportColumns& Columns() const override;
    bool Fetch(const std::vector<DimFilter>& filters, std::vector<Row>& rows) override;
    bool Less(const Row& a, const Row& b) const override;
    bool SameGroup(const Row& a, const Row& b) const override { return a.grade == b.grade; }
    CString GroupName(const Row& r) const override { return RebarGradeName(r.grade); }
    const wchar_t* NameFormat() const override { return L"%.2f"; }
};

// The position of a component type name in the fixed list (墙 1 ... 基础跨中板带 50), 10000 otherwise.
KVX_API int ComponentTypeOrder(const CString& name);

// Report type 7, "构件大小类指标表": weights per component class and type, the component method's
// records under "构件法" by floor.
class KVX_API CGJComponentReportEvent : public CRebarWeightsBase {
public:
    explicit CGJComponentReportEvent(int reserved = 0) : m_reserved(reserved) {}
    void OnFetchRecord() override;
    void FetchData() override;

protected:
    const ReportColumns& Columns() const override;
    void BuildRows() override;

private:
    struct Node {
        KVX_SCRUTINY::GjComponentRow row;
        std::vector<std::unique_ptr<Node>> children;
    };
    void WriteNode(Node& node);
    void WriteTotal();
    int m_reserved;
    std::vector<std::unique_ptr<KVX_SCRUTINY::GjComponentRow>> m_records;
    Node m_root;
};

}  // namespace Scrutiny
