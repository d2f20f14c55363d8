/*
 * Turns changed project data into table files, zips and uploads them, and then asks a web service
 * to apply them. PrepareImport must come first: it empties the work folder and sets the header and
 * kind code that the table rows carry. The Write methods then put one file per table into the
 * input folder and remember a failure, and CommitImport refuses to go on after one. Otherwise it
 * adds the condition tables, uploads the package and passes the returned file id to the service.
 * Paths, logging and services are reached through hooks of the intake environment.
 */
#include "Intake/ImportPackage.h"

#include <sys/stat.h>

#include <chrono>

#include "Archiver/FaceZip.h"
#include "CommonKit/FileUtils.h"
#include "CommonKit/LogRecord.h"
#include "Intake/ImportData.h"
#include "Intake/ImportTables.h"
#include "Intake/IntakeEnv.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace intake {

namespace {

std::unique_ptr<CIntakeFolder>& Folder()
{
    static std::unique_ptr<CIntakeFolder> folder;
    return folder;
}

void Log(const CString& line)
{
    // Logging is optional; without the hook the line is dropped.
    if (auto& log = GetIntakeEnv().log) log(line);
}

// Appends one level to the path, making it when nothing of that name exists.
void AddLevel(CString& path, const wchar_t* level)
{
    path += level;
    if (!os::PathExists(path)) os::CreateDirectory(path);
    path += L'/';
}

}  // namespace

CIntakeFolder& CIntakeFolder::Get()
{
    if (!Folder()) Folder() = std::make_unique<CIntakeFolder>();
    return *Folder();
}

// The level names are joined straight onto the program folder, so that path must end in a
// separator. Missing levels are created on the way.
CString CIntakeFolder::GetWorkFolder()
{
    CString path = GetIntakeEnv().programFolder();
    AddLevel(path, L"temp");
    AddLevel(path, L"intake");
    return path;
}

CString CIntakeFolder::GetInputFolder()
{
    CString path = GetWorkFolder();
    AddLevel(path, L"input");
    return path;
}

void CIntakeFolder::ClearWorkFolder()
{
    // Built by hand rather than with GetWorkFolder, which would create the folder just to have it
    // deleted.
    CString path = GetIntakeEnv().programFolder();
    path += L"temp/intake";
    TKVX_TOOLBOX::DeleteNoNullDirectory(path);
}

// On failure packagePath is left empty. The package lies in the work folder, beside the input
// folder and not in it, so it is not packed into itself.
bool CIntakeFolder::ZipInput(CString& packagePath)
{
    packagePath.Empty();
    const CString package = GetWorkFolder() + L"temp.rar";
    // Removes the package of an earlier attempt, so the new one does not meet an existing file.
    if (os::PathExists(package)) os::DeleteFile(package);
    CString input = GetInputFolder();
    input.TrimRight(L'/');
    if (!PACKER_NS::CFaceZip::Zip(input, package)) return false;
    packagePath = package;
    return true;
}

void CImportFileBase::PrepareImport()
{
    // UploadPackage zips the whole input folder, so tables left from an earlier run would be sent
    // along.
    CIntakeFolder::Get().ClearWorkFolder();
    written_.clear();
    failed_ = false;
    header_ = StImportHeader();
    CImportDataMng& data = CImportDataMng::Get();
    data.FillHeader(header_);
    kindCode_ = GetDataKindCode(data.GetDataKind());
}

// The GUID in front keeps file names distinct even if the same table is written twice; written_
// records which GUID belongs to which table. After one failure failed_ stays set until the next
// PrepareImport, so CommitImport notices even if a caller ignored the result.
bool CImportFileBase::WriteTable(const CString& tableName, const std::string& bytes)
{
    CString guid;
    TKVX_TOOLBOX::CreateGUID(guid);
    const CString path = CIntakeFolder::Get().GetInputFolder() + guid + tableName;
    // False for a file that cannot be made or written whole; the table is zipped at once, so it need
    // not reach the disk first.
    if (!os::WriteFileUnflushed(path, bytes)) {
        failed_ = true;
        return false;
    }
    written_.emplace_back(guid, tableName);
    return true;
}

// Supplies the project id, attribute and kind code that close a row in the value and pair tables.
void CImportFileBase::AppendProject(TableRow& row) const
{
    row.Int(header_.projectId).Text(header_.projAttr).Text(kindCode_);
}

