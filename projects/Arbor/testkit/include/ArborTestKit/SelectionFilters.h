#pragma once

// The panel's selection filters, for the tests of the libraries that read them.
#include "../../../src/SelectionFilters.h"
