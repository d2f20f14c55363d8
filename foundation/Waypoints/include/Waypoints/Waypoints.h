#pragma once

#include "Waypoints/ICommonWaypoints.h"
#include "Waypoints/IWaypoints.h"
#include "os/Export.h"

// The path manager's exports. What they return lives until process exit; callers never delete it.
KVX_API TavrelKVX_Waypoints::IWaypoints* GetWaypoints();
KVX_API TavrelKVX_Waypoints::IWaypointsInit* GetWaypointsInit();

KVX_API TavrelKVX_Waypoints::ICommonWaypoints* GetFQCommonWaypoints();
KVX_API TavrelKVX_Waypoints::IFQWaypoints* GetFQWaypoints();
KVX_API TavrelKVX_Waypoints::ICommonWaypoints* GetQKCommonWaypoints();
KVX_API TavrelKVX_Waypoints::IQKWaypoints* GetQKWaypoints();
KVX_API TavrelKVX_Waypoints::ICommonWaypoints* GetQXCommonWaypoints();
KVX_API TavrelKVX_Waypoints::IQXWaypoints* GetQXWaypoints();
