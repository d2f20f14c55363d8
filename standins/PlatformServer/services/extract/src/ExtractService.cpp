#include "PlatformServer/ExtractService.h"

#include <ctime>
#include <optional>

#include "PlatformServer/PasswordHash.h"

namespace platform_server {

namespace {

const ServiceFault kPermissionDenied{"Permission denied", true};

// The newest version of a series that is not in the recycle bin.
constexpr const char* kNewestVersion =
    "(SELECT MAX(p.id) FROM project p JOIN project_serial s ON s.id = p.serial_id "
    "WHERE s.id = ? AND s.enterprise_id = ? AND p.removed = 0)";

}  // namespace

ExtractService::Fault ExtractService::CheckAccount(const std::string& user, const std::string& passwordDigest,
                                                   const std::string& enterpriseCode, Account& account)
{
    if (!CheckHeaderAccount(store_, user, passwordDigest, &enterpriseCode, account)) return kPermissionDenied;
    return std::nullopt;
}

bool ExtractService::KnownSeries(const Account& a, int proxyId)
{
    Statement s(store_, "SELECT 1 FROM project_serial WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, proxyId).Bind(2, a.enterpriseId);
    return s.Step();
}

int ExtractService::GetExtractStatus(const Account& a, int proxyId)
{
    auto use = store_.Snapshot();
    Statement s(store_,
                (std::string("SELECT COALESCE(extract_status, 0) FROM project WHERE id = ") + kNewestVersion).c_str());
    s.Bind(1, proxyId).Bind(2, a.enterpriseId);
    if (s.Step()) return static_cast<int>(s.Int(0));
    // No version yet: the state kept for the one to come.
    Statement kept(store_,
                   "SELECT k.extract_status FROM series_extract_state k JOIN project_serial s ON s.id = k.serial_id "
                   "WHERE k.serial_id = ? AND s.enterprise_id = ?");
    kept.Bind(1, proxyId).Bind(2, a.enterpriseId);
    return kept.Step() ? static_cast<int>(kept.Int(0)) : 0;
}

bool ExtractService::SetExtractStatus(const Account& a, int proxyId, int status, const std::string& errorCode)
{
    auto use = store_.Write();
    // 0: processing has started; -1: it failed. The project service's processing text follows.
    const char* processText = status == 0 ? "处理中" : status == -1 ? "处理失败" : nullptr;
    Statement s(store_, (std::string("UPDATE project SET extract_status = ?, extract_error = ?, "
                                     "process_status = COALESCE(?, process_status) WHERE id = ") +
                         kNewestVersion)
                            .c_str());
    s.Bind(1, status).Bind(2, errorCode);
    if (processText) s.Bind(3, std::string(processText));
    else s.BindNull(3);
    s.Bind(4, proxyId).Bind(5, a.enterpriseId);
    if (!s.Run()) return false;
    if (Changes(store_) == 1) return true;
    // A series without a version yet (its first upload still on its way while its processing starts):
    // the state waits for the version to be booked.
    if (!KnownSeries(a, proxyId)) return false;
    Statement keep(store_,
                   "INSERT INTO series_extract_state (serial_id, extract_status, extract_error) VALUES (?, ?, ?) "
                   "ON CONFLICT(serial_id) DO UPDATE SET extract_status = excluded.extract_status, "
                   "extract_error = excluded.extract_error");
    return keep.Bind(1, proxyId).Bind(2, status).Bind(3, errorCode).Run();
}

int ExtractService::GetExtractDataVersion(const Account& a, int proxyId)
{
    auto use = store_.Read();
    Statement s(store_, (std::string("SELECT data_version FROM project WHERE id = ") + kNewestVersion).c_str());
    s.Bind(1, proxyId).Bind(2, a.enterpriseId);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

bool ExtractService::IsProjFileUpload(const Account& a, int proxyId, const std::string& md5)
{
    auto use = store_.Read();
    Statement s(store_,
                "SELECT 1 FROM project p JOIN project_serial s ON s.id = p.serial_id "
                "WHERE s.id = ? AND s.enterprise_id = ? AND p.md5 = ? AND (p.status & 1) = 1 AND p.removed = 0");
    s.Bind(1, proxyId).Bind(2, a.enterpriseId).Bind(3, md5);
    return s.Step();
}

void ExtractService::SetErrInfo(const Account& a, const std::string& code, const std::string& name,
                                const std::string& info)
{
    auto use = store_.Write();
    Statement s(
        store_,
        "INSERT INTO extract_error (user_id, enterprise_id, code, name, info, rectime) VALUES (?, ?, ?, ?, ?, ?)");
    s.Bind(1, a.userId).Bind(2, a.enterpriseId).Bind(3, code).Bind(4, name).Bind(5, info).Bind(6, std::time(nullptr));
    s.Run();
}

std::optional<ExtractService::CheckCodes> ExtractService::GetCheckCodeInfo(const Account& a, int proxyId)
{
    auto use = store_.Read();
    if (!KnownSeries(a, proxyId)) return std::nullopt;
    CheckCodes codes;
    Statement b(store_, "SELECT floor, com_index, check_sum FROM block_check_code WHERE serial_id = ? ORDER BY rowid");
    b.Bind(1, proxyId);
    while (b.Step()) codes.blocks.push_back({b.Text(0), b.Text(1), b.Text(2)});
    Statement d(store_, "SELECT check_sum, dim_type FROM dim_check_code WHERE serial_id = ? ORDER BY rowid");
    d.Bind(1, proxyId);
    while (d.Step()) codes.dims.push_back({d.Text(0), d.Text(1)});
    return codes;
}

std::vector<ExtractService::CompCal> ExtractService::GetTJCompCalMap()
{
    auto use = store_.Read();
    std::vector<CompCal> out;
    Statement s(store_, "SELECT cal_item_id, q_type, comp_key FROM tj_comp_cal ORDER BY rowid");
    while (s.Step()) out.push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)), s.Text(2)});
    return out;
}

