#pragma once

// The schedule import's dialogs, for the timing plan's tests.
#include "../../../src/intake/Dialogs.h"
