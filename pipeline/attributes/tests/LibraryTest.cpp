/*
 * Loads the attribute library at run time and uses it solely through two exported functions and
 * the interfaces they return. One test checks the exports themselves; the other takes a generated
 * package through Init, then floor by floor through GetAttributes and GetSectionCategories. The
 * module has to stay loaded while its objects are in use, so the fixture frees it only in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "AttrCatalog/AttrCatalog.h"
#include "InstalledFixture.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using namespace QVIMEXPIMP::Interface;

// The library as a module loads it: by the exports' decorated names.
class AttrCatalogLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("KVX_SERVER_DIR");
        module_ = os::LoadModule(L"AttrCatalog.dll");
        ASSERT_NE(module_, nullptr) << os::text::ToUtf8(os::LastModuleError());
        // The decorated name encodes the function's name and its empty parameter list, so renaming
        // the export or giving it a parameter makes this lookup fail.
        getMng_ =
            reinterpret_cast<AttrMng_Extract::IAttributeMng* (*)()>(os::FindSymbol(module_, "_Z15GetAttributeMngv"));
        getRevit_ = reinterpret_cast<AttrMng_Extract::IAttributeRevit* (*)()>(
            os::FindSymbol(module_, "_Z17GetAttributeRevitv"));
        ASSERT_TRUE(getMng_ && getRevit_);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, when the handle may
        // still be null.
        if (module_) os::FreeModule(module_);
    }

    os::ModuleHandle module_ = nullptr;
    AttrMng_Extract::IAttributeMng* (*getMng_)() = nullptr;
    AttrMng_Extract::IAttributeRevit* (*getRevit_)() = nullptr;
};

TEST_F(AttrCatalogLibrary, ExportsHandOutNewObjects)
{
    // The plain name must not be found: the exports have C++ linkage, and callers look for the
    // decorated form.
    EXPECT_EQ(os::FindSymbol(module_, "GetAttributeMng"), nullptr);
    AttrMng_Extract::IAttributeMng* a = getMng_();
    AttrMng_Extract::IAttributeMng* b = getMng_();
    // Both objects exist at once, so different addresses prove that the function does not return a
    // shared one.
    EXPECT_TRUE(a && b && a != b);
    AttrMng_Extract::IAttributeRevit* r = getRevit_();
    AttrMng_Extract::IAttributeRevit* s = getRevit_();
    EXPECT_TRUE(r && s && r != s);
    EXPECT_FALSE(a->Init(nullptr, nullptr, 1));
}

// The civil-works fixture package read with the installed configuration alone: the manager's files
// and the import maps from the pipeline's configuration folder, the definitions beside the program.
TEST_F(AttrCatalogLibrary, ReadsTheCivilWorksFixtureWithTheInstalledConfiguration)
{
    InstalledFixture fixture("tj", QVIM::QVIM_PRODUCT_TJ);
    ASSERT_TRUE(fixture.Ok());
    AttrMng_Extract::IAttributeMng* catalogue = getMng_();
    ASSERT_TRUE(catalogue->Init(fixture.Manager(), fixture.Project(), 1));
    std::map<std::wstring, std::wstring> floors;
    ASSERT_TRUE(fixture.Manager()->GetBoundQVIMRWProjectObjectPtr()->GetFloorList(floors));
    // Counted over all floors, because the checks inside the loops would pass unnoticed if there
    // were no floors, texts or categories to run them on.
    size_t full = 0, sections = 0;
    for (const auto& [code, id] : floors) {
        CString key = code;
        AttrMng_Extract::AttributeTexts texts;
        catalogue->GetAttributes(key, texts);
        for (const auto& [component, pair] : texts) {
            if (pair.second.Find(L"é#$#é属性é$#$é") == 0) ++full;
            EXPECT_EQ(pair.second.Find(L"éEmptyé"), -1) << os::text::ToUtf8(component);
        }
        std::map<CString, CString> categories;
        // Takes no floor: it answers for the floor just read by GetAttributes, so the order of the
        // two calls matters. For a floor with the code F1, each key has to begin with "F1$".
        catalogue->GetSectionCategories(categories);
        for (const auto& [where, category] : categories) {
            EXPECT_EQ(where.Find(code + L"$"), 0);
            ++sections;
        }
    }
    EXPECT_GT(full, 0u);
    EXPECT_GT(sections, 0u);
}

}  // namespace
