#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ModelDbTestKit/ModelBuilder.h"
#include "ModelDbTestKit/Samples.h"
#include "ModelDump.h"
#include "QVIMDB/QVIMDBManager.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Each sample model, bound and dumped, equals its golden summary: what the callers see of every
// kind of record.
TEST(ModelDump, SamplesMatchTheirGoldenSummaries)
{
    using ModelDbTestKit::Model;
    struct Case {
        const char* name;
        Model model;
    };
    const Case cases[] = {{"civil", ModelDbTestKit::Samples::Civil()},
                          {"installation", ModelDbTestKit::Samples::Installation()},
                          {"rebar", ModelDbTestKit::Samples::Rebar()},
                          {"revit", ModelDbTestKit::Samples::Revit()}};
    TestKit::TempFolder temp("modeldump");
    ASSERT_TRUE(temp.Ok());
    const std::string root = temp.Path();
    std::filesystem::create_directories(root + "work");
    ASSERT_TRUE(ModelDbTestKit::WriteConfiguration(root));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = root + c.name + ".qvim";
        ASSERT_TRUE(ModelDbTestKit::WriteModelPackage(c.model, package));
        const auto w = [](const std::string& s) { return os::text::FromUtf8(s); };
        QVIMEXPIMP::Interface::CQVIMDBManager manager(w(root + "QVIM_DB_Template.db"),
                                                      w(root + "QVIMDataLoadConfig.xml"),
                                                      w(root + "QVIMDataSaveConfig.xml"), w(root + "work"));
        QVIMEXPIMP::Interface::IQVIMProjectObject* project = nullptr;
        std::wstring folder;
        ASSERT_TRUE(manager.BoundQVIMRWProjectObject(static_cast<QVIM::EQVIMPruductType>(c.model.product), w(package),
                                                     folder, project, false));
        const std::string dump = ModelDbDump::DumpModel(*project);
        const std::string golden = std::string(KVX_TEST_DATA_DIR) + "/" + c.name + ".dump";
        if (std::getenv("KVX_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << dump;
        EXPECT_EQ(dump, ReadAll(golden));
    }
}
