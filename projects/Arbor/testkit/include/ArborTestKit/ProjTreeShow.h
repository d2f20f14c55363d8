#pragma once

// The project panel itself, for the tests that drive it over another folder's window.
#include "../../../src/ProjTreeShow.h"
