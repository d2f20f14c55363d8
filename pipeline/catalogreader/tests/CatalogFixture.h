/*
 * Builds a private world for one test and opens the library inside it: SetUp lays out the folders
 * and the registry value, then Load binds the exports into the table that tests call through. What
 * the library did is judged from returned objects and from its trace file, which is parsed anew at
 * each question. A test may Unload, change files and Load again; pointers from the library and the
 * table's functions belong to the load that gave them.
 */
#pragma once

// The catalog reader loaded by name from the program folder, as its callers load it, over
// ItemVaultGen's installed tree: a module folder with LogKeeper and the shipped
// "LibraryVisitor.config", the tree's root as the registry's LibraryPath, trace lines read back from
// the module folder's "LogMsg.lm". Every test loads the library afresh and unloads it at its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "CatalogReader/CatalogReader.h"
#include "ItemVaultGen/InstalledTree.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "os/TextCodec.h"

namespace CatalogTest {

// Test literals, paths and the trace file are UTF-8 bytes while the exports speak wide text, so
// nearly each call or comparison crosses here.
inline CString W(const std::string& s) { return os::text::FromUtf8(s); }
inline std::string U(const std::wstring& s) { return os::text::ToUtf8(s); }

// The exports the tests call, bound by name.
struct Exports {
    // decltype takes the signature from the header without calling or linking the function, so a
    // changed declaration shows up when the tests that call it are compiled.
    decltype(&InitializationSupportProduct) init = nullptr;
    decltype(&InitializationCatalogReaderLogFilePath) logPath = nullptr;
    decltype(&GetLibraryDirectoryVisitor) directory = nullptr;
    decltype(&GetLibraryGlobalConfigVisitor) global = nullptr;
    decltype(&GetBillCatalogReader) bill = nullptr;
    decltype(&GetEnterpriseBillCatalogReader) enterprise = nullptr;
    decltype(&GetMaterialConfigVisitor) material = nullptr;
    decltype(&FreeLibraryGlobalConfigVisitor) freeGlobal = nullptr;
    decltype(&FreeBillCatalogReader) freeBill = nullptr;
    decltype(&FreeEnterpriseBillCatalogReader) freeEnterprise = nullptr;
    decltype(&FreeMaterialConfigVisitor) freeMaterial = nullptr;
    decltype(&GetLibrarySeries) series = nullptr;
    decltype(&GetMaterialUnits) units = nullptr;
    decltype(&GetMaterialTypes) types = nullptr;
    decltype(&GetBigMaterialTypes) bigTypes = nullptr;
    decltype(&GetBillLibraryInformation) billInfo = nullptr;
    decltype(&GetQuotaLibraryInformation) quotaInfo = nullptr;
    decltype(&GetBillIndexLibraryPath) billIndex = nullptr;
    decltype(&GetLibraryAttributes) attributes = nullptr;
    decltype(&GetQuotaLibraryGuid) quotaGuid = nullptr;
    decltype(&GetBillLibraryList) billList = nullptr;
    decltype(&GetQuotaLibraryList) quotaList = nullptr;
    decltype(&GetMaterialLibraryList) materialList = nullptr;
    decltype(&FreeLibraryList) freeList = nullptr;
    decltype(&FreeLibraryAttributes) freeAttributes = nullptr;
};

class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(temp.Ok());
        // Both folders end in "/" because file names are appended to them with a plain +.
        module = temp.Path() + "mod/";
        root = temp.Path() + "lib/";
        std::filesystem::create_directories(module);
        // LogKeeper is only linked, but the layout must be a copy: tests overwrite it through
        // WriteFile, and writing through a link would change the build folder's own file.
        std::filesystem::create_symlink(TestKit::InstallTree::BuildDir() + "libLogKeeper.so",
                                        module + "libLogKeeper.so");
        std::filesystem::copy_file(TestKit::InstallTree::BuildDir() + "LibraryVisitor.config",
                                   module + "LibraryVisitor.config");
        std::string error;
        ASSERT_TRUE(ItemVaultGen::WriteInstalledTree(root, error)) << error;
        // The redirect comes before SetLibraryPath, so that the value is written below the
        // temporary folder.
        os::registry::SetRegistryFolder(W(temp.Path() + "registry"));
        SetLibraryPath(W(root));
        Load();
    }

    void TearDown() override
    {
        // The unload still writes trace lines into the module folder, so it runs while the
        // temporary folder exists.
        Unload();
        os::registry::SetRegistryFolder(L"");
    }

    // The key as the library fetcher spells it: names match without case.
    static void SetLibraryPath(const std::wstring& path)
    {
        const os::registry::Key key{os::registry::Root::LocalMachine, L"SOFTWARE\\Tavrelsoft"};
        ASSERT_TRUE(os::registry::CreateKey(key));
        ASSERT_TRUE(os::registry::SetString(key, L"LibraryPath", path));
    }

    // With `initialise` false the library gets no module folder, and the test has to name a log
    // file through x.logPath itself. `product` is handed on to the initialisation.
    void Load(int product = 0, bool initialise = true)
    {
        handle = os::LoadModule(L"CatalogReader.dll");
        ASSERT_NE(handle, nullptr) << U(os::LastModuleError());
        // The ASSERT leaves only this lambda, so the remaining names are still bound and each
        // missing one is reported. decltype(fn) is a reference here; the cast needs the plain
        // pointer type below it.
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(os::FindSymbol(handle, name));
            ASSERT_NE(fn, nullptr) << name;
        };
        bind(x.init, "InitializationSupportProduct");
        bind(x.logPath, "InitializationCatalogReaderLogFilePath");
        bind(x.directory, "GetLibraryDirectoryVisitor");
        bind(x.global, "GetLibraryGlobalConfigVisitor");
        bind(x.bill, "GetBillCatalogReader");
        bind(x.enterprise, "GetEnterpriseBillCatalogReader");
        bind(x.material, "GetMaterialConfigVisitor");
        bind(x.freeGlobal, "FreeLibraryGlobalConfigVisitor");
        bind(x.freeBill, "FreeBillCatalogReader");
        bind(x.freeEnterprise, "FreeEnterpriseBillCatalogReader");
        bind(x.freeMaterial, "FreeMaterialConfigVisitor");
        bind(x.series, "GetLibrarySeries");
        bind(x.units, "GetMaterialUnits");
        bind(x.types, "GetMaterialTypes");
        bind(x.bigTypes, "GetBigMaterialTypes");
        bind(x.billInfo, "GetBillLibraryInformation");
        bind(x.quotaInfo, "GetQuotaLibraryInformation");
        bind(x.billIndex, "GetBillIndexLibraryPath");
        bind(x.attributes, "GetLibraryAttributes");
        bind(x.quotaGuid, "GetQuotaLibraryGuid");
        bind(x.billList, "GetBillLibraryList");
        bind(x.quotaList, "GetQuotaLibraryList");
        bind(x.materialList, "GetMaterialLibraryList");
        bind(x.freeList, "FreeLibraryList");
        bind(x.freeAttributes, "FreeLibraryAttributes");
        if (initialise) x.init(W(module).c_str(), product);
    }

    // Clearing the handle makes a second call do nothing, so a test can unload by itself and leave
    // TearDown unchanged. The pointers in `x` keep their old values and must not be called before
    // the next Load.
    void Unload()
    {
        if (handle) os::FreeModule(handle);
        handle = nullptr;
    }

    // The message column of every trace line so far (time, module, source, operation, message).
    std::vector<std::string> Messages(const std::string& operation = {}) const
    {
        std::vector<std::string> messages;
        std::istringstream in(TestKit::FileBytes(module + "LogMsg.lm"));
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream cols(line);
            // getline yields no field after a final tab, so a line with an empty message has four
            // fields and is left out; a tab inside a message gives six, with the same result.
            for (std::string f; std::getline(cols, f, '\t');) fields.push_back(f);
            // An empty `operation` accepts all operations; otherwise the fourth column must equal
            // it exactly.
            if (fields.size() == 5 && (operation.empty() || fields[3] == operation)) messages.push_back(fields[4]);
        }
        return messages;
    }

    // Compares whole messages over the entire log, which also keeps the lines of earlier loads in
    // the same test. It tells nothing about order or count; use Messages for those.
    bool Traced(const std::string& message) const
    {
        for (const std::string& m : Messages())
            if (m == message) return true;
        return false;
    }

    std::string YearFolder(const wchar_t* region, const wchar_t* year) const
    {
        return ItemVaultGen::CatalogYearFolder(root, region, year);
    }

    // Creates missing parent folders and replaces an existing file. The stream is a temporary,
    // closed at the end of its statement, so the library can read the text straight afterwards.
    void WriteFile(const std::string& path, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // As a member it outlives TearDown, and with it the log that the unload writes to.
    TestKit::TempFolder temp{"catalogreader"};
    std::string module;
    std::string root;
    os::ModuleHandle handle = nullptr;
    Exports x;
};

}  // namespace CatalogTest
