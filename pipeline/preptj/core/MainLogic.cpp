/*
 * Runs the preprocessing of one project, from finding its folder to the serialized output. The
 * constructor starts loading the result feeds; Run then picks one by the project's version, opens
 * the model and works through axes, floor results, other items, system variables and the door and
 * window table before it copies files and serializes. The feed answers its Trans calls by calling
 * back into this object, which hands the records to m_data. SetTool has to come before Run, since
 * the output folders derive from the tool's work info. A pause is noticed between steps through
 * m_paused.
 */
#include "MainLogic.h"

#include <cwchar>
#include <system_error>

#include "AttrCatalog/AttrCatalog.h"
#include "AxisLocator/AxisPosMng.h"
#include "PrepCommon/FloorValues.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "Utilities/Tools.h"
#include "VersionProbe/VersionProbe.h"
#include "os/Files.h"

namespace PrepTJ {

using namespace QVIMEXPIMP::Interface;

// Pairs of library name and the key its feed is stored under; CheckVersion looks feeds up by the
// same keys.
CMainLogic::FeedLibraries CMainLogic::DefaultFeeds()
{
    return {{L"ResultFeedTJ1.dll", kTransferV1}, {L"ResultFeedTJ.dll", kTransferV2}};
}

CMainLogic::CMainLogic(const FeedLibraries& feeds) : m_data(new CTJData)
{
    try {
        // Started from the constructor's body, when the members the thread fills are already
        // built. m_libraries and m_feeds have no lock, so WaitForFeeds must come before they are
        // touched elsewhere.
        m_feedsLoaded = std::async(std::launch::async, [this, feeds] { LoadFeeds(feeds); });
    } catch (const std::system_error&) {
        // No thread could be started: the feeds are loaded here instead, and WaitForFeeds then
        // finds no future and returns at once.
        LoadFeeds(feeds);
    }
}

void CMainLogic::LoadFeeds(const FeedLibraries& feeds)
{
    for (const auto& [name, key] : feeds) {
        os::ModuleHandle module = os::LoadModule(name);
        // A library that does not load, lacks the entry or returns no feed is passed over; only a
        // project whose version needs that feed fails, in CheckVersion.
        if (!module) continue;
        m_libraries.push_back(module);
        using Entry = RESULTFEEDTJ::IResultFeedTJ* (*)();
        auto entry = reinterpret_cast<Entry>(os::FindSymbol(module, "GetResultFeedTJIF"));
        if (!entry) continue;
        if (RESULTFEEDTJ::IResultFeedTJ* feed = entry()) m_feeds[key] = feed;
    }
}

void CMainLogic::WaitForFeeds()
{
    // get() leaves the future invalid, so later calls, such as the destructor's, fall through.
    if (m_feedsLoaded.valid()) m_feedsLoaded.get();
}

CMainLogic::~CMainLogic()
{
    // The loading thread writes to this object, so it has to end before anything is taken down.
    WaitForFeeds();
    m_feeds.clear();
    m_feed = nullptr;
    delete m_data;
    // The feeds live for the process (their objects are never deleted), so the libraries stay loaded.
    m_libraries.clear();
}

void CMainLogic::SetTool(IInnerTool* tool)
{
    CInnerToolHolder::SetTool(tool);
    m_data->SetTool(tool);
}

void CMainLogic::WriteLog(const CString& text)
{
    if (m_pTool) m_pTool->WriteLog(text);
}

void CMainLogic::Fail(const CString& kind, const CString& message)
{
    // Only reports the error; the caller still has to return RunResult::Failed.
    if (m_pTool) m_pTool->SetError(kind, message);
}

void CMainLogic::Log(const CString& line) { WriteLog(line); }

void CMainLogic::AddComponent(RESULTFEEDTJ::StResultRecord* record) { m_data->AddComponent(record); }

int CMainLogic::AddComponentEx(RESULTFEEDTJ::StResultRecord* record)
{
    m_data->AddComponentEx(record);
    return 1;
}

void CMainLogic::AddCalResult(RESULTFEEDTJ::StResultRecord* record, int attrId,
                              std::vector<RESULTFEEDTJ::StAttrPair>* pairs)
{
    if (record && pairs) m_data->m_blocks->AddCalAttributes(*record, attrId, *pairs);
}

void CMainLogic::AddSysVariable(RESULTFEEDTJ::StSysVariable* variable)
{
    if (variable) m_data->m_blocks->AddSysVariable(*variable);
}

// Empties what a run gathered; the loaded feeds and the project's paths stay.
void CMainLogic::ReleaseRunData()
{
    m_data->m_blocks->Clear();
    m_data->m_pub->Clear();
    m_floors.clear();
}

CString CMainLogic::FormatFloorValue(const std::wstring& text, int unit)
{
    // Unit 1 keeps the text exactly as stored; other units are converted and written anew.
    if (unit == 1) return CString(text);
    return PrepCommon::FloorNumberText(PrepCommon::LengthValue(text, unit));
}

// Pads to three parts for the comparisons in CheckVersion: "22" becomes "22.0.0" and "22.1"
// becomes "22.1.0". An empty text stays empty, and one with two or more dots is only trimmed.
CString CMainLogic::NormalVersion(const CString& version)
{
    CString v = version;
    v.Trim();
    int dots = 0;
    for (wchar_t c : v) dots += c == L'.';
    if (v.IsEmpty()) return v;
    for (; dots < 2; ++dots) v += L".0";
    return v;
}

RunResult CMainLogic::Run()
{
    m_paused = false;
    TJModelDB db;
    // Ends the model and then releases the catalogues on every return path. Declared after db, it
    // is destroyed before it, and through the reference it sees the pointers InitProject sets
    // later.
    struct Releaser {
        TJModelDB& db;
        PrepCommon::RunModelEnd& modelEnd;
        ~Releaser()
        {
            modelEnd.End(db.manager, db.project);
            db.ReleaseCatalogues();
        }
    } releaser{db, m_modelEnd};
    auto paused = [this] { return m_paused.load(); };

    if (!FindProjectFolder()) return RunResult::Failed;
    if (paused()) return RunResult::Paused;
    if (!FindModelDb()) {
        Fail(PIPELINE_ERR::kKindData, L"没有找到QVIM数据库！");
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    CString message;
    if (!CheckVersion(message)) {
        Fail(PIPELINE_ERR::kKindVersion, message);
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    if (!InitProject(db)) {
        Fail(PIPELINE_ERR::kKindData, L"初始化QVIM信息失败！");
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    // Clear comes before the assignments so that it cannot undo them, and the floors can be handed
    // over only now that InitProject has read them.
    m_data->Clear();
    m_data->m_blocks->m_floors = m_floors;
    m_data->m_pub->m_public.strProjectPath = m_strProjectPath;
    m_data->SetUploadPath();
    if (!ReadAxes(db)) {
        Fail(PIPELINE_ERR::kKindData, L"获取工程轴网失败！");
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    // Only a failure is handled here; a pause is left to the next check, which reads m_paused and
    // not this result.
    if (TransferFloors(db) == RunResult::Failed) {
        Fail(PIPELINE_ERR::kKindData, L"获取计算结果失败！");
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    m_data->m_blocks->AddFloorBlocks();
    if (!m_feed->TransOtherItems()) {
        Fail(PIPELINE_ERR::kKindData, L"获取其他项目失败！");
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    if (!m_feed->TransSysVariables()) {
        Fail(PIPELINE_ERR::kKindData, L"获取系统变量失败！");
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    if (!ReadDoorWindowTable()) {
        Fail(PIPELINE_ERR::kKindData, L"获取门窗表信息失败！");
        return RunResult::Failed;
    }
    // Has no result to check: these files are optional and a missing one is just logged.
    CopyPublicFiles();
    if (paused()) return RunResult::Paused;
    WriteLog(L"开始拷贝三维文件!");
    // Both 3D copies store their relative path in the public data, so they have to precede
    // Serialize.
    if (!Copy3DFile(L"EngExp.hsf", L"三维文件拷贝失败!", m_data->m_pub->m_public.strEngExpFile)) {
        Fail(PIPELINE_ERR::kKindData, L"三维文件拷贝失败!");
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    WriteLog(L"[开始]复制施工段三维文件");
    if (!Copy3DFile(L"Region.hsf", L"施工段三维文件拷贝失败!", m_data->m_pub->m_public.strRegionFile)) {
        Fail(PIPELINE_ERR::kKindData, L"施工段三维文件拷贝失败!");
        return RunResult::Failed;
    }
    if (paused()) return RunResult::Paused;
    WriteLog(L"开始序列化输出");
    if (!m_data->Serialize()) {
        Fail(PIPELINE_ERR::kKindData, L"土建预处理序列化失败！");
        return RunResult::Failed;
    }
    return RunResult::Done;
}

bool CMainLogic::FindProjectFolder()
{
    WriteLog(L"开始查找工程文件夹!");
    // Looks at the project path and one level below; the first hit in listing order wins. With
    // "a/x.wkp" the folder becomes "<path>/a/", with "x.wkp" directly inside it is "<path>/".
    // Either way it ends with a slash, which CopyPublicFiles relies on.
    for (const os::FindEntry& e : os::FindFiles(m_strProjectPath + L"/*.*")) {
        if (e.isDirectory) {
            const CString folder = m_strProjectPath + L"/" + e.name;
            if (os::FindAny(folder + L"/*.wkp")) {
                m_strProjectFolder = folder + L"/";
                return 1;
            }
        } else {
            CString lower = e.name;
            lower.MakeLower();
            if (lower.Find(L".wkp") >= 0) {
                m_strProjectFolder = m_strProjectPath + L"/";
                return 1;
            }
        }
    }
    return 0;
}

bool CMainLogic::FindModelDb()
{
    WriteLog(L"开始查找QVIM数据库!");
    m_strModelPath = m_strProjectPath + L"/Project.qvim";
    if (KVX_TOOLS::SeekFile(m_strModelPath)) return true;
    WriteLog(L"没有找到QVIM数据库！");
    return false;
}

bool CMainLogic::CheckVersion(CString& message)
{
    message.Empty();
    // Dropped first, so a failed check cannot leave the feed of an earlier run in place.
    m_feed = nullptr;
    PROJ_VER::IVersionProbe* probe = GetVersionProbe();
    if (!probe || !probe->GetVersion(2, m_strProjectPath, m_strVersion)) {
        message = L"读取工程版本失败!";
        WriteLog(message);
        return false;
    }
    const CString version = NormalVersion(m_strVersion);
    if (KVX_TOOLS::IsCurVerSmall(version, L"22.1.0")) {
        message.Format(L"不支持%s版本的数据!", m_strVersion);
        WriteLog(message);
        return false;
    }
    // By the padded version: "22.0.5" was refused above, "22.1" takes V1, "23" takes V2.
    const CString key = KVX_TOOLS::IsCurVerSmall(version, L"23.0.0") ? kTransferV1 : kTransferV2;
    WaitForFeeds();
    auto it = m_feeds.find(key);
    if (it == m_feeds.end()) return false;
    m_feed = it->second;
    // The library hands out a feed that others in the process may share, so the observer is set
    // again in each run.
    m_feed->SetObserver(this);
    return true;
}

bool CMainLogic::InitProject(TJModelDB& db)
{
    WriteLog(L"开始初始化工程属性!");
    if (!db.Open(m_strModelPath) || !db.manager || !db.project) return false;
    std::vector<std::wstring> bills, quotas;
    if (!db.manager->GetProjectBillQuotaModel(1, bills, quotas)) return false;
    if (!db.manager->UpgradeDatabase(nullptr)) return false;
    IQVIMRWProjectObject* rw = db.manager->GetBoundQVIMRWProjectObjectPtr();
    IQVIMPreparer* preparer = rw ? rw->GetPreparer() : nullptr;
    if (!preparer) return false;
    preparer->Prepare();  // its answer is not used
    IQVIMModelData* model = db.project->GetModelData(1);
    // A null model gives null floors, so the check below also covers the use of model further
    // down.
    IQVIMFloorSource* floors = model ? model->GetFloorObject(1) : nullptr;
    if (!floors) return false;
    m_floors.clear();
    for (IQVIMFloor* f : floors->GetFloors()) {
        if (!f) continue;
        const QVIMValue h = f->GetHeight();
        m_floors.push_back({CString(f->GetId()), CString(f->GetCode()), FormatFloorValue(h.text, h.unit)});
    }
    IQVIMLibSetting* lib = model->GetLibSetting(1);
    if (!lib) return false;
    const int mode = lib->GetMode();
    // Mode 0 gives "QDMODE" and 1, mode 1 gives "DEMODE" and 2; any other mode gives an empty text
    // and 0. GetQuotaLibInfo below takes the raw mode, not m_nCalcMode.
    m_strCalcModeText = mode == 0 ? L"QDMODE" : mode == 1 ? L"DEMODE" : L"";
    m_nCalcMode = mode == 0 ? 1 : mode == 1 ? 2 : 0;
    std::wstring q1, q2, q3, d1, d2, d3, d4;
    lib->GetBillLibInfo(q1, q2, q3);
    lib->GetQuotaLibInfo(mode, d1, d2, d3, d4);
    m_data->SetQDLibInfo(q1, q2, q3);
    m_data->SetDELibInfo(d1, d2, d3, d4);
    m_strBillLib = bills.empty() ? CString() : CString(bills.front());
    m_strQuotaLib = quotas.empty() ? CString() : CString(quotas.front());
    // Stored in db before Init is tried, so that the release at the end of Run also sees a
    // catalogue whose Init failed.
    db.attributes = GetAttributeMng();
    if (!db.attributes || !db.attributes->Init(db.manager, db.project, 1)) return false;
    db.axes = GetAxisPosMng();
    if (!db.axes || !db.axes->Init(db.manager, db.project, 1)) return false;
    return true;
}

bool CMainLogic::ReadAxes(TJModelDB& db)
{
    if (!db.axes) return false;
    WriteLog(L"[开始]读取轴网信息");
    std::map<CString, CString> axisMap;
    db.axes->GetFloorElevations(axisMap);
    const CString processing = ProcessingFolder(*m_pTool->GetWorkInfo());
    for (const TJFloorEntry& floor : m_floors) {
        std::vector<AxisPosMng_Extract::AxisPointRec> points;
        db.axes->GetAxisPos(floor.strName, points);
        m_data->m_blocks->AddAxisPoints(axisMap, floor.strName, points);
        // Written after each floor, as in TransferFloors; a failed write ends the step.
        if (!m_data->m_blocks->WriteTempBlocks(processing)) return false;
    }
    WriteLog(L"[结束]读取轴网信息");
    return true;
}

RunResult CMainLogic::TransferFloors(TJModelDB& db)
{
    if (!db.attributes) return RunResult::Failed;
    const CString processing = ProcessingFolder(*m_pTool->GetWorkInfo());
    for (const TJFloorEntry& floor : m_floors) {
        if (m_paused) return RunResult::Paused;  // between floors, as within a floor's results
        WriteLog(L"获取楼层属性信息开始，楼层:" + floor.strName);
        AttrMng_Extract::AttributeTexts attrs;
        CString name = floor.strName;
        db.attributes->GetAttributes(name, attrs);
        WriteLog(L"获取楼层属性信息结束，楼层:" + floor.strName);
        WriteLog(CString::Formatted(L"楼层属性信息共%d条", static_cast<int>(attrs.size())));
        // Moves the texts away, which is why their number is logged before. Attributes and
        // categories must be in place before TransFloorResults, because the floor's records arrive
        // through the callbacks during that call.
        m_data->m_blocks->SetFloorAttributes(floor.strName, std::move(attrs));
        std::map<CString, CString> categories;
        db.attributes->GetSectionCategories(categories);
        m_data->m_categories = std::move(categories);
        const int r = m_feed->TransFloorResults(floor.strName);
        // 0 means the floor is complete, 2 that it was paused, anything else a failure. In the
        // last two cases the floor's temporary blocks are not written here.
        if (r != 0) return r == 2 ? RunResult::Paused : RunResult::Failed;
        if (!m_data->m_blocks->WriteTempBlocks(processing)) return RunResult::Failed;
    }
    return RunResult::Done;
}

bool CMainLogic::ReadDoorWindowTable()
{
    RESULTFEEDTJ::DoorWindowTable table;
    if (!m_feed->TransDoorWindowTable(&table)) {
        WriteLog(L"门窗表信息读取失败!");
        return false;
    }
    const CString processing = ProcessingFolder(*m_pTool->GetWorkInfo());
    for (const auto& [floor, rows] : table) {  // in code-unit order of the floor lists
        // A key may name several floors, such as "3,5"; its rows are added under the whole list,
        // not split by floor.
        m_data->m_blocks->AddDoorWindows(floor, rows);
        if (!m_data->m_blocks->WriteTempBlocks(processing)) return false;
    }
    return true;
}

void CMainLogic::CopyPublicFiles()
{
    WriteLog(L"开始拷贝公共文件!");
    // Copied for the next steps on this machine, as the blocks are.
    const CString target = PublicFolder(*m_pTool->GetWorkInfo());
    for (const wchar_t* name : {L"CalItemMap.xml", L"BIMExtend.mdb", L"BIMExtend.xml"}) {
        // Read from the folder where the .wkp was found, while Copy3DFile reads from the project
        // path itself.
        if (!CopyOutputFile(m_strProjectFolder + name, target + name)) {
            WriteLog(CString::Formatted(L"没有发现%s文件!", name));
        }
    }
}

bool CMainLogic::Copy3DFile(const CString& name, const CString& failText, CString& relPath)
{
    // The worker's path may lack its closing separator; a missing one would lose the file.
    const CString source = m_strProjectPath + (m_strProjectPath.Right(1) == L"/" ? L"" : L"/") + name;
    // A project without this file is no error: the step succeeds and relPath keeps its value. Only
    // a file that exists but cannot be copied fails the run.
    if (!KVX_TOOLS::SeekFile(source)) return true;
    const CString target = PublicFolder(*m_pTool->GetWorkInfo()) + name;
    if (!CopyOutputFile(source, target)) {
        WriteLog(failText);
        return false;
    }
    if (name == L"Region.hsf") WriteLog(L"[结束]复制施工段三维文件");
    relPath = KVX_TOOLS::GetRPathFromAPath(target);
    return true;
}

}  // namespace PrepTJ
