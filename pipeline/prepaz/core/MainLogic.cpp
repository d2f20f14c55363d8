/*
 * Takes one run from finding the project folder to the written record files. Run opens the model,
 * loads floors, axes, attributes and plan regions, then sends five result lists through Extract,
 * which calls a handler row by row. The handlers get the texts common to the row kinds from
 * RowKeysOf, which leaves them in m_keys, and pass their records on to the collector m_data.
 * m_paused is polled between the opening steps and inside Extract, so a pause takes effect at
 * those points. The model is closed in one place, whichever way the run ended.
 */
#include "MainLogic.h"

#include <cwchar>

#include "AttrCatalog/AttrCatalog.h"
#include "AxisLocator/AxisPosMng.h"
#include "ModelExtras/KVXPublicFile.h"
#include "PrepCommon/FloorValues.h"
#include "PrepCommon/ModelManager.h"
#include "PrepCommon/OutputFiles.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace PrepAZ {

using namespace QVIMEXPIMP::Interface;

namespace {
// This is also the interval of the pause check: a list of 1200 rows looks at m_paused at rows 500
// and 1000, a list of 499 not at all.
constexpr int kProgressEvery = 500;
}  // namespace

CMainLogic::CMainLogic() = default;

CMainLogic::~CMainLogic()
{
    m_data.reset();
    CloseModelDB();
}

// m_keys points into m_regionOf, m_typeOf and m_floorKeys, so after this call it must not be read
// until RowKeysOf has filled it again.
void CMainLogic::ReleaseRunData()
{
    m_data.reset();
    m_floors.clear();
    m_floorKeys.clear();
    m_regionOf.Clear();
    m_typeOf.clear();
}

// ---------------------------------------------------------------- texts

CString CMainLogic::FormatLength(const std::wstring& text, int unit)
{
    return PrepCommon::FloorNumberText(PrepCommon::LengthValue(text, unit));
}

CString CMainLogic::FormatValue(const std::wstring& text, int unit)
{
    if (unit == QVIM_UNIT_M2) return CString(text);
    return PrepCommon::FloorNumberText(PrepCommon::AreaValue(text, unit));
}

CString CMainLogic::BlockType(const CString& blockType, const CString& major)
{
    // The major goes in front so that QTXM rows of different majors get blocks of their own: "给排水"
    // gives "给排水\QTXM".
    return blockType == L"QTXM" ? major + L"\\QTXM" : blockType;
}

void CMainLogic::SplitTypePath(const CString& path, CString& major, CString& typeText)
{
    // The first backslash is the divider: "给排水\管道\钢管" gives the major "给排水" and the type text
    // "给排水&管道\钢管". Without one the major is empty and "管道" becomes "&管道".
    const int slash = path.Find(L'\\');
    major = slash >= 0 ? path.Left(slash) : CString();
    typeText = major + L"&" + (slash >= 0 ? path.Mid(slash + 1) : path);
}

// ---------------------------------------------------------------- the run

RunResult CMainLogic::Fail(const CString& message)
{
    // The result is Failed with or without a tool, so a caller can report and leave in one
    // statement.
    if (m_pTool) {
        m_pTool->WriteLog(message);
        m_pTool->ReportStatus(message);
        m_pTool->SetError(PIPELINE_ERR::kKindData, message);
    }
    return RunResult::Failed;
}

void CMainLogic::CreateData()
{
    // A new collector starts with no blocks and empty repeat filters. What OpenModelDB sets on it,
    // such as mode and library texts, therefore has to follow this call.
    m_data = std::make_unique<CAZData>();
    m_data->SetTool(m_pTool);
    m_data->Public().ProjectPath = m_projectPath;
    m_data->Public().UploadDir = KVX_TOOLS::GetRPathFromAPath(PrepCommon::UploadFolder(*m_pTool->GetWorkInfo()));
}

