/*
 * Builds a phone session and a live HTTP server on it, starts listening, then runs the session on
 * the calling thread until it returns. Each phone the session makes prints the address once. When
 * no device root was given, it also swaps the ending-signal clean-up to remove that phone's
 * temporary root.
 */
#include "apps/live_serving.h"

#include <filesystem>
#include <iostream>

#include "apps/ending_signals.h"
#include "sim/server/phone_session.h"

namespace simulator {

int serveLivePage(const sim::PhoneOptions& phone, const sim::server::ServerOptions& server) {
  constexpr int kExitBadInput = 2;
  sim::server::PhoneSession session(phone, std::cout);
  // -1 means no clean-up is registered yet. Each new phone forgets the previous one's, so only the
  // running phone's root is removed.
  int cleanup = -1;
  bool announced = false;
  sim::server::LiveServer http(session, server);
  session.onNewPhone([&, temporary = phone.deviceRoot.empty()](const sim::Phone& made) {
    // The address is given once there is a phone to serve.
    if (!announced) {
      std::cout << "Serving the live phone at " << http.address()
                << " (open it in a browser; Ctrl-C ends)\n";
      announced = true;
    }
    if (!temporary) return;
    // A signal removes the temporary device root of the phone that runs.
    if (cleanup >= 0) forgetEndingCleanup(cleanup);
    cleanup = onEndingSignal([root = made.root()] {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
  });
  std::string error = http.start();
  if (!error.empty()) {
    std::cerr << "tarrow8-sim: " << error << "\n";
    return kExitBadInput;
  }
  if (server.bind != "127.0.0.1") {
    std::cerr << "\n*** tarrow8-sim: serving on " << server.bind
              << ", not only on this machine: anyone who can reach that address can drive\n"
                 "*** the phone and read its files. Use --bind only on a network you trust.\n\n";
  }
  error = session.run();
  if (!error.empty()) {
    std::cerr << "tarrow8-sim: " << error << "\n";
    return kExitBadInput;
  }
  return 0;
}

}  // namespace simulator
