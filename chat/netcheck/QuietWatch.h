#pragma once
// A copy that heard nobody for a minute after its start runs the network
// check by itself, once. The minute is counted by the node's pump, whose
// clock tests fake.
#include "Ports.h"
#include "UserList.h"

#include <functional>
#include <memory>
#include <string>

namespace lanyx::netcheck {

class QuietWatch : public UserListObserver {
public:
    static constexpr std::uint32_t kQuietMs = 60000;
    // `ownName` the name the copy goes by now (its own datagrams come back
    // and list it); `quiet` is called once, a minute after start(), when
    // nobody else was listed meanwhile.
    QuietWatch(UserList& users, EventPump& pump, std::function<std::string()> ownName, std::function<void()> quiet);
    ~QuietWatch() override;
    QuietWatch(const QuietWatch&) = delete;
    QuietWatch& operator=(const QuietWatch&) = delete;

    void start();
    bool heardSomebody() const { return heard_; }

    void userAdded(std::size_t userIndex) override;
    void rowsReset() override;

private:
    void look(std::size_t userIndex);
    UserList& users_;
    EventPump& pump_;
    std::function<std::string()> ownName_;
    std::function<void()> quiet_;
    bool heard_ = false;
    bool started_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lanyx::netcheck
