#pragma once

#include <map>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The pipeline's client of the extraction service. A program registers a project's servers and
// account (SetProjServerInfo) before any other call for that project; every later call for it goes
// to the servers and with the account of that registration. A project is named by its agent id
// (the server's series id) and its key (the version's MD5 text). Every operation answers false
// after a failed call, which it has reported once through the toolbox, and writes its outputs only
// on success. All objects belong to the library; callers never delete them.
namespace SvcExtract_Serv {

// ---- records the callers pass ----

struct ProjServerInfo {
    int agentId = 0;
    CString projKey;
    CString platformUrl;  // base address of the platform server
    CString userName;
    CString password;      // the digest sign-in sends
    CString enterpriseId;  // decimal text
};

struct ExtractStatusInfo {
    int agentId = 0;
    CString projKey;
    CString errorCode;
    CString dataVersion;  // not sent
    int status = 0;
};

struct ExtractErrInfo {
    CString errorCode;
    CString errorName;
    CString errorInfo;
};

// The base address and account of one server of a project.
struct ExtractConnInfo {
    CString baseUrl;
    CString userName;
    CString password;
    CString enterpriseId;
};

struct ExtractProjInfo {
    int agentId = 0;
    CString projKey;
};

struct PdfReplaceInfo {
    int pdfId = 0;
    CString fileMd5;
    CString uuid;
    int fileSize = 0;
    double width = 0;
    double height = 0;
    CString checksum;
};

struct PdfAddInfo {
    CString fileName;
    int classifyId = 0;
    CString fileMd5;
    CString uuid;
    int fileSize = 0;
    double width = 0;
    double height = 0;
    CString checksum;
};

// ---- records the service hands back ----

struct StBlockCheckKey {
    CString floor;
    CString comIndex;
    // Floor, then component index, case-sensitive, over UTF-16 code units.
    bool operator<(const StBlockCheckKey& o) const
    {
        const int f = os::text::CompareUtf16(floor, o.floor);
        return f != 0 ? f < 0 : os::text::CompareUtf16(comIndex, o.comIndex) < 0;
    }
};

struct StBlockCheckCode {
    CString floor;
    CString comIndex;
    CString checkSum;
};

struct StDimCheckCode {
    CString checkSum;
    CString dimType;
};

struct StCompCalMapItem {
    int calItemID = 0;
    int QType = 0;
    CString compKey;
};

struct StSLCalItem {
    int itemCode = 0;
    CString itemName;
    int id = 0;
};

struct StTJComponent {
    CString compKey;
    CString bigComp;
    CString subComp;
};

struct StSerialFileInfo {
    int reserved = 0;  // not filled by the service
    CString floor;
    CString uuid;
    CString comIndex;
    CString md5;
    CString type;
};

struct StPdfExtractInfo {
    int pdfId = 0;
    CString pdfFilename;
    CString pdfChecksum;
};

struct StPdfClassifyInfo {
    int classifyId = 0;
    CString classifyName;
    int parentId = 0;
};

using BlockCheckCodes = std::map<StBlockCheckKey, StBlockCheckCode>;

// ---- the facades ----

class KVX_API IExtractWebServ {
public:
    virtual ~IExtractWebServ() = default;
    virtual bool getExtractStatus(int agentId, const CString& projKey, int& status) = 0;
    virtual bool setExtractStatus(const ExtractStatusInfo& info, bool& answer) = 0;
    virtual bool getExtractDataVersion(int agentId, const CString& projKey, int& version) = 0;
    virtual bool isProjFileUpload(int agentId, const CString& projKey, bool& uploaded) = 0;
    // True when the project's servers are known; asks the platform server once per address.
    virtual bool SetProjServerInfo(const ProjServerInfo& info) = 0;
    // False also when the answer holds no check codes; the map's entries are replaced by key, the
    // list grows.
    virtual bool getCheckCodeInfo(int agentId, const CString& projKey, BlockCheckCodes& blocks,
                                  std::vector<StDimCheckCode>& dims) = 0;
    virtual bool getTJCompCalMap(int agentId, const CString& projKey, std::vector<StCompCalMapItem>& items) = 0;
    virtual bool getSLCalItemInfo(int agentId, const CString& projKey, int projType,
                                  std::vector<StSLCalItem>& items) = 0;
    virtual bool getTJComponentList(int agentId, const CString& projKey, std::vector<StTJComponent>& items) = 0;
    // Assigns or adds each named address; the map is not emptied.
    virtual bool getServUrl(const ProjServerInfo& info, std::map<CString, CString>& urls) = 0;
    // Appends.
    virtual bool getSerialFileInfo(int agentId, const CString& projKey, std::vector<StSerialFileInfo>& files) = 0;
    virtual bool setErrInfo(int agentId, const CString& projKey, const ExtractErrInfo& info) = 0;
};

// Server kinds of GetServUrl and of "ServUrl.ini"'s sections.
enum ServerKind { kExtractServer = 1, kPlatformServer = 2, kDocumentServer = 3, kManagementServer = 4 };

class KVX_API IServUrl {
public:
    virtual ~IServUrl() = default;
    // The address of a kind for a registered project, with its account; false when the project is
    // not registered or the address is empty (the account is filled all the same).
    virtual bool GetServUrl(int agentId, const CString& projKey, int kind, ExtractConnInfo& info) = 0;
};

class KVX_API I3DFileMngService {
public:
    virtual ~I3DFileMngService() = default;
    virtual bool isSLModelUpload(int agentId, const CString& projKey, const CString& fileType) = 0;
    virtual bool getVerifyFileName(int agentId, const CString& projKey, int fileSize, CString& verifyName,
                                   CString& enterpriseId) = 0;
    virtual bool uploadSL3DComplete(int agentId, const CString& projKey, const CString& fileName,
                                    const CString& fileMd5, const CString& fileType) = 0;
};

class KVX_API IDrawingExportWebServ {
public:
    virtual ~IDrawingExportWebServ() = default;
    virtual bool getExtractPDFInfo(const ExtractProjInfo& proj, std::vector<StPdfExtractInfo>& pdfs) = 0;
    virtual bool getPDFClassifyList(const ExtractProjInfo& proj, std::vector<StPdfClassifyInfo>& classes) = 0;
    virtual bool saveOrUpdateExtractPdf(const ExtractProjInfo& proj, const std::vector<PdfReplaceInfo>& replaced,
                                        const std::vector<PdfAddInfo>& added) = 0;
    virtual bool getVerifyFileName(const ExtractProjInfo& proj, int fileSize, CString& verifyName) = 0;
};

class KVX_API IKvxFileServ {
public:
    virtual ~IKvxFileServ() = default;
    virtual bool deleteKvxFiles(const CString& baseUrl, int enterpriseId, int agentId) = 0;
};

// The five factories. They have C++ linkage inside this namespace: the client's data layer
// exports an unrelated GetServUrlInterface of its own into the same process.
KVX_API IExtractWebServ* GetExtractWebInterface();
KVX_API IServUrl* GetServUrlInterface();
KVX_API I3DFileMngService* Get3DFileMngInterface();
KVX_API IDrawingExportWebServ* GetDrawingExportWebServ();
KVX_API IKvxFileServ* GetKvxFileServ();

}  // namespace SvcExtract_Serv
