#include "engine/draw/scene_drawing.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/ad_network/simulated_ad_network.h"
#include "engine/draw/png_file.h"
#include "engine/core/world.h"
#include "engine/ui/widget_shapes.h"
#include "host/camera.h"
#include "host/circular_timer.h"
#include "host/collider.h"
#include "host/particles.h"
#include "host/ui.h"

namespace engine {

namespace {

using host::Vec2;
using host::Vec3;
using host::Vec4;

// What a camera sees in depth, as visibility counts it: 0 to 1000 in front of
// it; a perspective projection needs a near plane above 0.
constexpr float kFar = 1000.0f, kPerspectiveNear = 0.3f;

glm::mat4 viewProjection(const host::Camera& camera, Vec2 pictureSize) {
  const host::Transform& t = camera.transform();
  const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
  const float aspect = pictureSize.x / pictureSize.y;
  if (camera.orthographic) {
    const float h = camera.orthographicSize;
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, 0.0f, kFar) * view;
  }
  const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect, kPerspectiveNear, kFar) * view;
}

void boxEdges(std::vector<LineDraw>& out, const glm::mat4& m, Vec4 colour) {
  for (int axis = 0; axis < 3; ++axis)
    for (float a : {-0.5f, 0.5f})
      for (float b : {-0.5f, 0.5f}) {
        Vec3 from(0), to(0);
        from[axis] = -0.5f;
        to[axis] = 0.5f;
        from[(axis + 1) % 3] = to[(axis + 1) % 3] = a;
        from[(axis + 2) % 3] = to[(axis + 2) % 3] = b;
        out.push_back({Vec3(m * Vec4(from, 1)), Vec3(m * Vec4(to, 1)), colour});
      }
}

// A circle of `radius` around `centre` in the plane of axes u and v, from angle a0 to a1.
void arc(std::vector<LineDraw>& out, const glm::mat4& m, Vec3 centre, Vec3 u, Vec3 v, float radius, float a0, float a1,
         Vec4 colour) {
  constexpr int kSteps = 24;
  Vec3 last{};
  for (int i = 0; i <= kSteps; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / kSteps;
    const Vec3 p(m * Vec4(centre + (u * std::cos(a) + v * std::sin(a)) * radius, 1));
    if (i) out.push_back({last, p, colour});
    last = p;
  }
}

void colliderOutline(std::vector<LineDraw>& out, const host::Collider& c) {
  const Vec4 colour = c.isTrigger ? Vec4(1, 0.85f, 0.1f, 1) : Vec4(0.2f, 1, 0.3f, 1);
  const glm::mat4 m = glm::translate(c.transform().localToWorld(), c.center);
  const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  constexpr float kPi = std::numbers::pi_v<float>;
  if (auto* box = dynamic_cast<const host::BoxCollider*>(&c)) {
    boxEdges(out, glm::scale(m, box->size), colour);
  } else if (auto* sphere = dynamic_cast<const host::SphereCollider*>(&c)) {
    for (auto [u, v] : {std::pair{x, y}, {y, z}, {x, z}}) arc(out, m, Vec3(0), u, v, sphere->radius, 0, 2 * kPi, colour);
  } else if (auto* capsule = dynamic_cast<const host::CapsuleCollider*>(&c)) {
    const float r = capsule->radius, half = std::max(0.0f, capsule->height / 2 - r);
    for (float s : {-1.0f, 1.0f}) {
      arc(out, m, y * (s * half), x, z, r, 0, 2 * kPi, colour);
      arc(out, m, y * (s * half), x, y * s, r, 0, kPi, colour);
      arc(out, m, y * (s * half), z, y * s, r, 0, kPi, colour);
    }
    for (Vec3 side : {x, -x, z, -z}) out.push_back({Vec3(m * Vec4(side * r - y * half, 1)), Vec3(m * Vec4(side * r + y * half, 1)), colour});
  }
}

// A material's `_Color`, white when it has none.
Vec4 materialColour(const host::Material* material) {
  if (auto* m = dynamic_cast<const EngineMaterial*>(material))
    if (auto it = m->vectors().find("_Color"); it != m->vectors().end()) return it->second;
  return {1, 1, 1, 1};
}

// Particles are born at a steady rate from the object's position and fly
// straight out, each in its own direction, fading over their lifetime.
constexpr float kParticlesPerSecond = 40;
constexpr int32_t kMostParticles = 4000;

