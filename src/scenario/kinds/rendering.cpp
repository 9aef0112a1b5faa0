// Scenario checks on rendering: sprites shown, material properties and the
// renderers' own material copies.
#include <fmt/format.h>

#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"

namespace engine {

namespace {

using nlohmann::json;

// Compares sprites, material vectors and counts of material copies with a scenario's expected
// values. The readers in the table at the end fix the JSON shapes, and the check functions rely on
// them. Sprites and an object's material are reached through its renderer, shared materials and
// copy counts through the asset name. Failures go to the run and the loops continue, so one check
// can report several.
bool isVec4(const json& x) {
  return x.is_array() && x.size() == 4 && x[0].is_number() && x[1].is_number() && x[2].is_number() && x[3].is_number();
}
json vec4Json(host::Vec4 v) { return json::array({v.x, v.y, v.z, v.w}); }

// A property the material neither declares nor was given reads as zero to
// scripts; a check that names one has a wrong name.
bool hasProperty(const host::Material& m, std::string_view property) {
  // A material that is not an EngineMaterial cannot be asked for its property list, so it counts
  // as having the property and the value comparison decides.
  auto* own = dynamic_cast<const EngineMaterial*>(&m);
  return !own || own->vectors().contains(property);
}

void checkSprite(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object("sprite", path);
    if (!o) continue;
    auto r = o->component<host::SpriteRenderer>();
    // A missing renderer fails even when null is expected; null matches only a renderer without a
    // sprite.
    if (!r) {
      run.fail(fmt::format("sprite: expected a SpriteRenderer on \"{}\", found none", path));
      continue;
    }
    run.compare("sprite", path, want, r->sprite ? json(r->sprite->name()) : json(nullptr));
  }
}

void checkMaterial(const json& v, ScenarioRun& run) {
  for (auto& [path, properties] : v.items()) {
    EngineObject* o = run.object("material", path);
    if (!o) continue;
    auto r = o->component<host::MeshRenderer>();
    // Without a renderer the reference stays empty, so the test below covers both a missing
    // renderer and a renderer without a material.
    const host::Ref<host::Material> m = r ? run.world.rendering().materialOf(*r) : host::Ref<host::Material>();
    if (!m) {
      run.fail(fmt::format("material: expected a MeshRenderer with a material on \"{}\", found none", path));
      continue;
    }
    for (auto& [property, want] : properties.items()) {
      // Tested before the value is read, so that a misspelt name cannot pass against an expected
      // [0, 0, 0, 0].
      if (!hasProperty(*m, property))
        run.fail(fmt::format("material: expected the material of \"{}\" to have a property \"{}\", it has none", path, property));
      else run.compare("material", path + " " + property, want, vec4Json(m->getVector(property)));
    }
  }
}

void checkSharedMaterial(const json& v, ScenarioRun& run) {
  for (auto& [name, want] : v.items()) {
    // Splits at the first slash: "Wall/Tint" gives asset "Wall" and property "Tint", and any later
    // slash stays in the property. The reader guarantees a slash; without one, both parts would be
    // the whole name.
    const auto slash = name.find('/');
    const std::string asset = name.substr(0, slash), property = name.substr(slash + 1);
    EngineMaterial* m = run.world.assets().material(asset);
    if (!m) run.fail(fmt::format("sharedMaterial: expected a material \"{}\", found none", asset));
    else if (!hasProperty(*m, property))
      run.fail(fmt::format("sharedMaterial: expected \"{}\" to have a property \"{}\", it has none", asset, property));
    else run.compare("sharedMaterial", name, want, vec4Json(m->getVector(property)));
  }
}

const CheckKind kRenderingChecks[] = {
    {"sprite", [](const json& v, const std::string& at, ScenarioReader& r) {
       r.mapOf(v, at, [](const json& x) { return x.is_string() || x.is_null(); }, "a sprite name or null");
     },
     checkSprite},
    {"material", [](const json& v, const std::string& at, ScenarioReader& r) {
       // An object with no properties passes this test, and then just the presence of a material
       // is checked.
       r.mapOf(v, at, [](const json& x) {
         if (!x.is_object()) return false;
         for (auto& [p, value] : x.items())
           if (!isVec4(value)) return false;
         return true;
       }, "{PROPERTY: [X, Y, Z, W]}");
     },
     checkMaterial},
    {"sharedMaterial", [](const json& v, const std::string& at, ScenarioReader& r) {
       // Walks the entries itself because the key needs checking as well as the value, and reports
       // each bad entry under its own key.
       if (!v.is_object()) return r.problem(at, "expects an object {\"ASSET/PROPERTY\": [X, Y, Z, W]}");
       for (auto& [p, x] : v.items())
         if (!isVec4(x) || p.find('/') == std::string::npos) r.problem(at + "[\"" + p + "\"]", "expects \"ASSET/PROPERTY\": [X, Y, Z, W]");
     },
     checkSharedMaterial},
    {"materialCopies", [](const json& v, const std::string& at, ScenarioReader& r) {
       r.mapOf(v, at, [](const json& x) { return x.is_number_integer() && x.get<int64_t>() >= 0; }, "a count (a whole number, 0 or more)");
     },
     [](const json& v, ScenarioRun& run) {
       for (auto& [asset, want] : v.items()) {
         // An unknown asset is reported as missing instead of being compared as a count, so a
         // misspelt name cannot pass with an expected 0.
         if (!run.world.assets().material(asset)) run.fail(fmt::format("materialCopies: expected a material \"{}\", found none", asset));
         else run.compare("materialCopies", asset, want, run.world.rendering().liveCopiesOf(asset));
       }
     }},
};

}  // namespace

std::span<const CheckKind> renderingChecks() { return kRenderingChecks; }

}  // namespace engine
