#pragma once

#include "os/CString.h"

// The answer to one block of the block upload protocol (documents and model databases): the
// stored file's uuid (with the last block's answer) and the bytes the server now holds.
struct UploadFileResult {
    CString uuid;
    int offset = 0;  // the low 32 bits of the server's answer
};
