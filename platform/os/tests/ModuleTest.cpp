#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "TestFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

using namespace os;

namespace {

TEST(Module, ProgramFolderIsTheFolderOfTheExecutable)
{
    const CString folder = GetProgramFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder.back(), L'/');
    EXPECT_EQ(folder, FromNativePath(KVX_BIN_DIR) + L"/");
    EXPECT_EQ(GetProgramPath(), folder + L"PlatformOSTests");
}

TEST(Module, LibraryNamesMapIntoTheProgramFolder)
{
    const CString bin = GetProgramFolder();
    struct Case {
        const wchar_t* name;
        CString file;
    } const cases[] = {
        {L"PlatformOS.dll", bin + L"libPlatformOS.so"},   // a shared library
        {L"OsTestPlugin.dll", bin + L"OsTestPlugin.so"},  // a plug-in
        {L"OSTESTPLUGIN.DLL", bin + L"OSTESTPLUGIN.so"},
        {L"Missing.dll", bin + L"Missing.so"},
        {L"Ready.so", bin + L"Ready.so"},
        {L"sub\\X.dll", bin + L"sub/X.so"},  // a relative folder counts from the program folder
        {L"/opt/kvx/X.dll", L"/opt/kvx/X.so"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ModuleFileFor(c.name), c.file) << text::ToUtf8(c.name);
}

TEST(Module, LoadsOnlyFromTheProgramFolder)
{
    for (const Binding binding : {Binding::AtLoad, Binding::OnFirstCall}) {
        ModuleHandle plugin = LoadModule(L"OsTestPlugin.dll", binding);
        ASSERT_NE(plugin, nullptr) << text::ToUtf8(LastModuleError());
        using Answer = int (*)();
        auto answer = reinterpret_cast<Answer>(FindSymbol(plugin, "KvxTestPluginAnswer"));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
        EXPECT_EQ(FindSymbol(plugin, "NoSuchEntry"), nullptr);
        FreeModule(plugin);
    }

    ModuleHandle self = LoadModule(L"PlatformOS.dll");
    EXPECT_NE(self, nullptr);
    FreeModule(self);

    // libm is on every search path, but not in the program folder.
    EXPECT_EQ(LoadModule(L"m.dll"), nullptr);
    EXPECT_FALSE(LastModuleError().IsEmpty());
}

TEST(Module, ALibraryKeptLoadedOutlivesItsLastFree)
{
    int local = 0;
    EXPECT_FALSE(KeepLoaded(&local));  // no loaded file holds it
    ModuleHandle plugin = LoadModule(L"OsTestPlugin.dll");
    ASSERT_NE(plugin, nullptr) << text::ToUtf8(LastModuleError());
    void* answer = FindSymbol(plugin, "KvxTestPluginAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(KeepLoaded(answer));
    FreeModule(plugin);
    // Still mapped: a thread of its own could still run its code.
    ModuleHandle still = LoadedModule("OsTestPlugin.so");
    EXPECT_NE(still, nullptr);
    FreeModule(still);
}

TEST(Module, FolderOfALoadedFileIsWhereTheLoaderFoundIt)
{
    // A function of this library (PlatformOS, in the build's program folder), one of libc (a system
    // folder), and an address no loaded file holds.
    EXPECT_EQ(FolderOfLoaded(reinterpret_cast<const void*>(&GetProgramFolder)), GetProgramFolder());
    const CString libc = FolderOfLoaded(reinterpret_cast<const void*>(&::strlen));
    EXPECT_FALSE(libc.IsEmpty());
    EXPECT_NE(libc, GetProgramFolder());
    EXPECT_EQ(libc.back(), L'/');
    int local = 0;
    EXPECT_EQ(FolderOfLoaded(&local), CString());

    // Loaded through a path relative to the working folder: the folder is still absolute.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(KVX_BIN_DIR);
    void* plugin = ::dlopen("./OsTestPlugin.so", RTLD_NOW | RTLD_LOCAL);
    std::filesystem::current_path(working);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(FolderOfLoaded(::dlsym(plugin, "KvxTestPluginAnswer")), GetProgramFolder());
    ::dlclose(plugin);
    EXPECT_EQ(FolderOfLoaded(nullptr), CString());
}

}  // namespace
