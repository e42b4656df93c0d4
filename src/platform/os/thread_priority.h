#pragma once
// Background threads run below the UI thread, so that the scheduler gives the CPU to the UI
// thread as soon as it wakes instead of letting a decoder or a rasteriser finish its time slice
// first. Only the weight among the program's own threads changes: a desktop schedules each
// program's threads as one group against other programs.
#include <functional>

namespace tivro {

// How many steps of niceness a background thread sits below the thread that started it.
inline constexpr int kBackgroundNiceSteps = 10;

// Lowers the calling thread to the background; a lowered thread is not lowered again. A thread
// cannot raise itself back, and the threads it starts afterwards inherit its level.
void moveCurrentThreadToBackground();

// Runs `work` on the calling thread and lowers every thread of the program that started meanwhile
// and still runs, such as the helper threads a graphics driver starts when its first context is
// made. A thread another part of the program starts at the same moment is lowered too.
void moveThreadsStartedDuringToBackground(const std::function<void()>& work);

// The calling thread's niceness (higher is lower), 0 where there is none to read.
int currentThreadNiceness();

}  // namespace tivro
