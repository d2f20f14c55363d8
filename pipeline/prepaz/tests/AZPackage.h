#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PrepAZ/AZ_V8.h"
#include "TestKit/FileBytes.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

// The installation fixture package (ModelFixtureGen --kind az) with a work folder beside it, and the
// block files a run leaves.
class AZPackage {
public:
    explicit AZPackage(const std::vector<std::string>& variants = {}, int scale = 1)
    {
        std::vector<std::string> args = {"--kind", "az", "--out", temp_.Path(), "--scale", std::to_string(scale)};
        for (const auto& v : variants) {
            args.push_back("--variant");
            args.push_back(v);
        }
        ok = TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen", args, {}).Succeeded();
        std::filesystem::create_directories(Work());
    }
    std::string TreePath() const { return temp_.Path() + "az/tree"; }
    CString Tree() const { return os::text::FromUtf8(TreePath()); }
    std::string Work() const { return temp_.Path() + "work/"; }
    CString WorkPath() const { return os::text::FromUtf8(Work()); }

    // The latest run's "blocksfile-N" (the highest N) under the project work folder "<key>-<id>", or empty.
    std::filesystem::path BlockFolder(const std::string& key, int id) const
    {
        std::filesystem::path found;
        int highest = -1;
        const std::filesystem::path project = Work() + key + "-" + std::to_string(id);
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
    static std::vector<AZ_V8::BlockData> Blocks(const std::filesystem::path& folder)
    {
        std::vector<AZ_V8::BlockData> blocks;
        for (int i = 1; std::filesystem::exists(folder / (std::to_string(i) + ".block")); ++i) {
            blocks.emplace_back();
            if (!TextArchive::LoadFromText(TestKit::FileBytes(folder / (std::to_string(i) + ".block")), blocks.back()))
                blocks.pop_back();
        }
        return blocks;
    }

    bool ok = false;

private:
    TestKit::TempFolder temp_{"prepaz"};
};
