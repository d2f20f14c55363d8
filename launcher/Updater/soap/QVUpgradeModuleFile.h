// gSOAP interface of the upgrade service (the launcher's and the live upgrader's versions and
// downloads; paths ".../webservice/upgrade/QVVersionCheck" and ".../webservice/upgrade/QVUpgradeModuleFile",
// both served by one skeleton). soapcpp2 turns it into the Updater's client and PlatformServer's
// skeleton; see cmake/Gsoap.cmake. Members are written in declaration order, child elements are
// unqualified; optional members are pointers, repeated elements vectors. The spellings
// "vsersion", "QVVersionInfoList", "downLoadURLList" and "filename" are the wire's.

//gsoap ns1 service name:      QVUpgradeModuleFileWebServiceServiceSoapBinding
//gsoap ns1 service type:      QVUpgradeModuleFileWebService
//gsoap ns1 service port:      http://127.0.0.1:8080/webservice/upgrade/QVUpgradeModuleFile
//gsoap ns1 service namespace: http://QVUpgradeModuleFile.webservice.platform/
//gsoap ns1 service transport: http://schemas.xmlsoap.org/soap/http
//gsoap ns1 schema namespace:  http://QVUpgradeModuleFile.webservice.platform/
//gsoap ns1 schema form:       unqualified
//gsoap ns1 service style:     document
//gsoap ns1 service encoding:  literal

#import "stlvector.h"

typedef bool xsd__boolean;

class ns1__qvVersionInfo
{ public:
    time_t*                           addTime                        0;
    std::string*                      description                    0;
    std::string*                      detailURL                      0;
    std::string*                      downloadURL                    0;
    std::string*                      fileName                       0;
    int*                              fileSize                       0;
    std::string*                      title                          0;
    std::string*                      version                        0;
    struct soap*                      soap;
};

class ns1__qvVersionBean
{ public:
    std::string*                      downloadURL                    0;
    std::vector<ns1__qvVersionInfo*>  QVVersionInfoList              0;
    std::string*                      productName                    0;
    struct soap*                      soap;
};

class ns1__qvVersionDetailVo
{ public:
    time_t*                           addTime                        0;
    std::string*                      alias                          0;
    std::string*                      description                    0;
    std::string*                      detailURL                      0;
    std::string*                      fileName                       0;
    int*                              fileSize                       0;
    std::string*                      lowestVersion                  0;
    std::string*                      title                          0;
    std::string*                      version                        0;
    struct soap*                      soap;
};

class ns1__qvVersionInfoVo
{ public:
    std::string*                      productName                    0;
    std::vector<ns1__qvVersionDetailVo*> versionList                 0;
    struct soap*                      soap;
};

class ns1__qvUpgradeFileInfo
{ public:
    std::string*                      blocksInfo                     0;
    int*                              fileType                       0;
    struct soap*                      soap;
};

class ns1__p2PServerAddress
{ public:
    int*                              port                           0;
    std::string*                      serverIp                       0;
    struct soap*                      soap;
};

class ns1__patchFileVersionInfo
{ public:
    std::string*                      description                    0;
    xsd__boolean*                     descriptionVisible             0;
    std::string*                      detailURL                      0;
    int*                              fileSize                       0;
    std::string*                      fileVersion                    0;
    xsd__boolean*                     isForcedUpdate                 0;
    std::string*                      title                          0;
    struct soap*                      soap;
};

class ns1__upgradeFileVersionInfo
{ public:
    time_t*                           addTime                        0;
    std::string*                      alias                          0;
    std::string*                      description                    0;
    std::string*                      detailURL                      0;
    int*                              fileSize                       0;
    std::string*                      fileVersion                    0;
    std::string*                      filename                       0;
    std::string*                      forcedUpdatePatchFileVersion   0;
    std::string*                      lowestVersion                  0;
    std::string*                      title                          0;
    struct soap*                      soap;
};

class ns1__qvUpgradeAndPatchFileVersionInfoTo
{ public:
    std::vector<ns1__patchFileVersionInfo*> patchFileVersionInfo     0;
    std::string*                      productName                    0;
    std::vector<ns1__upgradeFileVersionInfo*> upgradeFileVersionInfoList 0;
    struct soap*                      soap;
};

