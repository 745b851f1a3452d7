#include "QuietWatch.h"

#include "Text.h"

namespace lanyx::netcheck {

QuietWatch::QuietWatch(UserList& users, EventPump& pump, std::function<std::string()> ownName,
                       std::function<void()> quiet)
    : users_(users), pump_(pump), ownName_(std::move(ownName)), quiet_(std::move(quiet)) {
    users_.addObserver(this);
}

QuietWatch::~QuietWatch() {
    users_.removeObserver(this);
}

void QuietWatch::start() {
    if (started_) return;
    started_ = true;
    for (std::size_t i = 0; i < users_.userCount(); ++i) look(i);
    const std::weak_ptr<int> alive = alive_;
    pump_.callAfter(kQuietMs, [this, alive] {
        if (alive.expired() || heard_) return;
        // Once: a copy that stays alone is not told again.
        if (quiet_) quiet_();
    });
}

void QuietWatch::userAdded(std::size_t userIndex) {
    look(userIndex);
}

void QuietWatch::rowsReset() {
    for (std::size_t i = 0; i < users_.userCount(); ++i) look(i);
}

void QuietWatch::look(std::size_t userIndex) {
    if (userIndex >= users_.userCount()) return;
    if (!equalsNoCase(users_.user(userIndex).text, ownName_ ? ownName_() : std::string())) heard_ = true;
}

}  // namespace lanyx::netcheck
