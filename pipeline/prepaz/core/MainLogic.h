#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AZData.h"
#include "Crunch/ProcessModule.h"
#include "FeatureLib.h"
#include "PrepCommon/DefinitionsAhead.h"
#include "PrepCommon/ModelManager.h"

class IPubBIMExMng;
namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
class IQVIMProjectObject;
class IQVIMRWProjectObject;
class IQVIMResults;
class IQVIMResultRow;
class IQVIMFloorSource;
}  // namespace QVIMEXPIMP::Interface

namespace PrepAZ {

// The work of one preprocessing run: the model, its floors, axes and attributes, the five result
// lists into the collector, the public and 3D files, the block files.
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

    // "%3lf." (six decimals and a dot) of a length in the unit kind's factor, and of the value text
    // (kind 6 kept as it is).
    static CString FormatLength(const std::wstring& text, int unit);
    static CString FormatValue(const std::wstring& text, int unit);

    // The row's block type as the collector keys it: "QTXM" exactly becomes "<major>\QTXM".
    static CString BlockType(const CString& blockType, const CString& major);
    // The major of a type path and its system key ("major&minor", "&path" without "\").
    static void SplitTypePath(const CString& path, CString& major, CString& typeText);

    CAZData* Data() { return m_data.get(); }

private:
    using Handler = void (CMainLogic::*)(QVIMEXPIMP::Interface::IQVIMResultRow&);
    RunResult Fail(const CString& message);
    void CreateData();
    RunResult OpenModelDB();
    // Lets go of the model: closed, or kept for the frame (KeepModelAfterRun).
    void CloseModelDB();
    bool FindProjectFolder();
    bool FindModelFile();
    bool ReadFloors(QVIMEXPIMP::Interface::IQVIMFloorSource* source);
    void ReadFloorKeys();
    bool ReadAxes();
    bool ReadAttributes();
    void HandFloors();
    void CopyPublicFiles();
    bool LoadPlanRegions();
    RunResult Extract(int kind, const wchar_t* startLine, const wchar_t* progressFormat, Handler handler);
    void HandleResult(QVIMEXPIMP::Interface::IQVIMResultRow& row);
    void HandleSResult(QVIMEXPIMP::Interface::IQVIMResultRow& row);
    void HandleSHigh(QVIMEXPIMP::Interface::IQVIMResultRow& row);
    // False when the row is skipped.
    template <class Record>
    bool HandleQuantity(QVIMEXPIMP::Interface::IQVIMResultRow& row, int shift,
                        std::vector<Record> AZ_V8::BlockData::*list);
    void HandleAnnex(QVIMEXPIMP::Interface::IQVIMResultRow& row);
    void HandlePipeLink(QVIMEXPIMP::Interface::IQVIMResultRow& row);
    void SetResultKindCode();
    RunResult CopyFilesAndSerialize();
    bool Copy3DFile(const CString& name, const wchar_t* startLine, const wchar_t* failLine, CString& relPath);

    // What every row kind derives: handle, region, major, type text, block identity (the row's floor
    // text and its block type, "QTXM" made "<major>\QTXM"), floor name. The region, major, type text
    // and floor name stand in the run's memos and maps; one RowKeys is kept for every row, so its texts
    // keep their buffers.
    struct RowKeys {
        CString handle;
        bool qtxm = false;  // the row's block type is "QTXM"
        const CString* region = nullptr;
        const CString* major = nullptr;
        const CString* typeText = nullptr;
        const CString* floorName = nullptr;
        BlockIdentity id;
    };
    // The keys of `row` into m_keys; false when the row is skipped.
    bool RowKeysOf(QVIMEXPIMP::Interface::IQVIMResultRow& row, int typeColumn, int blockColumn);

    CString m_projectPath;
    CString m_projectFolder;
    CString m_modelFile;
    CString m_billModel, m_quotaModel;
    std::atomic<bool> m_paused{false};
    std::unique_ptr<CAZData> m_data;
    QVIMEXPIMP::Interface::CQVIMDBManager* m_manager = nullptr;
    QVIMEXPIMP::Interface::IQVIMProjectObject* m_project = nullptr;
    PrepCommon::RunModelEnd m_modelEnd;
    QVIMEXPIMP::Interface::IQVIMRWProjectObject* m_rw = nullptr;
    QVIMEXPIMP::Interface::IQVIMResults* m_results = nullptr;
    CQDFeatureLib m_features;
    GuidHandleMap m_guids = MakeGuidHandleMap();
    std::vector<tagFloorItem> m_floors;
    std::shared_ptr<IPubBIMExMng> m_regions;
    PairMemo<CString> m_regionOf;  // (floor text, handle) -> plan region, of this run's regions
    // A row's type path -> its major and type text (SplitTypePath); a few paths stand in many rows.
    std::unordered_map<std::wstring, std::pair<CString, CString>> m_typeOf;
    RowKeys m_keys;
    std::map<CString, CString, AZ_V8::TextLess> m_floorKeys;
    bool m_billRows = false, m_quotaRows = false, m_quantityRows = false;
    PrepCommon::DefinitionsAhead m_definitionsAhead{2};
};

}  // namespace PrepAZ
