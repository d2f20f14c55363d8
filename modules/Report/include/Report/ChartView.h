#pragma once

#include <memory>

#include "Report/AnalysisCharts.h"
#include "Report/XInfoTip.h"
#include "uikit/Controls.h"
#include "uikit/FormView.h"

// A chart view of the chart page (10529): the chart's title on a band (10536) over the chart, a grey
// frame along the edges, scrolling when the view is smaller than the chart needs, and the balloon tip
// of the chart's data points.
class KVX_API CBaseChartView : public uikit::FormView {
public:
    static constexpr int IDD = 10529;
    static constexpr int IDC_TITLE = 10536;
    static constexpr int kBandHeight = 25;
    static constexpr int kMinHeight = 310;
    static constexpr int kMinWidth = 320;
    static constexpr uikit::Colour kFrame = uikit::Rgb(212, 212, 212);

    CBaseChartView(std::unique_ptr<CChartBase> chart, const wchar_t* text);
    ~CBaseChartView() override;

    // Makes the view inside the parent (hidden), its title band, its chart and its tip.
    void CreateView(uikit::Window* parent);
    // The chart's data again, the title band's text, the layout.
    void Refresh();
    void UpdateTitle();
    // The chart under the band, at least the chart's required height (310 at least) and 320 wide;
    // a view smaller than that scrolls.
    void RecalcLayout();
    CChartBase* GetChart() const { return m_chart.get(); }
    uikit::StaticText* GetTitle() const { return m_title.get(); }
    CXInfoTip& GetTip() { return m_tip; }

protected:
    bool OnEraseBackground(cairo_t* cr, uikit::Size size) override;

private:
    void PlaceTitle();
    std::unique_ptr<CChartBase> m_chart;
    std::unique_ptr<uikit::StaticText> m_title;
    CXInfoTip m_tip;
};
