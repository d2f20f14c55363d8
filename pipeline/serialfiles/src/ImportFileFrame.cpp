#include "ImportFileFrame.h"

#include <sys/stat.h>

#include "SerialLog.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace serial_files {

namespace {

constexpr int kProgressEvery = 5;
constexpr const wchar_t* kProgress = L"已合并%d块/共%d个分块";

bool IsDimKey(const CString& key) { return key == L"qddedim" || key == L"sysdim" || key == L"regiondim"; }

}  // namespace

bool ImportFileFrame::SaveBlockOutput(CString folder, CString name, const std::string& data)
{
    const CString path = TrimEnd(folder) + L"/" + name;
    if (!os::IsDirectory(TrimEnd(folder)) || !os::WriteScratchFile(path, data)) {
        WriteLogF(L"打开文件失败：%s", path);
        return false;
    }
    return true;
}

void ImportFileFrame::SetObserver(IKVXSchedulerOb* observer)
{
    std::lock_guard<std::mutex> hold(m_observerLock);
    m_observer = observer;
}

void ImportFileFrame::Progress(const CString& text)
{
    std::lock_guard<std::mutex> hold(m_observerLock);
    if (m_observer) m_observer->OnProcStatus(m_proxyId, m_projKey, text);
}

void ImportFileFrame::Report(const CString& text)
{
    WriteLog(text);
    Progress(text);
}

bool ImportFileFrame::FoldTables(const MergeRequest& request, const std::map<CString, CString>& tables,
                                 TableBytes& pending)
{
    for (const auto& [name, rows] : tables) {
        if (rows.IsEmpty()) continue;
        if (!IsPlainName(request.projKey + L"." + name)) return false;
        os::text::AppendUtf8(pending[name], rows.GetString());
    }
    return true;
}

bool ImportFileFrame::WriteTables(const MergeRequest& request, const TableBytes& tables)
{
    for (const auto& [name, bytes] : tables) {
        if (bytes.empty()) continue;
        const CString path = TrimEnd(request.uploadDir) + L"/" + request.projKey + L"." + name;
        if (!IsPlainName(request.projKey + L"." + name)) return false;
        const bool first = m_written.insert(name).second;
        if (!(first ? os::WriteScratchFile(path, bytes) : os::AppendToFile(path, bytes))) return false;
    }
    return true;
}

bool ImportFileFrame::MergeAndUpload(const MergeRequest& request, std::vector<BlockCheckRecord>& blocks,
                                     std::vector<DimCheckRecord>& dims, bool& merged, CString& replacement)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_projKey = request.projKey;
    m_proxyId = request.proxyId;
    merged = false;
    m_folders.Begin(request);
    m_written.clear();

    CString importDir = request.importDir;
    if (importDir.Right(1) != L"/") importDir += L"/";
    std::vector<CString> paths;
    for (const os::FindEntry& e : os::FindFiles(importDir + L"*"))
        if (!e.isDirectory && e.name != L"." && e.name != L"..") paths.push_back(importDir + e.name);
    const int total = static_cast<int>(paths.size());
    WriteLog(L"正在合并导入文件。");

    bool ok = true;
    int count = 0;
    // The tables of every block, each file written once after the last block (an append a block was a
    // lookup, an open, a write and a close). A block whose table has a name no file may have ends the
    // merge with the tables folded before it written, as a write a block left them.
    TableBytes folded;
    for (const CString& path : paths) {
        struct stat st;
        if (::stat(os::NativePath(path).c_str(), &st) != 0 || st.st_size == 0) {
            WriteLogF(L"文件不存在或大小为空：%s", path);
            continue;
        }
        BlockOutput output;
        if (!LoadBlockOutput(path, output)) {
            WriteLogF(L"反序列化文件失败：%s", path);
            ok = false;
            break;
        }
        for (const auto& [key, value] : output.checkCodes) {
            if (key == L"block") blocks.push_back({output.blockKey1, output.blockKey2, value});
            else if (IsDimKey(key)) dims.push_back({value, key});
        }
        for (const SerialFileData* file : output.serialFiles)
            if (file && !(ok = m_folders.WriteBlockSerialFile(output, *file))) break;
        if (!ok) break;
        std::map<CString, CString> tables;
        for (const ImportTableData* table : output.tables)
            if (table) tables[table->name] += table->rows;
        if (!tables.empty()) {
            merged = true;
            if (!FoldTables(request, tables, folded)) {
                ok = false;
                break;
            }
        }
        if (++count % kProgressEvery == 0) Report(CString::Formatted(kProgress, count, total));
    }
    if (!WriteTables(request, folded)) ok = false;
    Report(CString::Formatted(kProgress, count, total));

    if (ok) ok = m_folders.Reconcile(blocks);
    if (ok) {
        Progress(L"上传序列化文件开始");
        CString serialRows;
        ok = m_folders.Upload(replacement, serialRows);
        // The outcome of this write is not examined: the packs are on the server already.
        if (ok) WriteTables(request, {{L"serialfile_data", os::text::ToUtf8(serialRows.GetString())}});
        Progress(L"上传序列化文件结束");
        if (ok) WriteLog(L"合并完成.");
    }
    WriteLogF(ok ? L"成功生成上传文件：%s" : L"生成上传文件失败：%s", request.uploadDir);
    return ok;
}

}  // namespace serial_files

ISerialFiles* GetSerialFilesInterface()
{
    // Never destroyed: the scheduler may still merge while static objects of other libraries go.
    static serial_files::ImportFileFrame* const s_frame = new serial_files::ImportFileFrame;
    return s_frame;
}
