#pragma once

// Where a test program finds its data (KVX_TEST_DATA_DIR) and the program folder (KVX_BIN_DIR).
// The build writes the definitions into one source of each test program: the paths differ from
// one checkout to the next, so they stay out of the compile flags every other source is cached by.
extern "C" const char* KvxTestDataDir();
extern "C" const char* KvxTestBinDir();
