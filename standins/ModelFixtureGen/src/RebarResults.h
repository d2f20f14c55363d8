#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "ModelDbTestKit/ModelBuilder.h"

namespace ModelFixtureGen {

// What an item's rules can see of one bar of the story: its diameter and joint type, its block's
// type folder and the code its floor folder carries.
struct RebarSite {
    double diameter = 0;
    std::wstring joint, typeFolder, floorFolder;
};

// One valid bill or norm item of the rebar template, as the package's template writes it: the texts
// its item key is made of (bills library, code, name, unit, features; norms library, code, name,
// unit) and, said plainly beside the rules the template carries, the bars those rules take. An item
// without `holds` takes no bar (it names no scope).
struct RebarTemplateItem {
    bool bill = true;
    std::wstring library, code, name, unit, features;
    bool (*holds)(const RebarSite&) = nullptr;
};

// What the rebar model's preprocessing and blocking make of it, for the manifest's "results": the
// blocks as [floor or user folder, component index] pairs in key order (the index the MD5 of "user
// floor$type$sub-type", "$$area" and "$$axispos" per floor), per bar kind ("1", "2", "3") the bars'
// count and weight as the model holds them, the region records [zone, class, block], and "items":
// per floor code and template item the quantity the bill and norm tables sum to.
Json::Value RebarResults(const ModelDbTestKit::Model& model, const std::vector<RebarTemplateItem>& items);

}  // namespace ModelFixtureGen
