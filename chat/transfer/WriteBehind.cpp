#include "WriteBehind.h"

namespace lanyx::transfer {

WriteBehind::WriteBehind(std::size_t limit) : limit_(limit), thread_([this] { run(); }) {
}

WriteBehind::~WriteBehind() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void WriteBehind::post(std::function<void()> task, std::size_t weight) {
    {
        std::unique_lock lock(mu_);
        // One task beyond the bound still goes when nothing else waits.
        if (held_ != 0 && held_ + weight > limit_) {
            if (idle_) work_.notify_one();
            ++waiting_;
            room_.wait(lock, [&] { return held_ == 0 || held_ + weight <= limit_; });
            --waiting_;
        }
        held_ += weight;
        tasks_.emplace_back(std::move(task), weight);
        // The thread is woken only when it sleeps and enough waits for it
        // (or on wake()): one that runs takes the next task untold, and
        // small files do not cost a wake-up each.
        if (!idle_ || tasks_.size() < kWakeTasks) return;
    }
    work_.notify_one();
}

void WriteBehind::wake() {
    {
        std::lock_guard lock(mu_);
        if (!idle_ || tasks_.empty()) return;
    }
    work_.notify_one();
}

void WriteBehind::drain() {
    std::unique_lock lock(mu_);
    if (idle_ && !tasks_.empty()) work_.notify_one();
    ++waiting_;
    room_.wait(lock, [&] { return tasks_.empty() && !busy_; });
    --waiting_;
}

void WriteBehind::run() {
    std::unique_lock lock(mu_);
    for (;;) {
        idle_ = true;
        work_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        idle_ = false;
        if (tasks_.empty()) return;  // stopping, and nothing left
        auto [task, weight] = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        busy_ = false;
        held_ -= weight;
        if (waiting_ > 0) room_.notify_all();
    }
}

}  // namespace lanyx::transfer
