#pragma once
// ResumableRoutine: a coroutine a script starts and the engine resumes at
// fixed moments of the frame.
//
//   host::ResumableRoutine Blink() {
//     co_await host::wait_seconds(0.5f);   // scaled game time
//     co_await host::next_frame();
//     co_await host::end_of_frame();
//     co_await Fade();                       // another routine, until it ends
//   }
//
// A routine runs up to its first wait as soon as it is started. Deactivating
// or destroying the script's object stops it.
#include <coroutine>
#include <exception>
#include <utility>

#include "host/block_pool.h"

namespace host {

// What a routine waits for at its current suspension.
enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Routine };

// A routine: a coroutine that returns this type, run by Routines::start.
class ResumableRoutine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;  // the coroutine itself

  // The coroutine's state: what it waits for. The compiler uses it; scripts do not.
  struct promise_type {
    WaitKind wait = WaitKind::None;
    float seconds = 0.0f;
    Handle child;  // the routine being waited on, handed to the engine
    std::exception_ptr error;

    ResumableRoutine get_return_object() { return ResumableRoutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Frames of routines started one after another sit side by side.
    EW_POOLED_ALLOCATION
  };

  ResumableRoutine() = default;  // empty: no coroutine
  // Moves the coroutine; routines are never copied.
  ResumableRoutine(ResumableRoutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  ResumableRoutine& operator=(ResumableRoutine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ResumableRoutine(const ResumableRoutine&) = delete;
  ResumableRoutine& operator=(const ResumableRoutine&) = delete;
  ~ResumableRoutine() { reset(); }  // destroys a coroutine not handed over

  bool empty() const { return !handle_; }  // holds no coroutine
  // Hands the coroutine to its new owner (the engine's scheduler).
  Handle release() { return std::exchange(handle_, {}); }

  // `co_await other()` inside a routine waits until `other` has ended.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle parent) {
    parent.promise().wait = WaitKind::Routine;
    parent.promise().child = release();
  }
  void await_resume() const noexcept {}

 private:
  explicit ResumableRoutine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// A wait for a moment of the frame; empty, so awaiting it stores nothing
// in the routine's frame but the wait itself.
template <WaitKind K>
struct WaitFor {
  bool await_ready() const noexcept { return false; }
  void await_suspend(ResumableRoutine::Handle h) const noexcept { h.promise().wait = K; }
  void await_resume() const noexcept {}
};
struct WaitSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(ResumableRoutine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits until `seconds` of scaled game time have passed; stands still while
// the time scale is 0.
inline detail::WaitSeconds wait_seconds(float seconds) { return {seconds}; }
// Waits until the every-frame moment of the next frame.
inline detail::WaitFor<WaitKind::NextFrame> next_frame() { return {}; }
// Waits until the end of this frame, after every moment and before destruction.
inline detail::WaitFor<WaitKind::EndOfFrame> end_of_frame() { return {}; }

}  // namespace host