bool CImportFileBase::WriteValueTables(
    std::initializer_list<std::pair<const wchar_t*, const std::vector<CString>*>> lists)
{
    for (const auto& [name, list] : lists) {
        // An empty list makes no file, and that is not an error.
        if (list->empty()) continue;
        std::string text;
        for (const CString& value : *list) {
            TableRow row;
            row.Text(value);
            AppendProject(row);
            row.AppendTo(text);
        }
        if (!WriteTable(name, text)) return false;
    }
    return true;
}

bool CImportFileBase::WritePairTable(const wchar_t* tableName, const std::vector<std::pair<CString, CString>>& pairs)
{
    if (pairs.empty()) return true;
    std::string text;
    for (const auto& [first, second] : pairs) {
        TableRow row;
        row.Text(first).Text(second);
        AppendProject(row);
        row.AppendTo(text);
    }
    return WriteTable(tableName, text);
}

// Gives the unit quantity rounded to six decimals and how many such units the quantity holds: unit
// 0.25 with "10" gives factor 0.25 and ratio 40. An unknown unit quantity arrives as 0 and makes
// both results 0.
void CImportFileBase::FactorAndRatio(const CString& key, const CString& quantityText, double& factor, double& ratio)
{
    double unit = 0;
    CImportDataMng::Get().GetUnitQuantity(key, unit);
    factor = unit == 0 ? 0 : RoundFactor(unit);
    // A unit quantity below half a millionth rounds to 0: no ratio rather than a division by 0.
    ratio = factor == 0 ? 0 : LeadingNumber(quantityText) / factor;
}

// The value is the last column here, after the project fields, whereas WriteItemValues puts it
// second and writes an empty one as \N. The column order is part of the table format.
bool CImportFileBase::WriteDeletedItems(const CString& tableName, const std::vector<StQDDEChangeRow>& rows)
{
    if (rows.empty()) return true;
    std::string text;
    text.reserve(rows.size() * 64);
    for (const StQDDEChangeRow& r : rows)
        TableRow().Text(r.key).Int(r.projectId).Text(header_.projAttr).Text(kindCode_).Text(r.value).AppendTo(text);
    return WriteTable(tableName, text);
}

bool CImportFileBase::WriteItemValues(const CString& tableName, const std::vector<StQDDEChangeRow>& rows)
{
    if (rows.empty()) return true;
    std::string text;
    text.reserve(rows.size() * 64);
    for (const StQDDEChangeRow& r : rows)
        TableRow().Text(r.key).Nullable(r.value).Int(r.projectId).Text(header_.projAttr).Text(kindCode_).AppendTo(text);
    return WriteTable(tableName, text);
}

// Writes the factor with six decimals and the ratio with two around the plain value: key,
// 0.250000, 10, 40.00 and then the project fields.
bool CImportFileBase::WriteItemModel(const CString& tableName, const std::vector<StQDDEChangeRow>& rows)
{
    if (rows.empty()) return true;
    std::string text;
    text.reserve(rows.size() * 64);
    for (const StQDDEChangeRow& r : rows) {
        double factor = 0, amount = 0;
        FactorAndRatio(r.key, r.value, factor, amount);
        TableRow()
            .Text(r.key)
            .Fixed(factor, 6)
            .Nullable(r.value)
            .Fixed(amount, 2)
            .Int(r.projectId)
            .Text(header_.projAttr)
            .Text(kindCode_)
            .AppendTo(text);
    }
    return WriteTable(tableName, text);
}

bool CImportFileBase::CommitImport()
{
    // Called for its side effect: the folder has to exist for the upload even if no table was
    // written.
    CIntakeFolder::Get().GetInputFolder();
    if (failed_) {
        // A table that is missing or short would apply part of the user's changes.
        Log(L"[导入数据]--写入导入表失败！");
        return false;
    }
    // Has to precede the upload, since the package is made from whatever is in the folder at that
    // moment.
    if (!WriteConditionTables()) {
        Log(L"保存条件信息失败");
        if (auto& release = GetIntakeEnv().releaseInverse) release(header_.projectId, header_.projAttr);
        return false;
    }
    CString fileId;
    if (!UploadPackage(fileId)) return false;
    // An upload that succeeds without giving an id leaves nothing to announce.
    if (fileId.IsEmpty()) return false;
    return AnnounceImport(fileId);
}

