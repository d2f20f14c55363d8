#pragma once

#include <vector>

#include "SvcDataUpload/ExtractConnInfo.h"
#include "os/CString.h"
#include "os/Export.h"

// The client of the extract-import service: the processing scheduler hands a job's extraction
// result to the server's import, the data import starts the inverse computation of an uploaded
// package. Every call carries the account of its connection record in the SOAP header and goes to
// the record's base address followed by "/webservice/extract/extractDataService". A failed call is
// reported once through the toolbox and answers 0 (or false) with the caller's answer untouched.
// The object belongs to the library; callers never delete it.
namespace TKVX_WebServ {

// The import package of one job.
struct ExtractImportParam {
    int proxyId = 0;
    CString md5;
    int dataVer = 0;
    CString importFile;
    CString extractVer;
    CString projType;
    CString projDesc;
    CString projMode;
    CString zipId;
    CString revitReport;  // sent only when not empty
};

struct BlockCheckCode {
    CString floor;
    CString comIndex;
    CString checkSum;
};

struct DimCheckCode {
    CString checkSum;
    CString dimType;
};

struct ExtractParam {
    CString name;
    CString value;
};

class IExtractImport {
public:
    // 1 when the call succeeded, *pbResult then holding the server's answer; 0 on any failure.
    virtual int ImportExtractData(const ExtractConnInfo& info, const ExtractImportParam& param,
                                  const std::vector<BlockCheckCode>& bkCodes, const std::vector<DimCheckCode>& dkCodes,
                                  bool* pbResult) = 0;
    // The data type and file uuid travel in the ANSI code page.
    virtual int StartInverseCompute(const ExtractConnInfo& info, const CString& dataType, const CString& fileUuid,
                                    const std::vector<ExtractParam>& params, bool* pbResult) = 0;
    // True only when the call succeeded and the server answered true.
    virtual bool LoadBVCompnameUpgrade(const ExtractConnInfo& info, int ppid, const CString& projType,
                                       const CString& fileUuid) = 0;

protected:
    ~IExtractImport() = default;
};

}  // namespace TKVX_WebServ

extern "C" KVX_API TKVX_WebServ::IExtractImport* GetExtractImportInterface();
