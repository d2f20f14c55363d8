#pragma once

#include "ModuleTestKit/FixturePackage.h"
#include "PrepRevit/REVIT_PUB.h"
#include "TestKit/FileBytes.h"

// The fixture package of an exported model (ModelFixtureGen --kind revit).
class RevitPackage : public ModuleTestKit::FixturePackage {
public:
    explicit RevitPackage(const std::vector<std::string>& variants = {}, int scale = 1)
        : FixturePackage("revit", variants, scale)
    {}
    // The public data a run left in "<key>-<id>/blocksfile-1"; false when it cannot be read.
    bool PublicData(const std::string& key, int id, REVIT_PUB::PublicData& pub) const
    {
        const std::string text =
            TestKit::FileBytes(Work() + key + "-" + std::to_string(id) + "/blocksfile-1/input.pubdata");
        return !text.empty() && TextArchive::LoadFromText(text, pub);
    }
};
