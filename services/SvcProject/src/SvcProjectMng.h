#pragma once

#include <vector>

#include "ServiceCore/WSAddin.h"

namespace svcproject {

// The add-in's manager: owns its 24 service objects, in the fixed registration order.
class CSvcProjectMng : public NORQ_WSNS::IWSAddin {
public:
    CSvcProjectMng();
    ~CSvcProjectMng() override;
    CSvcProjectMng(const CSvcProjectMng&) = delete;
    CSvcProjectMng& operator=(const CSvcProjectMng&) = delete;

    int GetServCount() override;
    NORQ_WSNS::IWebServ* GetServ(unsigned int nIndex) override;
    int GetServGrpCount() override;
    NORQ_WSNS::IWebServGrp* GetServGrp(unsigned int nIndex) override;
    void SetURLSuffix(const CString& strSuffix) override;

    // The suffix every service of the add-in appends to the base address.
    static CString GetURLSuffix();

private:
    template <class Serv>
    void Register();

    std::vector<NORQ_WSNS::IWebServ*> m_arrServ;
    std::vector<NORQ_WSNS::IWebServGrp*> m_arrServGrp;
};

}  // namespace svcproject
