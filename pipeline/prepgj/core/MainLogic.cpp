/*
 * Runs one preparation job: it opens the model database, feeds floors, attributes, axes and the
 * four model lists to the data writer, copies the template and 3D files, and has everything
 * written. Run chains the steps and stops at the first that fails or is paused. The pointers into
 * the model are shared members, usable only between opening and closing it. A pause is just a flag
 * that the steps look at between stages and at intervals within a list, so work goes on until the
 * next such point.
 */
#include "MainLogic.h"

#include "Archiver/FaceZip.h"
#include "AttrCatalog/AttrCatalog.h"
#include "AxisLocator/AxisPosMng.h"
#include "PrepCommon/ModelManager.h"
#include "PrepCommon/OutputFiles.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace PrepGJ {

using namespace QVIMEXPIMP::Interface;

namespace {

constexpr int kProgressEvery = 500;
constexpr int kBarFlagStirrup = 0x200;
constexpr int kBarFlagOtherStirrup = 0x400;
constexpr int kRegionType = 1210;  // construction sections name the regions

CString Text(IQVIMListItem& item, int field) { return CString(item.GetText(field)); }

CString LowerText(IQVIMListItem& item, int field) { return LowerCase(Text(item, field)); }

// A field's text moved into the record's text as the model gives it.
void ReadText(IQVIMListItem& item, int field, CString& text) { static_cast<std::wstring&>(text) = item.GetText(field); }

}  // namespace

// ---------------------------------------------------------------- the project GUID

bool CGJProjGUIDReader::Read()
{
    // Fails with an empty GUID when the archive, its hash.ini or the value in it is missing.
    m_guid.Empty();
    CString archive;
    for (const os::FindEntry& e : os::FindFiles(m_folder + L"*.*")) {
        if (e.isDirectory) continue;
        const CString lower = LowerCase(e.name);
        const int at = lower.Find(L".xkb");
        // Position above zero refuses a file named just ".xkb", and the check of the last four
        // characters refuses "a.xkb.bak". The match ignores case, but the name is kept as found
        // for opening the file. The first match wins.
        if (at > 0 && lower.Right(4) == L".xkb") {
            archive = e.name;
            break;
        }
    }
    if (archive.IsEmpty()) return false;
    const CString target = m_folder + L"xkb";
    CStringArray names, exts;
    // Only this entry is asked for, unpacked into the folder "xkb" beside the archive.
    names.Add(L"hash.ini");
    if (PACKER_NS::CFaceZip::UnZipEx(m_folder + archive, target, names, exts) == 0) return false;
    const CString ini = target + L"/hash.ini";
    // A non-zero result from unpacking is not taken as proof that the file is there.
    if (!KVX_TOOLS::SeekFile(ini)) return false;
    m_guid = os::GetPrivateProfileString(L"Eigenvalue", L"GUID", L"", ini, 260);
    return !m_guid.IsEmpty();
}

// ---------------------------------------------------------------- records from the model

int CMainLogic::BarKind(int flags)
{
    // The order decides when both bits are set: 0x600 gives kStirrupBar. With neither bit the bar
    // is a main bar, whatever else is set.
    if (flags & kBarFlagStirrup) return GJ_V8::kStirrupBar;
    if (flags & kBarFlagOtherStirrup) return GJ_V8::kOtherStirrupBar;
    return GJ_V8::kMainBar;
}

GJ_V8::Fold_Rec CMainLogic::FolderFrom(IQVIMListItem& it)
{
    // The values are matched to the record's members by position, so reordering the members of
    // Fold_Rec would put fields in the wrong place, often without a compile error.
    return {it.GetInt(1), it.GetInt(2), it.GetInt(3), Text(it, 4), Text(it, 5),
            Text(it, 6),  Text(it, 7),  Text(it, 8),  Text(it, 9)};
}

GJ_V8::Component_Rec CMainLogic::ComponentFrom(IQVIMListItem& it)
{
    // Filled by position too. Field 7 is lowered because the attribute cache is searched with it
    // and holds its keys in lower case.
    return {it.GetInt(1), it.GetInt(2), it.GetInt(3), Text(it, 4),  Text(it, 5),  Text(it, 6), LowerText(it, 7),
            it.GetInt(8), Text(it, 9),  Text(it, 10), Text(it, 11), Text(it, 12), Text(it, 13)};
}

