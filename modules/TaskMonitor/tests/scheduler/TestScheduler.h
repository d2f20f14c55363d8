#pragma once

// The script of the stand-in scheduler library (TaskMonitorTestScheduler.so), whose frame the
// monitor binds as it binds the real one. The tests find these functions in the loaded library.
#include <string>
#include <vector>

#include "Conductor/SchedulerFrame.h"

namespace TestScheduler {

// Every call of the frame, in order: "StartService", "Open <ppid> <md5> <discipline> <path> <server1..4>",
// "Pause <ppid> <md5>", "Uploaded <ppid> <md5>", "Observer <set|null>", "Exit".
using CallsFn = std::vector<std::string> (*)();
// Forgets the calls and the script.
using ResetFn = void (*)();
// OpenProject answers false for this ppid.
using RefuseFn = void (*)(int ppid);
// While on, OpenProject waits until it is turned off.
using BlockFn = void (*)(bool block);
// True once an OpenProject call is waiting.
using BlockedFn = bool (*)();
// Calls the stored observer from a thread of the scheduler's own: kind 't' OnTaskState, 'l'
// OnProcessLog with text, 'i' OnProcessInfo with state and text (the error code). Returns at once.
using ReportFn = void (*)(char kind, int ppid, const std::wstring& md5, int state, const std::wstring& text);
// Waits for the reporting threads.
using JoinFn = void (*)();

}  // namespace TestScheduler

// With KVX_TEST_SCHEDULER_REFUSE set to a ppid the library refuses that project; every project it
// opens is started at once from its own thread ("预处理开始") — what a process test shows on screen.
constexpr const char* kTestSchedulerRefuseVariable = "KVX_TEST_SCHEDULER_REFUSE";
