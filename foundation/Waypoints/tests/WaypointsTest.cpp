#include <gtest/gtest.h>

#include "Waypoints/Waypoints.h"
