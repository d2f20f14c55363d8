/*
 * Asks CPropertyModuleShow for its instance on each call, keeping no pointer here.
 */
#include "PropertyModuleShow.h"

IPropertyModuleShow* GetPropertyModuleShow() { return CPropertyModuleShow::Instance(); }
