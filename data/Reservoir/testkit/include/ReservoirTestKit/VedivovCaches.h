#pragma once

// The cockpit loader's caches, for the benchmarks that measure their merges.
#include "../../../src/VedivovCaches.h"
