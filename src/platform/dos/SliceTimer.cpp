/*
 * A thread calls the function whenever a timed wait runs out, until the destructor sets the flag.
 */
#include "SliceTimer.h"

TSliceTimer::TSliceTimer(long long microseconds, std::function<void()> atEnd)
    : thread_([this, microseconds, atEnd = std::move(atEnd)] {
        std::unique_lock lock(mutex_);
        // atEnd runs under the mutex, so the destructor waits out any call in progress.
        while (!ended_.wait_for(lock, std::chrono::microseconds(microseconds), [this] { return finished_; }))
            atEnd();
    })
{
}

TSliceTimer::~TSliceTimer()
{
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    ended_.notify_all();
    thread_.join();
}
