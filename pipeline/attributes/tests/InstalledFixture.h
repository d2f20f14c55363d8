/*
 * Generates a model package by running a separate program, finds the project file in its output
 * and binds it through a database manager. All the work happens in the constructor, which reports
 * failure only through Ok, so a test asks that before it uses Manager or Project. The generated
 * package and the work folder last as long as the object.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QVIMDB/QVIMDBManager.h"
#include "ServerPaths/ServerPaths.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

// A fixture package of ModelFixtureGen (beside this program) bound as the pipeline binds it: the
// manager's files from the pipeline's configuration folder, nothing else.
class InstalledFixture {
public:
    InstalledFixture(const std::string& kind, QVIM::EQVIMPruductType product,
                     const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args = {"--kind", kind, "--out", temp_.Path()};
        args.insert(args.end(), extra.begin(), extra.end());
        // Leaves manager_ and project_ null, which is why Ok gives false and the destructor tests
        // the manager.
        if (!TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen", args, {}).Succeeded())
            return;
        std::filesystem::path package;
        for (const auto& e : std::filesystem::recursive_directory_iterator(temp_.Path() + kind + "/tree"))
            if (e.path().filename() == "Project.qvim") package = e.path();
        std::filesystem::create_directories(temp_.Path() + "work");
        const CString config = GetServerPaths()->GetConfigFolder();
        manager_ = std::make_unique<QVIMEXPIMP::Interface::CQVIMDBManager>(
            config + L"QVIM_DB_Template.db", config + L"QVIMDataLoadConfig.xml", config + L"QVIMDataSaveConfig.xml",
            os::text::FromUtf8(temp_.Path() + "work/"));
        std::wstring folder;
        // A failed bind resets the pointer whatever the call left in it, so Ok means a completed
        // bind.
        if (!manager_->BoundQVIMRWProjectObject(product, os::text::FromUtf8(package.u8string()), folder, project_,
                                                false))
            project_ = nullptr;
    }
    ~InstalledFixture()
    {
        if (manager_) manager_->ReleaseDBMemory();
    }

    bool Ok() const { return project_ != nullptr; }
    QVIMEXPIMP::Interface::CQVIMDBManager* Manager() { return manager_.get(); }
    QVIMEXPIMP::Interface::IQVIMProjectObject* Project() { return project_; }

private:
    // Declared before manager_ and so destroyed after it: the files stay in place until the
    // manager is gone.
    TestKit::TempFolder temp_{"attrfixture"};
    std::unique_ptr<QVIMEXPIMP::Interface::CQVIMDBManager> manager_;
    // Handed out by the bind and not deleted here.
    QVIMEXPIMP::Interface::IQVIMProjectObject* project_ = nullptr;
};
