/*
 * Runs the preprocessing of one exported Revit model. Run opens the model database and collects
 * its floor keys, then RunSteps goes through axis crossings, attributes, file copies and the final
 * save. The steps share m_manager, m_project and m_floorKeys as input and gather their results in
 * m_data, which the last step writes out. A failed step returns false, which ends the sequence,
 * and the error goes to the tool, so SetTool and SetProjectPath must come before Run. Beside this,
 * one long-lived thread waits in Park and calls the start-ahead function when a run asks for it.
 */
#include "MainLogic.h"

#include <map>
#include <system_error>

#include "Archiver/FaceZip.h"
#include "AttrCatalog/AttrCatalog.h"
#include "PrepCommon/ModelManager.h"
#include "PrepCommon/OutputFiles.h"
#include "PrepCommon/PrepFrame.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace PrepRevit {

using namespace QVIMEXPIMP::Interface;

// For "/w/Schedule//" the source becomes "/w/Schedule" and the archive "/w/Schedule.rar". A text
// of separators alone trims to nothing and gives an empty result before the disk is touched. A
// zero from Zip counts as failure.
CString PackFolder(const CString& folder)
{
    CString source = folder;
    source.TrimRight(L'/');
    if (source.IsEmpty()) return CString();
    const CString archive = source + L".rar";
    if (!KVX_TOOLS::SeekFile(source)) return CString();
    return PACKER_NS::CFaceZip::Zip(source, archive) != 0 ? archive : CString();
}

CMainLogic::CMainLogic()
{
    try {
        m_ahead = std::thread([this] { Park(); });
    } catch (const std::system_error&) {
        // No thread to be had: the run parks nothing, the common stage starts its program itself.
    }
}

// The order matters: a pending park is waited out, the thread is told to end and joined, and only
// then is the model released. The thread uses this object's members, so it must be gone before
// they are destroyed.
CMainLogic::~CMainLogic()
{
    JoinStartAhead();
    {
        // The flag changes under the mutex so that the thread cannot test its condition, miss the
        // notification and then sleep on.
        std::lock_guard<std::mutex> hold(m_parkMutex);
        m_parkEnding = true;
    }
    m_parkChanged.notify_all();
    if (m_ahead.joinable()) m_ahead.join();
    Release();
    m_floorKeys.clear();
}

// Serves one request per pass until the end is asked for. A request is looked at before the ending
// flag, so one already made is still carried out.
void CMainLogic::Park()
{
    std::unique_lock<std::mutex> hold(m_parkMutex);
    for (;;) {
        m_parkChanged.wait(hold, [this] { return m_parkAsked || m_parkEnding; });
        if (!m_parkAsked) return;
        void (*start)() = m_startAhead;
        // The lock is dropped during the call, so the run can go on and take the mutex while the
        // program starts.
        hold.unlock();
        if (start) start();
        hold.lock();
        // Cleared only after the call has returned: this is what JoinStartAhead waits for, so
        // clearing it earlier would let a run end with the start still under way.
        m_parkAsked = false;
        m_parkChanged.notify_all();
    }
}

void CMainLogic::ReleaseData()
{
    m_data.reset();
    m_floorKeys.clear();
}

// Returns false in every case, so that a step can report and fail in one statement, as in "return
// Fail(...)".
bool CMainLogic::Fail(const CString& message)
{
    if (m_pTool) m_pTool->SetError(PIPELINE_ERR::kKindData, message);
    return false;
}

CString CMainLogic::ProjectFile(const CString& name) const { return PrepCommon::FileInFolder(m_projectPath, name); }

RunResult CMainLogic::Run()
{
    m_paused = false;
    m_data = std::make_unique<CRevitData>();
    m_data->SetTool(m_pTool);
    bool done = false;
    if (!OpenModelDatabase()) Fail(L"获取QVIM接口失败！");
    else done = RunSteps();
    // On every way out: nothing of the run stays but its files (and its model, where the frame keeps it to
    // close after the result).
    m_modelEnd.End(m_manager, m_project);
    Release();
    // When the run failed before StartAhead, nothing was asked and this returns at once. The
    // start's outcome has no part in the run's result.
    JoinStartAhead();
    return done ? RunResult::Done : RunResult::Failed;
}

// Each false return leads to the same message in Run. Whatever was bound by then stays in
// m_manager and m_project, for Run to close on its common way out.
bool CMainLogic::OpenModelDatabase()
{
    const CString modelFile = PrepCommon::FindModelFile(m_projectPath);
    if (modelFile.IsEmpty()) return false;
    m_manager = PrepCommon::NewModelManager(PrepCommon::ModelFolders::ModelDb);
    if (!m_manager) return false;
    std::wstring unused;
    if (!m_manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_REVIT, std::wstring(modelFile), unused, m_project,
                                             false) ||
        !m_project) {
        return false;
    }
    IQVIMRWProjectObject* rw = m_manager->GetBoundQVIMRWProjectObjectPtr();
    if (!rw || !rw->CheckData()) return false;
    IQVIMFloorSource* floors = m_project->GetFloorSource();
    if (!floors) return false;
    m_floorKeys.clear();
    for (IQVIMFloor* floor : floors->GetFloors())
        if (floor) m_floorKeys.emplace_back(floor->GetCode());
    return true;
}

void CMainLogic::Release()
{
    PrepCommon::CloseModel(m_manager, m_project);
    m_data.reset();
    m_floorKeys.clear();
}

