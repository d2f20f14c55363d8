// LogKeeper loaded by name as its callers load it: lines appended field by field, the file switched.
#include <gtest/gtest.h>

#include <string>

#include "LogKeeper/LogManager.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

CString W(const std::string& s) { return os::text::FromUtf8(s); }

TEST(LogKeeper, LinesAreAppendedToTheCurrentFile)
{
    TestKit::TempFolder temp("logkeeper");
    os::ModuleHandle module = os::LoadModule(L"LogKeeper.dll");
    ASSERT_NE(module, nullptr) << os::text::ToUtf8(os::LastModuleError().GetString());
    using Get = LogKeeper::ILogManager* (*)(const CString&);
    using Free = void (*)(LogKeeper::ILogManager*);
    // FindSymbol gives an untyped address, so each cast must match the exported signature exactly;
    // the compiler cannot check it. The names resolve unmangled because both functions are
    // declared extern "C".
    const auto get = reinterpret_cast<Get>(os::FindSymbol(module, "GetLogManager"));
    const auto free = reinterpret_cast<Free>(os::FindSymbol(module, "FreeLogManager"));
    ASSERT_TRUE(get && free);

    const CString first = W(temp.Path() + "/LogMsg.lm");
    LogKeeper::ILogManager* log = get(first);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->WriteLog(L"'未找到指定的定额库Guid!", L"GetLibraryGuid", L"CatalogReader", L"CatalogReader.dll"));
    // One separator of each kind inside a field: Field turns each into one space, so the line
    // keeps its five columns.
    ASSERT_TRUE(log->WriteLog(L"a\tb\r\nc", L"op", L"src", L"CatalogReader.dll"));
    const std::string text = TestKit::FileBytes(temp.Path() + "/LogMsg.lm");
    const std::size_t end = text.find('\n');
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(0, end);
    // The time stamp varies from run to run, so it is skipped by length: "YYYY-MM-DD HH:MM:SS" is
    // 19 characters, and the TAB after it is at index 19.
    EXPECT_EQ(line.substr(19), "\tCatalogReader.dll\tCatalogReader\tGetLibraryGuid\t'未找到指定的定额库Guid!");
    // CR and LF each become a space, hence two between b and c. Comparing to the end of the text
    // also proves that nothing follows the second line.
    EXPECT_EQ(text.substr(end + 1 + 19), "\tCatalogReader.dll\tsrc\top\ta b  c\n");

    EXPECT_FALSE(log->SetLogFile(L""));
    ASSERT_TRUE(log->SetLogFile(W(temp.Path() + "/other.lm")));
    ASSERT_TRUE(log->WriteLog(L"x", L"o", L"s", L"m"));
    EXPECT_EQ(TestKit::FileBytes(temp.Path() + "/other.lm").substr(19), "\tm\ts\to\tx\n");
    // The switch left the first file with its two lines only.
    EXPECT_EQ(TestKit::FileBytes(temp.Path() + "/LogMsg.lm"), text);
    // The manager's destructor is code inside the module, so it is freed before the module is
    // unloaded.
    free(log);
    os::FreeModule(module);
}

}  // namespace