RunResult CMainLogic::Run()
{
    m_paused = false;
    CreateData();
    // The steps sit in a lambda so that their many returns lead to one exit, where the collector
    // is dropped and the model closed.
    const RunResult result = [this]() -> RunResult {
        switch (OpenModelDB()) {
        case RunResult::Failed: return Fail(L"获取QVIM接口失败！");
        case RunResult::Paused: return RunResult::Paused;
        default: break;
        }
        ReadFloorKeys();
        if (!ReadAxes()) return Fail(L"读取轴网信息失败！");
        // Attributes must be in the collector before the first result row, because AddAttribute
        // joins the group from the floor's catalogue to the text it stores.
        if (!ReadAttributes()) return Fail(L"读取属性信息失败！");
        HandFloors();
        // This comes before LoadPlanRegions, which reads from the public folder these files are
        // copied to.
        CopyPublicFiles();
        if (!LoadPlanRegions()) return Fail(L"初始化实体信息失败！");
        // The order of the lists matters: the first row with an attribute fixes the public text,
        // so moving a list can change which texts end up public and which private.
        struct Step {
            int kind;
            const wchar_t* start;
            const wchar_t* progress;
            Handler handler;
            const wchar_t* failure;
        } steps[] = {
            {QVIM_RESULT, L"开始处理Result!", L"正在处理%d/共%d条清单定额结果", &CMainLogic::HandleResult,
             L"处理清单定额结果失败！"},
            {QVIM_RESULT_S, L"开始处理S_Result!", L"正在处理%d/共%d条实物量结果", &CMainLogic::HandleSResult,
             L"处理实物量结果失败！"},
            {QVIM_RESULT_S_HIGH, L"开始处理S_High!", L"正在处理%d/共%d条实物量超高结果", &CMainLogic::HandleSHigh,
             L"处理实物量超高结果失败！"},
            {QVIM_RESULT_ANNEX, L"开始处理Annex!", L"正在处理%d/共%d条实物量配件结果", &CMainLogic::HandleAnnex,
             L"处理实物量配件结果失败！"},
            {QVIM_RESULT_PIPELINK, L"开始处理PipeLink!", L"正在处理%d/共%d条管道连接结果", &CMainLogic::HandlePipeLink,
             L"处理管道连接结果失败！"},
        };
        for (const Step& step : steps) {
            const RunResult r = Extract(step.kind, step.start, step.progress, step.handler);
            if (r == RunResult::Done) continue;
            Fail(step.failure);
            return r;
        }
        SetResultKindCode();
        if (CopyFilesAndSerialize() != RunResult::Done) return RunResult::Failed;
        // A pause asked for after the last check in Extract does not stop the writing; the files
        // are written and the result still says Paused.
        return m_paused ? RunResult::Paused : RunResult::Done;
    }();
    // Done, failed or paused: the blocks are written or given up, the model is closed (or kept for the
    // frame, which closes it after the result).
    m_data.reset();
    CloseModelDB();
    return result;
}

