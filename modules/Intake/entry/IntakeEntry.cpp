// libIntake.so: the library's one entry, GetIntakeShowInterface, comes whole from IntakeCore.
#include "Intake/IntakeShow.h"
