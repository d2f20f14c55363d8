#pragma once

// Everything the toolbox offers, in one include.
#include "CommonKit/FileUtils.h"
