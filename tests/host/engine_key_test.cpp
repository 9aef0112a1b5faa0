// A script cannot call the engine-only setters of host classes: each takes a
// key that only the engine makes. The engine's call, with a key, compiles;
// the same call without one does not, and a script has no way to make one.
#include <cstdint>
#include <string>
#include <type_traits>

#include "host/component.h"
#include "host/physics.h"
#include "host/rendering.h"

namespace {

using host::EngineKey;

static_assert(!std::is_default_constructible_v<EngineKey>);
static_assert(!std::is_aggregate_v<EngineKey>);  // so `{}` cannot make one either
static_assert(std::is_final_v<EngineKey>);       // nor a class of a script's own derived from it

template <class... A>
concept Attaches = requires(host::Component& c, A... a) { c.attach(a...); };
template <class... A>
concept SetsEnabledFlag = requires(host::Component& c, A... a) { c.setEnabledFlag(a...); };
template <class... A>
concept SetsFrameState = requires(host::Component& c, A... a) { c.setFrameState(a...); };
template <class... A>
concept BindsSlot = requires(host::Referable& r, A... a) { r.bindSlot(a...); };
template <class... A>
concept AssignsVelocity = requires(host::RigidBody& b, A... a) { b.assignVelocity(a...); };
template <class... A>
concept ReachesVelocity = requires(A... a) { host::RigidBody::velocityMember(a...); };
template <class... A>
concept SetsVisibleFlag = requires(host::Renderer& r, A... a) { r.setVisibleFlag(a...); };

static_assert(Attaches<EngineKey, host::SceneObject&, host::Host&, std::string>);
static_assert(!Attaches<host::SceneObject&, host::Host&, std::string>);
static_assert(SetsEnabledFlag<EngineKey, bool> && !SetsEnabledFlag<bool>);
static_assert(SetsFrameState<EngineKey, uint8_t> && !SetsFrameState<uint8_t>);
static_assert(BindsSlot<EngineKey, host::Slot*> && !BindsSlot<host::Slot*>);
static_assert(AssignsVelocity<EngineKey, host::Vec3> && !AssignsVelocity<host::Vec3>);
static_assert(ReachesVelocity<EngineKey> && !ReachesVelocity<>);
static_assert(SetsVisibleFlag<EngineKey, bool> && !SetsVisibleFlag<bool>);

// A target's slot is read-only to scripts: clearing it would make every Ref
// to the target look destroyed.
static_assert(std::is_same_v<decltype(std::declval<const host::Referable&>().slot()), const host::Slot*>);

}  // namespace
