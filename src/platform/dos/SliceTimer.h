#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Calls a function on a thread of its own each time a time has passed, until it is ended: the
// end of a time slice of a run that another thread is busy with. A stop asked for just before
// the emulator starts running is lost by the emulator, so the end of a slice is asked for again
// until the slice does end.
class TSliceTimer {
public:
    TSliceTimer(long long microseconds, std::function<void()> atEnd);
    // Ends the slice (the function is not called after this) and waits for the thread.
    ~TSliceTimer();
    TSliceTimer(const TSliceTimer&) = delete;
    TSliceTimer& operator=(const TSliceTimer&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    std::thread thread_;
};
