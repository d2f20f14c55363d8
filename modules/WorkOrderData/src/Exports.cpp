#include "DispatchMng.h"

KVXWorkOrders::IConstructionMng* GetConstructionMng()
{
    static KVXWorkOrders::CConstructionMng s_mng;
    return &s_mng;
}
