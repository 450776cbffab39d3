#pragma once
// `tarrow8-sim --serve`: the phone served as a live page on this machine, until the program is
// ended (Ctrl-C).

#include "sim/phone/phone.h"
#include "sim/server/live_server.h"

namespace simulator {

// Serves a phone made with `phone` on `server`'s address: prints the address to open (and a
// loud notice when it is not this machine's loopback), boots the phone and runs the page's
// commands on this thread. Returns 2 when it cannot listen or the phone cannot be made;
// otherwise runs until a signal ends the program.
int serveLivePage(const sim::PhoneOptions& phone, const sim::server::ServerOptions& server);

}  // namespace simulator
