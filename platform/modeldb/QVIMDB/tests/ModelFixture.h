/*
 * Sets up a temporary folder per test and opens a model package in it through a real manager.
 * SetUp must succeed first, because NewManager points at the configuration files written there.
 * Bind then packs a model, replaces the manager and hands back a raw project pointer, while the
 * fixture keeps the manager and the model folder for the test body.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ModelDbTestKit/ModelBuilder.h"
#include "QVIMDB/QVIMDBManager.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

// A configuration folder, a work folder and a place for packages; Bind opens a built model.
class ModelFixture : public ::testing::Test {
protected:
    using Manager = QVIMEXPIMP::Interface::CQVIMDBManager;

    void SetUp() override
    {
        ASSERT_TRUE(temp_.Ok());
        std::filesystem::create_directories(Config());
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(ModelDbTestKit::WriteConfiguration(Config()));
    }

    // The other paths append their names without a separator, so this path has to end in one.
    std::string Root() const { return temp_.Path(); }
    std::string Config() const { return Root() + "config"; }
    std::string Work() const { return Root() + "work"; }
    std::string Package(const std::string& name = "Project.qvim") const { return Root() + name; }
    static std::wstring W(const std::string& utf8) { return os::text::FromUtf8(utf8); }

    std::unique_ptr<Manager> NewManager() const
    {
        return std::make_unique<Manager>(W(Config() + "/QVIM_DB_Template.db"), W(Config() + "/QVIMDataLoadConfig.xml"),
                                         W(Config() + "/QVIMDataSaveConfig.xml"), W(Work() + "/"));
    }

    // Writes the model as Project.qvim and binds it with the model's product.
    QVIMEXPIMP::Interface::IQVIMProjectObject* Bind(const ModelDbTestKit::Model& model)
    {
        // The checks here are EXPECT because ASSERT needs a function that returns void; callers
        // test the returned pointer instead.
        EXPECT_TRUE(ModelDbTestKit::WriteModelPackage(model, Package()));
        manager_ = NewManager();
        QVIMEXPIMP::Interface::IQVIMProjectObject* project = nullptr;
        std::wstring folder;
        EXPECT_TRUE(manager_->BoundQVIMRWProjectObject(static_cast<QVIM::EQVIMPruductType>(model.product), W(Package()),
                                                       folder, project, true));
        modelFolder_ = folder;
        return project;
    }

    size_t WorkEntries() const
    {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Work())) ++n;
        return n;
    }

    // Declared before the manager, so it is destroyed after it.
    TestKit::TempFolder temp_{"qvimdb"};
    std::unique_ptr<Manager> manager_;
    std::wstring modelFolder_;
};
