#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// Where a stored file can be fetched: the block table and the URLs of a block file, the address of
// a document, the view URL of a document. Every call goes with the signed-in user's cookie and a
// context of its own; the object belongs to the library.

// Shared with the document download, which hands it to the download engine.
struct BlockAddrInfo {
    CString p2pServerURL;
    CString blockInfo;  // the block table
    std::vector<CString> urlList;
};

class IWS_FileDownAddr {
public:
    virtual ~IWS_FileDownAddr() = default;
    // True only when the service answered; the URLs are appended to pOut->urlList.
    virtual bool GetBlockAddress(CString strBaseUrl, CString strUuid, int nType, BlockAddrInfo* pOut) = 0;
    virtual bool GetDocAddress(CString strBaseUrl, CString strUuid, CString& strAddress) = 0;
    // After a fault, strFaultText may hold the fault's text.
    virtual bool GetDocRequestUrl(CString strBaseUrl, CString strUuid, CString strFileName, CString& strUrl,
                                  CString& strFaultText) = 0;
};

extern "C" KVX_API IWS_FileDownAddr* GetFileDownAddrServ();