RunResult CMainLogic::OpenModelDB()
{
    if (!FindProjectFolder() || !FindModelFile()) return RunResult::Failed;
    // The flag is read between steps, not inside them, so a step that has begun runs to its end
    // before the pause shows.
    if (m_paused) return RunResult::Paused;
    m_manager = PrepCommon::NewModelManager();
    if (!m_manager) return RunResult::Failed;
    std::wstring unused;
    if (!m_manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_AZ, m_modelFile, unused, m_project, false) ||
        !m_project) {
        return RunResult::Failed;
    }
    if (m_paused) return RunResult::Paused;
    std::vector<std::wstring> bills, quotas;
    if (!m_manager->GetProjectBillQuotaModel(QVIM::QVIM_PRODUCT_AZ, bills, quotas)) return RunResult::Failed;
    // The first model of each list is the one HandleResult compares rows with; the others are not
    // used.
    m_billModel = bills.empty() ? CString() : CString(bills.front());
    m_quotaModel = quotas.empty() ? CString() : CString(quotas.front());
    if (!m_manager->UpgradeDatabase(nullptr)) return RunResult::Failed;
    if (m_paused) return RunResult::Paused;
    m_rw = m_manager->GetBoundQVIMRWProjectObjectPtr();
    IQVIMModelData* model = m_project->GetModelData(1);
    if (!m_rw || !model || !m_rw->CheckData()) return RunResult::Failed;
    if (!ReadFloors(model->GetFloorObject(1))) return RunResult::Failed;
    if (m_paused) return RunResult::Paused;
    if (model->GetCheckState(1) == 0) return RunResult::Failed;
    IQVIMLibSetting* settings = model->GetLibSetting(1);
    if (!settings) return RunResult::Failed;
    if (m_paused) return RunResult::Paused;
    // Mode 0 is the bill mode (QDMODE, 清单); other values are taken as DEMODE, 定额.
    const int mode = settings->GetMode();
    std::wstring a1, a2, a3, b1, b2, b3, b4;
    settings->GetBillLibInfo(a1, a2, a3);
    settings->GetQuotaLibInfo(mode, b1, b2, b3, b4);
    // Folder and code go in before Load, which hands the code to the attribute reader to choose
    // its library.
    m_features.SetFolder(m_projectFolder);
    m_features.SetLibraryCode(a1);
    // Not fatal: the run goes on without feature texts.
    if (!m_features.Load()) m_pTool->WriteLog(L"清单项目特征初始化失败!");
    m_pTool->SetCalcMode(mode == 0 ? L"QDMODE" : L"DEMODE");
    // The fallback replaces the second text of a library, and just when the settings leave it
    // empty.
    if (a2.empty()) a2 = settings->GetBillLibFallback();
    if (b2.empty()) b2 = settings->GetQuotaLibFallback(mode);
    // GetBlock copies mode and library texts into a block as it creates it, so both must be set
    // before ReadAxes makes the first blocks.
    m_data->SetCalcMode(mode == 0 ? L"清单" : L"定额");
    m_data->SetLibraryTexts({a1, a2, a3, b1, b2, b3, b4});
    if (m_paused) return RunResult::Paused;
    if (!m_rw->CheckModel()) return RunResult::Failed;
    IQVIMResultContainer* container = m_project->GetResultContainer(0);
    if (!container) return RunResult::Failed;
    if (m_paused) return RunResult::Paused;
    m_results = container->GetResults(0);
    // Done promises a non-null m_results, which ReadFloorKeys and Extract use without a test.
    return m_results ? RunResult::Done : RunResult::Failed;
}

void CMainLogic::CloseModelDB()
{
    // These two pointers were obtained from the manager and the project, so they are cleared
    // before m_modelEnd is given both.
    m_results = nullptr;
    m_rw = nullptr;
    m_modelEnd.End(m_manager, m_project);
}

bool CMainLogic::FindProjectFolder()
{
    m_pTool->WriteLog(L"开始查找工程文件夹!");
    // The first hit in listing order wins, be it a subfolder holding a .qva file or such a file in
    // the project path itself. The result ends with "/" because later code appends file names
    // directly.
    for (const os::FindEntry& e : os::FindFiles(m_projectPath + L"/*.*")) {
        if (e.isDirectory) {
            const CString folder = m_projectPath + L"/" + e.name;
            if (os::FindAny(folder + L"/*.qva")) {
                m_projectFolder = folder + L"/";
                return true;
            }
        } else {
            CString lower = e.name;
            lower.MakeLower();
            if (lower.Find(L".qva") >= 0) {
                m_projectFolder = m_projectPath + L"/";
                return true;
            }
        }
    }
    return false;
}

bool CMainLogic::FindModelFile()
{
    m_modelFile = PrepCommon::FindModelFile(m_projectPath);
    return !m_modelFile.IsEmpty();
}

