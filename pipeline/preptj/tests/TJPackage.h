/*
 * Generates a fixture package in a temporary folder, finds its project folder and parses its
 * manifest, all in the constructor. Tests check ok first, since it is true only when the generator
 * run and the manifest parse both succeeded.
 */
#pragma once

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

// The civil-works fixture package (ModelFixtureGen) with its result database, and the manifest that
// says what the package's results hold.
class TJPackage {
public:
    // `scale` multiplies the fixture's components and the results of each floor.
    explicit TJPackage(const std::vector<std::string>& variants = {}, int scale = 1)
    {
        std::vector<std::string> args = {"--kind", "tj", "--out", temp_.Path(), "--scale", std::to_string(scale)};
        for (const auto& v : variants) {
            args.push_back("--variant");
            args.push_back(v);
        }
        ok = TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen", args, {}).Succeeded();
        tree = temp_.Path() + "tj/tree";
        for (const auto& e : std::filesystem::recursive_directory_iterator(tree)) {
            // Keeps the folder of a .wkp file with a trailing slash, ready for a file name to be
            // appended. It stays empty when the tree holds no such file.
            if (e.path().extension() == ".wkp") projectFolder = e.path().parent_path().string() + "/";
        }
        std::filesystem::create_directories(temp_.Path() + "work");
        std::ifstream in(temp_.Path() + "tj/manifest.json", std::ios::binary);
        Json::CharReaderBuilder reader;
        std::string errors;
        // A failed generator run skips the parse, so the manifest then stays a null value.
        ok = ok && Json::parseFromStream(reader, in, &manifest, &errors);
    }
    CString Tree() const { return os::text::FromUtf8(tree); }
    std::string Work() const { return temp_.Path() + "work/"; }

    bool ok = false;
    std::string tree;
    std::string projectFolder;
    Json::Value manifest;

private:
    TestKit::TempFolder temp_{"preptj"};
};
