// A module add-in for the client's process tests, in the place of the resource analysis: its command
// "01002002" runs the analysis stand-in with the project tree's inputs (civil bill items, the keys CB
// and ZB) and shows the new analysis in the main view's report window, handing back an analysis
// controller that records the saved names. Once the command has returned, it works the report
// window as a user would (the chart page, 汇总表, saving as "演示分析", the column settings, the three
// exports) through a scripted prompter, leaving screenshots on the way.
//
// KVX_ANALYSIS_PROBE_DIR names the folder of its record ("probe.txt": "run <code>", "history
// <name>", "failure <text>", then "done") and of the exports; KVX_ANALYSIS_PROBE_SHOTS the folder of
// the screenshots.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "AddinHost/AddinHost.h"
#include "AddinHost/CmdContexts.h"
#include "AddinHost/KVXModule.h"
#include "Analyzer/Analyzer.h"
#include "Arbor/ProjTree.h"
#include "ProbeKit.h"
#include "Report/ReportColumnCatalog.h"
#include "Report/ReportShowWnd.h"
#include "Report/TitleSetDlg.h"
#include "Reservoir/ILensData.h"
#include "ResourceModule/AnalysisDlgCtrl.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Dialog.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace {

constexpr int kCivilBillKind = 15;

using probekit::Folder;

void Record(const std::string& line) { probekit::Record("KVX_ANALYSIS_PROBE_DIR", line); }

CString Shot(const char* name) { return CString(os::text::FromUtf8(Folder("KVX_ANALYSIS_PROBE_SHOTS") + name)); }

// Lets the windows paint for about half a second.
void Settle()
{
    for (int i = 0; i < 25; ++i) {
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class RecordingCtrl : public KVX_ADDIN_SA::IAnalysisDlgCtrl {
public:
    void OnUserChange() override {}
    void OnTreeTabChange() override {}
    void AddHistoryReport(const CString& name) override { Record("history " + os::text::ToUtf8(name)); }
};

RecordingCtrl g_ctrl;

int IndexOf(uikit::ComboBox& combo, const wchar_t* text)
{
    for (int i = 0; i < combo.GetCount(); ++i)
        if (combo.GetLBText(i) == text) return i;
    return -1;
}

// What the user does with the new analysis.
void WorkTheReport(CReportShow& window)
{
    uikit::TabWindow& tab = window.GetTabWindow();
    CReportShowDlg& page = window.GetReportDlg();
    const std::string exports = Folder("KVX_ANALYSIS_PROBE_DIR");
    uikit::ScriptedPrompter prompter;

    tab.SetActiveTab(CReportShow::kChartPage);
    Settle();
    uikit::SaveScreenArea(tab.GetWindowRect(), Shot("ReportChartCompare.png"));

    tab.SetActiveTab(CReportShow::kReportPage);
    page.GetKindCombo()->Choose(IndexOf(*page.GetKindCombo(), L"汇总表"));
    Settle();

    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& dialog = dynamic_cast<CTitleSetDlg&>(d);
        dialog.TitleBox()->Type(L"演示分析");
        dialog.SaveScreenshot(Shot("ReportTitleDlg.png"));
        dialog.ConfirmButton()->Click();
        return dialog.GetEndCode();
    });
    page.OnCommand(CReportShowDlg::IDC_SAVE);

    prompter.ExpectDialog([](uikit::Dialog& d) {
        d.SaveScreenshot(Shot("ReportColumnsDlg.png"));
        return uikit::IDCANCEL;
    });
    page.OnCommand(CReportShowDlg::IDC_COLUMNS);

    const std::pair<int, const char*> outputs[] = {{ReportCommands::ID_EXPORT_PDF, "报表.pdf"},
                                                   {ReportCommands::ID_EXPORT_EXCEL, "报表.xlsx"},
                                                   {ReportCommands::ID_EXPORT_WORD, "报表.rtf"}};
    for (const auto& [command, name] : outputs) {
        prompter.ExpectMenu(command);
        prompter.ExpectSaveFile(CString(os::text::FromUtf8(exports + name)));
        page.GetExportButton()->Click();
    }

    tab.SetActiveTab(CReportShow::kChartPage);
    Settle();
    uikit::SaveScreenArea(tab.GetWindowRect(), Shot("ReportChartSummary.png"));
    tab.SetActiveTab(CReportShow::kReportPage);
    Settle();

    for (const CString& failure : prompter.Failures()) Record("failure " + os::text::ToUtf8(failure));
    Record("done");
}

class AnalysisProbe : public probekit::ResourceCommandProbe {
public:
    int ExecuteCommand(const CString& code, void* context) override
    {
        auto* sa = static_cast<SACmdContext*>(context);
        if (!IsOurs(code) || !sa || !sa->tree || !sa->report) return 0;
        // The condition dialog's choice, as the tree's inputs read it.
        GetLensDataObj()->SetTreeFilter(kCivilBillKind);
        const int result = TavrelKVX_DA::GetAnalyzer()->RunAnalysis(
            {sa->tree->GetDAInput()}, {sa->tree->GetProjAreaInput()}, kCivilBillKind, {L"CB", L"ZB"});
        Record("run " + std::to_string(result));
        sa->out = &g_ctrl;
        if (result != TavrelKVX_DA::kAnalysisOk) return 0;
        sa->report->ShowNewAnalysis();
        if (auto* window = dynamic_cast<CReportShow*>(sa->report))
            uikit::PostToUiThread([window] { WorkTheReport(*window); });
        else Record("failure not the report library's window");
        return 1;
    }
};

AnalysisProbe g_probe;

}  // namespace

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule() { return &g_probe; }