bool CMainLogic::ReadFloors(IQVIMFloorSource* source)
{
    m_floors.clear();
    if (!source) return false;
    for (IQVIMFloor* f : source->GetFloors()) {
        if (!f) continue;
        const QVIMValue l1 = f->GetTopElevation(), l2 = f->GetElevation1(), v = f->GetArea();
        // The difference is taken from the numbers, not from the formatted texts, and each side is
        // read with its own unit.
        const double diff = PrepCommon::LengthValue(l1.text, l1.unit) - PrepCommon::LengthValue(l2.text, l2.unit);
        // The values follow the field order of tagFloorItem, so strCode gets the floor's id and
        // strName its code; strName is what later look-ups compare. wcstol reads leading digits:
        // "3" gives "3", "2.5" gives "2", and a text without a number gives "0".
        m_floors.push_back(
            {CString(f->GetId()), CString(f->GetCode()), FormatLength(l1.text, l1.unit),
             PrepCommon::FloorNumberText(diff),
             CString::Formatted(L"%d", static_cast<int>(std::wcstol(f->GetCount().text.c_str(), nullptr, 10))),
             FormatValue(v.text, v.unit)});
    }
    return true;
}

void CMainLogic::ReadFloorKeys()
{
    m_floorKeys.clear();
    for (const auto& [text, name] : m_results->GetFloorList()) m_floorKeys[text] = name;
}

bool CMainLogic::ReadAxes()
{
    Report(L"[开始]读取轴网信息");
    AxisPosMng_Extract::IAxisPosMng* axes = GetAxisPosMng();
    if (!axes || !axes->Init(m_manager, m_project, 2)) return false;
    std::map<CString, CString> axisMap;
    axes->GetFloorElevations(axisMap);
    for (const tagFloorItem& floor : m_floors) {
        std::vector<AxisPosMng_Extract::AxisPointRec> points;
        axes->GetAxisPos(floor.strName, points);
        m_data->SetFloorAxes(axisMap, floor.strName, points);
    }
    axes->Reset();
    Report(L"[结束]读取轴网信息");
    return true;
}

bool CMainLogic::ReadAttributes()
{
    Report(L"[开始]读取属性信息");
    AttrMng_Extract::IAttributeMng* attributes = GetAttributeMng();
    if (!attributes) return false;
    // Without Result.mdb the map is empty and the run goes on; a database that cannot be read ends
    // it here.
    if (!ReadGuidHandleMap(m_guids, m_projectFolder)) return false;
    // The collector keeps a pointer, not a copy, so m_guids must stay in place while m_data uses
    // it.
    m_data->SetGuidHandleMap(&m_guids);
    if (!attributes->Init(m_manager, m_project, 2)) return false;
    for (const tagFloorItem& floor : m_floors) {
        AttrMng_Extract::AttributeTexts texts;
        CString name = floor.strName;
        attributes->GetAttributes(name, texts);
        m_data->SetFloorAttributes(std::move(texts), floor.strName);
    }
    attributes->Release();
    Report(L"[结束]读取属性信息");
    return true;
}

void CMainLogic::HandFloors()
{
    // Several floor texts may lead to one name. The first floor with that name gives the data; a
    // text without such a floor gets none.
    for (const auto& [text, name] : m_floorKeys) {
        for (const tagFloorItem& floor : m_floors) {
            if (floor.strName == name) {
                m_data->SetFloorInfo(floor, text);
                break;
            }
        }
    }
}

void CMainLogic::CopyPublicFiles()
{
    m_pTool->WriteLog(L"开始拷贝公共文件!");
    const CString target = PrepCommon::PublicFolder(*m_pTool->GetWorkInfo());
    for (const wchar_t* name : {L"CalItemMap.xml", L"BIMExtend.mdb", L"BIMExtend.xml"}) {
        // A file that cannot be copied is logged and does not end the run here.
        if (!PrepCommon::CopyOutputFile(m_projectFolder + name, target + name)) {
            m_pTool->WriteLog(CString::Formatted(L"没有发现%s文件!", name));
        }
    }
}

