#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kExtractServicePath = "/qx/webservice/extract/extractMutualService";
constexpr const char* kExtractDataServicePath = "/data/webservice/extract/extractMutualService";

// The extraction service's logic. Its callers are the pipeline's programs, which carry no session:
// every call names its account in the SOAP header (user name, the digest sign-in sends as password,
// enterprise code), checked against the user service's tables. An agent id is a project series of
// the account's enterprise; one of another enterprise counts as unknown. Texts are UTF-8.
class ExtractService {
public:
    using Fault = std::optional<ServiceFault>;

    using Account = HeaderAccount;
    struct BlockCode {
        std::string floor, comIndex, checkSum;
    };
    struct DimCode {
        std::string checkSum, dimType;
    };
    struct CheckCodes {
        std::vector<BlockCode> blocks;
        std::vector<DimCode> dims;
    };
    struct CompCal {
        int calItemId = 0, qType = 0;
        std::string compKey;
    };
    struct CalItem {
        int id = 0, itemCode = 0;
        std::string name;
    };
    struct Component {
        std::string bigComp, childComp, compKey, subComp;
    };
    struct SerialFile {
        std::string comIndex, floor, md5, type, uuid;
    };
    struct Pdf {
        int id = 0;
        std::string fileName, checksum;
    };
    struct PdfClass {
        int id = 0, parentId = 0;
        std::string name;
    };
    struct PdfChange {
        std::optional<int> pdfId;  // a replacement names its drawing
        std::optional<int> ppid;   // an addition names its series and class
        std::optional<int> classifyId;
        std::string fileName, fileMd5, checksum, uuid;
        std::int64_t size = 0;
        double width = 0, height = 0;
    };

    ExtractService(Store& store) : store_(store) {}

    // The account of a call's header; the client fault "Permission denied" when the user cannot
    // sign in with that digest or is no member of that enterprise.
    Fault CheckAccount(const std::string& user, const std::string& passwordDigest, const std::string& enterpriseCode,
                       Account& account);

    int GetExtractStatus(const Account& a, int proxyId);
    bool SetExtractStatus(const Account& a, int proxyId, int status, const std::string& errorCode);
    int GetExtractDataVersion(const Account& a, int proxyId);
    bool IsProjFileUpload(const Account& a, int proxyId, const std::string& md5);
    void SetErrInfo(const Account& a, const std::string& code, const std::string& name, const std::string& info);
    std::optional<CheckCodes> GetCheckCodeInfo(const Account& a, int proxyId);
    std::vector<CompCal> GetTJCompCalMap();
    std::vector<CalItem> GetSLCalItemInfo(int projType);
    std::vector<Component> GetTJComponentList();
    std::vector<SerialFile> GetSerialFiles(const Account& a, int proxyId);
    std::vector<Pdf> GetExtractPdfs(const Account& a, int proxyId);
    // `enterpriseId` and `enterpriseCode` below are the enterprise as the clients name it: its code.
    std::vector<PdfClass> GetPdfClasses(const Account& a, std::optional<int> enterpriseCode);
    // All or nothing: false and nothing stored when a replaced drawing or an added series or class
    // lies outside the account's enterprise.
    bool SaveOrUpdatePdfs(const Account& a, const std::vector<PdfChange>& changes);
    std::string GetVerifyFileName(const Account& a, std::int64_t size);
    Fault UploadSL3DComplete(const Account& a, int proxyId, const std::string& md5, const std::string& fileName,
                             const std::string& fileMd5, const std::string& fileType);
    bool IsSLModelUpload(const Account& a, int proxyId, const std::string& md5, const std::string& fileType);
    bool DeleteKvxFiles(const Account& a, std::optional<int> enterpriseCode, std::optional<int> proxyId);

private:
    bool KnownSeries(const Account& a, int proxyId);

    Store& store_;
};

}  // namespace platform_server
