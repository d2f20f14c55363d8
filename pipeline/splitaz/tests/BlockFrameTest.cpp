// The blocking frame as the worker drives it: starts, pauses, the notices and their fields.

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "AZBlockFrame.h"
#include "BlockFixture.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "TestKit/LogText.h"
#include "os/LogFolder.h"

namespace {

struct FrameRun {
    FrameRun()
    {
        auto regions = std::make_shared<FakeRegions>();
        publicFile.regions = regions;
        frame = std::make_unique<AZBlock::CAZBlockFrame>(&publicFile);
        frame->SetSchedulerOb(&recorder);
        frame->SetProjectId(12);
        frame->SetProjectMd5(L"projkey");
        frame->SetBlockKey(L"1.block");
        const CString servers[4] = {L"1001", L"admin", L"pw", L"http://x"};
        frame->SetServerInfo(servers);
    }
    tagProcessRet Wait()
    {
        tagProcessRet ret;
        EXPECT_TRUE(recorder.WaitResult(std::chrono::seconds(20), ret));
        return ret;
    }
    ModelExtrasTestKit::FakePublicFile publicFile;
    ModuleTestKit::Recorder recorder;
    std::unique_ptr<AZBlock::CAZBlockFrame> frame;
};

TEST(AZBlockFrame, RunReportsTheOutputAndKeepsTheFirstServerText)
{
    FrameRun run;
    EXPECT_EQ(run.frame->GetDiscipline(), 2);
    EXPECT_EQ(run.frame->GetModuleKind(), 2);
    EXPECT_EQ(run.frame->GetStatus(), S_IDLE);
    EXPECT_EQ(run.frame->GetServerInfo(), L"1001");
    run.frame->SetBlockData(TextArchive::SaveToText(SampleBlock()));
    ASSERT_TRUE(run.frame->Start());
    const tagProcessRet ret = run.Wait();
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(ret.eStage, STAGE_BLOCK);
    EXPECT_EQ(ret.nProjId, 12);
    EXPECT_EQ(ret.strProjKey, L"projkey");
    EXPECT_EQ(ret.strBlockKey, L"1.block");
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(ret.strResult, out));
    EXPECT_EQ(out.tables.size(), 18u);
    EXPECT_EQ(run.frame->GetStatus(), S_IDLE);
}

TEST(AZBlockFrame, FailuresKeepTheirFieldsIntoTheNextRun)
{
    FrameRun run;
    // Released public data: a failure without a message gets the default code.
    run.publicFile.regions.reset();
    run.frame->SetBlockData(TextArchive::SaveToText(SampleBlock()));
    ASSERT_TRUE(run.frame->Start());
    tagProcessRet ret = run.Wait();
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorCode, L"03050003");
    EXPECT_TRUE(ret.strErrorTitle.IsEmpty());
    EXPECT_TRUE(ret.strErrorText.IsEmpty());
    // A block cut in half: the message and its kind; the earlier code stays (fields are not cleared).
    run.frame->SetBlockData("22 serialization::archive 9 0 0 0 0 1");
    ASSERT_TRUE(run.frame->Start());
    ret = run.Wait();
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorTitle, L"数据错误");
    EXPECT_EQ(ret.strErrorText, L"分块信息反序列化失败！");
    EXPECT_EQ(ret.strErrorCode, L"03050003");
    // A run that succeeds sets none of them: they stay too.
    run.publicFile.regions = std::make_shared<FakeRegions>();
    run.frame->SetBlockData(TextArchive::SaveToText(SampleBlock()));
    ASSERT_TRUE(run.frame->Start());
    ret = run.Wait();
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(ret.strErrorTitle, L"数据错误");
    EXPECT_EQ(ret.strErrorText, L"分块信息反序列化失败！");
    EXPECT_EQ(ret.strErrorCode, L"03050003");
}

