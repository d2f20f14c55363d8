#include "ImportFileFrame.h"

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <list>
#include <memory>
#include <system_error>
#include <tuple>
#include <utility>

#include "SerialLog.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace serial_files {

namespace {

constexpr int kProgressEvery = 5;
constexpr const wchar_t* kProgress = L"已合并%d块/共%d个分块";
constexpr const wchar_t* kSerialTable = L"serialfile_data";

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

ImportFileFrame::EncodedTables ImportFileFrame::EncodeTables(const BlockOutput& output)
{
    std::map<CString, CString> tables;
    for (const ImportTableData* table : output.tables)
        if (table) tables[table->name] += table->rows;
    EncodedTables encoded;
    encoded.any = !tables.empty();
    for (const auto& [name, rows] : tables)
        if (!rows.IsEmpty()) os::text::AppendUtf8(encoded.bytes[name], rows.GetString());
    return encoded;
}

bool ImportFileFrame::FoldTables(const MergeRequest& request, const TableBytes& tables, TablePieces& pending)
{
    for (const auto& [name, bytes] : tables) {
        if (!IsPlainName(request.projKey + L"." + name)) return false;
        pending[name].push_back(bytes);
    }
    return true;
}

bool ImportFileFrame::WriteTables(const MergeRequest& request, const TablePieces& tables)
{
    for (const auto& [name, pieces] : tables) {
        if (std::all_of(pieces.begin(), pieces.end(), [](std::string_view piece) { return piece.empty(); })) continue;
        const CString path = TrimEnd(request.uploadDir) + L"/" + request.projKey + L"." + name;
        if (!IsPlainName(request.projKey + L"." + name)) return false;
        if (m_written.insert(name).second) {
            if (!os::WriteScratchFile(path, pieces)) return false;
            continue;
        }
        std::string bytes;
        for (std::string_view piece : pieces) bytes += piece;
        if (!os::AppendToFile(path, bytes)) return false;
    }
    return true;
}

ImportFileFrame::FileStamp ImportFileFrame::StampOf(const CString& path)
{
    struct stat st;
    FileStamp stamp;
    if (::stat(os::NativePath(path).c_str(), &st) != 0) return stamp;
    stamp.size = st.st_size;
    stamp.changedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.inode = st.st_ino;
    return stamp;
}

namespace {

// The values are destroyed on a thread of their own (waited for by the future), or here where none starts.
template <class... Values>
std::future<void> FreeBeside(Values&&... values)
{
    auto held = std::make_unique<std::tuple<std::decay_t<Values>...>>(std::forward<Values>(values)...);
    try {
        return std::async(std::launch::async, [held = std::move(held)]() mutable { held.reset(); });
    } catch (const std::system_error&) {
        return {};
    }
}

CString ImportDir(const MergeRequest& request)
{
    CString importDir = request.importDir;
    if (importDir.Right(1) != L"/") importDir += L"/";
    return importDir;
}

// The import folder's block-output files, in listing order (the order of the merge).
std::vector<CString> ImportPaths(const MergeRequest& request)
{
    const CString importDir = ImportDir(request);
    std::vector<CString> paths;
    for (const os::FindEntry& e : os::FindFiles(importDir + L"*"))
        if (!e.isDirectory && e.name != L"." && e.name != L"..") paths.push_back(importDir + e.name);
    return paths;
}

// The same files listed by their names alone, for a reading ahead, which is at every result: a file that went
// while it was listed is one that does not read, and is left to the merge (README).
std::vector<CString> ImportPathsAhead(const MergeRequest& request)
{
    const CString importDir = ImportDir(request);
    std::vector<CString> paths;
    for (const CString& name : os::FindFileNames(importDir)) paths.push_back(importDir + name);
    return paths;
}

bool SameRequest(const MergeRequest& a, const MergeRequest& b)
{
    return a.importDir == b.importDir && a.uploadDir == b.uploadDir && a.serialDir == b.serialDir &&
           a.proxyId == b.proxyId && a.projKey == b.projKey;
}

}  // namespace

void ImportFileFrame::DropAhead()
{
    if (!m_ahead.active) return;
    for (auto it = m_ahead.order.rbegin(); it != m_ahead.order.rend(); ++it)
        SerialFolders::Restore(m_ahead.outputs[*it].priors);
    m_ahead = Ahead();
}

bool ImportFileFrame::AheadHolds(const MergeRequest& request, const std::vector<CString>& paths, bool stamps)
{
    if (!m_ahead.active || !SameRequest(request, m_ahead.request)) return false;
    // Each file still listed in the order it was read in (and, with `stamps`, still the one read).
    std::vector<CString> listedAhead;
    for (const CString& path : paths)
        if (m_ahead.outputs.count(path)) listedAhead.push_back(path);
    if (listedAhead != m_ahead.order) return false;
    if (stamps)
        for (const auto& [path, ahead] : m_ahead.outputs)
            if (!(StampOf(path) == ahead.stamp)) return false;
    return true;
}

void ImportFileFrame::PrepareMerge(const MergeRequest& request)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const std::vector<CString> paths = ImportPathsAhead(request);
    // A reading ahead of the same request whose files are still listed is kept: only the files come since
    // are read (README). Their stamps are the merge's to check, once: a file changed since undoes it then.
    if (!AheadHolds(request, paths, false)) {
        DropAhead();
        m_folders.Begin(request);
        m_ahead.active = true;
        m_ahead.request = request;
    }
    std::vector<CString> fresh;
    for (const CString& path : paths) {
        if (m_ahead.outputs.count(path)) continue;
        AheadOutput ahead;
        ahead.stamp = StampOf(path);
        // A file that does not read (empty, cut, being written) is the merge's to read and to report.
        if (ahead.stamp.size <= 0 || !LoadBlockOutput(path, ahead.output)) continue;
        m_ahead.outputs.emplace(path, std::move(ahead));
        fresh.push_back(path);
    }
    m_ahead.order.clear();
    for (const CString& path : paths)
        if (m_ahead.outputs.count(path)) m_ahead.order.push_back(path);
    // A serial file holds the bytes of the last output in the merge's order that writes its path: an output
    // read now writes only the paths no output after it writes.
    std::map<CString, CString> lastWriter;
    for (const CString& path : m_ahead.order) {
        const BlockOutput& output = m_ahead.outputs[path].output;
        for (const SerialFileData* file : output.serialFiles)
            if (file) lastWriter[m_folders.SerialFilePath(output, *file)] = path;
    }
    for (const CString& path : fresh) {
        AheadOutput& ahead = m_ahead.outputs[path];
        for (const SerialFileData* file : ahead.output.serialFiles) {
            if (!file) continue;
            const CString written = m_folders.SerialFilePath(ahead.output, *file);
            if (!written.IsEmpty() && lastWriter[written] != path) continue;
            if (!m_folders.WriteBlockSerialFile(ahead.output, *file, &ahead.priors)) {
                // The merge meets the same failure where it meets it, and reports it.
                DropAhead();
                return;
            }
        }
    }
    // The server's check codes, which only the result's import changes, are asked now, beside the results
    // still to come, rather than after the merge's last block (README).
    m_folders.AskServerCodesAhead();
    // The outputs' tables as the bytes of their files, after the server's reads: the merge only appends them.
    for (const CString& path : fresh) m_ahead.outputs[path].tables = EncodeTables(m_ahead.outputs[path].output);
}

