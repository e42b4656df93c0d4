#pragma once
// Pictures (a decoded PDF page is 8 MB) are made and dropped on the thread pool's threads.
// glibc raises its mmap threshold after each large block is freed; from then on such blocks come
// from the threads' own arenas, which keep the pages once the block is freed, so the process grew
// with every deck imported while its heap in use stayed flat. A fixed threshold keeps every block
// of 1 MiB or more mapped on its own: freeing it gives the memory back to the system.
#include <malloc.h>

namespace tivro {

inline void releaseLargeBlocksWhenFreed() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }

// Smaller pictures (tiles) live in the arenas; once a view that held hundreds of them has let
// them go, the freed pages are handed back instead of staying resident. A few ms: call it when
// a view closes, not per frame.
inline void returnFreedMemory() { malloc_trim(0); }

}  // namespace tivro
