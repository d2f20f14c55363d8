#include "ProjXMng.h"

#include <cwchar>

#include "FerryFunc.h"
#include "XmlKit/FieldTable.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "os/DataProtection.h"

namespace Ferry {

namespace {

constexpr const wchar_t* kRootPath = L"/TavrelProjX";
constexpr const wchar_t* kUploadElement = L"Upload";
constexpr const wchar_t* kDownloadElement = L"Download";
constexpr const wchar_t* kProjectElement = L"Project";
constexpr const wchar_t* kPassword = L"Password";

// The password is never stored in clear: an older file's clear value is still taken as it is.
CString SealPassword(const CString& plain)
{
    if (plain.IsEmpty()) return CString();
    std::wstring sealed;
    return os::protect::ProtectText(plain, sealed) ? CString(sealed) : CString();
}

CString OpenPassword(const CString& stored)
{
    if (!os::protect::LooksProtected(stored)) return stored;
    std::wstring plain;
    return os::protect::UnprotectText(stored, plain) ? CString(plain) : CString();
}

// The upload attributes in the order they are written; the password is sealed in the file.
const XmlKit::Field<UpProjXUnit> kUploadFields[] = {
    {L"TaskID", &UpProjXUnit::TaskID},
    {L"ProjName", &UpProjXUnit::ProjName},
    {L"ProjType", &UpProjXUnit::ProjType},
    {L"TotalSize", &UpProjXUnit::TotalSize},
    {L"EPID", &UpProjXUnit::EPID},
    {L"ServUrl", &UpProjXUnit::ServUrl},
    {L"FilePath", &UpProjXUnit::FilePath},
    {L"DeptID", &UpProjXUnit::DeptID},
    {L"GUID", &UpProjXUnit::GUID},
    {L"MD5", &UpProjXUnit::MD5},
    {L"UsrName", &UpProjXUnit::UsrName},
    {kPassword, [](const UpProjXUnit& u) { return SealPassword(u.Password); },
     [](UpProjXUnit& u, const CString& stored) { u.Password = OpenPassword(stored); }},
    {L"QXUrl", &UpProjXUnit::QXUrl},
    {L"LocalPath", &UpProjXUnit::LocalPath},
    {L"CreateDate", &UpProjXUnit::CreateDate},
    {L"Desc", &UpProjXUnit::Desc},
    {L"ProjTitle", &UpProjXUnit::ProjTitle},
    {L"ProxyID", &UpProjXUnit::ProxyID},
    {L"ProjVersion", &UpProjXUnit::ProjVersion},
    {L"UUID", &UpProjXUnit::UUID},
    {L"DeptName", &UpProjXUnit::DeptName},
    {L"ClientType", &UpProjXUnit::ClientType},
};

const XmlKit::Field<DownProjXUnit> kDownloadFields[] = {
    {L"TaskID", &DownProjXUnit::TaskID},     {L"ProjName", &DownProjXUnit::ProjName},
    {L"ProjType", &DownProjXUnit::ProjType}, {L"TotalSize", &DownProjXUnit::TotalSize},
    {L"EPID", &DownProjXUnit::EPID},         {L"ServUrl", &DownProjXUnit::ServUrl},
    {L"FilePath", &DownProjXUnit::FilePath}, {L"DeptID", &DownProjXUnit::DeptID},
    {L"GUID", &DownProjXUnit::GUID},         {L"MD5", &DownProjXUnit::MD5},
    {L"UsrName", &DownProjXUnit::UsrName},   {L"LocalPath", &DownProjXUnit::LocalPath},
    {L"ProjKey", &DownProjXUnit::ProjKey},   {L"DLType", &DownProjXUnit::DLType},
    {L"DLPath", &DownProjXUnit::DLPath},     {L"HoopsDLPath", &DownProjXUnit::HoopsDLPath},
};

CString FromInt(int value) { return CString::Formatted(L"%d", value); }

// The tree of the task list file with its root current; null when it cannot be read.
std::unique_ptr<XmlKit::IXMLTree> OpenRoot(const CString& path)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (path.IsEmpty() || !XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(path) ||
        !tree->EnterNode(kRootPath))
        return nullptr;
    return tree;
}

}  // namespace

