/*
 * Gives model tests a generated server folder and a bound project built from a model described in
 * code. The folder is made once for a test suite and shared by its tests, while the environment
 * variable and the manager are set up and dropped around each test. Bind relies on that variable,
 * since it takes its configuration and work folders from ServerPaths.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "ModelDbTestKit/ModelBuilder.h"
#include "QVIMDB/QVIMDBManager.h"
#include "ServerPaths/ServerPaths.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

// A server folder holding the installed configuration (the generator's), pointed at by
// KVX_SERVER_DIR; Bind writes a model there and binds it as the pipeline does, through ServerPaths.
class ModelBinding : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = new TestKit::TempFolder("attrmodel");
        ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "config", "--out", root_->Path()}, {})
                        .Succeeded());
    }
    static void TearDownTestSuite()
    {
        delete root_;
        // Another suite derived from this class starts with a folder of its own.
        root_ = nullptr;
    }
    void SetUp() override { setenv("KVX_SERVER_DIR", (root_->Path() + "server").c_str(), 1); }
    void TearDown() override
    {
        // The manager is released and destroyed while the server folder is still the configured
        // one.
        if (manager_) manager_->ReleaseDBMemory();
        manager_.reset();
        unsetenv("KVX_SERVER_DIR");
    }

    static std::string Root() { return root_->Path(); }
    static std::string G(const std::wstring& text) { return os::text::ToGbk(text); }

    // A GBK definition file under the temporary folder.
    static std::string WriteDefinitions(const std::wstring& body)
    {
        // Numbers the files defs1.xml, defs2.xml and so on across tests, so that one test's
        // definitions do not overwrite another's in the shared folder.
        static int n = 0;
        const std::string path = Root() + "defs" + std::to_string(++n) + ".xml";
        std::ofstream(path, std::ios::binary) << os::text::ToGbk(body);
        return path;
    }

    QVIMEXPIMP::Interface::IQVIMProjectObject* Bind(const ModelDbTestKit::Model& model)
    {
        static int n = 0;
        const std::string package = Root() + "model" + std::to_string(++n) + ".qvim";
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a pointer. After a failure Bind therefore runs on, and the caller
        // may receive null.
        EXPECT_TRUE(ModelDbTestKit::WriteModelPackage(model, package));
        const CString config = GetServerPaths()->GetConfigFolder();
        // The fixture holds one manager, so a second Bind in a test replaces the first.
        manager_ = std::make_unique<QVIMEXPIMP::Interface::CQVIMDBManager>(
            config + L"QVIM_DB_Template.db", config + L"QVIMDataLoadConfig.xml", config + L"QVIMDataSaveConfig.xml",
            GetServerPaths()->GetWorkFolder());
        QVIMEXPIMP::Interface::IQVIMProjectObject* project = nullptr;
        std::wstring folder;
        EXPECT_TRUE(manager_->BoundQVIMRWProjectObject(static_cast<QVIM::EQVIMPruductType>(model.product),
                                                       os::text::FromUtf8(package), folder, project, false));
        return project;
    }

    QVIMEXPIMP::Interface::CQVIMDBManager* Manager() { return manager_.get(); }

    static TestKit::TempFolder* root_;
    std::unique_ptr<QVIMEXPIMP::Interface::CQVIMDBManager> manager_;
};

// Defined inline so that several source files of one program can include this header.
inline TestKit::TempFolder* ModelBinding::root_ = nullptr;
