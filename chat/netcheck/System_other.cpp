// The check's system layer where the Linux one is not built: nothing is
// read, and each finding says it could not tell.
#include "NetCheck.h"

namespace lanyx::netcheck {

namespace {

class OtherSystem final : public System {
public:
    bool supported() const override { return false; }
    std::optional<std::string> readFile(const std::string&) override { return std::nullopt; }
    Output run(const std::vector<std::string>&) override { return {}; }
    std::vector<net::LocalNetwork> interfaces() override { return {}; }
    std::vector<Holder> udpHolders(std::uint16_t) override { return {}; }
    long ownPid() override { return 0; }
    std::optional<std::string> tryBind(std::uint16_t) override { return std::nullopt; }
    Heard probe(const std::vector<net::LocalNetwork>& networks, const std::string&, std::uint16_t,
                std::uint32_t) override {
        Heard h;
        h.sendErrors.resize(networks.size());
        return h;
    }
};

}  // namespace

System& systemLayer() {
    static OtherSystem system;
    return system;
}

}  // namespace lanyx::netcheck
