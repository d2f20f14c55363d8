#pragma once

#include <string>
#include <vector>

#include "Analyzer/AnalyzerRecords.h"
#include "os/Export.h"
#include "uikit/ChartCtrl.h"

class CChartDataTransfer;

// The charts' own drawing rules: value-axis labels with two decimals and, for the pies, a fixed
// 15 x 15 legend key.
class KVX_API CChartMyVisualObject : public chart::Chart {
public:
    CChartMyVisualObject();
    void SetFixedLegendKey(bool fixed) { m_fixedLegendKey = fixed; }
    bool HasFixedLegendKey() const { return m_fixedLegendKey; }

protected:
    chart::SizeF OnCalcLegendKeySize(const chart::LegendEntry& entry) const override;

private:
    bool m_fixedLegendKey = false;
};

// The analysis charts of the chart page: two per table kind, the projects on the left and a
// breakdown on the right, pies and bars over the chart data.
class KVX_API CChartBase : public uikit::ChartCtrl {
public:
    explicit CChartBase(int id);
    // LoadChartData, then BuildChart twice (as the design refreshes).
    void RefreshChart();
    void ClearChartData();
    virtual void LoadChartData() = 0;
    virtual void BuildChart() = 0;
    int GetRequiredHeight() const { return 10 * m_lines; }
    virtual std::wstring GetChartTitle() const = 0;
    // Three decimals at most.
    virtual double FormatChartValue(double value) const;

    // A data label wrapped at 8 double-byte or 16 single-byte characters (GBK bytes); counts lines.
    std::wstring WrapLabel(const std::wstring& title);
    // More than 8 items: the seven largest in list order and "其它" with the rest.
    void KeepTopSeven();
    void ZeroMissingValues();
    // Adds a value to a total, the no-value marker standing for nothing.
    static void AddToOther(double& total, double value);
    const std::vector<TavrelKVX_DA::ChartItem>& Items() const { return m_items; }
    void SetItems(std::vector<TavrelKVX_DA::ChartItem> items) { m_items = std::move(items); }
    int GetLineCount() const { return m_lines; }
    CChartMyVisualObject& GetVisual() { return static_cast<CChartMyVisualObject&>(GetChart()); }

protected:
    std::unique_ptr<chart::Chart> CreateChart() override;
    void BuildPieChart();
    void BuildBarChart();
    double NormalizePieValues();
    void ColorPieSlice(int index);

    CChartDataTransfer* m_data;
    std::vector<TavrelKVX_DA::ChartItem> m_items;
    int m_lines = 0;
};

// Left of 对比表: the projects' totals (万元, t for rebar weights, counts for joints).
class KVX_API CProjCompChart : public CChartBase {
public:
    CProjCompChart() : CChartBase(2029) {}
    void LoadChartData() override;
    void BuildChart() override { BuildBarChart(); }
    std::wstring GetChartTitle() const override;
    void ScaleToUnit();
};

// Right of 对比表: the values per square metre.
class KVX_API CLevelCompChart : public CChartBase {
public:
    CLevelCompChart() : CChartBase(2031) {}
    void LoadChartData() override;
    void BuildChart() override { BuildBarChart(); }
    std::wstring GetChartTitle() const override;
    double FormatChartValue(double value) const override;
};

// Left of 汇总表: the projects' shares.
class KVX_API CProjSummayChart : public CChartBase {
public:
    CProjSummayChart() : CChartBase(2030) { GetVisual().SetFixedLegendKey(true); }
    void LoadChartData() override;
    void BuildChart() override { BuildPieChart(); }
    std::wstring GetChartTitle() const override;
};

// Right of 汇总表: the breakdown items (chapters, resources, grades, lap types).
class KVX_API CLevelSummayChart : public CChartBase {
public:
    CLevelSummayChart() : CChartBase(2032) { GetVisual().SetFixedLegendKey(true); }
    void LoadChartData() override;
    void BuildChart() override { BuildPieChart(); }
    std::wstring GetChartTitle() const override;
    void UseChapterTitles();
};

// Left of 费用组成表: the unit projects' totals.
class KVX_API CProjSummayDetail : public CChartBase {
public:
    CProjSummayDetail() : CChartBase(2030) { GetVisual().SetFixedLegendKey(true); }
    void LoadChartData() override;
    void BuildChart() override { BuildPieChart(); }
    std::wstring GetChartTitle() const override { return L"工程造价汇总表"; }
};

// Right of 费用组成表: the cost components' shares.
class KVX_API CLevelSummayDetail : public CChartBase {
public:
    CLevelSummayDetail() : CChartBase(2032) { GetVisual().SetFixedLegendKey(true); }
    void LoadChartData() override;
    void BuildChart() override { BuildPieChart(); }
    std::wstring GetChartTitle() const override { return L"单价组成汇总表"; }
};
