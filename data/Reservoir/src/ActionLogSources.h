#pragma once

#include <memory>

#include "ActionLog.h"

// The operation log's texts read from the data layer's objects: the project-structure items' unit
// models, the project manager's processed unit projects, the property module's nick names, the
// project cache's names and the project-file object's names. Each lookup reaches its object at call
// time, so the sources can be set while the registry is still being built.
std::shared_ptr<IActionLogSources> MakeActionLogSources();