CProjXMng::CProjXMng() = default;

CProjXMng::~CProjXMng() { Clear(); }

void CProjXMng::SetUploadMng(NORQ_BLOCKUPL::IUpLoadMng* manager)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_upload = manager;
}

void CProjXMng::SetDownloader(JWN_APPCLIENT::IQvDownloader* downloader)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_download = downloader;
}

bool CProjXMng::Load(const CString& path)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_path = path;
    std::unique_ptr<XmlKit::IXMLTree> tree = OpenRoot(path);
    if (!tree) return false;
    ReadUploads(*tree);
    ReadDownloads(*tree);
    return true;
}

void CProjXMng::ReadUploads(XmlKit::IXMLTree& tree)
{
    if (!m_upload || !XmlKit::EnterChildElement(tree, kUploadElement, 0)) return;
    std::vector<UpProjXUnit*> read;
    std::map<CString, UpProgressInfo> progress;
    int count = 0;
    XmlKit::CountChildElements(tree, kProjectElement, count);
    for (int i = 0; i < count; ++i) {
        if (!XmlKit::EnterChildElement(tree, kProjectElement, i)) continue;
        auto record = std::make_unique<UpProjXUnit>();
        record->Kind = kKindUpload;
        record->Status = kStatusIdle;
        XmlKit::ReadFields(tree, *record, kUploadFields);
        UpProgressInfo resume;
        resume.DatumUrl = XmlKit::AttributeText(tree, L"DatumUrl");
        resume.UpSize = DecimalInt(XmlKit::AttributeText(tree, L"UpSize"));
        resume.BlockIdx = DecimalInt(XmlKit::AttributeText(tree, L"BlockIdx"));
        resume.FileUUID = XmlKit::AttributeText(tree, L"FileUUID");
        progress.emplace(record->TaskID, resume);  // an earlier Project of the same id wins
        read.push_back(record.get());
        m_tasks[kKindUpload].push_back(std::move(record));
        tree.GoParent();
    }
    tree.GoParent();
    m_upload->AddTasks(read, progress);
}

void CProjXMng::ReadDownloads(XmlKit::IXMLTree& tree)
{
    if (!m_download || !XmlKit::EnterChildElement(tree, kDownloadElement, 0)) return;
    std::list<DownProjXUnit*> read;
    std::map<CString, CString> names;
    int count = 0;
    XmlKit::CountChildElements(tree, kProjectElement, count);
    for (int i = 0; i < count; ++i) {
        if (!XmlKit::EnterChildElement(tree, kProjectElement, i)) continue;
        auto record = std::make_unique<DownProjXUnit>();
        record->Kind = kKindDownload;
        record->Status = kStatusIdle;
        // The file keeps no unpack flag: a restored download is unpacked as a new one would be.
        record->Unpack = true;
        XmlKit::ReadFields(tree, *record, kDownloadFields);
        names.emplace(record->TaskID, XmlKit::AttributeText(tree, L"DLName"));
        // Kept for the completion report of a download resumed after a restart (older files: empty).
        record->ClientType = XmlKit::AttributeText(tree, L"ClientType");
        read.push_back(record.get());
        m_tasks[kKindDownload].push_back(std::move(record));
        tree.GoParent();
    }
    tree.GoParent();
    m_download->AddTasks(read, names);
}

bool CProjXMng::AddTask(std::unique_ptr<BaseProjXUnit> record)
{
    if (!record) return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const int kind = record->Kind;
    m_tasks[kind].push_back(std::move(record));
    SaveKind(kind);
    return true;
}

