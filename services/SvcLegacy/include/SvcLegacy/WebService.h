#pragma once

#include <memory>
#include <string>
#include <vector>

#include "os/CString.h"

// One call of the client-update service ("/webservice/client/clientUpdateService" on the service
// host) with a SOAP context of its own; the older service library and the launcher's own client
// both speak through it. A failed call keeps its fault code (lower case) and text and appends its
// record to "ShellSoap.log" in the log folder.
namespace legacy_soap {

struct ClientDLAnswer {
    std::string blockInfo;  // the package's block table, byte for byte
    std::vector<CString> urls;
    CString p2pServer;  // left as it was when the answer names none
    bool incremental = false;
};

class CWebService {
public:
    // `serviceHost`: host with ":port" when needed, "https://" before it for TLS; `logDir` ends in a separator.
    CWebService(const CString& serviceHost, const CString& logDir);
    ~CWebService();
    CWebService(const CWebService&) = delete;
    CWebService& operator=(const CWebService&) = delete;

    // The prescribed client version (left as it was when the answer names none); false for a failed
    // call or an answer without a result. A negative product id is not sent (the older form).
    bool GetServVerInfo(const CString& user, const CString& password, int productId, CString& version);
    // The package of `version` built against `installed`, with the header "platform" = `bitness`;
    // true only for an answer with a block table.
    bool GetClientDLInfo(const CString& user, const CString& password, const CString& installed, const CString& version,
                         const CString& bitness, ClientDLAnswer& answer);

    const CString& GetFaultCode() const { return faultCode_; }
    const CString& GetFaultText() const { return faultText_; }

private:
    struct Context;
    void RecordFault(const wchar_t* operation);

    std::unique_ptr<Context> context_;
    std::string endpoint_;
    CString logDir_;
    CString faultCode_;
    CString faultText_;
};

}  // namespace legacy_soap