bool CMainLogic::LoadPlanRegions()
{
    bool loaded = false;
    // The memo holds answers of the manager used before, which the new one may not share.
    m_regionOf.Clear();
    m_regions = LoadBIMExtendManager(PrepCommon::PublicFolder(*m_pTool->GetWorkInfo()), loaded);
    return loaded;
}

// ---------------------------------------------------------------- the result lists

RunResult CMainLogic::Extract(int kind, const wchar_t* startLine, const wchar_t* progressFormat, Handler handler)
{
    m_pTool->WriteLog(startLine);
    // A list that is not there counts as zero rows and gives Done.
    IQVIMResultRows* rows = m_results->GetRows(kind);
    const int count = rows ? rows->GetCount() : 0;
    for (int n = 1; n <= count; ++n) {
        // n counts from 1 for the messages, while GetRow counts from 0. A pause seen at row 500
        // returns before that row is handled, with 499 rows gone through.
        if (n % kProgressEvery == 0) {
            const CString line = CString::Formatted(progressFormat, n, count);
            m_pTool->WriteLog(line);
            m_pTool->ReportStatus(line);
            if (m_paused) return RunResult::Paused;
        }
        if (IQVIMResultRow* row = rows->GetRow(n - 1)) (this->*handler)(*row);
    }
    return RunResult::Done;
}

// Reads what the row kinds have in common into m_keys; the type and block columns differ by list
// and come from the caller. False means that the row is to be skipped, and m_keys is then a mix of
// this row and an earlier one. Its pointers refer to cached values and hold until those caches are
// cleared.
bool CMainLogic::RowKeysOf(IQVIMResultRow& row, int typeColumn, int blockColumn)
{
    RowKeys& keys = m_keys;
    keys.handle = row.GetText(2);
    if (keys.handle.Find(L'$') >= 0) return false;
    CString& floorText = keys.id.first;
    floorText = row.GetText(1);
    // "*1A2F*" becomes "1A2F", the form under which region, GUID and attributes are then looked
    // up.
    keys.handle.Trim(L"*");
    std::wstring path = row.GetText(typeColumn);
    auto type = m_typeOf.find(path);
    if (type == m_typeOf.end()) {
        // The split is done once per distinct path. The path has been moved into the map by the
        // emplace, hence the split reads type->first.
        type = m_typeOf.emplace(std::move(path), std::pair<CString, CString>()).first;
        SplitTypePath(CString(type->first), type->second.first, type->second.second);
    }
    keys.major = &type->second.first;
    keys.typeText = &type->second.second;
    // The lambda runs for a floor and handle not asked for before; without a manager the region is
    // "未分区".
    keys.region = &m_regionOf.Get(floorText, keys.handle, [&] {
        return m_regions ? m_regions->GetEntityPRName(floorText, keys.handle) : CString(L"未分区");
    });
    static const CString kNoName;
    auto name = m_floorKeys.find(floorText);
    // An unknown floor text gives an empty name; the row is still taken.
    keys.floorName = name == m_floorKeys.end() ? &kNoName : &name->second;
    keys.id.second = row.GetText(blockColumn);
    // The flag is taken before BlockType rewrites the key, as "给排水\QTXM" would no longer compare
    // equal.
    keys.qtxm = keys.id.second == L"QTXM";
    if (keys.qtxm) keys.id.second = BlockType(keys.id.second, *keys.major);
    return true;
}

