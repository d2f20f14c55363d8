#pragma once

#include "ServiceCore/WSAddinBase.h"

namespace svcproject {

// The add-in's manager: owns its 24 service objects, in the fixed registration order.
class CSvcProjectMng : public NORQ_WSNS::CWSAddinBase {
public:
    CSvcProjectMng();

    void SetURLSuffix(const CString& strSuffix) override;

    // The suffix every service of the add-in appends to the base address.
    static CString GetURLSuffix();
};

}  // namespace svcproject
