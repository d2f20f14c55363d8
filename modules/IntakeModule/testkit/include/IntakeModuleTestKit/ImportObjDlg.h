#pragma once

// The import-object dialog, for the client's probe that opens it.
#include "../../../src/im/ImportObjDlg.h"
