#include "SerialFolders.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <system_error>

#include "Archiver/FaceZip.h"
#include "PackTools.h"
#include "SerialLog.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace serial_files {

namespace {

constexpr const wchar_t* kDeleteAll = L"need_delete_all";

CString Escape(CString field)
{
    field.Replace(L"\\", L"\\\\");
    field.Replace(L"\t", L"\\t");
    field.Replace(L"\n", L"\\n");
    field.Replace(L"\r", L"\\r");
    return field;
}

// The folder's pack at the path; false when the folder is gone or cannot be packed.
bool PackInto(const CString& folder, const CString& pack)
{
    return os::IsDirectory(folder) && PACKER_NS::CFaceZip::Zip(folder, pack) != 0;
}

}  // namespace

CString TrimEnd(CString folder)
{
    while (folder.GetLength() > 1 && folder.Right(1) == L"/") folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

bool IsPlainName(const CString& name)
{
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        if (c == L'/' || c == L'\\' || c == L'\0') return false;
    }
    return true;
}

void SerialFolders::Begin(const MergeRequest& request)
{
    m_request = request;
    m_serialDir = request.serialDir;
    if (m_serialDir.Right(1) != L"/") m_serialDir += L"/";
    m_prepared.clear();
    m_touched.clear();
    m_pending.clear();
    m_tableText.Empty();
    m_serverCodes.reset();
    m_packs.clear();
    // The server's packs may have changed since an earlier merge of this process.
    ThePackTools().Forget();
}

bool SerialFolders::Prepare(const CString& name, const CString& folder)
{
    CString id;
    if (!ThePackTools().DownloadSerialFile(m_request.proxyId, m_request.projKey, folder, name, id)) return false;
    if (id.IsEmpty()) return true;
    const CString pack = TrimEnd(folder) + L"/" + id;
    if (!PACKER_NS::CFaceZip::UnZip(pack, folder)) {
        WriteLogF(L"[解压文件]--%s--解压序列化文件失败", pack);
        return false;
    }
    os::DeleteFile(pack);
    return true;
}

CString SerialFolders::SerialFilePath(const BlockOutput& output, const SerialFileData& file) const
{
    if (file.content.empty() || output.checkCodes.empty()) return CString();
    return m_serialDir + file.name + L"/" + output.checkCodes.begin()->second + L"." + file.name;
}

void SerialFolders::Restore(const std::vector<PriorFile>& priors)
{
    for (auto it = priors.rbegin(); it != priors.rend(); ++it) {
        if (it->existed) os::WriteScratchFile(it->path, it->bytes);
        else os::DeleteFile(it->path);
    }
}

bool SerialFolders::WriteBlockSerialFile(const BlockOutput& output, const SerialFileData& file,
                                         std::vector<PriorFile>* priors)
{
    if (file.content.empty() || output.checkCodes.empty()) return true;
    const CString& code = output.checkCodes.begin()->second;
    const CString folder = m_serialDir + file.name;
    const CString fileName = code + L"." + file.name;
    const CString path = folder + L"/" + fileName;
    if (!IsPlainName(file.name) || !IsPlainName(fileName)) {
        WriteLogF(L"打开文件失败：%s", path);
        return false;
    }
    if (!m_prepared.count(file.name)) {
        m_prepared[file.name] = true;
        KVX_TOOLS::MyCreateDir(folder);
        if (!Prepare(file.name, folder)) {
            WriteLog(L"下载序列化文件失败。");
            return false;
        }
    }
    m_touched.insert(file.name);
    if (priors) {
        PriorFile prior;
        prior.path = path;
        prior.existed = os::ReadFile(path, prior.bytes);
        priors->push_back(std::move(prior));
    }
    os::DeleteFile(path);
    if (!os::WriteScratchFile(path, file.content)) {
        WriteLogF(L"打开文件失败：%s", path);
        return false;
    }
    return true;
}

void SerialFolders::AskServerCodesAhead()
{
    if (m_touched.empty() || m_serverCodes) return;
    std::vector<CString> codes;
    if (ThePackTools().GetServerCheckCodes(m_request.proxyId, m_request.projKey, codes))
        m_serverCodes = std::move(codes);
}

bool SerialFolders::Reconcile(const std::vector<BlockCheckRecord>& blocks)
{
    if (m_touched.empty()) return true;
    std::set<CString> made;
    for (const BlockCheckRecord& b : blocks) made.insert(b.checkSum);
    WriteLog(L"获取校验码信息开始!");
    std::vector<CString> server;
    const bool askedAhead = m_serverCodes.has_value();
    if (askedAhead) server = std::move(*m_serverCodes);
    m_serverCodes.reset();
    if (!askedAhead && !ThePackTools().GetServerCheckCodes(m_request.proxyId, m_request.projKey, server)) {
        WriteLog(L"获得校验码失败!");
        return false;
    }
    WriteLog(L"更新分块文件开始!");
    for (const CString& code : server) {
        // A code that is no plain name names no file of ours.
        if (made.count(code) || !IsPlainName(code)) continue;
        for (const CString& name : m_touched) {
            const CString path = TrimEnd(m_serialDir) + L"/" + name + L"/" + code + L"." + name;
            if (std::remove(os::NativePath(path).c_str()) != 0 && errno != ENOENT) {
                WriteLogF(L"删除分块序列化文件:%s--错误码:%d--失败", path, errno);
                WriteLog(L"更新分块文件失败!");
                return false;
            }
        }
    }
    WriteLog(L"更新分块文件结束!");
    return true;
}

