#pragma once

// A worker played in the test's own process: the record's two pipes are opened by a thread of the
// test, which answers the scheduler's messages as its script says and keeps what it was sent. The
// pool makes such records, so the scheduler's side of the wire runs as it does with Crunch, without
// a process or a module.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Crunch/CommWire.h"
#include "Crunch/ProcComm.h"
#include "TextArchive/TextArchive.h"
#include "config/SchedulerPath.h"
#include "worker/CrunchMng.h"
#include "worker/ProcessResMng.h"

namespace ScriptedWorkerKit {

// What the worker sends when it is given work ("Disp_PreProc" or "Disp_Block"), in order.
enum class Answer {
    Result,     // "Ret_Result" of a success for that work
    ErrorCode,  // "Ret_ErrorCode" "07050001"
    Progress,   // "Ret_ProcStatus" with the text "进行中"
    // All but the last byte of a frame far longer than a pipe holds (a socket's send buffer, 208 KiB
    // by default): the send returns only once the scheduler has read most of it, so its listener is
    // then inside a read that waits for the rest.
    FrameStart,
};

struct Script {
    std::vector<Answer> onWork = {Answer::Result};
    // Status queries after each piece of work answered busy before the first idle answer.
    int busyAnswers = 0;
};

class ScriptedWorker : public conductor::CCrunchMng {
public:
    ScriptedWorker(IKVXSchedulerOb* observer, Script script)
        : CCrunchMng(observer, conductor::GetSchedulerPath().GetWorkspaceDir()), script_(std::move(script))
    {}
    ~ScriptedWorker() override
    {
        CloseComm();
        JoinListener();
        if (thread_.joinable()) thread_.join();
    }

    // The types of the messages the worker was sent, in order.
    std::vector<CString> Received() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return received_;
    }
    // The block keys of the "Disp_Block" messages, in order.
    std::vector<CString> Blocks() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return blocks_;
    }
    std::size_t Count(const CString& type) const
    {
        std::size_t n = 0;
        for (const CString& t : Received()) n += t == type;
        return n;
    }
    // Waits (bounded) until the worker has been sent `n` messages of the type.
    bool WaitFor(const CString& type, std::size_t n, std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        return WaitUntil(bound, [&] {
            std::size_t seen = 0;
            for (const CString& t : received_) seen += t == type;
            return seen >= n;
        });
    }
    // Waits (bounded) until the worker has sent its answers to `n` pieces of work.
    bool WaitAnswered(std::size_t n, std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        return WaitUntil(bound, [&] { return answered_ >= n; });
    }

protected:
    bool StartWorker(const CString&) override
    {
        thread_ = std::thread([this, in = SendPipeName(), out = RecvPipeName()] { Run(in, out); });
        return true;
    }

private:
    void Run(const CString& inName, const CString& outName)
    {
        const auto in = os::pipe::NamedPipe::Open(inName);
        const auto out = in ? os::pipe::NamedPipe::Open(outName) : nullptr;
        if (!out) return;
        Crunch::wire::Receiver receiver(*in);
        const CString folder = conductor::GetSchedulerPath().GetMsgDir();
        auto send = [&](const CString& type, const std::string& content) {
            Crunch::wire::SendMessage(*out, folder, type, content);
        };
        int projId = 0, busyLeft = 0;
        CString projKey;
        for (;;) {
            const Crunch::wire::Received msg = receiver.Receive();
            Keep(msg);
            if (msg.broken) return;
            tagProcessRet ret;
            if (msg.type == PROC_COMM::CT_Disp_Block) {
                PROC_COMM::Disp_Block block;
                TextArchive::LoadFromText(msg.content, block);
                ret.eStage = block.eStage;
                ret.strBlockKey = block.strBlockKey;
                projId = block.nProjId;
                projKey = block.strProjKey;
            } else if (msg.type == PROC_COMM::CT_Disp_PreProc) {
                PROC_COMM::Disp_PreProc pre;
                TextArchive::LoadFromText(msg.content, pre);
                ret.eStage = STAGE_PREPROCESS;
                projId = pre.nProjId;
                projKey = pre.strProjKey;
            } else if (msg.type == PROC_COMM::CT_Query_CurStatus) {
                const PROC_COMM::Ret_CurStatus status{projId, projKey, STAGE_NONE, busyLeft > 0 ? S_RUN : S_IDLE};
                if (busyLeft > 0) --busyLeft;
                send(PROC_COMM::CT_Ret_CurStatus, TextArchive::SaveToText(status));
                continue;
            } else if (msg.type == PROC_COMM::CT_End) {
                return;
            } else {
                continue;
            }
            busyLeft = script_.busyAnswers;
            ret.nRet = PROCESS_R_SUCCESS;
            ret.nProjId = projId;
            ret.strProjKey = projKey;
            for (const Answer answer : script_.onWork) {
                if (answer == Answer::Result) send(PROC_COMM::CT_Ret_Result, TextArchive::SaveToText(ret));
                if (answer == Answer::ErrorCode) send(PROC_COMM::CT_Ret_ErrorCode, "07050001");
                if (answer == Answer::Progress)
                    send(PROC_COMM::CT_Ret_ProcStatus,
                         TextArchive::SaveToText(PROC_COMM::Ret_ProcStatus{projId, projKey, L"进行中"}));
                if (answer == Answer::FrameStart) {
                    const std::string frame = Crunch::wire::BuildFrame(std::string(kLongFrameBody, ' '));
                    out->Write(frame.data(), frame.size() - 1);
                }
            }
            {
                std::lock_guard<std::mutex> hold(lock_);
                ++answered_;
            }
            changed_.notify_all();
        }
    }

    template <class Done>
    bool WaitUntil(std::chrono::milliseconds bound, Done done)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, bound, done);
    }

    void Keep(const Crunch::wire::Received& msg)
    {
        if (msg.broken) return;
        {
            std::lock_guard<std::mutex> hold(lock_);
            received_.push_back(msg.type);
            PROC_COMM::Disp_Block block;
            if (msg.type == PROC_COMM::CT_Disp_Block && TextArchive::LoadFromText(msg.content, block))
                blocks_.push_back(block.strBlockKey);
        }
        changed_.notify_all();
    }

    static constexpr std::size_t kLongFrameBody = 8u * 1024 * 1024;

    const Script script_;
    std::thread thread_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<CString> received_;
    std::vector<CString> blocks_;
    std::size_t answered_ = 0;
};

// A pool whose new workers are scripted ones; its running workers are its records.
class ScriptedPool : public conductor::CProcessResMng {
public:
    ScriptedPool(IKVXSchedulerOb* observer, Script script)
        : CProcessResMng(observer, CString()), observer_(observer), script_(std::move(script))
    {}
    ~ScriptedPool() override { ReleaseAll(); }

    // An idle record with no worker behind it: every send to it fails.
    conductor::CCrunchMng* AddRecordWithoutWorker()
    {
        auto record = std::make_unique<conductor::CCrunchMng>(nullptr, CString());
        conductor::CCrunchMng* raw = record.get();
        Adopt(std::move(record));
        return raw;
    }

protected:
    std::unique_ptr<conductor::CCrunchMng> MakeWorker() override
    {
        return std::make_unique<ScriptedWorker>(observer_, script_);
    }
    int RunningWorkers() const override { return static_cast<int>(Count()); }

private:
    IKVXSchedulerOb* observer_;
    const Script script_;
};

}  // namespace ScriptedWorkerKit
