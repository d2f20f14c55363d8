// A program that links the kit but does not ask for its sweeps of the engine's id table (UseQuickIdTableSweeps, which
// the server program calls) keeps the engine's own: this test program, as the bench's plain gSOAP server, whose rows
// are of the engine as shipped.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "PlatformServer/SoapCall.h"
#include "stdsoap2.h"

namespace {

// The engine's library's own definition of `name`.
void* EnginesOwn(const char* name)
{
    Dl_info info{};
    void* begin = ::dlsym(RTLD_DEFAULT, "soap_begin");  // the kit defines no soap_begin: the library's
    if (!begin || ::dladdr(begin, &info) == 0 || !info.dli_fname) return nullptr;
    void* library = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return nullptr;
    void* own = ::dlsym(library, name);
    ::dlclose(library);
    return own;
}

}  // namespace

TEST(EngineSweeps, AProgramThatDoesNotAskForTheKitsSweepsKeepsTheEngines)
{
    // The kit's sweep is still called, by the kit's own reading of a request its caller read (through the loader).
    struct soap* soap = soap_new1(SOAP_C_UTFSTRING);
    platform_server::BeginServingReadRequest(soap);
    for (const char* name : {"soap_free_temp", "soap_resolve", "soap_update_pointers", "soap_enter", "soap_tag_cmp"}) {
        void* own = EnginesOwn(name);
        ASSERT_NE(own, nullptr) << name;
        EXPECT_EQ(::dlsym(RTLD_DEFAULT, name), own) << name << ": the engine's calls reach the kit's";
    }
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
}
