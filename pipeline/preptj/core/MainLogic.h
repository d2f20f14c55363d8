#pragma once

#include <atomic>
#include <future>
#include <map>
#include <vector>

#include "Crunch/ProcessModule.h"
#include "PrepCommon/DefinitionsAhead.h"
#include "PrepCommon/ModelManager.h"
#include "TJData.h"
#include "os/Module.h"

namespace PrepTJ {

// The work of one preprocessing run, and the result feed's observer.
class CMainLogic : public CInnerToolHolder, public RESULTFEEDTJ::IResultFeedTJOb {
public:
    using FeedLibraries = std::vector<std::pair<CString, CString>>;  // (library name, transfer key)
    // The older feed, then the current one, from the program folder.
    static FeedLibraries DefaultFeeds();
    explicit CMainLogic(const FeedLibraries& feeds = DefaultFeeds());
    ~CMainLogic() override;
    void SetTool(IInnerTool* tool) override;

    RunResult Run();
    void ReleaseRunData();
    CString GetCalcModeText() const { return m_strCalcModeText; }
    CString GetDataType() const { return m_data->GetDataType(); }
    void SetProjectPath(const CString& path) { m_strProjectPath = path; }
    void SetPaused(bool paused) { m_paused = paused; }
    // When kept, a run's end leaves its model bound for TakeModel (by default it closes it).
    void KeepModelAfterRun(bool keep) { m_modelEnd.Keep(keep); }
    PrepCommon::ModelToClose TakeModel() { return m_modelEnd.Take(); }
    // The results folder and calculation mode the observer reports, for a feed driven outside Run.
    void UseResultFolder(const CString& folder, int calcMode)
    {
        m_strProjectFolder = folder;
        m_nCalcMode = calcMode;
    }

    // The observer.
    void Log(const CString& line) override;
    CString GetProjectPath() override { return m_strProjectFolder; }
    int GetCalcMode() override { return m_nCalcMode; }
    CString GetBillLibName() override { return m_strBillLib; }
    CString GetQuotaLibName() override { return m_strQuotaLib; }
    void SetBillLibName(const CString& name) override { m_strBillLib = name; }
    void SetQuotaLibName(const CString& name) override { m_strQuotaLib = name; }
    CString GetVersionText() override { return m_strVersion; }
    bool IsPaused() override { return m_paused; }
    void AddComponent(RESULTFEEDTJ::StResultRecord* record) override;
    int AddComponentEx(RESULTFEEDTJ::StResultRecord* record) override;
    void AddCalResult(RESULTFEEDTJ::StResultRecord* record, int attrId,
                      std::vector<RESULTFEEDTJ::StAttrPair>* pairs) override;
    void AddSysVariable(RESULTFEEDTJ::StSysVariable* variable) override;

    // "%3lf." of the value in metres' thousandths as the unit asks.
    static CString FormatFloorValue(const std::wstring& text, int unit);
    // Pads a version of fewer than three parts with ".0" parts.
    static CString NormalVersion(const CString& version);

    CTJData* Data() { return m_data; }

private:
    void WriteLog(const CString& text);
    void Fail(const CString& kind, const CString& message);
    bool FindProjectFolder();
    bool FindModelDb();
    bool CheckVersion(CString& message);
    bool InitProject(TJModelDB& db);
    bool ReadAxes(TJModelDB& db);
    RunResult TransferFloors(TJModelDB& db);
    bool ReadDoorWindowTable();
    void CopyPublicFiles();
    bool Copy3DFile(const CString& name, const CString& failText, CString& relPath);

    CString m_strProjectPath;
    CString m_strProjectFolder;
    CString m_strModelPath;
    CString m_strVersion;
    int m_nCalcMode = 0;
    CString m_strBillLib;
    CString m_strQuotaLib;
    CTJData* m_data;
    std::atomic<bool> m_paused{false};
    // The feeds' libraries load on a thread of their own from the construction on (the module's
    // load and its first service calls go on meanwhile); the version check, their first use, waits for it.
    void LoadFeeds(const FeedLibraries& feeds);
    void WaitForFeeds();
    std::future<void> m_feedsLoaded;
    std::vector<os::ModuleHandle> m_libraries;
    std::map<CString, RESULTFEEDTJ::IResultFeedTJ*> m_feeds;
    RESULTFEEDTJ::IResultFeedTJ* m_feed = nullptr;
    std::vector<TJFloorEntry> m_floors;
    CString m_strCalcModeText;
    PrepCommon::RunModelEnd m_modelEnd;
    PrepCommon::DefinitionsAhead m_definitionsAhead{1};
};

}  // namespace PrepTJ
