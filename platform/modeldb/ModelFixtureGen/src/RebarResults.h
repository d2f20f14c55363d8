#pragma once

#include <json/json.h>

#include "ModelDbTestKit/ModelBuilder.h"

namespace ModelFixtureGen {

// What the rebar model's preprocessing makes of it, for the manifest's "results": the blocks as
// [floor or user folder, component index] pairs in key order (the index the MD5 of "user floor$type$
// sub-type", "$$area" and "$$axispos" per floor), per bar kind ("1", "2", "3") the bars' count and
// weight as the model holds them, and the region records [zone, class, block].
Json::Value RebarResults(const ModelDbTestKit::Model& model);

}  // namespace ModelFixtureGen
