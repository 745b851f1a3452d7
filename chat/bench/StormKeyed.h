#pragma once
// lanyx-storm's keyed mode: N of our copies, each with keys and an address
// of its own, answer a newcomer's join over real UDP.
#include <string>

namespace lanyx::storm {

struct KeyedOptions {
    long copies = 0;
    std::string first = "10.80.1.1";  // the first copy's address; the rest follow (skipping .0 and .255)
    std::string node;                 // the newcomer's name
    std::string broadcast = "255.255.255.255";
    int port = 1414;
    long spreadMs = 2000;    // the answers spread over this long
    long timeoutMs = 60000;  // how long to wait for the newcomer, then how long to go on answering
};

// The addresses the copies send from, one a line (for the script that gives
// them to the interface), without sending anything.
void PrintKeyedAddresses(const KeyedOptions& o);
int KeyedStorm(const KeyedOptions& o);

}  // namespace lanyx::storm
