// Where the programs log: "<root>log/", and the folder KVX_LOG_DIR names instead of the running
// program's own, never instead of another root's (a test's installation tree).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "TestFolder.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

// KVX_LOG_DIR as the test sets it (unset for nullopt), put back as it was afterwards.
class LogDirSetting {
public:
    explicit LogDirSetting(const std::optional<std::string>& value)
    {
        if (const char* old = std::getenv("KVX_LOG_DIR")) saved_ = old;
        if (value) ::setenv("KVX_LOG_DIR", value->c_str(), 1);
        else ::unsetenv("KVX_LOG_DIR");
    }
    ~LogDirSetting()
    {
        if (saved_) ::setenv("KVX_LOG_DIR", saved_->c_str(), 1);
        else ::unsetenv("KVX_LOG_DIR");
    }
    LogDirSetting(const LogDirSetting&) = delete;
    LogDirSetting& operator=(const LogDirSetting&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST(LogFolder, TheSettingStandsInForTheProgramsOwnFolderOnly)
{
    TestFolder tree, logs;
    const std::string named = os::text::ToUtf8(logs / L"named");
    const struct {
        const char* what;
        std::optional<std::string> setting;
        CString root;
        CString expected;  // made
    } cases[] = {
        {"a tree's root, no setting", std::nullopt, tree.Path(), tree / L"log/"},
        {"a tree's root, set", named, tree.Path(), tree / L"log/"},
        {"a tree's root, set empty", std::string(), tree.Path(), tree / L"log/"},
        {"the program's folder, set", named, os::GetProgramFolder(), logs / L"named/"},
        {"the program's folder, set with a slash", named + "/", os::GetProgramFolder(), logs / L"named/"},
        {"the program's folder without its slash, set", named,
         os::GetProgramFolder().Left(os::GetProgramFolder().GetLength() - 1), logs / L"named/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LogDirSetting setting(c.setting);
        EXPECT_EQ(os::LogFolderIn(c.root), c.expected);
        EXPECT_TRUE(os::IsDirectory(c.expected));
        if (c.root == os::GetProgramFolder()) {
            EXPECT_EQ(os::GetLogFolder(), c.expected);
        }
    }
}

}  // namespace
