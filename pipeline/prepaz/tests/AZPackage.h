#pragma once

#include "ModuleTestKit/FixturePackage.h"
#include "PrepAZ/AZ_V8.h"

// The installation fixture package (ModelFixtureGen --kind az).
class AZPackage : public ModuleTestKit::FixturePackage {
public:
    explicit AZPackage(const std::vector<std::string>& variants = {}, int scale = 1)
        : FixturePackage("az", variants, scale)
    {}
    static std::vector<AZ_V8::BlockData> Blocks(const std::filesystem::path& folder)
    {
        return ReadBlocks<AZ_V8::BlockData>(folder);
    }
};
