#pragma once

#include "os/CString.h"

// One block of a download, as the progress and the transfer side pass it around.
struct P2SPBlock {
    CString strFileMD5;
    int nBlockId = 0;  // from 1
    long long nOffset = 0;
    int nLength = 0;
    CString strBlockMD5;
    int nDownloaded = 0;
    bool bVerified = false;
    int nHolders = 0;
    int nDigestFailures = 0;
};

// Reads a number as the break-point file stores it: blanks, an optional sign, digits up to the
// first other character; no digits reads as 0.
int ParseDecimal(const CString& text);
// The same for a file size or a byte total of the file, which may pass 32 bits.
long long ParseDecimal64(const CString& text);