bool ImportFileFrame::TakeAhead(const MergeRequest& request, const std::vector<CString>& paths)
{
    if (!m_ahead.active) return false;
    const bool holds = AheadHolds(request, paths, true);
    if (!holds) DropAhead();
    return holds;
}

bool ImportFileFrame::MergeAndUpload(const MergeRequest& request, std::vector<BlockCheckRecord>& blocks,
                                     std::vector<DimCheckRecord>& dims, bool& merged, CString& replacement)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_projKey = request.projKey;
    m_proxyId = request.proxyId;
    merged = false;
    const std::vector<CString> paths = ImportPaths(request);
    // Read ahead and still the files read: their serial files are written, the folders prepared.
    const bool ahead = TakeAhead(request, paths);
    if (!ahead) m_folders.Begin(request);
    m_written.clear();
    // The serial files written by this call: a file read ahead whose path a file before it in the
    // merge's order wrote since is written again, so the later file's bytes stay as without the reading ahead.
    std::set<CString> writtenNow;
    const int total = static_cast<int>(paths.size());
    WriteLog(L"正在合并导入文件。");

    bool ok = true;
    int count = 0;
    // The tables of every block, each file written once after the last block (an append a block was a
    // lookup, an open, a write and a close). A block whose table has a name no file may have ends the
    // merge with the tables folded before it written, as a write a block left them. The tables are folded
    // as pieces, the bytes left where the outputs hold them (those read ahead, or read here and kept in
    // `encodedHere`), and each file is written from its pieces (README).
    TablePieces folded;
    std::list<EncodedTables> encodedHere;
    std::set<CString> reached;
    for (const CString& path : paths) {
        reached.insert(path);
        const auto readAhead = ahead ? m_ahead.outputs.find(path) : m_ahead.outputs.end();
        const bool wasAhead = readAhead != m_ahead.outputs.end();
        BlockOutput loaded;
        if (!wasAhead) {
            struct stat st;
            if (::stat(os::NativePath(path).c_str(), &st) != 0 || st.st_size == 0) {
                WriteLogF(L"文件不存在或大小为空：%s", path);
                continue;
            }
            if (!LoadBlockOutput(path, loaded)) {
                WriteLogF(L"反序列化文件失败：%s", path);
                ok = false;
                break;
            }
        }
        const BlockOutput& output = wasAhead ? readAhead->second.output : loaded;
        for (const auto& [key, value] : output.checkCodes) {
            if (key == L"block") blocks.push_back({output.blockKey1, output.blockKey2, value});
            else if (IsDimKey(key)) dims.push_back({value, key});
        }
        for (const SerialFileData* file : output.serialFiles) {
            if (!file) continue;
            const CString written = m_folders.SerialFilePath(output, *file);
            if (wasAhead && !writtenNow.count(written)) continue;
            if (!(ok = m_folders.WriteBlockSerialFile(output, *file))) break;
            if (!written.IsEmpty()) writtenNow.insert(written);
        }
        if (!ok) break;
        if (!wasAhead) encodedHere.push_back(EncodeTables(output));
        const EncodedTables& tables = wasAhead ? readAhead->second.tables : encodedHere.back();
        if (tables.any) {
            merged = true;
            if (!FoldTables(request, tables.bytes, folded)) {
                ok = false;
                break;
            }
        }
        if (++count % kProgressEvery == 0) Report(CString::Formatted(kProgress, count, total));
    }
    // Every block merged, the serial folders are reconciled first and their packs made while the tables are
    // written (README); a merge stopped at a block writes the tables folded before it and ends there.
    const bool blocksMerged = ok;
    if (blocksMerged) {
        Report(CString::Formatted(kProgress, count, total));
        ok = m_folders.Reconcile(blocks);
        if (ok) m_folders.PackAll();
    }
    if (!WriteTables(request, folded)) ok = false;
    // Every file read ahead was reached and the tables are written: nothing read ahead is left to undo, and
    // the memory of the outputs and tables is given back on a thread beside the rest of the merge.
    std::future<void> released;
    if (ok) released = FreeBeside(std::exchange(m_ahead, Ahead()), std::move(folded), std::move(encodedHere));
    if (!blocksMerged) Report(CString::Formatted(kProgress, count, total));
    if (!ok) m_folders.DropPacks();

    if (ok) {
        // Without serial uploads the tables are the folder's last files: the caller hears that first (README).
        const bool uploads = m_folders.HasUploads();
        if (!uploads && request.folderComplete) request.folderComplete();
        // The import tables are written: what the caller does with them runs beside the serial uploads, or beside
        // the rest of a merge that has none (README).
        if (request.tablesWritten) request.tablesWritten();
        // The "serialfile_data" table's file is made now, empty, and written once the uploads have answered: a
        // file made just after an upload's answer waited here for the server's sync of it (README).
        const CString rowsPath = TrimEnd(request.uploadDir) + L"/" + request.projKey + L"." + kSerialTable;
        const bool madeAhead = m_folders.HasUploads() && !m_written.count(kSerialTable) &&
                               IsPlainName(request.projKey + L"." + kSerialTable) &&
                               os::WriteScratchFile(rowsPath, std::string_view());
        Progress(L"上传序列化文件开始");
        CString serialRows;
        ok = m_folders.Upload(replacement, serialRows);
        // The outcome of this write is not examined: the packs are on the server already.
        const std::string rows = ok ? os::text::ToUtf8(serialRows.GetString()) : std::string();
        if (ok) WriteTables(request, {{kSerialTable, {rows}}});
        // Without rows (or uploads) the table has no file, as when it is not made ahead.
        if (madeAhead && (!ok || serialRows.IsEmpty())) os::DeleteFile(rowsPath);
        // The upload folder is complete: the caller may pack it beside the rest of the merge (README).
        if (ok && uploads && request.folderComplete) request.folderComplete();
        Progress(L"上传序列化文件结束");
        if (ok) WriteLog(L"合并完成.");
    }
    WriteLogF(ok ? L"成功生成上传文件：%s" : L"生成上传文件失败：%s", request.uploadDir);
    // Taken: its writes are this merge's now, but for those of files a failure left unread, which are
    // undone where no file this merge read has written the path since.
    if (ahead && !ok) {
        for (auto it = m_ahead.order.rbegin(); it != m_ahead.order.rend(); ++it) {
            if (reached.count(*it)) continue;
            std::vector<SerialFolders::PriorFile> undo;
            for (const SerialFolders::PriorFile& prior : m_ahead.outputs[*it].priors)
                if (!writtenNow.count(prior.path)) undo.push_back(prior);
            SerialFolders::Restore(undo);
        }
    }
    m_ahead = Ahead();
    return ok;
}

}  // namespace serial_files

ISerialFiles* GetSerialFilesInterface()
{
    // Never destroyed: the scheduler may still merge while static objects of other libraries go.
    static serial_files::ImportFileFrame* const s_frame = new serial_files::ImportFileFrame;
    return s_frame;
}
