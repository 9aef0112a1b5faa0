#pragma once
// The script moments the frame runs over every started script, one entry
// each: an id and the SceneScript method. The registry records which of them
// a class overrides, and the frame visits a script only for those. A new
// moment is one more entry here and one World::runMoment call at its place
// in the frame. The animator's motion callback is in the table too, so that a
// class overriding only it is started; the animation update calls it per
// animator, so no dispatch list is kept for it.
#include <cstdint>
#include <type_traits>

#include "host/component.h"

#define EW_SCRIPT_MOMENTS(X)    \
  X(FirstFrame, onFirstFrame)   \
  X(PhysicsStep, onPhysicsStep) \
  X(Frame, onFrame)             \
  X(AfterFrame, onAfterFrame)   \
  X(EndOfFrame, onEndOfFrame)   \
  X(AnimatorMove, onAnimatorMove)

namespace host {

// One script moment of the frame.
enum class Moment : uint8_t {
#define EW_MOMENT_ID(id, method) id,
  EW_SCRIPT_MOMENTS(EW_MOMENT_ID)
#undef EW_MOMENT_ID
};

// How many moments the table has.
inline constexpr int kMomentCount = 0
#define EW_MOMENT_ONE(id, method) +1
    EW_SCRIPT_MOMENTS(EW_MOMENT_ONE)
#undef EW_MOMENT_ONE
    ;

// A set of moments, one bit each.
using MomentSet = uint32_t;
// The moment's bit in a MomentSet.
constexpr MomentSet momentBit(Moment m) { return MomentSet{1} << static_cast<unsigned>(m); }

// The method's name, for error lines: "onFrame".
constexpr const char* momentName(Moment m) {
  constexpr const char* kNames[] = {
#define EW_MOMENT_NAME(id, method) #method,
      EW_SCRIPT_MOMENTS(EW_MOMENT_NAME)
#undef EW_MOMENT_NAME
  };
  return kNames[static_cast<unsigned>(m)];
}

// Runs moment M's method of `script`.
template <Moment M>
void runMomentOf(SceneScript& script) {
#define EW_MOMENT_CALL(id, method) \
  if constexpr (M == Moment::id) script.method();
  EW_SCRIPT_MOMENTS(EW_MOMENT_CALL)
#undef EW_MOMENT_CALL
}

// The moments class T declares itself or inherits from a class between it
// and SceneScript: a method SceneScript's own empty body would otherwise run.
template <class T>
constexpr MomentSet overriddenMoments() {
  if constexpr (!std::is_base_of_v<SceneScript, T>) {
    return 0;
  } else {
    MomentSet set = 0;
#define EW_MOMENT_OVERRIDDEN(id, method) \
  if (!std::is_same_v<decltype(&T::method), decltype(&SceneScript::method)>) set |= momentBit(Moment::id);
    EW_SCRIPT_MOMENTS(EW_MOMENT_OVERRIDDEN)
#undef EW_MOMENT_OVERRIDDEN
    return set;
  }
}

}  // namespace host
