#pragma once
// A thread of its own that runs work handed over in order: the receiver's
// finishing of each file (closing it, renaming it into place), so that the
// next file's bytes are read and written meanwhile. What waits is bounded:
// handing over more waits until the thread has caught up.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace lanyx::transfer {

class WriteBehind {
public:
    // At most `limit` units of work wait.
    explicit WriteBehind(std::size_t limit);
    ~WriteBehind();  // runs what waits, then ends the thread
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Runs `task` after those handed over before it; `weight` is what it
    // holds of the bound (waits while the bound would be passed).
    void post(std::function<void()> task, std::size_t weight = 1);
    // Starts the thread on what waits (post() leaves a few small tasks
    // until more come or this is called).
    void wake();
    // Returns once every task handed over has run.
    void drain();

private:
    void run();
    static constexpr std::size_t kWakeTasks = 16;

    const std::size_t limit_;
    std::mutex mu_;
    std::condition_variable work_, room_;
    std::deque<std::pair<std::function<void()>, std::size_t>> tasks_;
    std::size_t held_ = 0;
    int waiting_ = 0;  // callers waiting for room or for the end
    bool busy_ = false, stopping_ = false, idle_ = false;
    std::thread thread_;
};

}  // namespace lanyx::transfer
