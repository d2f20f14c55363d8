#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ModelDbTestKit/ModelBuilder.h"
#include "QVIMDB/QVIMDBManager.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

// A model bound as the pipeline's callers bind one: a fresh configuration and work folder, the
// model written as a package and bound through a database manager (the caller links QVIMDB).
namespace ModelDbTestKit {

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
        manager_ = std::make_unique<QVIMEXPIMP::Interface::CQVIMDBManager>(
            w(config + "/" + kTemplateDbName), w(config + "/" + kLoadConfigName), w(config + "/" + kSaveConfigName),
            w(work + "/"));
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
