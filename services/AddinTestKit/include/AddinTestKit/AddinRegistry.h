#pragma once

#include <functional>
#include <vector>

#include "ServiceCore/ServiceCore.h"

namespace AddinTestKit {

// Whether a service's input and output answer the typed interfaces its callers cast them to.
template <class In, class Out>
bool Casts(NORQ_WSNS::IWebServ* serv)
{
    return dynamic_cast<In*>(serv->GetInput()) && dynamic_cast<Out*>(serv->GetOutput());
}

// One service of an add-in's list, as a row of the test's table.
struct RegisteredService {
    const wchar_t* key;
    std::function<bool(NORQ_WSNS::IWebServ*)> casts = nullptr;  // null: no typed interfaces to check
    const wchar_t* ioName = nullptr;                            // what its input and output answer; null: the key
};

// The add-in of the library `library` ("SvcAZ.dll") through its entry; null when either is missing.
NORQ_WSNS::IWSAddin* LoadAddin(const CString& library);

// Loads the add-in of `library` and checks that it is one object however often it is loaded and that
// it offers the services of `order`, in that order and no more: each one's name, the names of its
// input and output, its casts, and that the web-service core finds that very object by its key.
// The add-in, or null after a fatal failure.
NORQ_WSNS::IWSAddin* ExpectOffersInOrder(const wchar_t* library, const std::vector<RegisteredService>& order);

}  // namespace AddinTestKit
