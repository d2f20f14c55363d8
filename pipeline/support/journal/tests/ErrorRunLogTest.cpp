/*
 * Checks the exported error and run log functions by comparing the files they write. The fixture
 * gives every test its own folder and points both process-wide logs into it, so the tests do not
 * see each other's records. Records carry a fixed time, which makes whole files comparable. The
 * last test stands outside the fixture and covers the store of inner error codes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "Journal/LogManager.h"
#include "TestKit/FileBytes.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Takes calendar values as people write them and shifts them to the offsets of std::tm: 2015
// becomes 115 and March becomes 2. The result is local time, like the text in the records, so the
// expected strings hold in any time zone.
TKVX_SERV_LOG::LogTime Local(int y, int mo, int d, int h, int mi, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class JournalLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id plus test name keeps parallel runs and neighbouring tests apart; leftovers
        // under the same name are removed first.
        dir_ = fs::temp_directory_path() / ("kvx-jlog-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The managers outlive a test, so path, type and switches must be set again here or those
        // of the previous test would apply.
        InitErrorLogManager(Path("Error.log").c_str(), kErrorLogFull, true, false, true);
        InitRunLogManager(Path("Run.log").c_str(), true, false, true);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }
    // Decodes GBK but leaves the line ends alone, so expected texts spell out CR LF.
    std::wstring Text(const char* name) const { return os::text::FromGbk(TestKit::FileBytes(dir_ / name)); }
    fs::path dir_;
};

const TKVX_SERV_LOG::LogTime kWhen = Local(2015, 3, 2, 9, 41, 7);

}  // namespace

TEST_F(JournalLogTest, FullErrorRecordLayoutInGbkWithCrLf)
{
    ASSERT_TRUE(RecordErrorLogInfo(L"ODBC连接数据库错误!", L"driver said no",
                                   L"请联系数据库管理员,查看数据库连接参数是否正确!", L"DbLink", L"ODBCConn",
                                   L"CODBCConn", L"ConnectDB", 0, 121, kWhen));
    // Compared as raw bytes, so that encoding and line ends are checked together.
    std::string bytes = TestKit::FileBytes(dir_ / "Error.log");
    std::string expected = os::text::ToGbk(
        L"Error Occur Time : 2015-03-02 09:41:07\r\n"
        L"Error Occur Module : DbLink\r\n"
        L"Error Occur File : ODBCConn\r\n"
        L"Error Occur Class : CODBCConn\r\n"
        L"Error Occur Function : ConnectDB\r\n"
        L"Error Occur Code : 121\r\n"
        L"Error Message : ODBC连接数据库错误!\r\n"
        L"Error Occur Reason : driver said no\r\n"
        L"Error Solution : 请联系数据库管理员,查看数据库连接参数是否正确!\r\n"
        L"\r\n\r\n");
    // The closing CR LF CR LF comes from the record end, itself a CR LF, plus the LF of WriteLine.
    EXPECT_EQ(bytes, expected);
    // Appended, never truncated; a message holding CR LF continues on the next line.
    ASSERT_TRUE(
        RecordErrorLogInfo(L"a\r\nSQL语句: x", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 7, 0, kWhen));
    // The line number 7 now shows and the code 0 does not. The CR LF inside the message is not
    // doubled.
    EXPECT_EQ(TestKit::FileBytes(dir_ / "Error.log"),
              expected + os::text::ToGbk(L"Error Occur Time : 2015-03-02 09:41:07\r\n"
                                         L"Error Occur Line : 7\r\n"
                                         L"Error Message : a\r\nSQL语句: x\r\n\r\n\r\n"));
}

TEST_F(JournalLogTest, RecordShapes)
{
    // Empty fields: only the time line and the two empty lines.
    ASSERT_TRUE(RecordErrorLogInfo(L"", nullptr, L"", L"", L"", L"", L"", 0, 0, kWhen));
    EXPECT_EQ(Text("Error.log"), L"Error Occur Time : 2015-03-02 09:41:07\r\n\r\n\r\n");

    // The brief type drops module, file, class, function, line and code although all of them are
    // passed.
    InitErrorLogManager(Path("Brief.log").c_str(), kErrorLogBrief, true, false, true);
    ASSERT_TRUE(RecordErrorLogInfo(L"m", L"r", L"s", L"mod", L"f", L"c", L"fn", 3, 9, kWhen));
    EXPECT_EQ(Text("Brief.log"),
              L"Error Occur Time : 2015-03-02 09:41:07\r\nError Message : m\r\n"
              L"Error Occur Reason : r\r\nError Solution : s\r\n\r\n\r\n");

    // 3 is neither the full nor the brief type. The record is refused before the file is opened,
    // hence no Bad.log.
    InitErrorLogManager(Path("Bad.log").c_str(), 3, true, false, true);
    EXPECT_FALSE(RecordErrorLogInfo(L"m", L"r", L"s", L"", L"", L"", L"", 0, 0, kWhen));
    EXPECT_EQ(GetErrorLogManagerErrInfo(), L"日志系统使用对象设置错误!");
    EXPECT_FALSE(fs::exists(dir_ / "Bad.log"));

    ASSERT_TRUE(RecordRunLogInfo(L"started", true, L"Worker", L"main.cpp", L"CWorker", L"Run", 12, kWhen));
    // The last argument turns detail off; the second record therefore has just time and message,
    // appended to the same file.
    InitRunLogManager(Path("Run.log").c_str(), true, false, false);
    ASSERT_TRUE(RecordRunLogInfo(L"brief", true, L"Worker", L"main.cpp", L"CWorker", L"Run", 12, kWhen));
    EXPECT_EQ(Text("Run.log"),
              L"Behavior Occur Time : 2015-03-02 09:41:07\r\nBehavior Occur Module : Worker\r\n"
              L"Behavior Occur File : main.cpp\r\nBehavior Occur Class : CWorker\r\n"
              L"Behavior Occur Function : Run\r\nBehavior Occur Line : 12\r\nBehavior Message : started\r\n\r\n\r\n"
              L"Behavior Occur Time : 2015-03-02 09:41:07\r\nBehavior Message : brief\r\n\r\n\r\n");
}

TEST_F(JournalLogTest, UnsetTimeAndSwitches)
{
    // Local 2000-01-01 00:00:00 means "not set": the current time is taken.
    ASSERT_TRUE(RecordErrorLogInfo(L"m", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                   Local(2000, 1, 1, 0, 0, 0)));
    // Looks for the absence of the mark's date because the current time cannot be predicted.
    EXPECT_EQ(Text("Error.log").find(L"2000-01-01"), std::wstring::npos);

    // Writing switched off stays off for later records; the simple log still writes.
    ASSERT_TRUE(RecordRunLogInfo(L"hidden", false, L"", L"", L"", L"", 0, kWhen));
    // Returns true although nothing is written, since switched-off writing is not a failure.
    ASSERT_TRUE(GetRunLogManager()->WriteLog());
    // The missing file also shows that setting up the log in SetUp does not create it.
    EXPECT_FALSE(fs::exists(dir_ / "Run.log"));
    ASSERT_TRUE(RunSimpleLogInfo(L"done", true));
    std::wstring text = Text("Run.log");
    // The clock time varies, so just its shape is checked: "done" and the tab fill positions 0 to
    // 4, the hour 5 and 6, and the first colon is at 7.
    ASSERT_EQ(text.size(), std::wstring(L"done\t00:00:00\r\n").size()) << text;
    EXPECT_EQ(text.substr(0, 5), L"done\t");
    EXPECT_EQ(text.substr(7, 1), L":");
}

TEST_F(JournalLogTest, UnopenablePathAndNewPath)
{
    // Folders are made for the default path alone, so a caller's path in a missing folder fails to
    // open.
    std::wstring missing = Path("no/such/folder/Error.log");
    InitErrorLogManager(missing.c_str(), kErrorLogFull, true, false, true);
    EXPECT_FALSE(RecordErrorLogInfo(L"m", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, kWhen));
    EXPECT_EQ(GetErrorLogManagerErrInfo(), CString(L"日志文件打开失败：") + missing);
    // A failed record does not undo the initialisation.
    EXPECT_TRUE(GetErrorLogManager()->IsInitialized());

    // A record in one file, then a new path: the next record goes to the new file only.
    InitErrorLogManager(Path("First.log").c_str(), kErrorLogFull, true, false, true);
    EXPECT_TRUE(RecordErrorLogInfo(L"one", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, kWhen));
    InitErrorLogManager(Path("Second.log").c_str(), kErrorLogFull, true, false, true);
    EXPECT_TRUE(RecordErrorLogInfo(L"two", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, kWhen));
    // Holds "one" alone, so the second record did not go to the former path.
    EXPECT_EQ(Text("First.log"), L"Error Occur Time : 2015-03-02 09:41:07\r\nError Message : one\r\n\r\n\r\n");
    EXPECT_EQ(Text("Second.log"), L"Error Occur Time : 2015-03-02 09:41:07\r\nError Message : two\r\n\r\n\r\n");
}

TEST(InnerErrorCode, FirstPushedWins)
{
    // The store is process-wide; this is the only test that pushes.
    CString code = L"untouched";
    // With nothing pushed the call returns false and must leave the caller's string as it was.
    EXPECT_FALSE(GetInnerErrorCode(code));
    EXPECT_EQ(code, L"untouched");
    PushErrorCode(L"02050001");
    PushErrorCode(L"09999999");
    EXPECT_TRUE(GetInnerErrorCode(code));
    EXPECT_EQ(code, L"02050001");
    // Reading does not remove the code, so a second call gives the same answer.
    EXPECT_TRUE(GetInnerErrorCode(code));
    EXPECT_EQ(code, L"02050001");
}
