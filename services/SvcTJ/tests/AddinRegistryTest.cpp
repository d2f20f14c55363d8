// The add-in as the web-service core loads it: eight services in their fixed order, their keys,
// and inputs and outputs that answer the interfaces callers cast them to.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ServiceCore/ServiceCore.h"
#include "SvcTJ/TJServices.h"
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
    const wchar_t* partName;  // what its input and output answer
    std::function<bool(IWebServ*)> casts;
};

const Registered kOrder[] = {
    {kServGetQDDEItemList, kServGetQDDEItemList, Casts<IWSInGetQDDEItemList, IWSOutGetQDDEItemList>},
    {kServGetTJLib, kServGetTJLib, Casts<IWSInGetTJProjLibInfo, IWSOutGetTJProjLibInfo>},
    {kServGetTJStruct, kServGetTJStruct, Casts<IWSInGetTJProjStructInfo, IWSOutGetTJProjStructInfo>},
    {kServGetGCLItemList, kServGetGCLItemList, Casts<IWSInGetGCLItemList, IWSOutGetGCLItemList>},
    {kServStartTJQDDEAnalysis, kServStartTJQDDEAnalysis, Casts<IWSInTJQDDEAnalysis, IWSOutTJQDDEAnalysis>},
    {kServStartTJGCLAnalysis, kServStartTJGCLAnalysis, Casts<IWSInTJGCLAnalysis, IWSOutTJGCLAnalysis>},
    {kServGetTJCompList, L"", Casts<IWSInGetTJCompList, IWSOutGetTJCompList>},
    {kServGetTJStructList, L"", Casts<IWSInGetTJStructList, IWSOutGetTJStructList>},
};

IWSAddin* Addin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcTJ.dll");
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

TEST(SvcTJAddin, OffersItsServicesInTheFixedOrderWithTheirKeysAndNoGroups)
{
    IWSAddin* addin = Addin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, Addin());
    ASSERT_EQ(addin->GetServCount(), 8);
    for (unsigned i = 0; i < 8; ++i) {
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i].partName);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i].partName);
        EXPECT_TRUE(kOrder[i].casts(serv));
        EXPECT_EQ(serv->GetInput(), serv->GetInput());
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(kOrder[i].key));
    }
    // An input answers its own operation's interface only.
    EXPECT_EQ(dynamic_cast<IWSInTJGCLAnalysis*>(addin->GetServ(4)->GetInput()), nullptr);
    EXPECT_THROW(addin->GetServ(8), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

}  // namespace
