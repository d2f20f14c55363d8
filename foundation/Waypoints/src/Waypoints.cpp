#include "Waypoints/Waypoints.h"
