#include "Report/AnalysisCharts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CommonKit/StringUtils.h"
#include "Report/ChartDataTransfer.h"
#include "Report/ReportRecords.h"
#include "os/TextCodec.h"

namespace {

constexpr int kWrapWidth = 8;  // double-byte characters a label line holds
constexpr double kNoValue = TavrelKVX_DA::kNoValue;

std::string Utf8(const std::wstring& s) { return os::text::ToUtf8(s); }

// The title by analysis type: 3, 7, 8 and any other.
std::wstring ByType(int type, const wchar_t* resources, const wchar_t* weights, const wchar_t* joints,
                    const wchar_t* other)
{
    if (type == kAnalyseZjxhl) return resources;
    if (type == kAnalyseGjWeight) return weights;
    if (type == kAnalyseGjJoint) return joints;
    return other;
}

}  // namespace

CChartMyVisualObject::CChartMyVisualObject()
{
    GetAxis(chart::kAxisY).labelHook = [](double value, std::string& text) {
        text = chart::FormatValue("%.2f", value);
        return true;
    };
}

chart::SizeF CChartMyVisualObject::OnCalcLegendKeySize(const chart::LegendEntry& entry) const
{
    return m_fixedLegendKey ? chart::SizeF{15, 15} : Chart::OnCalcLegendKeySize(entry);
}

std::unique_ptr<chart::Chart> CChartBase::CreateChart() { return std::make_unique<CChartMyVisualObject>(); }

CChartBase::CChartBase(int id) : uikit::ChartCtrl(id), m_data(CChartDataTransfer::Instance()) {}

void CChartBase::RefreshChart()
{
    LoadChartData();
    BuildChart();
    BuildChart();
}

void CChartBase::ClearChartData()
{
    m_items.clear();
    m_lines = 0;
}

double CChartBase::FormatChartValue(double value) const
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return std::strtod(text, nullptr);
}

std::wstring CChartBase::WrapLabel(const std::wstring& title)
{
    const std::string bytes = os::text::ToGbk(title);
    std::string out;
    int half = 0, width = 0;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && i + 1 < bytes.size()) {
            out.append(bytes, i, 2);
            i += 2;
            ++width;
        } else {
            out.push_back(bytes[i]);
            ++i;
            if (++half == 2) {
                half = 0;
                ++width;
            }
            if (b == '\n') {
                half = width = 0;
                ++m_lines;
            }
        }
        if (width >= kWrapWidth) {
            if (bytes.size() - i <= 1) {
                if (i < bytes.size()) out.push_back(bytes[i]);
                half = width = 0;
                ++m_lines;
                break;
            }
            out.push_back('\n');
            half = width = 0;
            ++m_lines;
        }
    }
    return os::text::FromGbk(out);
}

void CChartBase::AddToOther(double& total, double value)
{
    if (value > kNoValue) total = total > kNoValue ? total + value : value;
    else if (total > -0.000001 && total < 0.000001) total = kNoValue;
}

void CChartBase::KeepTopSeven()
{
    if (m_items.size() <= 8) return;
    const int n = static_cast<int>(m_items.size());
    for (int i = 0; i < n; ++i) m_items[i].index = i + 1;
    std::vector<TavrelKVX_DA::ChartItem> sorted = m_items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.value > b.value; });
    TavrelKVX_DA::ChartItem other;
    other.title = L"其它";
    other.index = n + 1;
    other.value = 0;
    m_items.assign(sorted.begin(), sorted.begin() + 7);
    for (size_t i = 7; i < sorted.size(); ++i) AddToOther(other.value, sorted[i].value);
    m_items.push_back(other);
    std::sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
}

void CChartBase::ZeroMissingValues()
{
    for (auto& item : m_items)
        if (item.value == kNoValue) item.value = 0;
}

double CChartBase::NormalizePieValues()
{
    double total = 0;
    for (const auto& item : m_items) total += item.value;
    for (auto& item : m_items) item.value = CChartDataTransfer::PieShareValue(total, item.value);
    return total;
}

void CChartBase::ColorPieSlice(int index)
{
    chart::Chart& c = GetChart();
    c.GetSeries(0).defaultGradient = chart::kGradientRadial;
    const chart::Color table[] = {chart::named::SaddleBrown(), chart::named::DarkSeaGreen()};
    if (index < 5 || index - 5 >= 2) return;
    chart::Brush brush;
    brush.color = table[index - 5];
    brush.gradient = chart::kGradientRadial;
    const chart::Brush darker = brush.MakeDarker(0.2);
    c.SetSeriesFill(0, index, darker);
    c.SetSeriesLineColor(0, index, darker.color);
    c.SetDataLabelLineColor(0, index, darker.color);
}

