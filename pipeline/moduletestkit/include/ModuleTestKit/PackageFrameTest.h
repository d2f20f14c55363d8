#pragma once

// The fixture of a preprocessing module's frame tests (a GoogleTest header: test programs only; needs
// ModuleServerKit): a fixture package of ModelFixtureGen and its dispatch for the series and key,
// against the suite's demo server (ServerSuite: the derived fixture starts and stops it).

#include <gtest/gtest.h>

#include <filesystem>

#include "ModuleTestKit/PreprocessRun.h"
#include "ModuleTestKit/ServerSuite.h"

namespace ModuleTestKit {

template <class Package, int Series>
class PackageFrameTest : public ::testing::Test, protected ServerSuite {
protected:
    explicit PackageFrameTest(const wchar_t* key)
    {
        dispatch_.projectPath = package_.Tree() + L"/";
        dispatch_.workPath = package_.WorkPath();
        dispatch_.projId = Series;
        dispatch_.projKey = key;
    }

    void SetUp() override
    {
        ASSERT_TRUE(Ok()) << Error();
        ASSERT_TRUE(package_.ok);
    }

    static void Register(const CString& key) { ASSERT_TRUE(ServerSuite::Register(Series, key)); }

    // The dispatch's project registered, its data version asked of the server, and one object of
    // `run` through RunPreprocessing.
    void RunRegistered(ModuleRun& run, int discipline, IKVXBaseModule*& module, tagProcessRet& ret)
    {
        Register(dispatch_.projKey);
        int version = -1;
        ASSERT_TRUE(
            SvcExtract_Serv::GetExtractWebInterface()->getExtractDataVersion(Series, dispatch_.projKey, version));
        RunPreprocessing(run, dispatch_, discipline, version, module, ret);
    }

    // The dispatch's project registered and preprocessed by `library` ("PrepGJ.dll") with success;
    // `blocks` the run's block folder.
    void Preprocessed(const CString& library, std::filesystem::path& blocks)
    {
        Register(dispatch_.projKey);
        ModuleRun prep(library);
        ASSERT_TRUE(prep.Ok()) << prep.Error();
        tagProcessRet ret;
        ASSERT_TRUE(prep.Run(dispatch_, ret));
        ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
        blocks = package_.BlockFolder(os::text::ToUtf8(dispatch_.projKey), Series);
        ASSERT_FALSE(blocks.empty());
    }

    Package package_;
    Dispatch dispatch_;
};

}  // namespace ModuleTestKit
