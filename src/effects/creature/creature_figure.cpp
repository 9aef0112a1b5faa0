#include "effects/creature/creature_figure.h"

#include <cmath>
#include <string_view>

namespace effects {

namespace {

using host::Vec2;
using host::Vec3;

constexpr const char* kPartNames[] = {"Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR"};

// Where the parts sit in one pose, in the side plane: the body's centre and
// tilt (degrees, front up), the head's place from the neck and its tilt, the
// tail's lift (degrees above straight back) and each pair of legs' swing
// (degrees forward from straight down).
struct Shape {
  Vec2 body;
  float bodyTilt;
  Vec2 head;
  float headTilt;
  float tailLift;
  float frontLegs, backLegs;
};

constexpr Shape kShapes[] = {
    {{0, 0.9f}, 0, {0.15f, 0.3f}, 0, 25, 0, 0},              // stand
    {{0, 0.8f}, -8, {0.25f, -0.05f}, -10, 60, 25, -20},      // aggressive: head low, tail high
    {{-0.2f, 0.75f}, 35, {0.1f, 0.15f}, 0, -20, -10, 80},    // sit: on the haunches
    {{0, 0.32f}, 0, {0.2f, 0.1f}, 0, -5, 85, 85},            // lay: flat, legs forward
    {{0, 0.85f}, -15, {0.2f, -0.3f}, -40, 10, 10, -5},       // consume: head to the ground
    {{0, 0.9f}, 0, {0.2f, 0.25f}, 10, 0, 0, 0},              // walk: the legs swing
};

constexpr float kLegLength = 0.7f, kTailLength = 0.7f, kSwing = 25;

Vec2 turned(Vec2 v, float degrees) {
  const float a = glm::radians(degrees);
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

void place(const host::Ref<host::SceneObject>& part, Vec2 at, float z, float degrees) {
  if (!part) return;
  part->transform().setLocalPosition(Vec3(at, z));
  part->transform().setLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)));
}

}  // namespace

CreatureFigure::Pose CreatureFigure::PoseOf(std::string_view state) {
  struct Ending {
    std::string_view text;
    Pose pose;
  };
  static constexpr Ending kEndings[] = {
      {"Idle", Pose::Stand},     {"Howl", Pose::Stand},         {"Sniff", Pose::Stand},
      {"Aggressive", Pose::Aggressive}, {"AggressiveTrans", Pose::Aggressive}, {"Growl", Pose::Aggressive},
      {"Bite", Pose::Aggressive}, {"Sit", Pose::Sit},           {"SitTrans", Pose::Sit},
      {"SitIdle", Pose::Sit},    {"Scratch", Pose::Sit},        {"Lay", Pose::Lay},
      {"LayTrans", Pose::Lay},   {"LayIdle", Pose::Lay},        {"Sleep", Pose::Lay},
      {"Consume", Pose::Consume}, {"Eat", Pose::Consume},       {"Drink", Pose::Consume},
      {"Walk", Pose::Walk},
  };
  const Ending* best = nullptr;
  for (const Ending& e : kEndings)
    if (state.ends_with(e.text) && (!best || e.text.size() > best->text.size())) best = &e;
  return best ? best->pose : Pose::Stand;
}

void CreatureFigure::onFirstFrame() {
  anim_ = object().component<host::Animator>();
  const host::Transform& t = object().transform();
  for (int32_t i = 0; i < t.childCount(); ++i)
    for (int part = 0; part < kParts; ++part)
      if (t.child(i)->name() == kPartNames[part]) parts_[static_cast<size_t>(part)] = t.child(i);
}

void CreatureFigure::onAfterFrame() {
  Pose pose = anim_ ? PoseOf(anim_->currentState()) : Pose::Stand;
  const float move = anim_ ? anim_->getFloat("Move") : 0.0f;
  if (move > 0) pose = Pose::Walk;
  const Shape& s = kShapes[static_cast<int>(pose)];
  // The stride quickens with each walk step; the near and far legs swing opposite ways.
  const float swing = pose == Pose::Walk ? kSwing * std::sin(time().gameTime() * 6.2831853f * (0.6f + 0.3f * std::max(move, 1.0f))) : 0;
  const auto at = [&](Vec2 offset) { return s.body + turned(offset, s.bodyTilt); };
  place(parts_[Body], s.body, 0, s.bodyTilt);
  place(parts_[Head], at({0.85f, 0.15f}) + s.head, 0, s.headTilt);
  place(parts_[Tail], at({-0.8f, 0.15f}) + turned({-kTailLength / 2, 0}, -s.tailLift), 0, -s.tailLift);
  const auto leg = [&](Part part, float hipX, float z, float degrees) {
    place(parts_[part], at({hipX, -0.2f}) + turned({0, -kLegLength / 2}, degrees), z, degrees);
  };
  leg(LegFL, 0.6f, -0.22f, s.frontLegs + swing);
  leg(LegFR, 0.6f, 0.22f, s.frontLegs - swing);
  leg(LegBL, -0.6f, -0.22f, s.backLegs - swing);
  leg(LegBR, -0.6f, 0.22f, s.backLegs + swing);
}

}  // namespace effects