// Sets serverFileId on success only. The steps depend on one another: the package size is needed
// to reserve an upload id, and that id names the upload in the start, progress and result calls.
bool CImportFileBase::UploadPackage(CString& serverFileId)
{
    IntakeEnv& env = GetIntakeEnv();
    CIntakeFolder& folder = CIntakeFolder::Get();
    std::vector<CString> files;
    TKVX_TOOLBOX::GetDirFiles(folder.GetInputFolder(), files);
    CString list = L"导入文件列表:";
    for (const CString& f : files) list += L"\t" + f;
    Log(list);

    CString package;
    if (!folder.ZipInput(package)) {
        Log(L"[导入数据]--压缩数据失败！");
        return false;
    }
    struct stat st {};
    // A failing stat counts as size 0 and so ends in the check below.
    const long long size = ::stat(os::NativePath(package).c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    CString sizeLine;
    sizeLine.Format(L"[导入数据]--压缩文件大小%d", static_cast<int>(size));
    Log(sizeLine);
    // Also guarantees a nonzero divisor for the progress line in the loop.
    if (size == 0) {
        Log(L"[导入数据]--导入数据失败，压缩文件大小为0！");
        return false;
    }
    std::int64_t space = 0;
    CString uploadId;
    if (!env.usableSpace || !env.usableSpace(size, space, uploadId)) {
        Log(L"[导入数据]--获得上传文件uuid失败！");
        return false;
    }
    CString storeUrl;
    if (!env.mongoUrl || !env.mongoUrl(storeUrl)) {
        Log(L"[导入数据]--获mongodb地址失败！");
        return false;
    }
    Doc_Upload::DocUploadRequest request;
    request.baseUrl = storeUrl;
    request.epid = env.enterpriseId();
    request.ppid.Format(L"%d", header_.projectId);
    request.uuid = uploadId;
    request.filePath = package;
    Doc_Upload::IDocUpload* upload = env.docUpload();
    if (!upload) return false;
    upload->StartUpload(uploadId, request, 0);

    // Polled without an end of its own in the design; here an upload that moves no byte for the
    // stall limit has failed, so a lost server cannot hold the dialog for ever.
    int lastSent = -1;
    auto lastMove = std::chrono::steady_clock::now();
    for (;;) {
        // The wait comes first, so the upload gets one interval before it is queried.
        env.wait(env.pollMs);
        int state = 0, sent = 0;
        if (!upload->GetProgress(uploadId, state, sent)) {
            Log(L"[导入数据]--上传序列化文件:获得上传信息失败！");
            return false;
        }
        if (state == Doc_Upload::STATUS_FINISHED) {
            Log(L"[导入数据]--上传序列化文件：上传序列化文件成功！");
            int total = 0;
            CString md5, resultId;
            if (!upload->GetResult(uploadId, total, md5, resultId)) return false;
            serverFileId = resultId;
            return true;
        }
        // Finished and failed end the loop at once; other states keep polling and are subject to
        // the stall limit below.
        if (state == Doc_Upload::STATUS_FAILED) {
            Log(L"[导入数据]--上传序列化文件：上传序列化文件失败！");
            return false;
        }
        if (state == Doc_Upload::STATUS_UPLOADING) {
            CString line;
            line.Format(L"[导入数据]--上传序列化文件：上传序列化文件完成%d！", static_cast<int>(sent / size));
            Log(line);
        }
        const auto now = std::chrono::steady_clock::now();
        // lastSent starts at -1, so even a first report of 0 counts as movement and restarts the
        // clock. From then on the count has to change within stallSeconds; a slow upload that
        // still moves is not cut off.
        if (sent != lastSent) {
            lastSent = sent;
            lastMove = now;
        } else if (now - lastMove >= std::chrono::seconds(env.stallSeconds)) {
            Log(L"[导入数据]--上传序列化文件：上传超时！");
            return false;
        }
    }
}

// The service call must succeed and also report a true result; either alone is not enough.
bool CImportFileBase::AnnounceImport(const CString& serverFileId)
{
    IntakeEnv& env = GetIntakeEnv();
    TKVX_WebServ::ExtractConnInfo info;
    if (!env.extractUrl || !env.extractUrl(info.baseUrl)) return false;
    info.userName = env.userName();
    info.password = env.password();
    info.enterpriseId = env.enterpriseId();
    std::vector<TKVX_WebServ::ExtractParam> params;
    params.push_back({L"projattr", header_.projAttr});
    params.push_back({L"projtype", header_.projType});
    // These three project types also send the project id; others send just the attribute and type.
    if (header_.projType == L"土建预算" || header_.projType == L"安装预算" || header_.projType == L"钢筋预算") {
        CString id;
        id.Format(L"%d", header_.projectId);
        params.push_back({L"ppid", id});
    }
    TKVX_WebServ::IExtractImport* service = env.extractImport();
    if (!service) return false;
    bool result = false;
    if (!service->StartInverseCompute(info, kindCode_, serverFileId, params, &result)) return false;
    return result;
}

}  // namespace intake