void CMainLogic::ReadBar(IQVIMListItem& it, const std::map<int, std::wstring>& regionNames, GJ_V8::SteelBar_Rec& b)
{
    // Starts at field 2: field 1, the component's number, was set by NewRebar, and RebarFilled
    // relies on it.
    b.Diameter = it.GetDouble(2);
    b.BarKind = BarKind(it.GetInt(3));
    b.Grade = it.GetInt(4);
    b.Count = it.GetInt(5);
    b.Int6 = it.GetInt(6);
    ReadText(it, 7, b.Text7);
    ReadText(it, 8, b.JointType);
    ReadText(it, 9, b.Text9);
    b.Real10 = it.GetDouble(10);
    b.Real11 = it.GetDouble(11);
    b.Real12 = it.GetDouble(12);
    b.Int13 = it.GetInt(13);
    b.Int14 = it.GetInt(14);
    b.Int15 = it.GetInt(15);
    b.Int16 = it.GetInt(16);
    CString* texts[] = {&b.Text17, &b.Text18, &b.Text19, &b.Text20, &b.Text21, &b.Text22,
                        &b.Text23, &b.Text24, &b.Text25, &b.Text26, &b.Text27, &b.Text28};
    // The array's order ties index to field: i = 0 reads field 17 into Text17, i = 11 reads field
    // 28 into Text28.
    for (int i = 0; i < 12; ++i) ReadText(it, 17 + i, *texts[i]);
    b.Text24.MakeLower();
    // Field 29 is a number looked up in the names read when the model was opened. An unknown
    // number and an empty name both give the "no region" text.
    auto region = regionNames.find(it.GetInt(29));
    if (region == regionNames.end() || region->second.empty()) b.Region.assign(kNoRegion);
    else b.Region.assign(region->second);
    ReadText(it, 30, b.Category);
    // Filled in before RebarFilled sees the bar, so the bar and its region record carry the same
    // category text.
    if (b.Category.IsEmpty()) b.Category.assign(kNoCategory);
}

GJ_V8::SameData_Rec CMainLogic::SameFrom(IQVIMListItem& it)
{
    return {it.GetInt(1), it.GetInt(2), Text(it, 3), LowerText(it, 4)};
}

// ---------------------------------------------------------------- the run

CMainLogic::CMainLogic() = default;

CMainLogic::~CMainLogic()
{
    m_data.reset();
    CloseModelDB();
}

void CMainLogic::ReleaseRunData()
{
    // The region names outlive Run, which lets go only of the data writer; this drops both.
    m_data.reset();
    m_regionNames.clear();
}

RunResult CMainLogic::Fail(const CString& message)
{
    // Returns Failed so that a caller can report and leave in one statement. Without a tool the
    // message is lost, but the result is the same.
    if (m_pTool) m_pTool->SetError(PIPELINE_ERR::kKindData, message);
    return RunResult::Failed;
}

CString CMainLogic::ProjectFile(const CString& name) const { return PrepCommon::FileInFolder(m_projectPath, name); }

RunResult CMainLogic::Run()
{
    // Clears a pause left from an earlier run, so the object can run again.
    m_paused = false;
    // The steps sit in a lambda so that each early return still passes through the clean-up below
    // it.
    const RunResult result = [this]() -> RunResult {
        if (!FindModelFile()) return Fail(L"Project.QVIM文件不存在！");
        switch (OpenModelDB()) {
        case RunResult::Failed: return Fail(L"获取QVIM接口失败！");
        case RunResult::Paused: return RunResult::Paused;
        default: break;
        }
        CString failure;
        // Creates m_data, so nothing may be stored there before this step.
        if (!ReadModelInfo(failure)) return Fail(failure);
        CGJProjGUIDReader guid(ProjectFile(L""));
        if (!guid.Read()) return Fail(L"读取工程GUID失败！");
        // The GUID, and the template folder set by CopyTemplates, must be known before ReadLists:
        // each component block copies both into its info when it is made, and later changes would
        // not reach it.
        m_data->Public().projectGuid = guid.Guid();
        if (m_paused) return RunResult::Paused;
        if (!CopyTemplates()) return Fail(L"清单定额模板拷贝失败！");
        if (m_paused) return RunResult::Paused;
        if (const RunResult r = ReadLists(); r != RunResult::Done) return r;
        // These three steps need the finished lists and the open model: folders go to the blocks
        // their components made, and the axis points are still asked for here.
        m_data->AttachFolders();
        m_data->AddAreaBlocks();
        m_data->AddAxisBlocks(m_axes);
        if (m_paused) return RunResult::Paused;
        return Serialize();
    }();
    // Done, failed or paused: the data writer goes and the model is closed (or kept for the frame, which
    // closes it after the result).
    m_data.reset();
    CloseModelDB();
    return result;
}

bool CMainLogic::FindModelFile()
{
    m_modelFile = PrepCommon::FindModelFile(m_projectPath);
    return !m_modelFile.IsEmpty();
}

