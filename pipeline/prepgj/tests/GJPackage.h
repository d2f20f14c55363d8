#pragma once

#include "ModuleTestKit/FixturePackage.h"
#include "PrepGJ/GJ_V8.h"

// The rebar fixture package (ModelFixtureGen --kind gj).
class GJPackage : public ModuleTestKit::FixturePackage {
public:
    explicit GJPackage(const std::vector<std::string>& variants = {}, int scale = 1)
        : FixturePackage("gj", variants, scale)
    {
    }
    static std::vector<GJ_V8::BlockData> Blocks(const std::filesystem::path& folder)
    {
        return ReadBlocks<GJ_V8::BlockData>(folder);
    }
};
