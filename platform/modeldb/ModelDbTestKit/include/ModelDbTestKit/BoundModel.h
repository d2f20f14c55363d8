#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ModelDbTestKit/ModelBuilder.h"
#include "QVIMDB/QVIMDBManager.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

// Binding models as the pipeline's callers do, for tests, benchmarks and the dump tools (the caller
// links QVIMDB).
namespace ModelDbTestKit {

// A manager over the configuration files in the folder `config`, unpacking models into `work`.
inline std::unique_ptr<QVIMEXPIMP::Interface::CQVIMDBManager> NewManager(std::wstring config, const std::wstring& work)
{
    if (!config.empty() && config.back() != L'/') config += L'/';
    const auto w = [](const char* name) { return os::text::FromUtf8(name); };
    return std::make_unique<QVIMEXPIMP::Interface::CQVIMDBManager>(
        config + w(kTemplateDbName), config + w(kLoadConfigName), config + w(kSaveConfigName), work);
}

// A tool's configuration folder: `installed` when it holds the configuration, else a fresh one written
// into `fresh`; empty when that could not be written.
inline std::wstring ToolConfiguration(const std::wstring& installed, const std::wstring& fresh)
{
    if (os::PathExists(installed + L"/" + os::text::FromUtf8(kTemplateDbName))) return installed;
    os::CreateDirectory(fresh);
    return WriteConfiguration(os::text::ToUtf8(fresh)) ? fresh : std::wstring();
}

// A model bound as the pipeline's callers bind one: a fresh configuration and work folder, the model
// written as a package and bound through a database manager.

class BoundModel {
public:
    explicit BoundModel(const std::string& prefix = "boundmodel") : temp_(prefix) {}

    // Writes `model` as a package and binds it with the model's product; false when either fails.
    bool Bind(const Model& model)
    {
        if (!temp_.Ok()) return false;
        const std::string config = temp_.Path() + "config", work = temp_.Path() + "work";
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(work);
        const std::string package = temp_.Path() + "Project.qvim";
        if (!WriteConfiguration(config) || !WriteModelPackage(model, package)) return false;
        const auto w = [](const std::string& s) { return os::text::FromUtf8(s); };
        manager_ = NewManager(w(config), w(work + "/"));
        std::wstring folder;
        project_ = nullptr;
        return manager_->BoundQVIMRWProjectObject(static_cast<QVIM::EQVIMPruductType>(model.product), w(package),
                                                  folder, project_, false);
    }

    QVIMEXPIMP::Interface::CQVIMDBManager* Manager() const { return manager_.get(); }
    QVIMEXPIMP::Interface::IQVIMProjectObject* Project() const { return project_; }
    const std::string& Folder() const { return temp_.Path(); }

private:
    TestKit::TempFolder temp_;
    std::unique_ptr<QVIMEXPIMP::Interface::CQVIMDBManager> manager_;
    QVIMEXPIMP::Interface::IQVIMProjectObject* project_ = nullptr;
};

}  // namespace ModelDbTestKit