void particles(const host::ParticleSystem& system, const Vec3& origin, DrawList& list) {
  if (!system.isAlive() || !(system.lifetime > 0)) return;
  const float age = system.age();
  const float lastBirth = system.looping ? age : std::min(age, system.duration);
  // Birth numbers as floats first: a system that has looped for long counts far.
  const auto index = [](float v) { return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, 0.0f, 1.0e9f)) : 0; };
  const int32_t first = index(std::ceil((age - system.lifetime) * kParticlesPerSecond));
  const int32_t last = index(std::floor(lastBirth * kParticlesPerSecond));
  for (int32_t i = std::max(first, last - kMostParticles); i <= last; ++i) {
    const float lived = age - static_cast<float>(i) / kParticlesPerSecond;
    if (lived < 0 || lived >= system.lifetime) continue;
    // Directions spread evenly over the sphere, the same for every system.
    const float k = static_cast<float>(i % 97), y = 1 - 2 * (k + 0.5f) / 97, ring = std::sqrt(1 - y * y), a = k * 2.3999632f;
    const Vec3 direction(ring * std::cos(a), y, ring * std::sin(a));
    Vec4 colour = system.startColor;
    colour.a *= 1 - lived / system.lifetime;
    list.billboards.push_back({origin + direction * (system.startSpeed * lived), system.startSize, colour});
  }
}

void renderers(World& world, EngineObject& o, const SceneDrawOptions& options, DrawList& list) {
  for (host::Component* c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* system = dynamic_cast<host::ParticleSystem*>(c)) particles(*system, Vec3(o.localToWorld()[3]), list);
    if (auto* mesh = dynamic_cast<host::MeshRenderer*>(c)) {
      MeshDraw d;
      d.mesh = &primitiveMesh(mesh->mesh);
      d.model = o.localToWorld();
      d.colour = materialColour(world.rendering().materialOf(*mesh).get());
      list.meshes.push_back(std::move(d));
    } else if (auto* sprite = dynamic_cast<host::SpriteRenderer*>(c); sprite && sprite->sprite) {
      MeshDraw d;
      d.mesh = &primitiveMesh(host::PrimitiveType::Quad);
      const Vec2 size = sprite->sprite->size();
      d.model = glm::scale(o.localToWorld(), Vec3(size, 1));
      d.colour = sprite->color;
      d.lit = false;
      if (options.images && !sprite->sprite->image().empty())
        d.texture = options.images->get(world.project().file.parent_path() / sprite->sprite->image());
      list.meshes.push_back(std::move(d));
    }
  }
}

Vec4 shade(Vec4 c, float by) { return {Vec3(c) * by, c.a}; }

void sliderShape(std::vector<OverlayDraw>& out, const host::RectTransform::Rect& r, float fraction) {
  fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
  const float track = std::max(4.0f, r.size.y * 0.4f);
  const Vec2 trackMin(r.min.x, r.min.y + (r.size.y - track) / 2);
  out.push_back(RectDraw{trackMin, {r.size.x, track}, {0.16f, 0.18f, 0.24f, 1}});
  out.push_back(RectDraw{trackMin, {r.size.x * fraction, track}, {0.30f, 0.62f, 0.95f, 1}});
  const float handle = sliderHandleSide(r);
  out.push_back(RectDraw{{r.min.x + (r.size.x - handle) * fraction, r.min.y + (r.size.y - handle) / 2}, {handle, handle}, {0.95f, 0.95f, 0.97f, 1}});
}

void scrollbarShape(std::vector<OverlayDraw>& out, const host::RectTransform::Rect& r, float value) {
  value = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
  out.push_back(RectDraw{r.min, r.size, {0.16f, 0.18f, 0.24f, 1}});
  const auto [across, length] = scrollbarHandle(r);
  const Vec2 at = across ? Vec2(r.min.x + (r.size.x - length) * value, r.min.y) : Vec2(r.min.x, r.min.y + (r.size.y - length) * value);
  out.push_back(RectDraw{at, across ? Vec2(length, r.size.y) : Vec2(r.size.x, length), {0.85f, 0.87f, 0.92f, 1}});
}

