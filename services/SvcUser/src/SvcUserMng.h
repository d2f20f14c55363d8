#pragma once

#include "ServiceCore/WSAddinBase.h"

namespace svcuser {

// The add-in's manager: owns its service objects, in the fixed creation order.
class CSvcUserMng : public NORQ_WSNS::CWSAddinBase {
public:
    CSvcUserMng();

    void SetURLSuffix(const CString& strSuffix) override;

    // The suffix every service of the add-in appends to the base address.
    static CString GetURLSuffix();
};

}  // namespace svcuser
