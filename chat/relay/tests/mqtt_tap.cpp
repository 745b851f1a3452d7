// lanyx-mqtt-tap: what anybody with an account sees at the broker. Subscribes
// to every topic ("#") at HOST PORT and prints each message as
// "msg TOPIC <escaped payload>" (bytes below 0x20, from 0x7F and the
// backslash as \xNN); "subscribed" once it listens. Ends at SIGTERM.
#include <mosquitto.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

volatile std::sig_atomic_t stop = 0;

void onMessage(mosquitto*, void*, const mosquitto_message* m) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = std::string("msg ") + m->topic + " ";
    const auto* p = static_cast<const unsigned char*>(m->payload);
    for (int i = 0; i < m->payloadlen; ++i) {
        const unsigned char c = p[i];
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    std::printf("%s\n", out.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lanyx-mqtt-tap HOST PORT\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { stop = 1; });
    mosquitto_lib_init();
    mosquitto* m = mosquitto_new(nullptr, true, nullptr);
    mosquitto_message_callback_set(m, onMessage);
    mosquitto_connect_callback_set(m, [](mosquitto* mq, void*, int rc) {
        if (rc == 0) mosquitto_subscribe(mq, nullptr, "#", 0);
    });
    mosquitto_subscribe_callback_set(m, [](mosquitto*, void*, int, int, const int*) {
        std::printf("subscribed\n");
        std::fflush(stdout);
    });
    while (!stop && mosquitto_connect(m, argv[1], std::stoi(argv[2]), 30) != MOSQ_ERR_SUCCESS)
        mosquitto_loop(m, 100, 1);
    while (!stop) {
        if (mosquitto_loop(m, 100, 1) != MOSQ_ERR_SUCCESS) mosquitto_reconnect(m);
    }
    mosquitto_destroy(m);
    mosquitto_lib_cleanup();
    return 0;
}