void CMainLogic::HandleResult(IQVIMResultRow& row)
{
    if (!RowKeysOf(row, 18, 12)) return;
    const RowKeys& k = m_keys;
    const CString flag(row.GetText(16));
    // Flag "1" means a bill row, checked against the bill model in column 17; other rows are
    // checked against the quota model in column 5. A row of another model is skipped before it can
    // set its kind flag.
    if (flag == L"1") {
        if (CString(row.GetText(17)) != m_billModel) return;
        m_billRows = true;
    } else {
        if (CString(row.GetText(5)) != m_quotaModel) return;
        m_quotaRows = true;
    }
    auto t = [&row](int column) { return CString(row.GetText(column)); };
    AZ_V8::Result_Rec r;
    r.Handle = k.handle;
    r.Region = *k.region;
    r.DECode = t(3);
    r.DEName = t(4);
    r.DEUnit = t(6);
    r.Quantity = t(7);
    r.Text7 = t(23);
    r.Text8 = t(8);
    r.AttrName = t(9);
    r.Text10 = t(10);
    r.CalItem = t(11);
    r.QDCode = t(13);
    r.QDName = t(14);
    r.QDUnit = t(15);
    r.Text15 = t(24);
    r.BillFlag = flag;
    r.QDFeatures = m_features.GetFeatureText(r.QDCode);
    r.Text18 = t(25);
    r.Text19 = t(26);
    r.SystemHead = *k.major;
    r.SystemKey = *k.typeText;
    r.Text22 = t(19);
    r.AttrValue = t(20);
    r.Number = row.GetInt();
    // The building area reads the row before AddResultRec moves it into its block (the two touch
    // different blocks, so the order changes nothing else).
    if (k.qtxm) m_data->AddBuildingArea(*k.floorName, r);
    m_data->AddResultRec(r, k.id, *k.floorName);
}

namespace {
// Fields 1 to 17 of a physical-quantity record; `shift` is 1 for the super-height rows, whose
// texts from t16 on stand one further.
void FillQuantity(AZ_V8::S_Result_Rec& r, IQVIMResultRow& row, int shift)
{
    auto t = [&row](int column) { return CString(row.GetText(column)); };
    r.Text3 = t(3);
    r.Quantity = t(4);
    // Shift 0 reads column 16 here and shift 1 column 17; columns 3 to 8, 11 and 12 are the same
    // for both.
    r.Text5 = t(16 + shift);
    r.Text6 = t(5);
    r.AttrName = t(6);
    r.Text8 = t(7);
    r.QuantityName = t(8);
    r.Text10 = t(17 + shift);
    r.Text11 = t(18 + shift);
    r.Text12 = t(19 + shift);
    r.Text15 = t(11);
    r.AttrValue = t(12);
    r.Number = row.GetInt();
}
}  // namespace

// A physical-quantity row into its list of the row's block; `shift` as FillQuantity's.
template <class Record>
bool CMainLogic::HandleQuantity(IQVIMResultRow& row, int shift, std::vector<Record> AZ_V8::BlockData::*list)
{
    if (!RowKeysOf(row, 10, 9)) return false;
    const RowKeys& k = m_keys;
    Record r;
    r.Handle = k.handle;
    r.Region = *k.region;
    FillQuantity(r, row, shift);
    r.SystemHead = *k.major;
    r.SystemKey = *k.typeText;
    m_data->AddSystem(*k.typeText);
    m_data->AddAttribute(k.id, *k.floorName, r.Handle, r.AttrName, r.AttrValue);
    m_data->AddRegionRec(k.id.first, *k.region);
    // The member pointer picks the block's list, so one body serves both kinds. The record is
    // moved last, after its handle and attribute texts have been read.
    AppendRecord(m_data->GetBlock(k.id, *k.floorName)->*list, std::move(r));
    return true;
}

void CMainLogic::HandleSResult(IQVIMResultRow& row)
{
    // Only physical-quantity rows that are not skipped count for the result kinds.
    if (HandleQuantity(row, 0, &AZ_V8::BlockData::SResults)) m_quantityRows = true;
}

// The return value is not used: super-height rows do not count for the result kinds.
void CMainLogic::HandleSHigh(IQVIMResultRow& row) { HandleQuantity(row, 1, &AZ_V8::BlockData::SHighs); }

