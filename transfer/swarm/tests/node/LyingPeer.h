#pragma once

// The test node can play a lying peer: its accept services answer reads wrongly. Only the node
// compiles the engine's peer session with SWARM_LYING_PEER, which calls these; the engine
// library itself has no lying in it.
namespace lying_peer {

enum class Lie { None, FlipBytes, FullButFails, OtherOffset };

void SetLie(Lie lie);
// Spoils a READ_FILE answer of `count` bytes at `data` for `offset` (count -1 answers "FD").
void SpoilReadAnswer(unsigned char* data, int& count, long long& offset);
// An honest but slow peer: each READ_FILE answer waits this long first (0: none), so a test can
// act at a point of a download that would otherwise pass too quickly to be seen.
void SetAnswerDelay(int ms);
// Claims the whole file in QUERY_FINBLK answers, whatever the node holds.
bool ClaimsWholeFile();

}  // namespace lying_peer