SerialFolders::PackAhead::PackAhead(const CString& folder)
    : m_folder(folder), m_pack(folder + L".rar"), m_aside(m_pack + L".ahead")
{
    try {
        m_packed = std::async(std::launch::async, [folder, aside = m_aside] { return PackInto(folder, aside); });
    } catch (const std::system_error&) {
        // No thread: the folder is packed at its turn.
    }
}

SerialFolders::PackAhead::~PackAhead()
{
    // Not taken (an upload before it failed): the folder's pack is not made, as without the packing ahead.
    if (m_packed.valid() && m_packed.get()) os::DeleteFile(m_aside);
}

bool SerialFolders::PackAhead::Take()
{
    if (!m_packed.valid()) return PackInto(m_folder, m_pack);
    if (!m_packed.get()) return false;
    if (std::rename(os::NativePath(m_aside).c_str(), os::NativePath(m_pack).c_str()) == 0) return true;
    os::DeleteFile(m_aside);
    return PackInto(m_folder, m_pack);
}

bool SerialFolders::UploadFolder(const CString& name, CString& replacement, PackAhead* ahead)
{
    const CString folder = TrimEnd(m_serialDir + name);
    const CString pack = folder + L".rar";
    const bool packed = ahead ? ahead->Take() : PackInto(folder, pack);
    if (!packed) {
        WriteLogF(L"压缩%s目录出错.", folder);
        return false;
    }
    SerialUploadJob job;
    job.proxyId = m_request.proxyId;
    job.projKey = m_request.projKey;
    job.packPath = pack;
    job.name = name;
    if (!ThePackTools().UploadSerialFile(job)) {
        WriteLogF(L"上传文件%s失败.", pack);
        return false;
    }
    // The name waits for its record until an upload's answer names its key: this one's or a later one's.
    m_pending.emplace(KVX_TOOLS::GetStrMd5Code(name), name);
    for (const CString& item : job.items) {
        std::vector<CString> parts;
        KVX_TOOLS::SplitString(item, L"_", parts);
        if (parts.size() < 3) continue;
        const auto pending = m_pending.find(parts[0].Trim(L'\\'));
        if (pending == m_pending.end()) continue;
        const CString& id = parts[1];
        const CString& md5 = parts[2];
        const CString fields[] = {
            CString::Formatted(L"%d", m_request.proxyId), L"", L"", md5, id, pending->second, kDeleteAll};
        CString line = Escape(fields[0]);
        for (std::size_t i = 1; i < std::size(fields); ++i) line += L"\t" + Escape(fields[i]);
        m_tableText += line + L"\r\n";
        m_pending.erase(pending);
    }
    if (!replacement.IsEmpty()) replacement += L"$";
    CString previous;
    if (!ThePackTools().FindSerialFileUuid(m_request.proxyId, m_request.projKey, name, previous)) return false;
    replacement += previous + L"###" + job.docId;
    return true;
}

void SerialFolders::PackAll()
{
    m_packs.clear();
    for (const CString& name : m_touched)
        m_packs.emplace(name, std::make_unique<PackAhead>(TrimEnd(m_serialDir + name)));
}

bool SerialFolders::Upload(CString& replacement, CString& tableText)
{
    replacement.Empty();
    tableText.Empty();
    if (m_touched.empty()) return true;
    // The folders are packed ahead, each on a thread of its own, while those before them upload (by PackAll,
    // the first among them, while the tables were written; else the folders after the first, now); each is
    // uploaded at its turn, in name order, as before (README).
    std::map<CString, std::unique_ptr<PackAhead>, os::text::Utf16Less> ahead = std::exchange(m_packs, {});
    if (ahead.empty())
        for (auto it = std::next(m_touched.begin()); it != m_touched.end(); ++it)
            ahead.emplace(*it, std::make_unique<PackAhead>(TrimEnd(m_serialDir + *it)));
    for (const CString& name : m_touched) {
        const auto packed = ahead.find(name);
        if (!UploadFolder(name, replacement, packed == ahead.end() ? nullptr : packed->second.get())) {
            replacement.Empty();
            m_tableText.Empty();
            return false;
        }
    }
    tableText = m_tableText;
    m_tableText.Empty();
    return true;
}

}  // namespace serial_files
