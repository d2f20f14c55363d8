#pragma once

#include <cstdint>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The import status of one project's data: who holds it (status 1 while importing, 2 done).
struct InverseStatusRecord {
    int32_t ProjId = 0;
    CString Attr;
    CString UserName;
    CString DataType;
    int32_t Status = 0;
    CString Reserved;  // neither sent nor filled
};

// The data types a structure project holds and its import status. Failures answer false and show
// nothing; out lists are untouched when the call failed.
class KVX_API IIntake {
public:
    virtual ~IIntake() = default;
    // Sends the record as the signed-in user's; bResult is the server's answer.
    virtual bool SetSLProjInverseStatus(const InverseStatusRecord& status, bool& bResult) = 0;
    virtual bool GetSLProjInverseStatus(const std::vector<int>& projIds,
                                        std::vector<InverseStatusRecord>& statuses) = 0;
    // The display texts of the project's data types, at most one per group in group order
    // ("清单", "定额", "实物量(...)"); codes without a text are passed over.
    virtual bool GetSLProjDataType(int nProjId, const CString& strAttr, std::vector<CString>& texts) = 0;
    // Project id, attribute and data type are sent; an empty type asks for any.
    virtual bool GetProjInverseStatus(const InverseStatusRecord& query, std::vector<InverseStatusRecord>& statuses) = 0;
    // bHeld: the data is done (status 2) or another user is importing it (status 1).
    virtual bool CheckInverseStatus(int nProjId, const CString& strAttr, bool& bHeld) = 0;
};

KVX_API IIntake* GetIntakeInterface();
