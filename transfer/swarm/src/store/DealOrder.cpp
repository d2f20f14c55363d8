#include "store/DealOrder.h"

#include <algorithm>
#include <iterator>

namespace Swarm {

namespace {
constexpr int kTailShare = 32;  // blocks from the file's end dealt early: 1/32 of the unfinished
}  // namespace

std::list<P2SPBlock> CFrontFirstOrder::Order(std::list<P2SPBlock> unfinished, int queueLength) const
{
    const int count = static_cast<int>(unfinished.size());
    const int tailCount = std::min({queueLength / 2, std::max(1, count / kTailShare), count / 2});
    std::list<P2SPBlock> tail;
    for (int i = 0; i < tailCount; ++i) tail.splice(tail.end(), unfinished, std::prev(unfinished.end()));
    // At most half of the blocks are tail blocks, so a front block is there for each.
    std::list<P2SPBlock> order;
    while (!tail.empty()) {
        order.splice(order.end(), unfinished, unfinished.begin());
        order.splice(order.end(), tail, tail.begin());
    }
    order.splice(order.end(), unfinished);
    return order;
}

}  // namespace Swarm