std::vector<ExtractService::CalItem> ExtractService::GetSLCalItemInfo(int projType)
{
    auto use = store_.Read();
    std::vector<CalItem> out;
    Statement s(store_, "SELECT id, item_code, item_name FROM sl_cal_item WHERE proj_type = ? ORDER BY id");
    s.Bind(1, projType);
    while (s.Step()) out.push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)), s.Text(2)});
    return out;
}

std::vector<ExtractService::Component> ExtractService::GetTJComponentList()
{
    auto use = store_.Read();
    std::vector<Component> out;
    Statement s(store_, "SELECT big_comp, child_comp, comp_key, sub_comp FROM tj_component_ref ORDER BY rowid");
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return out;
}

std::vector<ExtractService::SerialFile> ExtractService::GetSerialFiles(const Account& a, int proxyId)
{
    auto use = store_.Read();
    std::vector<SerialFile> out;
    Statement s(store_,
                "SELECT f.com_index, f.floor, f.md5, f.type, f.uuid FROM serial_file f "
                "JOIN project_serial s ON s.id = f.serial_id WHERE s.id = ? AND s.enterprise_id = ? ORDER BY f.rowid");
    s.Bind(1, proxyId).Bind(2, a.enterpriseId);
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4)});
    return out;
}

std::vector<ExtractService::Pdf> ExtractService::GetExtractPdfs(const Account& a, int proxyId)
{
    auto use = store_.Read();
    std::vector<Pdf> out;
    Statement s(
        store_,
        "SELECT id, file_name, checksum FROM pdf_drawing WHERE serial_id = ? AND enterprise_id = ? ORDER BY id");
    s.Bind(1, proxyId).Bind(2, a.enterpriseId);
    while (s.Step()) out.push_back({static_cast<int>(s.Int(0)), s.Text(1), s.Text(2)});
    return out;
}

namespace {

bool IsCode(const ExtractService::Account& a, std::optional<int> code)
{
    return code && std::to_string(*code) == a.enterpriseCode;
}

}  // namespace

std::vector<ExtractService::PdfClass> ExtractService::GetPdfClasses(const Account& a, std::optional<int> enterpriseCode)
{
    std::vector<PdfClass> out;
    // Only the account's own enterprise is answered.
    if (enterpriseCode && !IsCode(a, enterpriseCode)) return out;
    auto use = store_.Read();
    Statement s(store_, "SELECT id, parent_id, name FROM pdf_classify WHERE enterprise_id = ? ORDER BY id");
    s.Bind(1, a.enterpriseId);
    while (s.Step()) out.push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)), s.Text(2)});
    return out;
}

