#include "LyingPeer.h"

#include <atomic>

namespace lying_peer {

namespace {
std::atomic<Lie> g_lie {Lie::None};
}  // namespace

void SetLie(Lie lie) { g_lie = lie; }

void SpoilReadAnswer(unsigned char* data, int& count, int& offset)
{
    switch (g_lie.load()) {
    case Lie::FlipBytes:
        for (int i = 0; i < count; ++i)
            data[i] ^= 0x5a;
        break;
    case Lie::FullButFails:
        count = -1;
        break;
    case Lie::OtherOffset:
        offset += 1;
        break;
    case Lie::None:
        break;
    }
}

bool ClaimsWholeFile() { return g_lie.load() == Lie::FullButFails; }

}  // namespace lying_peer