RunResult CMainLogic::OpenModelDB()
{
    // Leaves early without closing anything; Run closes the model whatever the result.
    m_manager = PrepCommon::NewModelManager(PrepCommon::ModelFolders::ModelDb);
    if (!m_manager) return RunResult::Failed;
    std::wstring dataFolder;
    // A successful answer with a null project counts as a failure too.
    if (!m_manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_GJ, std::wstring(m_modelFile), dataFolder, m_project,
                                             true) ||
        !m_project) {
        return RunResult::Failed;
    }
    m_modelDataFolder = CString(dataFolder);
    if (m_paused) return RunResult::Paused;
    m_rw = m_manager->GetBoundQVIMRWProjectObjectPtr();
    // Evaluated left to right, so the model is checked only once the data has passed.
    if (!m_rw || !m_rw->CheckData() || !m_rw->CheckModel()) return RunResult::Failed;
    if (m_paused) return RunResult::Paused;
    m_floorSource = m_project->GetFloorSource();
    if (!m_floorSource) return RunResult::Failed;
    // Cleared first, so names from an earlier run cannot label this run's bars.
    m_regionNames.clear();
    m_rw->GetRegionNames(0, kRegionType, m_regionNames);
    if (m_paused) return RunResult::Paused;
    m_model = m_project->GetModel();
    return m_model ? RunResult::Done : RunResult::Failed;
}

void CMainLogic::CloseModelDB()
{
    // These pointers came from the project and manager that are ended below, so they are dropped
    // first.
    m_model = nullptr;
    m_floorSource = nullptr;
    m_rw = nullptr;
    m_modelEnd.End(m_manager, m_project);
}

bool CMainLogic::ReadModelInfo(CString& failure)
{
    // A fresh writer for each run, so no block, floor or cached attribute carries over. Errors are
    // handed back as text in failure and reported once, by Run.
    m_data = std::make_unique<CGJData>();
    Report(L"[开始]读取楼层信息");
    if (!m_data->ReadFloors(m_floorSource)) {
        failure = L"读取楼层信息失败！";
        return false;
    }
    Report(L"[结束]读取楼层信息");
    Report(L"[开始]读取构件属性信息");
    AttrMng_Extract::IAttributeMng* attributes = GetAttributeMng();
    if (!attributes || !attributes->Init(m_manager, m_project, 0)) {
        failure = L"读取构件属性信息失败！";
        return false;
    }
    Report(L"[结束]读取构件属性信息");
    Report(L"[开始]读取轴网信息");
    m_axes = GetAxisPosMng();
    if (!m_axes || !m_axes->Init(m_manager, m_project, 0)) {
        failure = L"读取轴网信息失败！";
        return false;
    }
    Report(L"[结束]读取轴网信息");
    Report(L"[开始]处理构件属性信息");
    // Comes after both the floors and the manager's Init, since it asks that manager about each
    // floor's code.
    if (!m_data->BuildAttributeCache(attributes)) {
        failure = L"处理构件属性信息失败！";
        return false;
    }
    Report(L"[结束]处理构件属性信息");
    // Setting the tool this late is enough, as the writer first uses it in Write.
    m_data->SetTool(m_pTool);
    m_data->Public().projectPath = m_projectPath;
    m_data->Public().uploadDir = KVX_TOOLS::GetRPathFromAPath(PrepCommon::UploadFolder(*m_pTool->GetWorkInfo()));
    return true;
}

bool CMainLogic::CopyTemplates()
{
    Report(L"[开始]拷贝公共数据!");
    // Adds a slash only when the folder lacks one: "/m/data" and "/m/data/" both give
    // "/m/data/Steel/QDDEDir".
    const CString source = m_modelDataFolder + (m_modelDataFolder.Right(1) == L"/" ? L"" : L"/") + L"Steel/QDDEDir";
    // A model without templates is no error; the folder path in the public data then stays unset.
    if (!os::IsDirectory(source)) return true;
    const CString target = PrepCommon::PublicFolder(*m_pTool->GetWorkInfo()) + L"QDDEDir/";
    if (!KVX_TOOLS::MyCopyDir(source + L"/", target)) return false;
    Report(L"[结束]拷贝公共数据!");
    m_data->Public().qddeDimInfo.qddeDir = KVX_TOOLS::GetRPathFromAPath(target);
    return true;
}

RunResult CMainLogic::Walk(IQVIMList* list, const wchar_t* progress, const std::function<void(IQVIMListItem&)>& hand)
{
    // A null list or a null item is a failure, while an empty list is done at once.
    if (!list) return RunResult::Failed;
    const int total = list->GetCount();
    for (int i = 0; i < total;) {
        // Raised first so that i is the running number shown to the user, while the item's index
        // is i - 1. With 1,200 items the progress line comes at 500 and 1,000; a pause at 500
        // leaves after 499 items have been handed on.
        ++i;
        if (i % kProgressEvery == 0) {
            Report(CString::Formatted(progress, i, total));
            if (m_paused) return RunResult::Paused;
        }
        IQVIMListItem* item = list->GetItem(i - 1);
        if (!item) return RunResult::Failed;
        hand(*item);
    }
    return RunResult::Done;
}

