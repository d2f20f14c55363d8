#include "QVIMDB/QVIMDBManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Archiver/FaceZip.h"
#include "BoundModel.h"
#include "ModelLog.h"
#include "Upgrade.h"
#include "XmlKit/XmlKit.h"
#include "os/FileStamp.h"
#include "os/Files.h"
#include "os/Guid.h"

namespace QVIMEXPIMP::Interface {

namespace {

// A package holds one model database and a few data files; no model comes near this.
constexpr uint64_t kMaxModelBytes = 4ull << 30;

std::wstring WithoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 1 && (path.back() == L'/' || path.back() == L'\\')) path.pop_back();
    return path;
}

bool IsFile(const std::wstring& path) { return os::PathExists(path) && !os::IsDirectory(path); }

// The load configuration read last, kept while its file stays as it was (as the upgrade's template is):
// a worker's bind read and parsed it each time. Never destroyed: a bind may come from a library's
// destructor.
struct KeptLoadConfig {
    std::mutex guard;
    std::wstring path;
    os::FileStamp stamp;
    std::unique_ptr<XmlKit::IXMLTree> tree;  // under `guard`: its look-ups move its current node
};
KeptLoadConfig& LoadConfig()
{
    static auto* kept = new KeptLoadConfig;
    return *kept;
}

// The load configuration lists the product types this installation reads. `quiet`: nothing is logged
// (the file read ahead of a bind, which reads it again and logs where it could not be read).
bool ProductConfigured(const std::wstring& loadConfig, int product, bool quiet = false)
{
    const os::FileStamp before = os::StampOfPath(loadConfig);
    KeptLoadConfig& kept = LoadConfig();
    std::lock_guard<std::mutex> lock(kept.guard);
    std::unique_ptr<XmlKit::IXMLTree> read;
    if (!(kept.tree && before.size >= 0 && kept.path == loadConfig && kept.stamp == before)) {
        XmlKit::CXMLTreeCreator::Allocate(read);
        if (!read->LoadFile(loadConfig)) {
            if (!quiet)
                WriteModelLog(loadConfig + L"-" + static_cast<const std::wstring&>(XmlKit::GetLastError(*read)));
            return false;
        }
        // Kept only when the file did not change while it was read.
        if (before.size >= 0 && os::StampOfPath(loadConfig) == before) {
            kept.path = loadConfig;
            kept.stamp = before;
            kept.tree = std::move(read);
        }
    }
    XmlKit::IXMLTree* tree = read ? read.get() : kept.tree.get();
    if (quiet) return true;
    if (!tree->EnterNode(L"/QVIMDataLoadConfig") ||
        !XmlKit::EnterChildWithAttribute(*tree, L"Product", L"Type", std::to_wstring(product))) {
        WriteModelLog(loadConfig + L"-没有产品类型" + std::to_wstring(product));
        return false;
    }
    return true;
}

// The package's database: the first top-level file, in name order, ending in ".ld".
std::wstring FindDatabase(const std::wstring& folder)
{
    for (const os::FindEntry& entry : os::FindFiles(folder + L"/*.ld"))
        if (!entry.isDirectory && !entry.isLink) return folder + L"/" + static_cast<const std::wstring&>(entry.name);
    return {};
}

}  // namespace

CQVIMDBManager::CQVIMDBManager(const std::wstring& templateDb, const std::wstring& loadConfig,
                               const std::wstring& saveConfig, const std::wstring& workFolder)
    : templateDb_(templateDb), loadConfig_(loadConfig), saveConfig_(saveConfig),
      workFolder_(WithoutTrailingSeparators(workFolder))
{}

CQVIMDBManager::~CQVIMDBManager() { ReleaseDBMemory(); }

bool CQVIMDBManager::ReadInstallationAhead() const
{
    const bool loadConfig = ProductConfigured(loadConfig_, 0, true);
    return ReadUpgradeTemplateAhead(templateDb_) && loadConfig;
}

