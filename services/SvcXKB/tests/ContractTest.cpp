// The add-in as the core sees it: its services in their fixed order, the names their inputs and
// outputs give, the interfaces they cross-cast to, and no groups.
#include <stdexcept>

#include "XKBFixture.h"
#include "os/Module.h"

using namespace NORQ_WSNS;

namespace {

IWSAddin* LoadAddin()
{
    os::ModuleHandle module = os::LoadModule(L"SvcXKB.dll");
    EXPECT_NE(module, nullptr) << os::text::ToUtf8(os::LastModuleError());
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    EXPECT_NE(entry, nullptr);
    return entry ? entry() : nullptr;
}

template <class In, class Out>
void ExpectCasts(IWebServ* serv)
{
    EXPECT_NE(dynamic_cast<In*>(serv->GetInput()), nullptr);
    EXPECT_NE(dynamic_cast<Out*>(serv->GetOutput()), nullptr);
}

TEST(SvcXKBContract, ElevenServicesInTheirOrderAndNoGroups)
{
    IWSAddin* addin = LoadAddin();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin, LoadAddin());
    struct Entry {
        const wchar_t* key;
        const wchar_t* ioName;
    } const kOrder[] = {
        {kServGetXKBLibList, kServGetXKBLibList},
        {kServGetXKBQDDEList, kServGetXKBQDDEList},
        {kServGetXKBStruct, L""},
        {kServGetXKBCollList, L""},
        {kServGetXKBTieList, L""},
        {kServXKBAnalysis, kServXKBAnalysis},
        {kServXKBTieAnalysis, kServXKBTieAnalysis},
        {kServGetXKBQDDEAnalysis, kServGetXKBQDDEAnalysis},
        {kServGetGJStructList, L""},
        {kServGetGJRegionList, L""},
        {kServGetGJComponentList, kServGetGJComponentList},
    };
    ASSERT_EQ(addin->GetServCount(), 11);
    for (unsigned i = 0; i < 11; ++i) {
        IWebServ* serv = addin->GetServ(i);
        SCOPED_TRACE(os::text::ToUtf8(kOrder[i].key));
        EXPECT_EQ(serv->GetName(), kOrder[i].key);
        EXPECT_EQ(serv->GetInput()->GetName(), kOrder[i].ioName);
        EXPECT_EQ(serv->GetOutput()->GetName(), kOrder[i].ioName);
        EXPECT_EQ(GetServiceCore()->GetWebServ(kOrder[i].key), serv);
    }
    EXPECT_THROW(addin->GetServ(11), std::out_of_range);
    EXPECT_EQ(addin->GetServGrpCount(), 0);
    EXPECT_THROW(addin->GetServGrp(0), std::out_of_range);
}

TEST(SvcXKBContract, InputsAndOutputsCrossCastToTheirInterfaces)
{
    auto serv = [](const wchar_t* key) { return GetServiceCore()->GetWebServ(key); };
    ExpectCasts<IWSInXKBLibList, IWSOutXKBLibList>(serv(kServGetXKBLibList));
    ExpectCasts<IWSInXKBQDDEList, IWSOutXKBQDDEList>(serv(kServGetXKBQDDEList));
    ExpectCasts<IWSInGetXKBProjStructInfo, IWSOutGetXKBProjStructInfo>(serv(kServGetXKBStruct));
    ExpectCasts<IWSInGetXKBCollList, IWSOutGetXKBCollList>(serv(kServGetXKBCollList));
    ExpectCasts<IWSInGetXKBTieList, IWSOutGetXKBTieList>(serv(kServGetXKBTieList));
    ExpectCasts<IWSInXKBAnalysis, IWSOutXKBAnalysis>(serv(kServXKBAnalysis));
    ExpectCasts<IWSInXKBTieAnalysis, IWSOutXKBTieAnalysis>(serv(kServXKBTieAnalysis));
    ExpectCasts<IWSInStartXKBQDDEAnalysis, IWSOutStartXKBQDDEAnalysis>(serv(kServGetXKBQDDEAnalysis));
    ExpectCasts<IWSInGetGJStructList, IWSOutGetGJStructList>(serv(kServGetGJStructList));
    ExpectCasts<IWSInGetGJRegionList, IWSOutGetGJRegionList>(serv(kServGetGJRegionList));
    ExpectCasts<IWSInGetGJComponentList, IWSOutGetGJComponentList>(serv(kServGetGJComponentList));
    // The joint analysis is not the collection analysis.
    EXPECT_EQ(dynamic_cast<IWSInXKBAnalysis*>(serv(kServXKBTieAnalysis)->GetInput()), nullptr);
}

}  // namespace
