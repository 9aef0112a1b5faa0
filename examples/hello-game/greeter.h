#pragma once
// The hello game's one script: greets on its first frame and whenever its
// Greet command runs, and keeps the count in the preference store.
#include <cstdint>
#include <string>

#include "host/component.h"
#include "host/registry.h"

namespace hello {

class Greeter : public host::SceneScript {
 public:
  std::string greeting = "Hello";

  void onFirstFrame() override { Greet(); }

  void Greet() {
    const int32_t count = prefs().getInt("greetings", 0) + 1;
    prefs().setInt("greetings", count);
    log().info(greeting + " #" + std::to_string(count));
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<Greeter>("Greeter").field("greeting", &Greeter::greeting).command("Greet", &Greeter::Greet);
  }
};

}  // namespace hello
