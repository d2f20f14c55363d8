// A module add-in for the client's process tests, in the place of the resource analysis: its command
// "01002002" chooses the analysis objects in the object library's dialog as the condition dialog does
// (civil bill items of the models checked in the project tree, two items chosen), runs the analysis
// with that choice and the tree's inputs and shows it in the report window; then it presses the report
// page's "修改单价" and imports the demo workbook 清单报价.xlsx (its prices sent) and then .xls (the same
// prices, so nothing left to send) through the price import library, as a user would, through a
// scripted prompter.
//
// KVX_SHEET_PROBE_DIR names the folder of its record ("probe.txt": "lens <text>", "run <code>",
// "items <n>", "match <message>", "price <code> <unit price after the refresh>", "failure <text>",
// then "done");
// KVX_SHEET_PROBE_SHOTS the folder of the screenshots; KVX_SHEET_PROBE_SHEETS the folder of the demo
// workbooks.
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
#include "Lens/Lens.h"
#include "ProbeKit.h"
#include "Report/ReportShowWnd.h"
#include "Reservoir/ILensData.h"
#include "ResourceModule/AnalysisDlgCtrl.h"
#include "os/Module.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace {

constexpr int kCivilBillKind = 15;

using probekit::Folder;

void Record(const std::string& line) { probekit::Record("KVX_SHEET_PROBE_DIR", line); }

CString Shot(const char* name) { return CString(os::text::FromUtf8(Folder("KVX_SHEET_PROBE_SHOTS") + name)); }

using probekit::Settle;

class RecordingCtrl : public KVX_ADDIN_SA::IAnalysisDlgCtrl {
public:
    void OnUserChange() override {}
    void OnTreeTabChange() override {}
    void AddHistoryReport(const CString&) override {}
};

RecordingCtrl g_ctrl;

int ChooseTwoItems(uikit::Dialog& dialog)
{
    return probekit::ChooseObjects(dialog, 2, Shot("SpreadsheetImportLens.png"));
}

void RecordPrice(const wchar_t* serial)
{
    std::vector<TavrelKVX_DA::AnalyseAttr> lines;
    TavrelKVX_DA::LineValueMap values;
    TavrelKVX_DA::GetReportData()->GetLines(lines, values);
    for (const TavrelKVX_DA::AnalyseAttr& line : lines)
        if (line.serial == serial && !values[line.index].empty())
            Record("price " + os::text::ToUtf8(serial) + " " +
                   os::text::ToUtf8(CString::Formatted(L"%.2f", values[line.index].front().UnitPrice)));
}

// "修改单价" with one of the demo workbooks: chosen, bound as detected, matched and sent.
// With sent false the workbook's prices are those the report already shows: nothing to send, no box.
void ImportPrices(CReportShow& window, const char* workbook, const char* shot, bool sent)
{
    CReportShowDlg& page = window.GetReportDlg();
    uikit::ScriptedPrompter prompter;
    prompter.ExpectDialog([shot](uikit::Dialog& d) {
        if (auto* import = dynamic_cast<uikit::Button*>(d.GetDlgItem(3))) import->Click();
        if (uikit::Window* match = d.GetDlgItem(7001)) Record("match " + os::text::ToUtf8(match->GetWindowText()));
        d.SaveScreenshot(Shot(shot));
        Settle(5);
        d.SaveScreenshot(Shot(shot));
        if (auto* update = dynamic_cast<uikit::Button*>(d.GetDlgItem(7002))) update->Click();
        return uikit::IDCANCEL;
    });
    prompter.ExpectOpenFile(CString(os::text::FromUtf8(Folder("KVX_SHEET_PROBE_SHEETS") + workbook)));
    prompter.ExpectDialog([](uikit::Dialog& d) {
        d.OnCommand(uikit::IDOK);
        return uikit::IDOK;
    });
    if (sent) prompter.ExpectBox(L"更新成功！", uikit::IDOK);
    page.OnCommand(CReportShowDlg::IDC_UNIT_PRICE);
    Settle();
    for (const CString& failure : prompter.Failures()) Record("failure " + os::text::ToUtf8(failure));
    if (!prompter.AllAnswered()) Record(std::string("failure not answered ") + workbook);
}

void WorkThePrices(CReportShow& window)
{
    window.GetTabWindow().SetActiveTab(CReportShow::kReportPage);
    Settle();
    ImportPrices(window, "清单报价.xlsx", "SpreadsheetImportPrices.png", true);
    RecordPrice(L"010101001");
    ImportPrices(window, "清单报价.xls", "SpreadsheetImportPricesXls.png", false);
    RecordPrice(L"010101001");
    Settle();
    uikit::SaveScreenArea(window.GetTabWindow().GetWindowRect(), Shot("SpreadsheetImportReport.png"));
    Record("done");
}

class SpreadsheetImportProbe : public probekit::ResourceCommandProbe {
public:
    int ExecuteCommand(const CString& code, void* context) override
    {
        auto* sa = static_cast<SACmdContext*>(context);
        if (!IsOurs(code) || !sa || !sa->tree || !sa->report) return 0;
        sa->out = &g_ctrl;
        // The object library, bound by name as the condition dialog binds it.
        os::ModuleHandle library = os::LoadModule(kLensLibrary);
        auto get = library ? reinterpret_cast<GetLensImplFn>(os::FindSymbol(library, kGetLensImplSymbol)) : nullptr;
        ILens* lens = get ? get() : nullptr;
        if (!lens) {
            Record("failure no object library");
            Record("done");
            return 0;
        }
        // The checked civil models, as the tree's input names them.
        GetLensDataObj()->SetTreeFilter(kCivilBillKind);
        std::vector<StDimFilter> tree;
        sa->tree->GetDAInput()->GetSelectedItems(tree);
        std::vector<std::wstring> ids;
        for (const StDimFilter& filter : tree)
            if (filter.name == L"TJ_Proj")
                for (const CString& value : filter.values) ids.push_back(value);
        int kind = kCivilBillKind;
        lens->SetDataKind(kind);
        lens->SetProjIds(ids);
        lens->SetProjectKeys({L"CB"});
        int shown = 0;
        {
            uikit::ScriptedPrompter prompter;
            prompter.ExpectDialog(&ChooseTwoItems);
            shown = lens->ShowLensDlg(false);
            for (const CString& failure : prompter.Failures()) Record("failure " + os::text::ToUtf8(failure));
        }
        if (!shown) {
            Record("failure objects not chosen");
            Record("done");
            return 0;
        }
        TavrelKVX_DA::IDAInput* objects = lens->GetDAInput(kind);
        Record("lens " + os::text::ToUtf8(lens->GetSelectionText()));
        const int result = TavrelKVX_DA::GetAnalyzer()->RunAnalysis({objects, sa->tree->GetDAInput()},
                                                                    {sa->tree->GetProjAreaInput()}, kind, {L"CB"});
        Record("run " + std::to_string(result));
        Record("items " + std::to_string(probekit::ReportItemLines()));
        if (result != TavrelKVX_DA::kAnalysisOk) {
            Record("done");
            return 0;
        }
        sa->report->ShowNewAnalysis();
        if (auto* window = dynamic_cast<CReportShow*>(sa->report))
            uikit::PostToUiThread([window] { WorkThePrices(*window); });
        else Record("done");
        return 1;
    }
};

SpreadsheetImportProbe g_probe;

}  // namespace

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule() { return &g_probe; }
