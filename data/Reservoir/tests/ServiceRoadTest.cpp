// The service road where the real core and add-ins cannot go: the probe program runs the data
// layer from a throw-away program folder <tree>/inst/bin/, with or without the web-service core,
// and with a fake add-in that answers the sign-in services as each case needs.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "os/Files.h"
#include "os/TextCodec.h"

extern char** environ;

namespace {

using Output = std::map<std::string, std::string>;

class ServiceRoadTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = "/tmp/kvx-reservoir-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl + "/";
        m_exeDir = m_root + "inst/bin/";
        for (const char* dir : {"inst", "inst/bin", "inst/bin/common", "inst/bin/common/template"})
            ASSERT_TRUE(os::CreateDirectory(W(m_root + dir)));
        ASSERT_TRUE(os::CopyFile(W(Bin("ReservoirProbe")), W(m_exeDir + "ReservoirProbe"), true));
        ASSERT_TRUE(os::CopyFile(W(Bin("ReservoirFakeAddin.so")), W(m_exeDir + "ReservoirFakeAddin.so"), true));
        ASSERT_TRUE(os::CopyFile(W(Bin("common/template/urlsettingtmpl.ini")),
                                 W(m_exeDir + "common/template/urlsettingtmpl.ini"), true));
        ASSERT_TRUE(os::WriteFile(W(m_exeDir + "ServiceCore.ini"), "[addins]\nReservoirFakeAddin.dll=fake/service\n"));
    }
    void TearDown() override { os::DeleteTree(W(m_root)); }

    static CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }
    static std::string Bin(const std::string& name) { return std::string(KVX_BIN_DIR) + "/" + name; }

    void AddCore() { ASSERT_EQ(::symlink(Bin("libServiceCore.so").c_str(), (m_exeDir + "libServiceCore.so").c_str()), 0); }

    // Runs the probe; returns its "name=value" lines.
    Output Probe(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {m_exeDir + "ReservoirProbe"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        // The probe's own libraries come from the build; the core only from its program folder.
        std::vector<std::string> env = {std::string("LD_LIBRARY_PATH=") + KVX_BIN_DIR, "PATH=/usr/bin:/bin"};
        std::vector<char*> cenv;
        for (auto& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);

        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
        ::close(out[0]);
        EXPECT_EQ(rc, 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;

        Output result;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            const size_t eq = line.find('=');
            if (eq != std::string::npos) result[line.substr(0, eq)] = line.substr(eq + 1);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return result;
    }

    std::string m_root;
    std::string m_exeDir;
};

}  // namespace

TEST_F(ServiceRoadTree, WithoutTheCoreEveryCallFailsAndTheLoadIsNotTriedAgain)
{
    Output out = Probe({"nocore", KVX_BIN_DIR});
    EXPECT_EQ(out["validate1"], "0");
    EXPECT_EQ(out["linked"], "1");
    // The core is there now and its add-in would sign "ok" in; the first load's answer stands.
    EXPECT_EQ(out["validate2"], "0");
    EXPECT_EQ(out["login"], "0");
    EXPECT_EQ(out["keepalive"], "0");
    EXPECT_EQ(out["exit"], "0");
}

TEST_F(ServiceRoadTree, CastsRunsAndAnswersDecideTheResult)
{
    AddCore();
    Output out = Probe({"fake"});
    // An input of another kind fails before Run.
    EXPECT_EQ(out["validate"], "0");
    EXPECT_EQ(out["validinfo_runs"], "0");
    // Run failing with 0 or -1, a reply without its answer and an unknown status are failed calls.
    EXPECT_EQ(out["login_minus"], "2");
    EXPECT_EQ(out["login_zero"], "2");
    EXPECT_EQ(out["login_noanswer"], "2");
    EXPECT_EQ(out["login_status9"], "2");
    EXPECT_EQ(out["login_status2"], "8");
    EXPECT_EQ(out["user_after_refusals"], "");
    EXPECT_EQ(out["login_ok"], "1");
    EXPECT_EQ(out["userid"], "42");
    EXPECT_EQ(out["timeout"], "20");
    EXPECT_EQ(out["role"], "测试员");
    EXPECT_EQ(out["audit_module"], "1");
    EXPECT_EQ(out["login_runs"], "6");
    // A key no add-in offers fails without a call.
    EXPECT_EQ(out["exitbyname"], "0");
    EXPECT_EQ(out["keepalive"], "1");
    EXPECT_EQ(out["exit"], "1");
    EXPECT_EQ(out["exit_runs"], "2");
}
