#pragma once
// What every advertising script shares: the network from the seam, the
// application's configuration, and callbacks that end with their script.
#include <charconv>
#include <string>

#include "host/ads.h"
#include "host/component.h"

namespace ads {

class AdScript : public host::SceneScript {
 protected:
  // A run without a network is a set-up fault; the engine reports the throw.
  host::AdNetwork& network() const {
    if (!host().ads) throw host::NullReferenceError("this run has no advertising network");
    return *host().ads;
  }
  const host::AdConfiguration& configuration() const { return network().configuration(); }

  // A member handler for the network to hold: once the script is destroyed
  // it does nothing, so a late callback never reaches a dead script.
  template <class S, class... Args>
  static auto whileAlive(S& script, void (S::*handler)(Args...)) {
    return [self = host::Ref<S>(&script), handler](Args... args) {
      if (S* s = self.get()) (s->*handler)(args...);
    };
  }
};

// A double in its shortest text that reads back as the same value: 10 is "10", 2.5 is "2.5".
inline std::string shortestText(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// The response information's text, or nothing when the network gives none.
template <class Handle>
std::string responseText(const host::AdNetwork& network, Handle handle) {
  const auto info = network.responseInfo(handle);
  return info ? info->text() : std::string();
}

}  // namespace ads
