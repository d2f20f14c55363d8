#include "CommonKit.h"

TEST(CommonAZPlugIn, TheLibraryGivesFramesOfTheCommonKind) { DimsScripted::ExpectCommonPlugIn(L"CommonAZ.dll", DISCIPLINE_AZ); }
