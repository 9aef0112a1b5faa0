#include "engine/routine_scheduler.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

host::RoutineId RoutineScheduler::start(host::SceneScript& owner, host::ResumableRoutine routine) {
  if (routine.empty()) return {};
  if (!owner.object().activeInHierarchy()) {
    log_.error("Routine of " + owner.className() + " on \"" + owner.object().name() +
               "\" not started: the object is inactive");
    return {};
  }
  const uint64_t id = add(owner, routine.release(), 0);
  ++depth_;
  resume(*byId_.at(id));
  --depth_;
  return {id};
}

host::RoutineId RoutineScheduler::start(host::SceneScript& owner, std::string_view name) {
  const host::ClassDescription* cls = registry_.find(owner.className());
  const host::RoutineDescription* r = cls ? cls->routine(name) : nullptr;
  if (!r) {
    log_.error("Routine \"" + std::string(name) + "\" not found on " + owner.className());
    return {};
  }
  return start(owner, r->make(owner));
}

void RoutineScheduler::stop(host::RoutineId id) {
  auto it = byId_.find(id.value);
  if (it != byId_.end()) kill(*it->second);
}

void RoutineScheduler::stopAll(host::SceneScript& owner) {
  auto it = byOwner_.find(&owner);
  if (it == byOwner_.end()) return;
  for (uint64_t id : std::vector<uint64_t>(it->second))
    if (auto e = byId_.find(id); e != byId_.end()) kill(*e->second);
}

uint64_t RoutineScheduler::add(host::SceneScript& owner, host::ResumableRoutine::Handle h, uint64_t parent) {
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = &owner;
  e->ownerRef = host::Ref<host::SceneScript>(&owner);
  e->handle = h;
  e->parent = parent;
  byId_[e->id] = e.get();
  byOwner_[&owner].push_back(e->id);
  entries_.push_back(std::move(e));
  return nextId_ - 1;
}

void RoutineScheduler::resume(Entry& e) {
  if (e.dead || !e.ownerRef) return;
  e.running = true;
  e.handle.promise().wait = host::WaitKind::None;
  e.handle.resume();
  e.running = false;
  auto& promise = e.handle.promise();
  if (promise.error) {
    auto error = std::exchange(promise.error, nullptr);
    if (e.ownerRef) onError_(*e.owner, error);
  }
  if (e.dead) {  // stopped while it ran
    kill(e);
    return;
  }
  if (e.handle.done()) {
    finish(e);
    return;
  }
  e.wait = promise.wait;
  e.suspendedFrame = clock_.frameCount();
  if (e.wait == host::WaitKind::Seconds) e.wakeTime = clock_.preciseGameTime() + promise.seconds;
  if (e.wait == host::WaitKind::Routine) {
    e.child = add(*e.owner, std::exchange(promise.child, {}), e.id);
    resume(*byId_.at(e.child));
  }
}

void RoutineScheduler::finish(Entry& e) {
  const uint64_t parent = e.parent;
  kill(e);
  auto it = byId_.find(parent);
  if (it != byId_.end() && !it->second->dead && it->second->wait == host::WaitKind::Routine) resume(*it->second);
}

void RoutineScheduler::kill(Entry& e) {
  e.dead = true;
  anyDead_ = true;
  if (e.running || !e.handle) return;  // destroyed once it suspends
  e.handle.destroy();
  e.handle = {};
  // The routine this one was waiting on is stopped with it.
  if (auto it = byId_.find(e.child); it != byId_.end() && !it->second->dead) kill(*it->second);
}

void RoutineScheduler::compact() {
  if (depth_ > 0 || !anyDead_) return;
  anyDead_ = false;
  for (auto& e : entries_) {
    if (!e->dead) continue;
    if (e->running) {
      anyDead_ = true;
      continue;
    }
    byId_.erase(e->id);
    auto owner = byOwner_.find(e->owner);
    if (owner != byOwner_.end()) {
      std::erase(owner->second, e->id);
      if (owner->second.empty()) byOwner_.erase(owner);
    }
  }
  std::erase_if(entries_, [](const auto& e) { return e->dead && !e->running; });
}

template <class Due>
void RoutineScheduler::resumeWhere(Due due) {
  ++depth_;
  // Routines started during this pass are not visited: they already ran.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (!e.dead && due(e)) resume(e);
  }
  --depth_;
  compact();
}

void RoutineScheduler::resumeFrameWaits() {
  const int64_t frame = clock_.frameCount();
  const double now = clock_.preciseGameTime();
  resumeWhere([&](const Entry& e) {
    if (e.suspendedFrame >= frame) return false;
    return e.wait == host::WaitKind::NextFrame ||
           (e.wait == host::WaitKind::Seconds && now + kTimeEpsilon >= e.wakeTime);
  });
}

void RoutineScheduler::resumeEndOfFrame() {
  resumeWhere([](const Entry& e) { return e.wait == host::WaitKind::EndOfFrame; });
}

size_t RoutineScheduler::liveCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

}  // namespace engine
