#pragma once

// The schedule import's manager, for the timing plan's tests.
#include "../../../src/intake/PlanIntakeMng.h"
