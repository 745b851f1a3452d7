#pragma once
// Where the secure link's signature checks of announcements and companions
// run. The link decides everything (budgets, pins, replay windows) on its
// own thread; only the check itself may run elsewhere, and its result comes
// back to the link's thread in the order the checks were handed in, so
// that what a datagram decides still follows what came before it.
//
// Without one registered (NodeConfig::signatureChecks) the link checks in
// line, as the in-memory segment's copies do; the programs register
// ThreadedChecks, so that a segment of many copies answering at once is not
// verified between the batches of the receive queue.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lanyx {

class SignatureChecks {
public:
    struct Check {
        std::string message;
        std::string signature;
        std::string publicKey;
    };
    virtual ~SignatureChecks() = default;
    // Checks the Ed25519 signature; `done(valid)` runs on the caller's
    // thread after every `done` handed in before it.
    virtual void verify(Check check, std::function<void(bool valid)> done) = 0;
    // Runs `then` on the caller's thread after every `done` handed in before it.
    virtual void after(std::function<void()> then) = 0;
    // Handed in and not run yet.
    virtual std::size_t pending() const = 0;
};

// Checks at once, on the caller's thread.
class InlineChecks final : public SignatureChecks {
public:
    void verify(Check check, std::function<void(bool valid)> done) override;
    void after(std::function<void()> then) override { then(); }
    std::size_t pending() const override { return 0; }
};

// Results handed back in the order of their numbers, whatever order they
// were finished in: number() and release() on the owner's thread,
// finish() on any.
class InOrderResults {
public:
    using Done = std::function<void(bool valid)>;
    // The next number, for a check whose result `done` takes.
    std::uint64_t number(Done done);
    // The check numbered `n` came out `valid`. True when it was the next
    // one due: a release() then hands something back.
    bool finish(std::uint64_t n, bool valid);
    // Hands back, in order, every result from the next one due up to the
    // first one not finished; how many.
    std::size_t release();
    std::size_t waiting() const { return waiting_.size(); }

private:
    std::uint64_t next_ = 0;                 // the next number given out
    std::uint64_t due_ = 0;                  // the next number handed back
    std::map<std::uint64_t, Done> waiting_;  // owner's thread only
    mutable std::mutex mutex_;
    std::map<std::uint64_t, bool> finished_;  // under mutex_
};

// Checks on a few threads of their own (min(2, cores)); `post` runs a
// function on the owner's thread soon and may be called from any thread.
// Destroying it waits for the check in hand on each thread; results not
// handed back by then are dropped.
class ThreadedChecks final : public SignatureChecks {
public:
    explicit ThreadedChecks(std::function<void(std::function<void()>)> post, unsigned threads = 0);
    ~ThreadedChecks() override;
    ThreadedChecks(const ThreadedChecks&) = delete;
    ThreadedChecks& operator=(const ThreadedChecks&) = delete;

    void verify(Check check, std::function<void(bool valid)> done) override;
    void after(std::function<void()> then) override;
    std::size_t pending() const override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> threads_;
};

}  // namespace lanyx
