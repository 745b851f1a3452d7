#include "SignatureChecks.h"

#include "Crypto.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <utility>

namespace lanyx {

void InlineChecks::verify(Check check, std::function<void(bool valid)> done) {
    done(crypto::Verify(check.message, check.signature, check.publicKey));
}

std::uint64_t InOrderResults::number(Done done) {
    const auto n = next_++;
    waiting_.emplace(n, std::move(done));
    return n;
}

bool InOrderResults::finish(std::uint64_t n, bool valid) {
    const std::lock_guard lock(mutex_);
    finished_.emplace(n, valid);
    return n == due_;
}

std::size_t InOrderResults::release() {
    std::vector<std::pair<std::uint64_t, bool>> ready;
    {
        const std::lock_guard lock(mutex_);
        while (!finished_.empty() && finished_.begin()->first == due_) {
            ready.push_back(*finished_.begin());
            finished_.erase(finished_.begin());
            ++due_;
        }
    }
    // Each result is taken off before it is handed back: what `done` hands
    // in meanwhile waits behind the rest.
    for (const auto& [n, valid] : ready) {
        const auto it = waiting_.find(n);
        if (it == waiting_.end()) continue;
        auto done = std::move(it->second);
        waiting_.erase(it);
        if (done) done(valid);
    }
    return ready.size();
}

struct ThreadedChecks::Shared {
    std::function<void(std::function<void()>)> post;
    InOrderResults results;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::uint64_t, Check>> jobs;  // under mutex
    bool stop = false;                                 // under mutex
    std::atomic<bool> releaseQueued{false};

    // The next result due is in: the owner's thread hands back what is ready.
    void queueRelease(const std::shared_ptr<Shared>& self) {
        if (releaseQueued.exchange(true)) return;
        post([weak = std::weak_ptr<Shared>(self)] {
            const auto s = weak.lock();
            if (!s) return;
            s->releaseQueued = false;
            s->results.release();
        });
    }
};

ThreadedChecks::ThreadedChecks(std::function<void(std::function<void()>)> post, unsigned threads)
    : shared_(std::make_shared<Shared>()) {
    shared_->post = std::move(post);
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
    for (unsigned i = 0; i < threads; ++i) {
        threads_.emplace_back([s = shared_] {
            for (;;) {
                std::pair<std::uint64_t, Check> job;
                {
                    std::unique_lock lock(s->mutex);
                    s->wake.wait(lock, [&] { return s->stop || !s->jobs.empty(); });
                    if (s->stop) return;
                    job = std::move(s->jobs.front());
                    s->jobs.pop_front();
                }
                const bool valid = crypto::Verify(job.second.message, job.second.signature, job.second.publicKey);
                if (s->results.finish(job.first, valid)) s->queueRelease(s);
            }
        });
    }
}

ThreadedChecks::~ThreadedChecks() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->wake.notify_all();
    for (auto& t : threads_) t.join();
}

void ThreadedChecks::verify(Check check, std::function<void(bool valid)> done) {
    const auto n = shared_->results.number(std::move(done));
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->jobs.emplace_back(n, std::move(check));
    }
    shared_->wake.notify_one();
}

void ThreadedChecks::after(std::function<void()> then) {
    if (shared_->results.waiting() == 0) return then();
    const auto n = shared_->results.number([then = std::move(then)](bool) { then(); });
    if (shared_->results.finish(n, true)) shared_->queueRelease(shared_);
}

std::size_t ThreadedChecks::pending() const {
    return shared_->results.waiting();
}

}  // namespace lanyx
