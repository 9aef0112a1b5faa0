// Renderers, materials and cameras: what each camera draws, what scripts
// read as visible, and the renderers' own material copies.
#include "support/world_fixture.h"

#include "host/camera.h"
#include "host/rendering.h"

namespace enginetest {
namespace {

class Rendering : public WorldFixture {
 protected:
  Rendering() {
    assets = nlohmann::json::parse(R"({"sprites": {"Dot": {"size": [1, 1]}, "Wide": {"size": [4, 1]}},
      "materials": {"Wall": {"vectors": {"_Position": [1, 2, 3, 4]}}}})");
  }
  // An orthographic camera at z = -10 looking along +z: it sees x within
  // ±5 × 1280/720 and y within ±5 with the default screen.
  engine::ObjectDesc camera(std::string name, bool active = true) {
    auto o = object(std::move(name), {component("Camera")});
    o.position = {0, 0, -10};
    o.active = active;
    return o;
  }
  engine::ObjectDesc sprite(std::string name, host::Vec3 at, const char* asset = "Dot") {
    auto o = object(std::move(name), {component("SpriteRenderer", {{"sprite", asset}})});
    o.position = at;
    return o;
  }
  bool visible(std::string_view path) { return at(path).component<host::Renderer>()->visible(); }
  std::vector<std::string> drawnBy(size_t camera) {
    std::vector<std::string> names;
    for (auto& r : world->rendering().views().at(camera).drawn) names.push_back(r->object().name());
    return names;
  }
};

TEST_F(Rendering, ACameraDrawsWhatItsViewOverlapsAndVisibleReadsItAfterwards) {
  start({scene("S", {camera("Cam"), sprite("In", {0, 0, 0}), sprite("Edge", {9.3f, 0, 0}), sprite("Out", {9.5f, 0, 0}),
                     sprite("Above", {0, 6, 0}), sprite("WideEdge", {10.5f, 0, 0}, "Wide"), sprite("Behind", {0, 0, -11}),
                     object("NoSprite", {component("SpriteRenderer")})})});
  EXPECT_FALSE(visible("In")) << "nothing has been drawn before the first frame";
  frames(1);
  ASSERT_EQ(world->rendering().views().size(), 1u);
  // Half-width 8.89: a unit sprite at 9.3 still reaches 8.8; one at 9.5 does not.
  EXPECT_EQ(drawnBy(0), (std::vector<std::string>{"In", "Edge", "WideEdge"}));
  EXPECT_TRUE(visible("In"));
  EXPECT_FALSE(visible("Out"));
  EXPECT_FALSE(visible("Behind"));
  EXPECT_FALSE(visible("NoSprite"));

  at("In").setPosition({0, 20, 0});
  EXPECT_TRUE(visible("In")) << "visible tells what the last pass drew";
  frames(1);
  EXPECT_FALSE(visible("In"));
}

TEST_F(Rendering, EveryEnabledCameraOnAnActiveObjectDraws) {
  auto second = camera("Second");
  second.position = {100, 0, -10};
  start({scene("S", {camera("Main"), second, camera("Off", false), sprite("Here", {0, 0, 0}),
                     sprite("There", {100, 0, 0})})});
  frames(1);
  ASSERT_EQ(world->rendering().views().size(), 2u);
  EXPECT_EQ(drawnBy(0), std::vector<std::string>{"Here"});
  EXPECT_EQ(drawnBy(1), std::vector<std::string>{"There"});
  at("Second").component<host::Camera>()->setEnabled(false);
  at("Here").setActive(false);
  frames(1);
  ASSERT_EQ(world->rendering().views().size(), 1u);
  EXPECT_TRUE(drawnBy(0).empty());
  EXPECT_FALSE(visible("There"));
}

TEST_F(Rendering, AnOwnMaterialCopyIsMadeOnceLeavesTheSharedOneAndGoesWithItsRenderer) {
  start({scene("S", {object("A", {component("MeshRenderer", {{"material", "Wall"}})}),
                     object("B", {component("MeshRenderer", {{"material", "Wall"}})})})});
  auto renderer = at("A").component<host::MeshRenderer>();
  host::Ref<host::Material> shared = renderer->sharedMaterial;
  EXPECT_EQ(world->rendering().materialOf(*renderer), shared);

  host::Ref<host::Material> own = renderer->material();
  EXPECT_EQ(renderer->material(), own) << "asked again: the same copy";
  EXPECT_FALSE(own == shared);
  EXPECT_EQ(own->getVector("_Position"), host::Vec4(1, 2, 3, 4)) << "a copy starts as the shared one";
  own->setVector("_Position", {5, 6, 7, 0});
  EXPECT_EQ(shared->getVector("_Position"), host::Vec4(1, 2, 3, 4));
  EXPECT_EQ(world->rendering().materialOf(*renderer), own);
  EXPECT_EQ(world->rendering().liveCopiesOf("Wall"), 1);
  at("B").component<host::MeshRenderer>()->material();
  EXPECT_EQ(world->rendering().liveCopiesOf("Wall"), 2);

  world->scene().destroy(at("A"));
  frames(1);
  EXPECT_FALSE(own) << "the copy is destroyed with its renderer";
  EXPECT_EQ(world->rendering().liveCopiesOf("Wall"), 1);

  world->rendering().destroy(*at("B").component<host::MeshRenderer>()->material());
  world->rendering().destroy(*shared);
  EXPECT_EQ(lines().back(), "error: Material \"Wall\" is a project material shared by every renderer and cannot be destroyed");
  frames(1);
  EXPECT_EQ(world->rendering().liveCopiesOf("Wall"), 0);
  EXPECT_TRUE(shared);

  world->scene().load(0);  // a scene load ends every copy of the old scene
  at("B").component<host::MeshRenderer>()->material();
  frames(1);
  EXPECT_EQ(world->rendering().liveCopiesOf("Wall"), 0);
}

}  // namespace
}  // namespace enginetest
