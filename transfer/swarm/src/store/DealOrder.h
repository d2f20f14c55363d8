#pragma once

#include <list>

#include "store/P2SPBlock.h"

namespace Swarm {

// The order in which a task's unfinished blocks are dealt to its readers: the block queue's piece selector
// (`CBlockQueue`), given to it so that a test can fix the order. The queue asks it once, before the download,
// without holding its lock. Blocks given back or found damaged later take the queue's own places (the end of
// the waiting queue or of the pending list), whatever the order.
class CDealOrder {
public:
    virtual ~CDealOrder() = default;
    // The blocks of `unfinished` (in file order) in the order they are dealt. The first `queueLength` of them
    // wait in the queue; the others follow in the pending list.
    virtual std::list<P2SPBlock> Order(std::list<P2SPBlock> unfinished, int queueLength) const = 0;
};

// The engine's order. The file's front comes first, so that the whole-file digest, which can only follow the
// blocks in file order, runs while the download does; a few of the last blocks go out between the first front
// blocks (from the end backwards: 1, N, 2, N-1, ...), so that the other sources start on the file's end at once.
// They are kept to 1/32 of the blocks (at least one, at most half of the waiting queue and of the blocks): each
// of them is digested only once the front has reached it, after the download.
class CFrontFirstOrder : public CDealOrder {
public:
    std::list<P2SPBlock> Order(std::list<P2SPBlock> unfinished, int queueLength) const override;
};

}  // namespace Swarm