// StartAhead comes after the last step that reads the model, so the start overlaps only the copies
// and the save. Serialize must stay last, because the steps before it fill in the public data's
// paths.
bool CMainLogic::RunSteps()
{
    if (!ProcessAxisPoints()) return Fail(L"处理轴网交点失败！");
    if (!ReadAttributes()) return Fail(L"处理属性信息失败！");
    StartAhead();
    SetUploadFolder();
    if (!Copy3DFile()) return Fail(L"拷贝工程三维文件失败！");
    if (!CopyScheduleReport()) return false;  // its own error
    if (!Serialize()) return Fail(L"数据序列化失败！");
    return true;
}

void CMainLogic::StartAhead()
{
    // Without a thread no request may be made: nobody would clear m_parkAsked, and JoinStartAhead
    // would wait forever.
    if (!m_startAhead || !m_ahead.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(m_parkMutex);
        m_parkAsked = true;
    }
    m_parkChanged.notify_all();
}

void CMainLogic::JoinStartAhead()
{
    std::unique_lock<std::mutex> hold(m_parkMutex);
    m_parkChanged.wait(hold, [this] { return !m_parkAsked; });
}

bool CMainLogic::ProcessAxisPoints()
{
    Report(L"[开始]处理轴网交点");
    AxisPosMng_Extract::IAxisPosMng* axes = GetAxisPosMng();
    if (!axes) return false;
    axes->Init(m_manager, m_project, 3);
    std::map<CString, CString> levels;
    axes->GetFloorElevations(levels);
    for (const CString& key : m_floorKeys) {
        // A floor the locator has no level of (a code naming several floors) has no crossings here.
        const auto level = levels.find(key);
        if (level == levels.end()) continue;
        std::vector<AxisPosMng_Extract::AxisPointRec> points;
        axes->GetAxisPos(key, points);
        Report(L"楼层" + key + L"，交点数：" + CString::Formatted(L"%d", static_cast<int>(points.size())));
        m_data->AddAxisPoints(key, level->second, points);
    }
    Report(L"[结束]处理轴网交点");
    return true;
}

bool CMainLogic::ReadAttributes()
{
    Report(L"[开始]读取全部属性数据");
    AttrMng_Extract::IAttributeRevit* attributes = GetAttributeRevit();
    if (!attributes) return false;
    if (!attributes->Init(m_manager, m_project)) {
        Report(L"[失败]初始化全部属性数据");
        return false;
    }
    Report(L"[开始]读取模板属性数据");
    std::vector<REVIT_PUB::StTmplAttr> templates;
    attributes->GetTemplateAttributes(templates);
    m_data->AddTemplates(templates);
    Report(CString::Formatted(L"属性条目为：%d条", static_cast<int>(templates.size())));
    Report(L"[结束]读取模板属性数据");
    for (CString key : m_floorKeys) {
        Report(L"[开始]读取楼层" + key + L"属性数据");
        std::vector<REVIT_PUB::StHandleAttr> elements;
        attributes->GetFloorAttributes(key, elements);
        // Counted before the move below, after which the vector's size can no longer be relied on.
        const int count = static_cast<int>(elements.size());
        m_data->AddFloorAttributes(key, std::move(elements));
        Report(CString::Formatted(L"属性条目为：%d条", count));
        Report(L"[结束]读取楼层" + key + L"属性数据");
    }
    attributes->Release();
    Report(L"[结束]读取全部属性数据");
    return true;
}

void CMainLogic::SetUploadFolder()
{
    m_data->Public().uploadDir = KVX_TOOLS::GetRPathFromAPath(PrepCommon::UploadFolder(*m_pTool->GetWorkInfo()));
}

bool CMainLogic::Copy3DFile()
{
    Report(L"开始拷贝三维文件!");
    const CString source = ProjectFile(L"EngExp.hsf");
    // A project without a 3D file is no failure: the run goes on and modelFile is not set.
    if (!os::PathExists(source)) return true;
    const CString target = PrepCommon::PublicFolder(*m_pTool->GetWorkInfo()) + L"EngExp.hsf";
    if (!PrepCommon::CopyOutputFile(source, target)) {
        Report(L"三维文件拷贝失败!");
        return false;
    }
    m_data->Public().modelFile = KVX_TOOLS::GetRPathFromAPath(target);
    return true;
}

// A missing folder counts as success, and scheduleFile is then not set. Otherwise the archive is
// made beside the source folder, in the project's own folder, and copied from there to the public
// one.
bool CMainLogic::CopyScheduleReport()
{
    Report(L"[开始]拷贝报表文件");
    const CString folder = ProjectFile(L"Schedule");
    if (!os::PathExists(folder)) {
        Report(L"[结束]报表文件为空");
        return true;
    }
    const CString archive = PackFolder(folder);
    if (archive.IsEmpty()) {
        Report(L"[结束]报表压缩失败！");
        // The specific message is set here, which is why RunSteps passes the false on without a
        // Fail of its own that would set another.
        return Fail(L"报表压缩失败！");
    }
    const CString target = PrepCommon::PublicFolder(*m_pTool->GetWorkInfo()) + L"Schedule.rar";
    if (!PrepCommon::CopyOutputFile(archive, target)) {
        Report(L"[结束]报表文件拷贝失败！");
        return Fail(L"报表文件拷贝失败！");
    }
    m_data->Public().scheduleFile = KVX_TOOLS::GetRPathFromAPath(target);
    Report(L"[结束]拷贝报表文件");
    return true;
}

bool CMainLogic::Serialize()
{
    Report(L"开始数据序列化!");
    // m_data was given the same tool in Run, so the block number has to be in the shared work info
    // before the save starts.
    m_pTool->GetWorkInfo()->nBlockFolderNo = 1;
    return m_data->SaveToFile();
}

}  // namespace PrepRevit
