#pragma once

// The plan module's adapter of the data layer's plan data, for the timing plan's tests.
#include "../../../src/plan/TimelineDataImpl.h"
