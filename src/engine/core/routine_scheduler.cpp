#include "engine/core/routine_scheduler.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, e] : byId_)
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
  Entry* e = nullptr;
  if (freeEntries_.empty()) {
    if (used_ % kBlock == 0) blocks_.push_back(std::make_unique<Entry[]>(kBlock));
    e = &blocks_.back()[used_++ % kBlock];
  } else {
    e = freeEntries_.back();
    freeEntries_.pop_back();
    *e = Entry{};
  }
  e->id = nextId_++;
  e->owner = &owner;
  e->handle = h;
  e->parent = parent;
  byOwner_[&owner].push_back(e->id);
  byId_.emplace(e->id, e);
  return nextId_ - 1;
}

// A script's routines are stopped before the script is freed, so a routine
// that is not stopped has its owner.
void RoutineScheduler::resume(Entry& e) {
  if (e.dead) return;
  run(e);
  settle(e);
}

void RoutineScheduler::settle(Entry& e) {
  auto& promise = e.handle.promise();
  if (promise.error) {
    auto error = std::exchange(promise.error, nullptr);
    onError_(*e.owner, error);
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
  if (e.wait == host::WaitKind::NextFrame) {  // the most common wait, filed without a call
    ++e.queued;
    fileNextFrame({&e, ++e.suspension});
    return;
  }
  if (e.wait == host::WaitKind::Seconds) e.wakeTime = clock_.preciseGameTime() + promise.seconds;
  enqueue(e);
  if (e.wait == host::WaitKind::Routine) {
    e.child = add(*e.owner, std::exchange(promise.child, {}), e.id);
    resume(*byId_.at(e.child));
  }
}

void RoutineScheduler::enqueue(Entry& e) {
  const Waiting w{&e, ++e.suspension};
  ++e.queued;
  switch (e.wait) {
    case host::WaitKind::Seconds:
      timers_.push({e.wakeTime, w});
      break;
    case host::WaitKind::NextFrame:
      fileNextFrame(w);
      break;
    case host::WaitKind::EndOfFrame:
      endOfFrame_.push_back(w);
      break;
    case host::WaitKind::None:
    case host::WaitKind::Routine:
      --e.queued;
      break;
  }
}

void RoutineScheduler::finish(Entry& e) {
  const uint64_t parent = e.parent;
  kill(e);
  auto it = byId_.find(parent);
  if (it != byId_.end() && !it->second->dead && it->second->wait == host::WaitKind::Routine) resume(*it->second);
}

void RoutineScheduler::kill(Entry& e) {
  if (!e.dead) {
    dead_.push_back(e.id);
    ++e.suspension;
    // A running routine's timer, if it had one, has been taken already.
    if (!e.running && e.wait == host::WaitKind::Seconds) ++staleTimers_;
  }
  e.dead = true;
  if (e.running || !e.handle) return;  // destroyed once it suspends
  e.handle.destroy();
  e.handle = {};
  // The routine this one was waiting on is stopped with it.
  if (auto it = byId_.find(e.child); it != byId_.end() && !it->second->dead) kill(*it->second);
}

void RoutineScheduler::compact() {
  if (depth_ > 0 || dead_.empty()) return;
  std::vector<uint64_t> stillRunning;
  for (uint64_t id : std::exchange(dead_, {})) {
    const auto it = byId_.find(id);
    if (it == byId_.end()) continue;
    Entry& e = *it->second;
    if (e.running || e.queued > 0) {
      stillRunning.push_back(id);
      continue;
    }
    auto owner = byOwner_.find(e.owner);
    if (owner != byOwner_.end()) {
      std::erase(owner->second, id);
      if (owner->second.empty()) byOwner_.erase(owner);
    }
    byId_.erase(it);
    freeEntries_.push_back(&e);
  }
  dead_ = std::move(stillRunning);  // and those still named by a wait structure
  // Timers of routines that were stopped wait in the queue until their wake
  // time; once they outnumber the live ones, the queue is rebuilt without them.
  if (staleTimers_ > 64 && staleTimers_ > timers_.size() / 2) {
    std::vector<Timer> live;
    for (; !timers_.empty(); timers_.pop()) {
      if (current(timers_.top().waiting)) live.push_back(timers_.top());
      else --timers_.top().waiting.entry->queued;
    }
    timers_ = decltype(timers_)(std::greater<>(), std::move(live));
    staleTimers_ = 0;
  }
}

void RoutineScheduler::resumeAll(std::vector<Waiting>& due) {
  // Ids grow with each start: this is the order the routines were started.
  const auto started = [](const Waiting& a, const Waiting& b) { return a.entry->id < b.entry->id; };
  if (!std::is_sorted(due.begin(), due.end(), started)) std::sort(due.begin(), due.end(), started);
  ++depth_;
  for (const Waiting& w : due) {
    if (current(w)) resume(*w.entry);
    --w.entry->queued;
  }
  --depth_;
  due.clear();
  compact();
}

bool RoutineScheduler::resumeIfDue(Waiting w, int64_t frame) {
  Entry& e = *w.entry;
  if (!current(w)) [[unlikely]] {
    --e.queued;
    return false;
  }
  if (e.suspendedFrame >= frame) [[unlikely]]
    return true;  // filed this frame
  run(e);
  // Waiting for the next frame again means it suspended there: it has not
  // ended and threw nothing. Its wait goes on under the same count. (Its
  // suspended frame stays that of its filing: only a wait filed in this
  // very frame is held back, and no later pass of this frame reads it.)
  if (e.handle.promise().wait != host::WaitKind::NextFrame || e.dead) [[unlikely]] {
    settle(e);
    --e.queued;
    return false;
  }
  return true;
}

void RoutineScheduler::resumeNextFrameOnly(int64_t frame) {
  // The list is walked in place: an item whose routine waits on (or again)
  // stays, moved up over the items dropped before it, with the count it
  // holds. Routines filed during the pass are appended after the walked part
  // and move up behind the kept items at the end. Items are read by value:
  // a routine started by a run may grow the list.
  const size_t count = nextFrame_.size();
  ++depth_;
  size_t i = 0;
  while (i < count && resumeIfDue(nextFrame_[i], frame)) ++i;  // nothing to move yet
  size_t kept = i;
  for (++i; i < count; ++i) {
    const Waiting w = nextFrame_[i];
    if (resumeIfDue(w, frame)) nextFrame_[kept++] = w;
  }
  --depth_;
  // Appended items were checked against the last walked one, whose id is at
  // least that of the last kept one, so the order flag stays right.
  const bool appended = nextFrame_.size() > count;
  nextFrame_.erase(nextFrame_.begin() + static_cast<std::ptrdiff_t>(kept),
                   nextFrame_.begin() + static_cast<std::ptrdiff_t>(count));
  if (nextFrame_.empty()) nextFrameInOrder_ = true;
  else if (!appended) nextFrameLastId_ = nextFrame_.back().entry->id;
  compact();
}

void RoutineScheduler::resumeFrameWaits() {
  const int64_t frame = clock_.frameCount();
  const double now = clock_.preciseGameTime();
  const bool timersDue = !timers_.empty() && now + kTimeEpsilon >= timers_.top().wakeTime;
  if (!timersDue && nextFrameInOrder_) {
    resumeNextFrameOnly(frame);
    return;
  }
  // Found before any resumes: routines started or suspended during this
  // pass wait for a later one; they are filed in the emptied lists. An item
  // moves on with the count it holds, or gives it back when its wait is over.
  std::vector<Waiting>& due = due_;
  due.swap(nextFrame_);
  const auto keep = [&](const Waiting& w) { fileNextFrame(w); };
  size_t taken = 0;
  for (const Waiting& w : due) {
    if (!current(w)) --w.entry->queued;
    else if (w.entry->suspendedFrame < frame) due[taken++] = w;
    else keep(w);
  }
  due.resize(taken);
  std::vector<Timer> later;  // due by time, but suspended this very frame
  while (timersDue && !timers_.empty() && now + kTimeEpsilon >= timers_.top().wakeTime) {
    const Timer t = timers_.top();
    timers_.pop();
    if (!current(t.waiting)) {
      --t.waiting.entry->queued;
      if (staleTimers_ > 0) --staleTimers_;
    } else if (t.waiting.entry->suspendedFrame < frame) {
      due.push_back(t.waiting);
    } else {
      later.push_back(t);
    }
  }
  for (const Timer& t : later) timers_.push(t);
  resumeAll(due);
}

void RoutineScheduler::resumeEndOfFrame() {
  std::vector<Waiting>& due = due_;
  due.swap(endOfFrame_);
  resumeAll(due);
}

size_t RoutineScheduler::liveCount() const {
  return static_cast<size_t>(
      std::count_if(byId_.begin(), byId_.end(), [](const auto& e) { return !e.second->dead; }));
}

}  // namespace engine
