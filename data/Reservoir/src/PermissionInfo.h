#pragma once

#include <vector>

#include "Reservoir/IPermissionInfo.h"

// One right of the signed-in user.
struct StRightRecord {
    CString strFunctionCode;
    CString strFunctionName;
    int nModuleId = 0;
};

// The rights list of the current user record, rebuilt at every sign-in from the rights text the
// server hands out.
class KVX_API CPermissionInfo : public KVX_PERMISSION::IPermissionInfo {
public:
    bool HasModuleRight(int nModuleId) override;
    bool HasFunctionCode(const CString& strCode) override;
    bool HasFunctionName(const CString& strName) override;

    // Empties the list, then adds each right of the function table whose code occurs anywhere in
    // the text, in table order. The server joins the codes in various ways (commas, nothing), so
    // no separator is parsed.
    void Rebuild(const CString& strRightsText);
    const std::vector<StRightRecord>& Rights() const { return m_vecRights; }

private:
    std::vector<StRightRecord> m_vecRights;
};
