#include "director/Director.h"

#include <memory>
#include <mutex>

#include "XmlKit/XmlKit.h"
#include "os/Files.h"

namespace {

std::mutex& PathGuard()
{
    static auto* guard = new std::mutex;
    return *guard;
}

CString& UpgradeMapPath()
{
    static CString path = L"../QVIMUpgrade/BillQuotaUpgrade.xml";
    return path;
}

// An empty quantity result file of version 9.0.
const wchar_t kEmptyResultFile[] =
    L"<Result Version=\"9.0\" ProjType=\"\"><工程量结果数据 length=\"24\"><QD版/><DE版/><系统变量/></工程量结果数据></Result>";

}  // namespace

CString LibUpgradeMapPath()
{
    std::lock_guard<std::mutex> lock(PathGuard());
    return UpgradeMapPath();
}

bool CQVDMQTXMResult::FindResultFile(const CString& path)
{
    if (!os::PathExists(path)) {
        std::unique_ptr<IXMLTree> tree;
        CXMLTreeCreator::Allocate(tree);
        if (!tree->LoadXml(kEmptyResultFile) || !tree->SaveFile(path)) return false;
    }
    m_path = path;
    return true;
}

IQVDMDatabaseOper* CQVDMDirector::OpenDatabase(const CString& path, bool isQD) { return m_database.Open(path, isQD) ? &m_database : nullptr; }

IQVDMQTXMResult* CQVDMDirector::GetQTXMResult(const CString& path) { return m_resultFile.FindResultFile(path) ? &m_resultFile : nullptr; }

const CString* CQVDMDirector::SetLibUpgradeMapPath(const CString& path)
{
    std::lock_guard<std::mutex> lock(PathGuard());
    UpgradeMapPath() = path;
    return &UpgradeMapPath();
}
