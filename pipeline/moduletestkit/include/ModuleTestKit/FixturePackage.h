#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ModuleTestKit/ModuleTestKit.h"
#include "TestKit/FileBytes.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "TextArchive/TextArchive.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace ModuleTestKit {

// A fixture package of ModelFixtureGen (`--kind` the discipline) with a work folder beside it, and
// the block files a preprocessing run leaves there.
class FixturePackage {
public:
    FixturePackage(const std::string& kind, const std::vector<std::string>& variants = {}, int scale = 1)
        : kind_(kind), temp_("package-" + kind)
    {
        std::vector<std::string> args = {"--kind", kind, "--out", temp_.Path(), "--scale", std::to_string(scale)};
        for (const auto& v : variants) {
            args.push_back("--variant");
            args.push_back(v);
        }
        ok = TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen", args, {}).Succeeded();
        std::filesystem::create_directories(Work());
    }
    std::string Root() const { return temp_.Path(); }
    std::string TreePath() const { return temp_.Path() + kind_ + "/tree"; }
    CString Tree() const { return os::text::FromUtf8(TreePath()); }
    std::string ManifestPath() const { return temp_.Path() + kind_ + "/manifest.json"; }
    std::string Work() const { return temp_.Path() + "work/"; }
    CString WorkPath() const { return os::text::FromUtf8(Work()); }

    // The latest run's "blocksfile-N" (the highest N) under the project work folder "<key>-<id>", or
    // empty.
    std::filesystem::path BlockFolder(const std::string& key, int id) const
    {
        return BlockFolderIn(Work() + key + "-" + std::to_string(id));
    }
    static std::filesystem::path BlockFolderIn(const std::filesystem::path& project)
    {
        std::filesystem::path found;
        int highest = -1;
        if (!std::filesystem::is_directory(project)) return found;
        for (const auto& e : std::filesystem::directory_iterator(project)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("blocksfile-", 0) != 0) continue;
            const int number = std::atoi(name.c_str() + 11);
            if (number > highest) {
                highest = number;
                found = e.path();
            }
        }
        return found;
    }

    // The numbered blocks of a block folder, in file order.
    template <class Block>
    static std::vector<Block> ReadBlocks(const std::filesystem::path& folder)
    {
        std::vector<Block> blocks;
        for (int i = 1; std::filesystem::exists(folder / (std::to_string(i) + ".block")); ++i) {
            blocks.emplace_back();
            if (!TextArchive::LoadFromText(TestKit::FileBytes(folder / (std::to_string(i) + ".block")), blocks.back()))
                blocks.pop_back();
        }
        return blocks;
    }

    bool ok = false;

private:
    std::string kind_;
    TestKit::TempFolder temp_;
};

// A block file of a run as the worker hands it to a blocking module: its bytes, its name as the
// block key, the run's public-files folder and the enterprise code as the first server text.
inline BlockDispatch BlockFileDispatch(const std::filesystem::path& folder, const std::string& name, int projId,
                                       const CString& projKey)
{
    BlockDispatch d;
    d.blockData = TestKit::FileBytes(folder / name);
    d.blockKey = os::text::FromUtf8(name);
    d.pubFilesDir = os::text::FromUtf8((folder.parent_path() / "pubfiles").string());
    d.serverInfo[0] = L"1001";
    d.projId = projId;
    d.projKey = projKey;
    return d;
}

}  // namespace ModuleTestKit
