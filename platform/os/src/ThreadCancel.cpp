/*
 * Keeps a per-thread pointer to a cancel flag; each scope saves the previous pointer and restores
 * it, so nested scopes must end in reverse order.
 */
#include "os/ThreadCancel.h"

namespace os {
namespace {
thread_local const std::atomic<bool>* t_flag = nullptr;
}

ThreadCancelScope::ThreadCancelScope(const std::atomic<bool>& flag) : m_outer(t_flag) { t_flag = &flag; }

ThreadCancelScope::~ThreadCancelScope() { t_flag = m_outer; }

const std::atomic<bool>* ThreadCancelFlag() { return t_flag; }

bool ThreadCancelRequested() { return t_flag && t_flag->load(); }

}  // namespace os
