// The add-in as the web-service core loads it: 24 services in their fixed order, keys and names.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcProject/ProjectServices.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

struct Registered {
    const wchar_t* key;
    const wchar_t* ioName;  // what its input and output answer to GetName
};

const Registered kOrder[] = {
    {L"UpdateProjStatus", L"UpdateProjStatus"},
    {L"JudgeGuidExist", L"JudgeGuidExist"},
    {L"EditProj", L"EditProj"},
    {L"JudgeSLProjExist", L"JudgeSLProjExist"},
    {L"DelProj", L"DelProj"},
    {L"RemoveProj", L"RemoveProj"},
    {L"JudgeZjProjExist", L"JudgeZjProjExist"},
    {L"RestoreProj", L"RestoreProj"},
    {L"AppCProjInfo", L"AppCProjInfo"},
    {L"Get3DFileName", L"Get3DFileName"},
    {L"GetHistoryProject", L"GetHistoryProject"},
    {L"UpdateProjSerial", L"UpdateProjSerial"},
    {L"CopyProjInfo", L"CopyProjInfo"},
    {L"getLastestProjInfo", L"getLastestProjInfo"},
    {L"GetZjInfo", L"GetZjInfo"},
    {L"getProjAttrNickNames", L"getProjAttrNickNames"},
    {L"GetZJProjAreaInfo", L"GetZJProjAreaInfo"},
    {L"UpdateProjQDPrice", L"UpdateProjQDPrice"},
    {L"UpdateProjDEPrice", L"UpdateProjDEPrice"},
    {L"getCurOperateInfo", L"getCurOperateInfo"},
    {L"GetProjStatus", L"GetProjStatus"},
    {L"isULProjectExist", L""},
    {L"refreshULProject", L""},
    {L"GetExtractStatus", L""},
};

NORQ_WSNS::IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcProject.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcProjectAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    NORQ_WSNS::IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 24);
    for (unsigned i = 0; i < 24; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        NORQ_WSNS::IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i].ioName);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i].ioName);
        // The same objects on every call.
        EXPECT_EQ(serv->GetInput(), serv->GetInput());
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(kOrder[i].key));
    }
    EXPECT_THROW(addin->GetServ(24), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

}  // namespace