// What SplitAZ.log gained since the mark was taken, once it holds `last`.
class FrameLog {
public:
    std::wstring With(const CString& last) const
    {
        const std::wstring text = TestKit::LogTextWith(m_path, std::wstring(last));
        return text.size() > m_from ? text.substr(m_from) : std::wstring();
    }
    static size_t Count(const std::wstring& text, const CString& line)
    {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::wstring::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }

private:
    std::filesystem::path m_path{os::text::ToUtf8(os::GetLogFolder() + L"SplitAZ.log")};
    size_t m_from = os::text::FromGbk(TestKit::FileBytes(m_path)).size();
};

CString AddressOf(const void* frame) { return CString::Formatted(L"%p", frame); }

// While a block runs, a second start is refused without a line of its own and a status query writes
// its line; a fresh frame's query writes none. A frame that never ran goes with its line.
TEST(AZBlockFrame, ASecondStartWhileRunningIsRefusedAndOnlyARunningQueryIsLogged)
{
    const FrameLog log;
    FrameRun run;
    run.frame->SetBlockKey(L"held.block");
    EXPECT_EQ(run.frame->GetStatus(), S_IDLE);
    std::promise<void> entered, released;
    std::shared_future<void> go = released.get_future().share();
    std::atomic<bool> first{true};
    run.publicFile.onName = [&](const CString&) {
        if (!first.exchange(false)) return;
        entered.set_value();
        go.wait_for(std::chrono::seconds(20));
    };
    run.frame->SetBlockData(TextArchive::SaveToText(SampleBlock()));
    ASSERT_TRUE(run.frame->Start());
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(run.frame->GetStatus(), S_RUN);
    EXPECT_FALSE(run.frame->Start());
    released.set_value();
    EXPECT_EQ(run.Wait().nRet, PROCESS_R_SUCCESS);
    const CString address = AddressOf(run.frame.get());
    const std::wstring text = log.With(L"安装分块:held.block--对象地址:" + address + L"--处理成功通知完成");
    EXPECT_EQ(FrameLog::Count(text, L"开始开启安装分块线程:held.block"), 1u);
    EXPECT_EQ(FrameLog::Count(text, L"开启安装分块线程失败"), 0u);
    EXPECT_EQ(
        FrameLog::Count(text, L"held.block--对象地址:" + address + L"--查询状态为运行中##########################"),
        1u);

    auto idle = std::make_unique<FrameRun>();
    const CString idleAddress = AddressOf(idle->frame.get());
    idle.reset();
    const CString gone = L"安装分块:对象地址:" + idleAddress + L"--对象析构";
    EXPECT_EQ(FrameLog::Count(log.With(gone), gone), 1u);
}

TEST(AZBlockFrame, PausesBeforeAndAfterTheStart)
{
    FrameRun run;
    run.frame->SetBlockData(TextArchive::SaveToText(SampleBlock()));
    // A pause before the start is reported and forgotten.
    EXPECT_TRUE(run.frame->Pause());
    EXPECT_TRUE(run.recorder.Logged(L"安装分块处理开始暂停!"));
    ASSERT_TRUE(run.frame->Start());
    EXPECT_EQ(run.Wait().nRet, PROCESS_R_SUCCESS);
    // A pause right after the start is seen after the read.
    ASSERT_TRUE(run.frame->Start());
    run.frame->Pause();
    const tagProcessRet ret = run.Wait();
    if (ret.nRet == PROCESS_R_PAUSED) {
        EXPECT_TRUE(run.recorder.Logged(L"安装分块处理完成暂停!"));
    } else {
        EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);  // the read had ended before the pause came
    }
}

TEST(AZBlockFrame, WithoutAnObserverTheFrameBecomesIdle)
{
    FrameRun run;
    run.frame->SetSchedulerOb(nullptr);
    run.frame->SetBlockData(TextArchive::SaveToText(SampleBlock()));
    ASSERT_TRUE(run.frame->Start());
    for (int i = 0; i < 200 && run.frame->GetStatus() != S_IDLE; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(run.frame->GetStatus(), S_IDLE);
    EXPECT_EQ(run.recorder.Results(), 0);
    ASSERT_TRUE(run.frame->Start());  // the next block is taken
    run.frame.reset();                // ended while its run may still go: joined, not forced
}

}  // namespace
