#pragma once
// Generational references to objects and components.
//
// Every object and component owns a Slot that the engine keeps alive for the
// whole run. Destroying the target clears the slot and bumps its generation,
// so every Ref taken earlier compares equal to an empty Ref from then on.
// Dereferencing an empty Ref throws NullReferenceError, which the engine
// catches around every script call and reports as an error line.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "host/engine_key.h"

namespace host {

// Where Refs look for their target; the engine owns every slot.
struct Slot {
  void* target = nullptr;  // the Referable, or null once destroyed
  uint32_t generation = 0;  // bumped each time the target is destroyed
};

// Thrown when an empty Ref is dereferenced.
class NullReferenceError : public std::logic_error {
 public:
  explicit NullReferenceError(const std::string& what) : std::logic_error(what) {}
};

// Base of everything a Ref can point at.
class Referable {
 public:
  virtual ~Referable() = default;
  // The slot Refs to this target look at, null before the engine binds one.
  const Slot* slot() const { return slot_; }
  // The slot's generation when it was bound to this target.
  uint32_t generation() const { return generation_; }
  // The engine gives the target its slot when it comes into being.
  void bindSlot(EngineKey, Slot* s) { slot_ = s; generation_ = s->generation; }

 private:
  Slot* slot_ = nullptr;
  uint32_t generation_ = 0;
};

// A reference to a T that turns empty when the T is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;          // empty
  Ref(std::nullptr_t) {}    // empty
  // A reference to a live target (null pointer gives an empty reference).
  Ref(T* target) {
    if (target && target->slot()) {
      slot_ = target->slot();
      generation_ = target->generation();
      ptr_ = target;
    }
  }
  // From a reference to a derived class.
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  // Whether the target is alive.
  bool valid() const { return slot_ && slot_->target && slot_->generation == generation_; }
  explicit operator bool() const { return valid(); }
  T* get() const { return valid() ? ptr_ : nullptr; }  // null when empty
  // The target; NullReferenceError when empty.
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }

  // Downcast: empty when the target is not a U.
  template <class U>
  Ref<U> as() const { return Ref<U>(dynamic_cast<U*>(get())); }

  // Equal when both reach the same target or both are empty.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.valid(); }

 private:
  T& checked() const {
    if (!valid()) throw NullReferenceError("a reference to a destroyed or unassigned object was used");
    return *ptr_;
  }

  const Slot* slot_ = nullptr;
  uint32_t generation_ = 0;
  T* ptr_ = nullptr;
};

}  // namespace host
