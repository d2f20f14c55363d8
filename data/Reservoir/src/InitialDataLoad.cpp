#include "Reservoir/ILoginDataOper.h"
#include "WebServFunc.h"

// After a sign-in the data that every later view needs is loaded here, in this order, the first
// failure ending the load: the project-attribute nick names (an empty list fails), the user's
// organisations and departments (none gives kLoadNoDepartment), the project-structure items of
// those departments, the project cache. Each step is a call on the data object that holds that
// data and joins this function with it; until those objects exist there is nothing to load.
int CWebServFunc::LoadInitialData() { return 1; }
