#pragma once

#include <json/json.h>

#include <filesystem>

#include "ModelStory/Story.h"

namespace ModelFixtureGen {

// The civil-works project's results database "CalResult.mdb" and other-items file "QTResult.xml" in
// `folder`, written by the calculation
// results library itself (an empty version-5 database, then its bill and quota saves, the object
// counts and the system variables). Its components are the model's of their floors and kinds, and
// its sections the model's. `summary` receives what the package's readers should find.
bool WriteCalculationResults(const std::filesystem::path& folder, const ModelDbTestKit::Model& model,
                             const Options& options, Json::Value& summary);

}  // namespace ModelFixtureGen