BaseProjXUnit* CProjXMng::FindTask(int kind, const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto list = m_tasks.find(kind);
    if (list == m_tasks.end()) return nullptr;
    for (const auto& record : list->second)
        if (record->TaskID == taskId) return record.get();
    return nullptr;
}

bool CProjXMng::RemoveTask(int kind, const CString& taskId)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto list = m_tasks.find(kind);
    if (list == m_tasks.end()) return false;
    for (auto it = list->second.begin(); it != list->second.end(); ++it) {
        if ((*it)->TaskID != taskId) continue;
        list->second.erase(it);
        SaveKind(kind);
        return true;
    }
    return false;
}

bool CProjXMng::SaveKind(int kind)
{
    if (kind == kKindUpload) return SaveUploads();
    if (kind == kKindDownload) return SaveDownloads();
    return true;
}

bool CProjXMng::SaveUploads() { return SaveElement(kKindUpload); }

bool CProjXMng::SaveDownloads() { return SaveElement(kKindDownload); }

bool CProjXMng::SaveElement(int kind)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const bool upload = kind == kKindUpload;
    if (upload ? !m_upload : !m_download) return true;
    std::unique_ptr<XmlKit::IXMLTree> tree = OpenRoot(m_path);
    if (!tree) return false;
    const wchar_t* element = upload ? kUploadElement : kDownloadElement;
    if (XmlKit::EnterChildElement(*tree, element, 0)) tree->RemoveNode();
    if (!tree->AddChild(element, CString())) return false;
    auto list = m_tasks.find(kind);
    if (list != m_tasks.end()) {
        std::map<CString, UpProgressInfo> progress;
        std::map<CString, CString> names;
        if (upload) m_upload->GetTasks(progress);
        else m_download->GetTasks(names);
        for (const auto& record : list->second) {
            if (!tree->AddChild(kProjectElement, CString())) return false;
            if (upload) {
                const auto& up = static_cast<const UpProjXUnit&>(*record);
                XmlKit::WriteFields(*tree, up, kUploadFields);
                auto resume = progress.find(up.TaskID);
                if (resume != progress.end()) {
                    tree->SetAttribute(L"DatumUrl", resume->second.DatumUrl);
                    tree->SetAttribute(L"UpSize", FromInt(resume->second.UpSize));
                    tree->SetAttribute(L"BlockIdx", FromInt(resume->second.BlockIdx));
                    // The server's id of a file whose every block was acknowledged: the booking of
                    // a restarted sender needs it.
                    if (!resume->second.FileUUID.IsEmpty()) tree->SetAttribute(L"FileUUID", resume->second.FileUUID);
                }
            } else {
                const auto& down = static_cast<const DownProjXUnit&>(*record);
                XmlKit::WriteFields(*tree, down, kDownloadFields);
                auto name = names.find(down.TaskID);
                if (name != names.end()) tree->SetAttribute(L"DLName", name->second);
                // The client windows a resumed download reports to.
                if (!down.ClientType.IsEmpty()) tree->SetAttribute(L"ClientType", down.ClientType);
            }
            tree->GoParent();
        }
    }
    tree->GoParent();
    return tree->SaveFile(m_path);
}

bool CProjXMng::AllIdle()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (const auto& kind : m_tasks)
        for (const auto& record : kind.second)
            if (record->Status != kStatusIdle) return false;
    return true;
}

bool CProjXMng::AnyUnpacking()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto list = m_tasks.find(kKindDownload);
    if (list == m_tasks.end()) return false;
    for (const auto& record : list->second)
        if (record->Status == kStatusUnpacking) return true;
    return false;
}

void CProjXMng::Snapshot(std::vector<BaseProjXUnit*>& records)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    records.clear();
    for (const auto& kind : m_tasks)
        for (const auto& record : kind.second) records.push_back(record.get());
}

void CProjXMng::Clear()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_tasks.clear();
}

}  // namespace Ferry
