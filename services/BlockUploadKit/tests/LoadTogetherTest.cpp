// The file service client libraries load into one process beside the web-service core's user and
// project add-ins, and each answers its factory.
#include <gtest/gtest.h>

#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

TEST(FileServiceLibraries, LoadIntoOneProcessWithTheirFactories)
{
    struct Library {
        const wchar_t* name;
        const char* factory;  // null: an add-in of the core
    };
    const Library libraries[] = {
        {L"SvcUser.so", nullptr},
        {L"SvcProject.so", nullptr},
        {L"SvcDocs.dll", "GetKVXDocServGrp"},
        {L"SvcMongoStore.dll", "GeMDBServGrp"},
        {L"SvcDataUpload.dll", "GetDataFileUploadInterface"},
        {L"SvcFileAddress.dll", "GetFileDownAddrServ"},
        {L"SvcLegacy.dll", "GetWSOldServ"},
        {L"SvcExtractFeed.dll", "GetExtractImportInterface"},
        {L"SvcFiles.dll", "GetFileServGrp"},
    };
    std::vector<os::ModuleHandle> loaded;
    for (const Library& l : libraries) {
        SCOPED_TRACE(os::text::ToUtf8(l.name));
        os::ModuleHandle module = os::LoadModule(l.name);
        ASSERT_NE(module, nullptr) << os::text::ToUtf8(os::LastModuleError());
        loaded.push_back(module);
        if (!l.factory) continue;
        auto factory = reinterpret_cast<void* (*)()>(os::FindSymbol(module, l.factory));
        ASSERT_NE(factory, nullptr);
        EXPECT_NE(factory(), nullptr);
        EXPECT_EQ(factory(), factory());
    }
    for (os::ModuleHandle module : loaded) os::FreeModule(module);
}

}  // namespace
