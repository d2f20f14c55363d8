#pragma once

#include <vector>

#include "SvcExtract/ExtractServices.h"
#include "os/CString.h"

namespace PrepCommon {

class CheckCodesCaller;

// The check codes of the project's last processing, fetched by a preprocessing frame before every run
// and read by its data writer. One per process.
class CCheckCodeStore {
public:
    SvcExtract_Serv::BlockCheckCodes blockCodes;  // (floor, component index) -> the code
    std::vector<SvcExtract_Serv::StDimCheckCode> dimCodes;

    // The stored code of a block, "" when there is none.
    CString GetBlockCode(const CString& floor, const CString& comIndex) const;
    // The first code of the dimension type, the type found ignoring case; "" when there is none.
    CString GetDimCode(const CString& dimType) const;

    // Asks the extraction service for the project's data version (0 when it gives none) and, after
    // emptying both parts, takes the codes from `asked` (the call handed to it just before) or, without
    // it, asks for them then. The fetch's answer, false without the service.
    bool Fetch(int projectId, const CString& projectKey, int& dataVersion, CheckCodesCaller* asked);

    // Created empty on first use.
    static CCheckCodeStore& Get();
    static void Destroy();
};

}  // namespace PrepCommon
