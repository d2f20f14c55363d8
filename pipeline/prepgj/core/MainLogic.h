#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Crunch/ProcessModule.h"
#include "GJData.h"
#include "PrepCommon/DefinitionsAhead.h"
#include "PrepCommon/ModelManager.h"

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
class IQVIMProjectObject;
class IQVIMRWProjectObject;
class IQVIMFloorSource;
class IQVIMRebarModel;
class IQVIMList;
class IQVIMListItem;
}  // namespace QVIMEXPIMP::Interface

namespace PrepGJ {

// The project GUID of a rebar project: "hash.ini" of its ".xkb" archive, section "Eigenvalue".
class CGJProjGUIDReader {
public:
    explicit CGJProjGUIDReader(const CString& projectFolder) : m_folder(projectFolder) {}
    bool Read();
    const CString& Guid() const { return m_guid; }

private:
    CString m_folder;
    CString m_guid;
};

// The work of one rebar preprocessing run: the model database, floors, attributes, axes, the GUID,
// the template folder, the four lists into the data writer, the 3D files and the files.
class CMainLogic : public CInnerToolHolder {
public:
    CMainLogic();
    ~CMainLogic() override;

    RunResult Run();
    void ReleaseRunData();
    void SetProjectPath(const CString& path) { m_projectPath = path; }
    void SetPaused(bool paused) { m_paused = paused; }
    // When kept, a run's end leaves its model bound for TakeModel (by default it closes it).
    void KeepModelAfterRun(bool keep) { m_modelEnd.Keep(keep); }
    PrepCommon::ModelToClose TakeModel() { return m_modelEnd.Take(); }

    // The records as the run builds them from the model's list items.
    static GJ_V8::Fold_Rec FolderFrom(QVIMEXPIMP::Interface::IQVIMListItem& item);
    static GJ_V8::Component_Rec ComponentFrom(QVIMEXPIMP::Interface::IQVIMListItem& item);
    // Fields 2 to 30 of a bar, written into its record where it stands (field 1 is the component's).
    static void ReadBar(QVIMEXPIMP::Interface::IQVIMListItem& item, const std::map<int, std::wstring>& regionNames,
                        GJ_V8::SteelBar_Rec& bar);
    static GJ_V8::SameData_Rec SameFrom(QVIMEXPIMP::Interface::IQVIMListItem& item);
    // 2 for flag bit 0x200, else 3 for 0x400, else 1.
    static int BarKind(int flags);

private:
    RunResult Fail(const CString& message);
    CString ProjectFile(const CString& name) const;
    bool FindModelFile();
    RunResult OpenModelDB();
    // Lets go of the model: closed, or kept for the frame (KeepModelAfterRun).
    void CloseModelDB();
    bool ReadModelInfo(CString& failure);
    bool CopyTemplates();
    RunResult Walk(QVIMEXPIMP::Interface::IQVIMList* list, const wchar_t* progress,
                   const std::function<void(QVIMEXPIMP::Interface::IQVIMListItem&)>& hand);
    RunResult ReadLists();
    RunResult Serialize();
    bool Copy3DFile(const CString& name, const wchar_t* startLine, const wchar_t* failure, const wchar_t* endLine,
                    CString& relPath);

    CString m_projectPath;
    CString m_modelFile;
    CString m_modelDataFolder;
    std::atomic<bool> m_paused{false};
    std::unique_ptr<CGJData> m_data;
    QVIMEXPIMP::Interface::CQVIMDBManager* m_manager = nullptr;
    QVIMEXPIMP::Interface::IQVIMRebarModel* m_model = nullptr;
    QVIMEXPIMP::Interface::IQVIMProjectObject* m_project = nullptr;
    PrepCommon::RunModelEnd m_modelEnd;
    QVIMEXPIMP::Interface::IQVIMRWProjectObject* m_rw = nullptr;
    QVIMEXPIMP::Interface::IQVIMFloorSource* m_floorSource = nullptr;
    // The axis service read in the model information step; the axis blocks ask it (a new service of
    // the library's would know no model).
    AxisPosMng_Extract::IAxisPosMng* m_axes = nullptr;
    std::map<int, std::wstring> m_regionNames;
    PrepCommon::DefinitionsAhead m_definitionsAhead{0, PrepCommon::ModelFolders::ModelDb};
};

}  // namespace PrepGJ
