#pragma once

namespace trawlex {

// How far a search reads folders ahead of its walk. Reading ahead hides the time each
// folder takes to open (a round trip on a network share) without changing what the
// search shows or in which order.
struct ReadAheadOptions {
    // Threads that read folders besides the caller's; 0 reads every folder on the
    // caller's thread at the moment the walk reaches it.
    int threads = 16;
    // Folders read but not yet reached by the walk, at most; with the listings the walk
    // holds for the folders it is inside, this bounds the memory of a search whatever
    // the size of the tree.
    int window = 256;

    // Every folder read on the caller's thread, one at a time, in walk order.
    static constexpr ReadAheadOptions none() { return {0, 0}; }
};

} // namespace trawlex