class ns1__qvUpgradeModuleFileSimpleInfo
{ public:
    std::vector<std::string>          downLoadURLList                0;
    std::string*                      md5                            0;
    int*                              size                           0;
    struct soap*                      soap;
};

class ns1__checkUpgradeModuleFileVersion
{ public:
    std::string*                      version                        0;
    std::string*                      fileName                       0;
    struct soap*                      soap;
};
class ns1__checkUpgradeModuleFileVersionResponse
{ public:
    ns1__qvUpgradeModuleFileSimpleInfo* return_                      0;
    struct soap*                      soap;
};

class ns1__getAvailableQVUpgradeAndPatchFileVersionList
{ public:
    std::string*                      fullPatchFileVersion           0;
    struct soap*                      soap;
};
class ns1__getAvailableQVUpgradeAndPatchFileVersionListResponse
{ public:
    ns1__qvUpgradeAndPatchFileVersionInfoTo* return_                 0;
    struct soap*                      soap;
};

class ns1__getAvailableQVVersionList
{ public:
    int*                              productId                      0;
    std::string*                      version                        0;
    struct soap*                      soap;
};
class ns1__getAvailableQVVersionListResponse
{ public:
    ns1__qvVersionInfoVo*             return_                        0;
    struct soap*                      soap;
};

class ns1__getQVUpgradeFileInfo
{ public:
    std::string*                      version                        0;
    std::string*                      serverVersion                  0;
    struct soap*                      soap;
};
class ns1__getQVUpgradeFileInfoResponse
{ public:
    ns1__qvUpgradeFileInfo*           return_                        0;
    struct soap*                      soap;
};

class ns1__getP2PServerAddress
{ public:
    struct soap*                      soap;
};
class ns1__getP2PServerAddressResponse
{ public:
    ns1__p2PServerAddress*            return_                        0;
    struct soap*                      soap;
};

class ns1__getBlocksInfo
{ public:
    int*                              productId                      0;
    std::string*                      version                        0;
    std::string*                      serverVersion                  0;
    struct soap*                      soap;
};
class ns1__getBlocksInfoResponse
{ public:
    std::string*                      return_                        0;
    struct soap*                      soap;
};

class ns1__checkQVVersion
{ public:
    int*                              productId                      0;
    std::string*                      version                        0;
    std::string*                      username                       0;
    struct soap*                      soap;
};
class ns1__checkQVVersionResponse
{ public:
    ns1__qvVersionBean*               return_                        0;
    struct soap*                      soap;
};

class ns1__getVersionDownloadURLList
{ public:
    int*                              productId                      0;
    std::string*                      vsersion                       0;
    std::string*                      serverVersion                  0;
    struct soap*                      soap;
};
class ns1__getVersionDownloadURLListResponse
{ public:
    std::vector<std::string>          return_                        0;
    struct soap*                      soap;
};

class ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus
{ public:
    std::string*                      username                       0;
    std::string*                      password                       0;
    int*                              productId                      0;
    std::string*                      currentVersion                 0;
    struct soap*                      soap;
};
class ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatusResponse
{ public:
    ns1__qvUpgradeAndPatchFileVersionInfoTo* return_                 0;
    struct soap*                      soap;
};

//gsoap ns1 service method-protocol: checkUpgradeModuleFileVersion SOAP
//gsoap ns1 service method-style:    checkUpgradeModuleFileVersion document
//gsoap ns1 service method-encoding: checkUpgradeModuleFileVersion literal
//gsoap ns1 service method-action:   checkUpgradeModuleFileVersion ""
int __ns1__checkUpgradeModuleFileVersion(ns1__checkUpgradeModuleFileVersion* ns1__checkUpgradeModuleFileVersion_, ns1__checkUpgradeModuleFileVersionResponse& ns1__checkUpgradeModuleFileVersionResponse_);