bool ExtractService::SaveOrUpdatePdfs(const Account& a, const std::vector<PdfChange>& changes)
{
    auto use = store_.Write();
    Store::Transaction change(store_);
    if (!change.Open()) return false;
    bool ok = true;
    for (const auto& c : changes) {
        if (c.pdfId) {
            Statement s(store_,
                        "UPDATE pdf_drawing SET file_md5 = ?, checksum = ?, uuid = ?, size = ?, width = ?, height = ? "
                        "WHERE id = ? AND enterprise_id = ?");
            s.Bind(1, c.fileMd5).Bind(2, c.checksum).Bind(3, c.uuid).Bind(4, c.size);
            s.Bind(5, std::to_string(c.width)).Bind(6, std::to_string(c.height));
            s.Bind(7, *c.pdfId).Bind(8, a.enterpriseId);
            ok = s.Run() && Changes(store_) == 1;
        } else {
            Statement known(store_,
                            "SELECT 1 FROM project_serial s JOIN pdf_classify c ON c.enterprise_id = s.enterprise_id "
                            "WHERE s.id = ? AND c.id = ? AND s.enterprise_id = ?");
            known.Bind(1, c.ppid.value_or(0)).Bind(2, c.classifyId.value_or(0)).Bind(3, a.enterpriseId);
            ok = known.Step();
            if (ok) {
                Statement s(store_,
                            "INSERT INTO pdf_drawing (serial_id, enterprise_id, classify_id, file_name, file_md5, "
                            "checksum, uuid, size, width, height) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                s.Bind(1, *c.ppid)
                    .Bind(2, a.enterpriseId)
                    .Bind(3, *c.classifyId)
                    .Bind(4, c.fileName)
                    .Bind(5, c.fileMd5);
                s.Bind(6, c.checksum).Bind(7, c.uuid).Bind(8, c.size);
                s.Bind(9, std::to_string(c.width)).Bind(10, std::to_string(c.height));
                ok = s.Run();
            }
        }
        if (!ok) break;
    }
    return ok && change.Commit();
}

std::string ExtractService::GetVerifyFileName(const Account& a, std::int64_t size)
{
    auto use = store_.Write();
    const std::string name = PasswordHash::RandomHex(16);
    Statement s(store_, "INSERT INTO verify_file (name, size, enterprise_id, user_id, rectime) VALUES (?, ?, ?, ?, ?)");
    s.Bind(1, name).Bind(2, size).Bind(3, a.enterpriseId).Bind(4, a.userId).Bind(5, std::time(nullptr));
    s.Run();
    return name;
}

ExtractService::Fault ExtractService::UploadSL3DComplete(const Account& a, int proxyId, const std::string& md5,
                                                         const std::string& fileName, const std::string& fileMd5,
                                                         const std::string& fileType)
{
    auto use = store_.Write();
    const ServiceFault kNotSaved{"保存失败", false};
    // The project's own 3-D file (the old-format one, the project's scene) is also the version's model: the file
    // service hands it out for the version's 3-D download and the cockpit finds it. The record and the model are
    // one change, one commit.
    const bool isModel = fileType == "engexp";
    std::optional<Store::Transaction> change;
    if (isModel && !change.emplace(store_).Open()) return kNotSaved;
    // The series' check is the record's own statement: a series of another enterprise, or none, inserts nothing.
    Statement s(store_,
                "INSERT INTO sl_model_upload (serial_id, md5, file_type, file_name, file_md5, rectime) "
                "SELECT s.id, ?, ?, ?, ?, ? FROM project_serial s WHERE s.id = ? AND s.enterprise_id = ? "
                "ON CONFLICT (serial_id, md5, file_type) DO UPDATE SET "
                "file_name = excluded.file_name, file_md5 = excluded.file_md5, rectime = excluded.rectime");
    s.BindAll(md5, fileType, fileName, fileMd5, static_cast<std::int64_t>(std::time(nullptr)), proxyId, a.enterpriseId);
    if (!s.Run()) return kNotSaved;
    if (Changes(store_) == 0) return ServiceFault{"工程不存在", false};
    if (!isModel) return std::nullopt;
    Statement model(store_,
                    "INSERT INTO model_3d_file (project_id, file_name, file_uuid) "
                    "SELECT p.id, 'EngExp.hsf', ?3 FROM project p WHERE p.serial_id = ?1 AND p.md5 = ?2 "
                    "AND p.removed = 0 ORDER BY p.id DESC LIMIT 1 "
                    "ON CONFLICT (project_id, file_name) DO UPDATE SET file_uuid = excluded.file_uuid, unit_id = NULL");
    if (!model.Bind(1, proxyId).Bind(2, md5).Bind(3, fileName).Run() || !change->Commit()) return kNotSaved;
    return std::nullopt;
}

bool ExtractService::IsSLModelUpload(const Account& a, int proxyId, const std::string& md5, const std::string& fileType)
{
    auto use = store_.Read();
    Statement s(store_,
                "SELECT 1 FROM sl_model_upload m JOIN project_serial s ON s.id = m.serial_id "
                "WHERE s.id = ? AND s.enterprise_id = ? AND m.md5 = ? AND m.file_type = ?");
    s.Bind(1, proxyId).Bind(2, a.enterpriseId).Bind(3, md5).Bind(4, fileType);
    return s.Step();
}

bool ExtractService::DeleteKvxFiles(const Account& a, std::optional<int> enterpriseCode, std::optional<int> proxyId)
{
    if (!IsCode(a, enterpriseCode) || !proxyId) return false;
    auto use = store_.Write();
    if (!KnownSeries(a, *proxyId)) return false;
    Store::Transaction change(store_);
    if (!change.Open()) return false;
    bool ok = true;
    for (const char* sql :
         {"DELETE FROM block_check_code WHERE serial_id = ?", "DELETE FROM dim_check_code WHERE serial_id = ?",
          "DELETE FROM serial_file WHERE serial_id = ?", "DELETE FROM pdf_drawing WHERE serial_id = ?",
          "DELETE FROM sl_model_upload WHERE serial_id = ?"}) {
        Statement s(store_, sql);
        s.Bind(1, *proxyId);
        ok = ok && s.Run();
    }
    return ok && change.Commit();
}

}  // namespace platform_server