bool CQVIMDBManager::BoundQVIMRWProjectObject(QVIM::EQVIMPruductType product, const std::wstring& path,
                                              std::wstring& modelFolder, IQVIMProjectObject*& project,
                                              bool keepModelFolder)
{
    Trace("CQVIMDBManager::BoundQVIMRWProjectObject", static_cast<int>(product), path,
          static_cast<int>(keepModelFolder));
    project = nullptr;
    ReleaseDBMemory();
    if (!IsFile(templateDb_) || !IsFile(saveConfig_)) {
        WriteModelLog(templateDb_ + L"-模板或保存配置不存在");
        return false;
    }
    if (!ProductConfigured(loadConfig_, product)) return false;
    if (!IsFile(path)) {
        WriteModelLog(path + L"-模型文件不存在");
        return false;
    }
    if (!os::IsDirectory(workFolder_)) {
        WriteModelLog(workFolder_ + L"-工作目录不存在");
        return false;
    }
    // A folder of its own per bind, so two workers never share a copy.
    const std::wstring folder = workFolder_ + L"/" + static_cast<const std::wstring&>(os::GuidToHex32(os::NewGuid()));
    auto drop = [&folder](const std::wstring& why) {
        WriteModelLog(why);
        PACKER_NS::CFaceZip::DirectDelDir(folder);
        return false;
    };
    // The Archiver's limits (the ratio to the package's size among them), within a model's total.
    PACKER_NS::UnpackLimits limits = PACKER_NS::CFaceZip::GetUnpackLimits();
    limits.maxTotalBytes = std::min<uint64_t>(limits.maxTotalBytes, kMaxModelBytes);
    if (!PACKER_NS::CFaceZip::UnZip(path, folder, limits)) return drop(path + L"-模型解压失败");
    const std::wstring dbPath = FindDatabase(folder);
    if (dbPath.empty()) return drop(path + L"-模型中没有ld数据库文件");
    // The upgrade's connection is the model's: the copy is opened and checked once.
    sqlite3* db = UpgradeAndOpenModelFile(dbPath, templateDb_);
    if (!db) return drop(path + L"-模型升级失败");
    const std::pair<os::FileStamp, os::FileStamp> upgraded{os::StampOfPath(dbPath), os::StampOfPath(templateDb_)};
    model_ = CBoundModel::Open(folder, dbPath, product, db);
    if (!model_) return drop(path + L"-模型打开失败");
    model_->upgradedStamps = upgraded;
    modelFolder = folder;
    project = model_.get();
    return true;
}

IQVIMRWProjectObject* CQVIMDBManager::GetBoundQVIMRWProjectObjectPtr()
{
    Trace("CQVIMDBManager::GetBoundQVIMRWProjectObjectPtr");
    return model_.get();
}

bool CQVIMDBManager::GetProjectBillQuotaModel(int product, std::vector<std::wstring>& billNames,
                                              std::vector<std::wstring>& quotaNames)
{
    Trace("CQVIMDBManager::GetProjectBillQuotaModel", product);
    if (!model_ || model_->HasFault("bill_quota")) return false;
    Stmt stmt(model_->Db(), "select kind, name from bq_model where product = ? order by kind, seq");
    if (!stmt.Ok()) return false;
    stmt.Bind(1, static_cast<long long>(product));
    while (stmt.Step()) (stmt.Utf8(0) == "QD" ? billNames : quotaNames).push_back(stmt.Text(1));
    return true;
}

bool CQVIMDBManager::UpgradeDatabase(void* /*progress*/)
{
    Trace("CQVIMDBManager::UpgradeDatabase");
    if (!model_) return false;
    // The bind upgraded this copy from the same template: while neither file changed since, the
    // upgrade would add nothing. The copy is the bind's own and the template the installation's, so
    // no one rewrites either within a tick of the file clock, which the stamps could not see.
    if (model_->upgradedStamps == std::make_pair(os::StampOfPath(model_->DbPath()), os::StampOfPath(templateDb_)))
        return true;
    model_->ReleaseLock();
    const bool upgraded = UpgradeModelFile(model_->DbPath(), templateDb_);
    model_->HoldLock();
    model_->ForgetAttributeRows();
    model_->ForgetComponentLists();
    return upgraded;
}

bool CQVIMDBManager::ReleaseDBMemory()
{
    if (!model_) return true;
    Trace("CQVIMDBManager::ReleaseDBMemory");
    const std::wstring folder = model_->Folder();
    model_.reset();
    return PACKER_NS::CFaceZip::DirectDelDir(folder) != 0;
}

}  // namespace QVIMEXPIMP::Interface
