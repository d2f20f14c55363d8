#include "OpenProject.h"
#include "Waypoints/Waypoints.h"

IOpenProjectAndReport* GetOpenIterator()
{
    static COpenProject opener(GetWaypoints()->GetConfigDir() + L"msg.ini");
    return &opener;
}
