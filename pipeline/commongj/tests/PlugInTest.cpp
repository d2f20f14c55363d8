#include "GJKit.h"

TEST(CommonGJPlugIn, TheLibraryGivesFramesOfTheRebarCommonKind) { DimsScripted::ExpectCommonPlugIn(L"CommonGJ.dll", DISCIPLINE_GJ); }
