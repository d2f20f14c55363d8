/*
 * Keeps the chosen lie and delay in process-wide atomics, so one thread can set them while others
 * answer reads, and each answer uses the values current at that moment.
 */
#include "LyingPeer.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace lying_peer {

namespace {
std::atomic<Lie> g_lie{Lie::None};
std::atomic<int> g_answerDelayMs{0};
}  // namespace

void SetLie(Lie lie) { g_lie = lie; }

void SetAnswerDelay(int ms) { g_answerDelayMs = ms; }

void SpoilReadAnswer(unsigned char* data, int& count, long long& offset)
{
    if (const int delay = g_answerDelayMs.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    switch (g_lie.load()) {
    case Lie::FlipBytes:
        // XOR with a nonzero value changes each byte, so 0x00 becomes 0x5a, while count and offset
        // stay true.
        for (int i = 0; i < count; ++i) data[i] ^= 0x5a;
        break;
    case Lie::FullButFails: count = -1; break;
    case Lie::OtherOffset: offset += 1; break;
    case Lie::None: break;
    }
}

bool ClaimsWholeFile() { return g_lie.load() == Lie::FullButFails; }

}  // namespace lying_peer
