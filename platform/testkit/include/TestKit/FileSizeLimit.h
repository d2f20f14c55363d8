#pragma once

#include <cstddef>
#include <functional>

namespace TestKit {

// Runs `write` in a child process whose files may not grow beyond `limitBytes` (a longer write
// fails with EFBIG instead of ending the process): a stand-in for a disk that fills up half-way.
// 1 when `write` returned true, 0 when it returned false, -1 when the child did not end normally.
int RunUnderFileSizeLimit(std::size_t limitBytes, const std::function<bool()>& write);

}  // namespace TestKit
