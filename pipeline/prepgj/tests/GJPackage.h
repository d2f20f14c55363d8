#pragma once

#include <json/json.h>

#include <fstream>

#include "ModuleTestKit/FixturePackage.h"
#include "PrepGJ/GJ_V8.h"

// The rebar fixture package (ModelFixtureGen --kind gj).
class GJPackage : public ModuleTestKit::FixturePackage {
public:
    explicit GJPackage(const std::vector<std::string>& variants = {}, int scale = 1)
        : FixturePackage("gj", variants, scale)
    {}
    // The package's manifest; null when it cannot be read.
    Json::Value Manifest() const
    {
        std::ifstream in(ManifestPath(), std::ios::binary);
        Json::Value manifest;
        std::string errors;
        if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &manifest, &errors)) return Json::Value();
        return manifest;
    }
    static std::vector<GJ_V8::BlockData> Blocks(const std::filesystem::path& folder)
    {
        return ReadBlocks<GJ_V8::BlockData>(folder);
    }
};