//gsoap ns1 service method-protocol: getAvailableQVUpgradeAndPatchFileVersionList SOAP
//gsoap ns1 service method-style:    getAvailableQVUpgradeAndPatchFileVersionList document
//gsoap ns1 service method-encoding: getAvailableQVUpgradeAndPatchFileVersionList literal
//gsoap ns1 service method-action:   getAvailableQVUpgradeAndPatchFileVersionList ""
int __ns1__getAvailableQVUpgradeAndPatchFileVersionList(ns1__getAvailableQVUpgradeAndPatchFileVersionList* ns1__getAvailableQVUpgradeAndPatchFileVersionList_, ns1__getAvailableQVUpgradeAndPatchFileVersionListResponse& ns1__getAvailableQVUpgradeAndPatchFileVersionListResponse_);

//gsoap ns1 service method-protocol: getAvailableQVVersionList SOAP
//gsoap ns1 service method-style:    getAvailableQVVersionList document
//gsoap ns1 service method-encoding: getAvailableQVVersionList literal
//gsoap ns1 service method-action:   getAvailableQVVersionList ""
int __ns1__getAvailableQVVersionList(ns1__getAvailableQVVersionList* ns1__getAvailableQVVersionList_, ns1__getAvailableQVVersionListResponse& ns1__getAvailableQVVersionListResponse_);

//gsoap ns1 service method-protocol: getQVUpgradeFileInfo SOAP
//gsoap ns1 service method-style:    getQVUpgradeFileInfo document
//gsoap ns1 service method-encoding: getQVUpgradeFileInfo literal
//gsoap ns1 service method-action:   getQVUpgradeFileInfo ""
int __ns1__getQVUpgradeFileInfo(ns1__getQVUpgradeFileInfo* ns1__getQVUpgradeFileInfo_, ns1__getQVUpgradeFileInfoResponse& ns1__getQVUpgradeFileInfoResponse_);

//gsoap ns1 service method-protocol: getP2PServerAddress SOAP
//gsoap ns1 service method-style:    getP2PServerAddress document
//gsoap ns1 service method-encoding: getP2PServerAddress literal
//gsoap ns1 service method-action:   getP2PServerAddress ""
int __ns1__getP2PServerAddress(ns1__getP2PServerAddress* ns1__getP2PServerAddress_, ns1__getP2PServerAddressResponse& ns1__getP2PServerAddressResponse_);

//gsoap ns1 service method-protocol: getBlocksInfo SOAP
//gsoap ns1 service method-style:    getBlocksInfo document
//gsoap ns1 service method-encoding: getBlocksInfo literal
//gsoap ns1 service method-action:   getBlocksInfo ""
int __ns1__getBlocksInfo(ns1__getBlocksInfo* ns1__getBlocksInfo_, ns1__getBlocksInfoResponse& ns1__getBlocksInfoResponse_);

//gsoap ns1 service method-protocol: checkQVVersion SOAP
//gsoap ns1 service method-style:    checkQVVersion document
//gsoap ns1 service method-encoding: checkQVVersion literal
//gsoap ns1 service method-action:   checkQVVersion ""
int __ns1__checkQVVersion(ns1__checkQVVersion* ns1__checkQVVersion_, ns1__checkQVVersionResponse& ns1__checkQVVersionResponse_);

//gsoap ns1 service method-protocol: getVersionDownloadURLList SOAP
//gsoap ns1 service method-style:    getVersionDownloadURLList document
//gsoap ns1 service method-encoding: getVersionDownloadURLList literal
//gsoap ns1 service method-action:   getVersionDownloadURLList ""
int __ns1__getVersionDownloadURLList(ns1__getVersionDownloadURLList* ns1__getVersionDownloadURLList_, ns1__getVersionDownloadURLListResponse& ns1__getVersionDownloadURLListResponse_);

//gsoap ns1 service method-protocol: getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus SOAP
//gsoap ns1 service method-style:    getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus document
//gsoap ns1 service method-encoding: getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus literal
//gsoap ns1 service method-action:   getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus ""
int __ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus(ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus* ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatus_, ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatusResponse& ns1__getAvailableQVUpgradeAndPatchFileVersionListWithoutStatusResponse_);