RunResult CMainLogic::ReadLists()
{
    CGJData& data = *m_data;
    Report(L"开始初始化文件夹数据");
    // All folders go in before any component, because the writer remembers the outcome of a
    // folder's first walk, even a failed one.
    RunResult r = Walk(m_model->GetFolders(), L"正在处理%d/共%d条文件夹数据",
                       [&](IQVIMListItem& it) { data.AddFolder(FolderFrom(it)); });
    if (r != RunResult::Done) return r;

    // The order of the rows matters: bars and identical components are dropped if their component
    // has not been added yet.
    struct Step {
        IQVIMList* list;
        const wchar_t *start, *progress, *end, *failure;
        std::function<void(IQVIMListItem&)> hand;
    } steps[] = {
        {m_model->GetComponents(), L"[开始]处理构件数据!", L"正在处理%d/共%d条构件数据", L"[结束]处理构件数据!",
         L"处理构件数据失败！", [&](IQVIMListItem& it) { data.AddComponent(ComponentFrom(it)); }},
        {m_model->GetRebars(), L"[开始]处理钢筋数据", L"正在处理%d/共%d条钢筋数据", L"[结束]处理钢筋数据",
         L"处理钢筋数据失败！",
         [&](IQVIMListItem& it) {
             // The bar is filled in place in its block. When its component has no block, the other
             // fields are not even read.
             if (GJ_V8::SteelBar_Rec* bar = data.NewRebar(it.GetInt(1))) {
                 ReadBar(it, m_regionNames, *bar);
                 data.RebarFilled(*bar);
             }
         }},
        {m_model->GetSameComponents(), L"[开始]处理相同构件数据!", L"正在处理%d/共%d条相同构件数据",
         L"[结束]处理相同构件数据!", L"处理相同构件失败！",
         [&](IQVIMListItem& it) { data.AddSameComponent(SameFrom(it)); }},
    };
    for (const Step& step : steps) {
        Report(step.start);
        // Picks out the rebar row by its list pointer. The count is reported before Walk can
        // refuse a null list, hence the null check.
        if (step.list == steps[1].list)
            Report(CString::Formatted(L"钢筋数据:%d", step.list ? step.list->GetCount() : 0));
        r = Walk(step.list, step.progress, step.hand);
        if (r == RunResult::Paused) return RunResult::Paused;
        if (r != RunResult::Done) return Fail(step.failure);
        // The list cannot be null here, as Walk would have failed. An empty list gets no closing
        // line.
        if (step.list->GetCount() > 0) Report(step.end);
    }
    return RunResult::Done;
}

bool CMainLogic::Copy3DFile(const CString& name, const wchar_t* startLine, const wchar_t* failure,
                            const wchar_t* endLine, CString& relPath)
{
    Report(startLine);
    const CString source = ProjectFile(name);
    // A missing source file counts as success and leaves relPath as it was. A failed copy is
    // reported here, so the caller only has to return.
    if (!os::PathExists(source)) return true;
    const CString target = PrepCommon::PublicFolder(*m_pTool->GetWorkInfo()) + name;
    if (!PrepCommon::CopyOutputFile(source, target)) {
        Fail(failure);
        return false;
    }
    Report(endLine);
    relPath = KVX_TOOLS::GetRPathFromAPath(target);
    return true;
}

RunResult CMainLogic::Serialize()
{
    GJ_V8::PublicData& pub = m_data->Public();
    // Stops at the first failed copy. The paths are filled in before Write because they go out
    // with the public data.
    if (!Copy3DFile(L"EngExp.hsf", L"[开始]拷贝工程三维文件!", L"工程三维文件拷贝失败！", L"[结束]拷贝工程三维文件!",
                    pub.projectModelFile) ||
        !Copy3DFile(L"Region.hsf", L"[开始]拷贝施工段三维文件!", L"施工段三维文件拷贝失败！",
                    L"[结束]拷贝施工段三维文件!", pub.regionModelFile) ||
        !Copy3DFile(L"GraphTagging.hsf", L"[开始]拷贝标注三维文件!", L"标注三维文件拷贝失败！",
                    L"[结束]拷贝标注三维文件!", pub.tagModelFile)) {
        return RunResult::Failed;
    }
    Report(L"[开始]数据序列化!");
    if (!m_data->Write()) return RunResult::Failed;
    Report(L"[结束]数据序列化!");
    return RunResult::Done;
}

}  // namespace PrepGJ
