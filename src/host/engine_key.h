#pragma once
// The key that the engine-only setters of host classes take. Only the
// engine's EngineAccess can make one, so a script cannot call them: it cannot
// move itself to another object, flip its own enabled flag or frame state
// behind the engine's back, or rebind its reference slot.
namespace engine {
class EngineAccess;
}

namespace host {

// Proof that the caller is the engine; scripts cannot construct one.
class EngineKey final {
  friend class engine::EngineAccess;
  EngineKey() = default;
};

}  // namespace host
