// The add-in as the web-service core loads it: twelve services in their fixed order, their keys,
// inputs and outputs that answer the interfaces callers cast them to, and no groups.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcAZ/AZServices.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using namespace NORQ_WSNS;

template <class In, class Out>
bool Casts(IWebServ* serv)
{
    return dynamic_cast<In*>(serv->GetInput()) && dynamic_cast<Out*>(serv->GetOutput());
}

struct Registered {
    const wchar_t* key;
    std::function<bool(IWebServ*)> casts;
};

const Registered kOrder[] = {
    {L"GetAZQDLib", Casts<IWSInAZQDLib, IWSOutAZQDLib>},
    {L"GetAZDELib", Casts<IWSInAZDELib, IWSOutAZDELib>},
    {L"GetAZQDDEItem", Casts<IWSInAZQDDEItem, IWSOutAZQDDEItem>},
    {L"GetConsumItemList", Casts<IWSInConsum, IWSOutConsumItem>},
    {L"GetAttachItemList", Casts<IWSInAttach, IWSOutAttachItem>},
    {L"AZQDDEAnalysis", Casts<IWSInAZQDDEAnalysis, IWSOutAZQDDEAnalysis>},
    {L"ConsumAnalysis", Casts<IWSInAZAnalysis, IWSOutAZConsumAnalysis>},
    {L"AttachAnalysis", Casts<IWSInAZAnalysis, IWSOutAZAttachAnalysis>},
    {L"ShighAnalysis", Casts<IWSInAZAnalysis, IWSOutAZSHighAnalysis>},
    {L"getAZComponentList", Casts<IWSIn_getAZComponentList, IWSOut_getAZComponentList>},
    {L"getAZStructList", Casts<IWSIn_getAZStructList, IWSOut_getAZStructList>},
    {L"getAZSystemList", Casts<IWSIn_getAZSystemList, IWSOut_getAZSystemList>},
};

IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcAZ.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcAZAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 12);
    for (unsigned i = 0; i < 12; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i].key);
        EXPECT_TRUE(kOrder[i].casts(serv));
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(kOrder[i].key));
    }
    // The bill and norm analysis' input is also the input of the other analyses.
    EXPECT_NE(dynamic_cast<IWSInAZAnalysis*>(addin->GetServ(5)->GetInput()), nullptr);
    EXPECT_THROW(addin->GetServ(12), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_EQ(addin->GetServGrp(0), nullptr);
    EXPECT_EQ(addin->GetServGrp(7), nullptr);
}

}  // namespace
