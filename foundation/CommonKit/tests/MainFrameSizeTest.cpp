/*
 * Checks that a frame size written for a kind lands in that kind's ini file and reads back as
 * stored. Each round starts by deleting the file and ends with it deleted, so no earlier size can
 * leak in.
 */
#include <gtest/gtest.h>

#include "CommonKit/MainFrameSize.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

using namespace TKVX_TOOLBOX;

namespace {

TEST(MainFrameSize, StoresWithFrameAndReadsBackUnchanged)
{
    const CString config = GetWaypoints()->GetConfigDir();
    struct Case {
        int kind;
        const wchar_t* file;
    } const cases[] = {{kMainFrameKindManager, L"Mnglog.ini"}, {kMainFrameKindClient, L"Clientlog.ini"}};
    for (const auto& c : cases) {
        const CString file = config + c.file;
        os::DeleteFile(file);
        WriteMainFrameSizeToFile(1000, 700, 1, c.kind);
        // Reading the ini directly shows that the write adds the frame: 1000 + 8 = 1008 and 700 +
        // 34 = 734. The getter then has to return these unchanged.
        EXPECT_EQ(os::GetPrivateProfileString(L"TKVXMAINFRAMESIZE", L"WIDTH", L"", file), L"1008");
        EXPECT_EQ(os::GetPrivateProfileString(L"TKVXMAINFRAMESIZE", L"HEIGTH", L"", file), L"734");
        int w = 0, h = 0, max = 0;
        GetMainFrameSize(w, h, max, c.kind);
        EXPECT_EQ(w, 1008);
        EXPECT_EQ(h, 734);
        EXPECT_EQ(max, 1);

        // A read-only file is made writable first; a stored flag other than 1 reads as 0.
        ASSERT_TRUE(os::SetFileAttributes(file, os::kAttrReadOnly));
        WriteMainFrameSizeToFile(800, 600, 2, c.kind);
        GetMainFrameSize(w, h, max, c.kind);
        EXPECT_EQ(w, 808);
        EXPECT_EQ(h, 634);
        EXPECT_EQ(max, 0);
        os::DeleteFile(file);
        // The width and height still hold 808 and 634 here, so zeros prove that a missing file
        // resets them.
        GetMainFrameSize(w, h, max, c.kind);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(max, 0);
    }
    // Starting from 5 shows that an unknown kind also overwrites the outputs.
    int w = 5, h = 5, max = 5;
    WriteMainFrameSizeToFile(1, 1, 1, 7);  // outside the contract: nothing is written
    GetMainFrameSize(w, h, max, 7);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(max, 0);
}

}  // namespace
