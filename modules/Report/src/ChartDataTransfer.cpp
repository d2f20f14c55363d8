#include "Report/ChartDataTransfer.h"

#include <memory>

namespace {
std::unique_ptr<CChartDataTransfer> g_chart;
}

CChartDataTransfer* CChartDataTransfer::Instance()
{
    if (!g_chart) g_chart = std::make_unique<CChartDataTransfer>();
    return g_chart.get();
}

void CChartDataTransfer::Release()
{
    g_chart.reset();
}

void CChartDataTransfer::LoadFromAnalyzer(bool /*timeMarks*/)
{
    // The analysis library's chart side is not there yet.
}
