#pragma once

// What the probe add-ins in the place of the resource analysis share: the command "资源分析"
// ("01002002") registered for the resource module, and their record and screenshot folders named by
// environment variables.
#include <cstdlib>
#include <fstream>
#include <string>

#include <chrono>
#include <thread>

#include "AddinHost/AddinHost.h"
#include "AddinHost/KVXModule.h"
#include "Analyzer/Analyzer.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/UiThread.h"

namespace probekit {

// The folder a variable names, with a trailing "/"; empty when it is not set.
inline std::string Folder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) + "/" : std::string();
}

// Appends a line to "probe.txt" of the folder the variable names.
inline void Record(const char* folderVariable, const std::string& line)
{
    const std::string folder = Folder(folderVariable);
    if (!folder.empty()) std::ofstream(folder + "probe.txt", std::ios::app) << line << "\n";
}

// Lets the windows paint and posted work run, about 20 ms a round.
inline void Settle(int rounds = 25)
{
    for (int i = 0; i < rounds; ++i) {
        uikit::PumpEvents();
        uikit::RunPendingUiTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A screenshot of the dialog once it is on screen: the first shot shows it, the display maps, lays
// out and paints it over the rounds that follow, and the second shot keeps what a user sees.
inline void ShootOnceShown(uikit::Dialog& dialog, const CString& shot, int rounds = 5)
{
    dialog.SaveScreenshot(shot);
    Settle(rounds);
    dialog.SaveScreenshot(shot);
}

// The item lines of the analysis on show.
inline int ReportItemLines()
{
    std::vector<TavrelKVX_DA::AnalyseAttr> lines;
    TavrelKVX_DA::LineValueMap values;
    TavrelKVX_DA::GetReportData()->GetLines(lines, values);
    int items = 0;
    for (const TavrelKVX_DA::AnalyseAttr& line : lines) items += line.LineType == TavrelKVX_DA::kItemLine;
    return items;
}

// The object library's dialog "分析对象" as the user works it: its first fetches awaited, the first
// `count` item rows of its grid (5017) chosen with ">" (5005), a screenshot, OK.
inline int ChooseObjects(uikit::Dialog& dialog, int count, const CString& shot)
{
    dialog.FireTimer(1);
    auto* grid = dynamic_cast<uikit::GridCtrl*>(dialog.GetDlgItem(5017));
    for (int i = 0; i < 500 && (!dialog.IsWindowEnabled() || !grid || grid->GetRowCount() == 0); ++i) Settle(1);
    if (!grid) return uikit::IDCANCEL;
    int chosen = 0;
    for (int row = 0; row < grid->GetRowCount() && chosen < count; ++row)
        if (!grid->GetRow(row)->IsGroup()) grid->SetCurSel(row, -1, chosen++ > 0);
    if (auto* add = dynamic_cast<uikit::Button*>(dialog.GetDlgItem(5005))) add->Click();
    ShootOnceShown(dialog, shot);
    if (auto* ok = dynamic_cast<uikit::Button*>(dialog.GetDlgItem(uikit::IDOK))) ok->Click();
    return uikit::IDOK;
}

// A module of the given id that offers no command and no entry: a probe beside the real modules, which
// does its work from RegisterCommands (the host registers modules on the UI thread as the client starts).
class QuietProbe : public KVX_AUTHMNG::IKVXModule {
public:
    explicit QuietProbe(int moduleId) : m_moduleId(moduleId) {}
    int GetModuleId() override { return m_moduleId; }
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>&) override { return 1; }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    int ExecuteCommand(const CString&, void*) override { return 0; }

private:
    int m_moduleId;
};

// A module that offers only the resource analysis's command; ExecuteCommand is the probe's own.
class ResourceCommandProbe : public QuietProbe {
public:
    ResourceCommandProbe() : QuietProbe(KVX_AUTHMNG::kResourceModuleId)
    {
        m_command.caption = L"资源分析";
        m_command.code = L"01002002";
    }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override
    {
        if (registry) registry->RegisterCommand(GetModuleId(), &m_command);
        return 1;
    }

protected:
    bool IsOurs(const CString& code) const { return code == m_command.code.c_str(); }
    KVX_AUTHMNG::StCmdInfo m_command;
};

}  // namespace probekit
