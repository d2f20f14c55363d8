#pragma once

#include <vector>

#include "ServiceCore/WSAddin.h"

namespace svcuser {

// The add-in's manager: owns its service objects, in the fixed creation order.
class CSvcUserMng : public NORQ_WSNS::IWSAddin {
public:
    CSvcUserMng();
    ~CSvcUserMng() override;
    CSvcUserMng(const CSvcUserMng&) = delete;
    CSvcUserMng& operator=(const CSvcUserMng&) = delete;

    int GetServCount() override;
    NORQ_WSNS::IWebServ* GetServ(unsigned int nIndex) override;
    int GetServGrpCount() override;
    NORQ_WSNS::IWebServGrp* GetServGrp(unsigned int nIndex) override;
    void SetURLSuffix(const CString& strSuffix) override;

    // The suffix every service of the add-in appends to the base address.
    static CString GetURLSuffix();

private:
    void CreateAddinServices();

    std::vector<NORQ_WSNS::IWebServ*> m_arrServ;
    std::vector<NORQ_WSNS::IWebServGrp*> m_arrServGrp;
};

}  // namespace svcuser