void userInterface(World& world, DrawList& list) {
  const auto* pressed = static_cast<const EngineObject*>(world.pointer().pressed().get());
  for (EngineObject* root : world.scene().roots())
    visitTree(*root, [&](EngineObject& o) {
      if (!o.activeInHierarchy() || !underCanvas(o)) return;
      const auto rect = o.component<host::RectTransform>();
      if (!rect) return;
      const host::RectTransform::Rect r = rect->screenRect();
      const auto button = o.component<host::Button>();
      const bool usable = button && button->enabled() && button->interactable;
      // A timer's image is its ring (white without one), filled as far as its display shows, with the seconds left inside.
      if (const auto timer = o.component<host::CircularTimer>(); timer && timer->enabled()) {
        const auto image = o.component<host::Image>();
        if (!image || image->enabled()) list.overlay.push_back(RingDraw{r.min, r.size, timer->fillAmount(), image ? image->color : Vec4(1, 1, 1, 1)});
        const float side = std::min(r.size.x, r.size.y);
        list.overlay.push_back(TextDraw{timer->timeText(), r.min + (r.size - side * 0.6f) / 2.0f, Vec2(side * 0.6f), {1, 1, 1, 1},
                                        side * 0.3f, TextDraw::Align::Centre});
      } else if (auto image = o.component<host::Image>(); image && image->enabled()) {
        Vec4 colour = image->color;
        if (button && !usable) colour = shade(colour, 0.6f);
        else if (usable && pressed == &o) colour = shade(colour, 0.65f);
        list.overlay.push_back(RectDraw{r.min, r.size, colour});
      }
      if (auto slider = o.component<host::Slider>(); slider && slider->enabled()) {
        const float span = slider->maxValue - slider->minValue;
        sliderShape(list.overlay, r, span == 0 ? 0 : (slider->value - slider->minValue) / span);
      }
      if (auto bar = o.component<host::Scrollbar>(); bar && bar->enabled()) scrollbarShape(list.overlay, r, bar->value);
      if (auto text = o.component<host::Text>(); text && text->enabled() && !text->text.empty())
        list.overlay.push_back(TextDraw{text->text, r.min, r.size, text->color, text->fontSize,
                                        button ? TextDraw::Align::Centre : TextDraw::Align::Left});
    });
}

void simulatedAds(const SimulatedAdNetwork& ads, DrawList& list) {
  const Vec2 canvas = list.canvasSize;
  if (ads.bannerShowing()) {
    const CanvasRect banner = bannerAdRect(canvas);
    list.overlay.push_back(RectDraw{banner.min, banner.size, {0.98f, 0.98f, 0.9f, 1}});
    list.overlay.push_back(TextDraw{"Test ad: banner", banner.min, banner.size, {0.2f, 0.2f, 0.2f, 1}, 22, TextDraw::Align::Centre});
  }
  if (auto format = ads.fullScreenOpen()) {
    list.overlay.push_back(RectDraw{{0, 0}, canvas, {0, 0, 0, 0.75f}});
    const CanvasRect card = fullScreenAdCard(canvas);
    list.overlay.push_back(RectDraw{card.min, card.size, {0.97f, 0.97f, 0.97f, 1}});
    const std::string what = *format == AdFormat::Rewarded ? "Test ad: rewarded" : "Test ad: interstitial";
    list.overlay.push_back(TextDraw{what, card.min, card.size, {0.15f, 0.15f, 0.15f, 1}, 40, TextDraw::Align::Centre});
    const CanvasRect close = fullScreenAdCloseButton(canvas);
    list.overlay.push_back(RectDraw{close.min, close.size, {0.3f, 0.3f, 0.3f, 1}});
    list.overlay.push_back(TextDraw{"X", close.min, close.size, {1, 1, 1, 1}, 28, TextDraw::Align::Centre});
  }
}

}  // namespace

std::shared_ptr<const Texture> SpriteImages::get(const std::filesystem::path& file) {
  auto [it, fresh] = images_.try_emplace(file);
  if (fresh) {
    ImageRead read = readPng(file);
    if (read.error.empty()) it->second = std::make_shared<const Texture>(std::move(read.image));
    else if (error_) error_("cannot draw the sprite image: " + read.error + "; its sprites draw as flat quads");
  }
  return it->second;
}

DrawList drawScene(World& world, const SceneDrawOptions& options) {
  DrawList list;
  list.canvasSize = world.project().screenSize;
  list.quality = drawQuality(world.application().qualityLevel());
  if (auto camera = world.scene().mainCamera()) {
    list.clearColour = camera->backgroundColor;
    list.viewProjection = viewProjection(*camera, options.pictureSize);
  }
  for (EngineObject* root : world.scene().roots())
    visitTree(*root, [&](EngineObject& o) {
      if (!o.activeInHierarchy()) return;
      renderers(world, o, options, list);
      if (!options.colliders) return;
      for (host::Component* c : o.components())
        if (auto* collider = dynamic_cast<host::Collider*>(c); collider && collider->enabled()) colliderOutline(list.lines, *collider);
    });
  if (options.colliders)
    for (const host::DebugRay& ray : world.physics().debugRays()) list.lines.push_back({ray.origin, ray.origin + ray.direction, ray.color});
  userInterface(world, list);
  if (options.ads) simulatedAds(*options.ads, list);
  return list;
}

}  // namespace engine
