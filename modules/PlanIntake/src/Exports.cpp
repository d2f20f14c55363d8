/*
 * Builds one plan import manager on the first call and returns that same object afterwards.
 */
#include "PlanIntake/PlanIntake.h"
#include "PlanIntakeMng.h"

IPlanIntakeInterface* GetPlanIntakeInterface()
{
    static planintake::CPlanIntakeMng* manager = new planintake::CPlanIntakeMng();
    return manager;
}