void CChartBase::BuildPieChart()
{
    const double total = NormalizePieValues();
    chart::Chart& c = GetChart();
    c.CleanUpChartData(-1, false);
    c.SetChartType(chart::kCategoryPie, chart::kChartTypeDefault);
    c.ShowDataLabels(true);
    EnableMouseTrackingMode(chart::kTrackAll);
    const int n = static_cast<int>(m_items.size());
    for (const auto& item : m_items) {
        double value = FormatChartValue(item.value);
        if (item.value == kNoValue) value = total == 0 ? static_cast<double>(100 / std::max(n, 1)) : total * 0.0003;
        c.AddChartData(Utf8(WrapLabel(item.title)), value);
    }
    if (n > 0) c.GetSeries(0).format.textAlign = chart::kTextLeading;
    for (int i = 0; i < n; ++i) {
        ColorPieSlice(i);
        c.SetDataLabelContent(chart::kLabelCategory, i);
    }
    Redraw();
}

void CChartBase::BuildBarChart()
{
    chart::Chart& c = GetChart();
    c.CleanUpChartData(-1, false);
    c.SetChartType(chart::kCategoryBar, chart::kChartTypeDefault);
    for (const auto& item : m_items)
        c.AddChartData(Utf8(WrapLabel(item.title)), item.value == kNoValue ? 0 : FormatChartValue(item.value));
    c.ShowDataLabels(true);
    c.SetLegendPosition(chart::kLegendBottom);
    c.ShowAxis(chart::kAxisY2, false);
    c.SetMinValue(0.0, 0);
    chart::DataLabelOptions options = c.GetDataLabelsOptions();
    options.position = chart::kLabelPosOutsideEnd;
    c.SetDataLabelsOptions(options);
    EnableMouseTrackingMode(chart::kTrackAll);
    for (int s = 0; s < c.GetSeriesCount(); ++s) c.GetSeries(s).format.valueFormat = "%.2f";
    Redraw();
}

void CProjCompChart::LoadChartData()
{
    ClearChartData();
    m_data->GetProjectInfo(m_items);
    ScaleToUnit();
}

void CProjCompChart::ScaleToUnit()
{
    const int type = m_data->GetAnalyseType();
    const double divisor = type == kAnalyseGjWeight ? 1000 : type == kAnalyseGjJoint ? 1 : 10000;
    for (auto& item : m_items) item.value = item.value == kNoValue ? 0 : item.value / divisor;
}

std::wstring CProjCompChart::GetChartTitle() const
{
    return ByType(m_data->GetAnalyseType(), L"消耗量造价对比表(单位:万元)", L"钢筋工程量对比表(单位:t)",
                  L"钢筋接头个数对比(单位:个)", L"工程造价对比表(单位:万元)");
}

void CLevelCompChart::LoadChartData()
{
    ClearChartData();
    m_data->GetLevelInfo(m_items);
}

double CLevelCompChart::FormatChartValue(double value) const
{
    return static_cast<double>(static_cast<long long>(value * 100 + 0.5)) / 100;
}

std::wstring CLevelCompChart::GetChartTitle() const
{
    return ByType(m_data->GetAnalyseType(), L"消耗量造价指标对比表(单位:元/平方米)", L"钢筋指标对比表(单位:kg/㎡)",
                  L"接头指标对比表(单位:个/平方米)", L"造价指标对比表(单位:元/平方米)");
}

void CProjSummayChart::LoadChartData()
{
    ClearChartData();
    m_data->GetProjectInfo(m_items);
    ZeroMissingValues();
}

std::wstring CProjSummayChart::GetChartTitle() const
{
    return ByType(m_data->GetAnalyseType(), L"消耗量造价汇总表", L"钢筋工程量汇总表", L"钢筋接头汇总表",
                  L"工程造价汇总表");
}

void CLevelSummayChart::LoadChartData()
{
    ClearChartData();
    m_data->GetPerInfo(m_items);
    const int type = m_data->GetAnalyseType();
    if (type == kAnalyseZjqd || type == kAnalyseZjde) UseChapterTitles();
    const bool top = type == kAnalyseZjqd || type == kAnalyseZjde || type == kAnalyseTjqd || type == kAnalyseTjde ||
                     (type >= kAnalyseGjqd && type <= kAnalyseAzde);
    if (top) KeepTopSeven();
    ZeroMissingValues();
}

void CLevelSummayChart::UseChapterTitles()
{
    for (auto& item : m_items) {
        CString library, chapter;
        TKVX_TOOLBOX::SplitLibChapter(CString(item.title.c_str()), library, chapter);
        item.title = chapter.GetString();
    }
}

std::wstring CLevelSummayChart::GetChartTitle() const
{
    return ByType(m_data->GetAnalyseType(), L"人材机造价汇总表", L"按级别工程量汇总表", L"按接头类型汇总表",
                  L"分部分项造价汇总表");
}

void CProjSummayDetail::LoadChartData()
{
    ClearChartData();
    m_data->GetProjectTotals(m_items);
}

void CLevelSummayDetail::LoadChartData()
{
    ClearChartData();
    m_data->GetFundShares(m_items);
}
