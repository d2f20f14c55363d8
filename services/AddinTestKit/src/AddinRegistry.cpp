#include "AddinTestKit/AddinRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "os/Module.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace AddinTestKit {
namespace {

// The checks of ExpectOffersInOrder; `checked` is set once the add-in and its count hold.
void CheckOffers(const wchar_t* library, const std::vector<RegisteredService>& order, IWSAddin*& checked)
{
    IWSAddin* addin = LoadAddin(library);
    ASSERT_NE(addin, nullptr) << os::text::ToUtf8(library);
    EXPECT_EQ(addin, LoadAddin(library));
    ASSERT_EQ(addin->GetServCount(), static_cast<int>(order.size()));
    checked = addin;
    for (unsigned i = 0; i < order.size(); ++i) {
        const RegisteredService& row = order[i];
        SCOPED_TRACE(os::text::ToUtf8(row.key));
        IWebServ* serv = addin->GetServ(i);
        EXPECT_EQ(serv->GetName(), row.key);
        const CString ioName = row.ioName ? row.ioName : row.key;
        EXPECT_EQ(serv->GetInput()->GetName(), ioName);
        EXPECT_EQ(serv->GetOutput()->GetName(), ioName);
        if (row.casts) {
            EXPECT_TRUE(row.casts(serv));
        }
        EXPECT_EQ(serv, GetServiceCore()->GetWebServ(row.key));
    }
    EXPECT_THROW(addin->GetServ(static_cast<unsigned>(order.size())), std::out_of_range);
}

}  // namespace

IWSAddin* LoadAddin(const CString& library)
{
    os::ModuleHandle module = os::LoadModule(library);
    if (!module) return nullptr;
    auto entry = reinterpret_cast<GetWSAddinFunc>(os::FindSymbol(module, kGetWSAddinEntry));
    return entry ? entry() : nullptr;
}

IWSAddin* ExpectOffersInOrder(const wchar_t* library, const std::vector<RegisteredService>& order)
{
    IWSAddin* addin = nullptr;
    CheckOffers(library, order, addin);
    return addin;
}

}  // namespace AddinTestKit