void CMainLogic::HandleAnnex(IQVIMResultRow& row)
{
    if (!RowKeysOf(row, 10, 11)) return;
    const RowKeys& k = m_keys;
    auto t = [&row](int column) { return CString(row.GetText(column)); };
    // The texts are given by position, columns 3 to 9 in a row, so a new field order in Annex_Rec
    // would change their meaning without a compile error.
    AZ_V8::Annex_Rec r{k.handle, *k.region, t(3), t(4), t(5), t(6), t(7), t(8), t(9), *k.major, *k.typeText};
    m_data->AddSystem(*k.typeText);
    m_data->AddAttribute(k.id, *k.floorName, r.Handle, r.AttrName, r.AttrValue);
    m_data->AddRegionRec(k.id.first, *k.region);
    AppendRecord(m_data->GetBlock(k.id, *k.floorName)->Annexes, std::move(r));
}

void CMainLogic::HandlePipeLink(IQVIMResultRow& row)
{
    if (!RowKeysOf(row, 4, 5)) return;
    const RowKeys& k = m_keys;
    AZ_V8::PipeLink_Rec r{k.handle, *k.region, CString(row.GetText(3)), *k.major, *k.typeText};
    // Unlike the other handlers this one records no attribute, so a pipe link adds nothing to the
    // block's attribute texts.
    m_data->AddSystem(*k.typeText);
    m_data->AddRegionRec(k.id.first, *k.region);
    AppendRecord(m_data->GetBlock(k.id, *k.floorName)->PipeLinks, std::move(r));
}

void CMainLogic::SetResultKindCode()
{
    CString code;
    // Bill and quota rows outrank quantity rows: bill and quantity rows together give AZQD, and
    // AZXHL needs quantity rows without the other two. With no counted row the code stays empty.
    if (m_billRows && m_quotaRows) code = L"AZQDDE";
    else if (m_billRows) code = L"AZQD";
    else if (m_quotaRows) code = L"AZDE";
    else if (m_quantityRows) code = L"AZXHL";
    m_pTool->SetResultKinds(code);
}

// ---------------------------------------------------------------- files

bool CMainLogic::Copy3DFile(const CString& name, const wchar_t* startLine, const wchar_t* failLine, CString& relPath)
{
    m_pTool->WriteLog(startLine);
    // The worker's path may lack its closing separator; a bare join would miss the file.
    const CString source = m_projectPath + (m_projectPath.Right(1) == L"/" ? L"" : L"/") + name;
    // A project without the file is no error; relPath then keeps the value it came with.
    if (!os::PathExists(source)) return true;
    const CString target = PrepCommon::PublicFolder(*m_pTool->GetWorkInfo()) + name;
    if (!PrepCommon::CopyOutputFile(source, target)) {
        m_pTool->WriteLog(failLine);
        return false;
    }
    relPath = KVX_TOOLS::GetRPathFromAPath(target);
    return true;
}

RunResult CMainLogic::CopyFilesAndSerialize()
{
    AZ_V8::PublicData& pub = m_data->Public();
    // The copied files' paths go into the public data, which WriteBlocks writes after the blocks,
    // so both copies must come before it.
    if (!Copy3DFile(L"EngExp.hsf", L"开始拷贝三维文件!", L"三维文件拷贝失败!", pub.ModelFilePath)) {
        return Fail(L"拷贝工程三维文件失败！");
    }
    if (!Copy3DFile(L"Region.hsf", L"开始复制施工段三维文件!", L"施工段三维文件拷贝失败!", pub.RegionFilePath)) {
        return Fail(L"拷贝施工段三维文件失败！");
    }
    m_pTool->WriteLog(L"开始数据序列化!");
    if (!m_data->WriteBlocks()) return Fail(L"数据序列化失败！");
    return RunResult::Done;
}

}  // namespace PrepAZ
