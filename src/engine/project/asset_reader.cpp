/*
 * Turns the project's `assets` JSON into an AssetDescs, reporting faults and reading on instead of
 * stopping at the first. AssetReader::read() runs one pass per asset kind, each filling its own
 * list in `descs_`, then keeps unrecognised members in `others` and moves the result out, so a
 * reader serves one read. Sprites, materials, curves and controllers go through eachNamed(), which
 * walks the map, reports repeated names and sorts, while a lambda reads the single entry. A faulty
 * part is reported and mostly left at its default or dropped, while its named entry stays.
 */
#include <algorithm>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "engine/project/json_numbers.h"
#include "engine/project/project_reading.h"

namespace engine::files {

namespace {

// The members of `assets` with a kind of their own; `templates` is left to the project reader.
const std::set<std::string, std::less<>> kAssetKinds = {"templates", "mixers", "clips", "sprites",
                                                        "materials", "curves", "animatorControllers"};

template <class Desc>
void sortByName(std::vector<Desc>& descs) {
  // Compares bytes, so upper case comes before lower case: `Zoom` sorts ahead of `alpha`.
  std::sort(descs.begin(), descs.end(), [](const Desc& a, const Desc& b) { return a.name < b.name; });
}

// Checks each asset kind of a project's `assets` and describes it; every
// named entry gets a description, so fields may name it whatever its faults.
class AssetReader {
 public:
  // `document` may be null, in which case no duplicates are reported. The reporter is held by
  // reference and must outlive the reader.
  AssetReader(JsonDocument* document, const Reporter& report) : document_(document), report_(report) {}

  AssetDescs read(const Json& assets) {
    mixers(assets);
    clips(assets);
    sprites(assets);
    materials(assets);
    curves(assets);
    controllers(assets);
    // Converting to nlohmann::json sorts object members by key, so comparing two AssetDescs does
    // not depend on the order these members had in the file.
    for (const auto& [key, v] : assets.items())
      if (!kAssetKinds.count(key)) descs_.others[key] = nlohmann::json(v);
    // `descs_` is a member, so without the move it would be copied. It is left moved-from, which
    // is why read() must not be called twice on one reader.
    return std::move(descs_);
  }

 private:
  // `mixers`: {NAME: {"parameters": {PARAMETER: number}}}.
  void mixers(const Json& assets) {
    // An absent member is no fault: the project simply has no mixers. The other kinds treat
    // absence the same way.
    const auto mixers = assets.find("mixers");
    if (mixers == assets.end()) return;
    const std::string shape = R"(an object {NAME: {"parameters": {PARAMETER: NUMBER}}})";
    if (!mixers->is_object()) return report_.add("assets.mixers", "expects " + shape + ", found " + describeJson(*mixers));
    for (const auto& [name, m] : mixers->items()) {
      const std::string where = "assets.mixers." + name;
      // Added before the entry is checked, so a mixer with a bad body keeps its name and has no
      // parameters. The reference holds only until the next emplace_back.
      MixerDesc& mixer = descs_.mixers.emplace_back();
      mixer.name = name;
      const auto params = m.is_object() ? m.find("parameters") : m.end();
      // `parameters` must be there and be the sole member: `{}` is reported, `{"parameters": {}}`
      // passes with no parameters. The tests run left to right, so `params` is dereferenced only
      // once it is known to exist.
      if (!m.is_object() || m.size() != 1 || params == m.end() || !params->is_object()) {
        report_.add(where, "expects {\"parameters\": {PARAMETER: NUMBER}}, found " + describeJson(m));
        continue;
      }
      // A bad value costs only its own parameter; the rest of the mixer is still read.
      for (const auto& [p, value] : params->items()) {
        float f = 0;
        if (readFloat(value, f)) mixer.parameters[p] = f;
        else report_.add(where + ".parameters." + p, "expects a number, found " + describeJson(value));
      }
    }
    // Sorting waits until the loop is over, since it moves the descriptions about.
    sortByName(descs_.mixers);
  }

  // `clips`: [NAME or {"name": NAME, "file": WAV}, ...].
  void clips(const Json& assets) {
    // Clips are a list, not a map, and are never sorted: their order in the file is kept.
    const auto clips = assets.find("clips");
    if (clips == assets.end()) return;
    if (!clips->is_array()) {
      report_.add("assets.clips", "expects a list of clip names, found " + describeJson(*clips));
      return;
    }
    for (size_t i = 0; i < clips->size(); ++i) {
      const Json& c = (*clips)[i];
      const std::string where = "assets.clips[" + std::to_string(i) + "]";
      // An empty string is added here too, but does not take the `continue` below. It falls
      // through to the test for an object and is reported there, so `""` yields both a clip with
      // an empty name and a problem.
      if (c.is_string()) descs_.clips.push_back(ClipDesc{c.get<std::string>(), {}});
      if (c.is_string() && !c.get<std::string>().empty()) continue;
      // True when the member exists and is a non-empty string. Used only after `c` is known to be
      // an object.
      const auto text = [&](const char* member) {
        auto m = c.find(member);
        return m != c.end() && m->is_string() && !m->get<std::string>().empty();
      };
      if (!c.is_object()) {
        report_.add(where, R"(expects a clip name or {"name": NAME, "file": WAV}, found )" + describeJson(c));
        continue;
      }
      onlyMembers(c, {"name", "file"}, where);
      // A string name is enough to keep the clip, even an empty one, which is reported further
      // down. A `file` of the wrong type is stored as empty, which means silent, and is reported
      // as well. Without a string name there is no clip, only the report.
      if (const auto name = c.find("name"); name != c.end() && name->is_string()) {
        const auto file = c.find("file");
        descs_.clips.push_back(
            ClipDesc{name->get<std::string>(), file != c.end() && file->is_string() ? file->get<std::string>() : ""});
      }
      if (!text("name")) report_.add(where + ".name", "expects a non-empty clip name");
      // `file` may be left out, but once present it must be a non-empty string, so `"file": ""` is
      // not a way to ask for a silent clip.
      if (c.contains("file") && !text("file")) report_.add(where + ".file", "expects a WAV file path (a non-empty string)");
    }
  }

  // Each entry of the named-asset map `assets.<member>`, given to `entry`
  // with its place and a new description in `descs`; the map itself must be an object.
  template <class Desc, class F>
  void eachNamed(const Json& assets, const char* member, const std::string& shape, std::vector<Desc>& descs, F&& entry) {
    // An absent member leaves `descs` empty without a report; one that is not an object leaves it
    // empty with a report.
    const auto found = assets.find(member);
    if (found == assets.end()) return;
    const std::string where = std::string("assets.") + member;
    if (!found->is_object()) return report_.add(where, "expects " + shape + ", found " + describeJson(*found));
    // Repeated names come from the document, because walking `found` below is not what detects
    // them. Each is reported at the place of the name it repeats.
    for (const auto& name : takeDuplicates(*found))
      report_.add(where + "." + name, fmt::format("`{}` is defined more than once", name));
    for (const auto& [name, value] : found->items()) {
      // `desc` points into the vector, so `entry` may fill it but must not keep it or add to
      // `descs`: the next emplace_back can move every element. The name is set first, so `entry`
      // can return early and still leave a named description.
      Desc& desc = descs.emplace_back();
      desc.name = name;
      entry(where + "." + name, value, desc);
    }
    sortByName(descs);
  }

  // Reports every member of `object` that is not in `allowed`.
  void onlyMembers(const Json& object, const std::vector<std::string>& allowed, const std::string& where) {
    // Only reports; nothing is removed and the caller reads on. A sprite with a member `colour`
    // gets "unknown member `colour`; expected `size`, `image`" and still has its size and image
    // read.
    for (const auto& [key, v] : object.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        report_.add(where + "." + key, fmt::format("unknown member `{}`; expected {}", key, quotedList(allowed)));
  }

  // `sprites`: {NAME: {"size": [W, H], "image": PATH}}, both optional.
  void sprites(const Json& assets) {
    eachNamed(assets, "sprites", R"(an object {NAME: {"size": [W, H], "image": PATH}})", descs_.sprites,
              [&](const std::string& where, const Json& sprite, SpriteDesc& desc) {
                // Returning leaves this sprite only, with its default size of 1 by 1 and no image.
                // The walk in eachNamed() goes on with the next entry.
                if (!sprite.is_object())
                  return report_.add(where, R"(expects {"size": [W, H], "image": PATH}, found )" + describeJson(sprite));
                onlyMembers(sprite, {"size", "image"}, where);
                if (auto size = sprite.find("size"); size != sprite.end()) {
                  // Read into a temporary so that a failed or negative size does not overwrite the
                  // default. `[0, 2]` is accepted; `[-1, 2]` is reported and the sprite stays 1 by
                  // 1.
                  host::Vec2 s{0, 0};
                  if (readVector<2>(*size, s) && s.x >= 0 && s.y >= 0)
                    desc.size = s;
                  else
                    report_.add(where + ".size", "expects [W, H] in world units, neither below 0, found " +
                                                     describeJson(*size));
                }
                if (auto image = sprite.find("image"); image != sprite.end()) {
                  // An empty string passes and means the same as leaving `image` out.
                  if (image->is_string()) desc.image = image->get<std::string>();
                  else report_.add(where + ".image", "expects an image file path (a string), found " + describeJson(*image));
                }
              });
  }

  // `materials`: {NAME: {"vectors": {PROPERTY: [X, Y, Z, W]}}}.
  void materials(const Json& assets) {
    eachNamed(assets, "materials", R"(an object {NAME: {"vectors": {PROPERTY: [X, Y, Z, W]}}})", descs_.materials,
              [&](const std::string& where, const Json& material, MaterialDesc& desc) {
                if (!material.is_object())
                  return report_.add(where, R"(expects {"vectors": {PROPERTY: [X, Y, Z, W]}}, found )" +
                                                describeJson(material));
                onlyMembers(material, {"vectors"}, where);
                const auto vectors = material.find("vectors");
                // `vectors` is optional, unlike a mixer's `parameters`: an empty material is
                // valid.
                if (vectors == material.end()) return;
                if (!vectors->is_object())
                  return report_.add(where + ".vectors", "expects {PROPERTY: [X, Y, Z, W]}, found " + describeJson(*vectors));
                // Each property is judged on its own, so one bad vector is dropped and reported
                // while its neighbours are kept.
                for (const auto& [property, value] : vectors->items()) {
                  host::Vec4 v{0, 0, 0, 0};
                  if (readVector<4>(value, v)) desc.vectors[property] = v;
                  else report_.add(where + ".vectors." + property, "expects an array of 4 numbers, found " + describeJson(value));
                }
              });
  }

  // `curves`: {NAME: {"keys": [[TIME, VALUE], or [TIME, VALUE, IN, OUT], ...]}}, times increasing.
  void curves(const Json& assets) {
    eachNamed(assets, "curves", R"(an object {NAME: {"keys": [[TIME, VALUE], ...]}})", descs_.curves,
              [&](const std::string& where, const Json& curve, CurveDesc& desc) {
                // Falls back to end() for a value that is not an object, so one test below covers
                // both a wrong type and missing `keys`. An empty `keys` list is accepted and gives
                // a curve with no keys.
                const auto keys = curve.is_object() ? curve.find("keys") : curve.end();
                if (!curve.is_object() || keys == curve.end())
                  return report_.add(where, R"(expects {"keys": [[TIME, VALUE], ...]}, found )" + describeJson(curve));
                onlyMembers(curve, {"keys"}, where);
                if (!keys->is_array())
                  return report_.add(where + ".keys", "expects a list of keys [TIME, VALUE], found " + describeJson(*keys));
                // Unset until a key has been read, so the first key may have any time, also a
                // negative one.
                std::optional<float> last;
                for (size_t i = 0; i < keys->size(); ++i) {
                  const Json& key = (*keys)[i];
                  const std::string at = fmt::format("{}.keys[{}]", where, i);
                  // Three numbers are refused because tangents come as a pair. This test also
                  // bounds the loop below to the four slots of `v`, so it must stay ahead of it.
                  bool numbers = key.is_array() && (key.size() == 2 || key.size() == 4);
                  float v[4] = {0, 0, 0, 0};
                  for (size_t j = 0; numbers && j < key.size(); ++j) numbers = readFloat(key[j], v[j]);
                  if (!numbers) {
                    report_.add(at, "expects [TIME, VALUE] or [TIME, VALUE, IN, OUT] (numbers), found " + describeJson(key));
                    continue;
                  }
                  // A key out of order, or at the same time as the one before, is reported yet
                  // still stored. Times 0, 2, 1, 1.5 give one problem, for 1 after 2; 1.5 is then
                  // measured against 1 and passes. Unreadable keys are skipped above and do not
                  // change `last`.
                  if (last && v[0] <= *last)
                    report_.add(at, fmt::format("key times must increase: {} follows {}", v[0], *last));
                  last = v[0];
                  CurveKey& out = desc.keys.emplace_back(CurveKey{v[0], v[1], std::nullopt, std::nullopt});
                  // With two numbers the tangents stay unset, which is distinct from a tangent of
                  // 0.
                  if (key.size() == 4) {
                    out.inTangent = v[2];
                    out.outTangent = v[3];
                  }
                }
              });
  }

  // `animatorControllers`: {NAME: {"states": [STATE, ...], "parameters": {NAME: NUMBER or BOOL}}}.
  void controllers(const Json& assets) {
    eachNamed(
        assets, "animatorControllers", R"(an object {NAME: {"states": [STATE, ...], "parameters": {NAME: NUMBER or BOOL}}})",
        descs_.controllers, [&](const std::string& where, const Json& controller, ControllerDesc& desc) {
          if (!controller.is_object())
            return report_.add(where, R"(expects {"states": [STATE, ...], "parameters": {NAME: NUMBER or BOOL}}, found )" +
                                          describeJson(controller));
          onlyMembers(controller, {"states", "parameters"}, where);
          if (auto states = controller.find("states"); states != controller.end()) {
            if (!states->is_array()) {
              report_.add(where + ".states", "expects a list of state names, found " + describeJson(*states));
            } else {
              // Finds repeats within this controller only. `["Idle", "Run", "Idle"]` stores Idle
              // and Run and reports `states[2]`. Since bad entries are left out, the starting
              // state is the first one that passed, and positions in `desc.states` can differ from
              // those in the file.
              std::set<std::string> seen;
              for (size_t i = 0; i < states->size(); ++i) {
                const Json& state = (*states)[i];
                const std::string at = fmt::format("{}.states[{}]", where, i);
                if (!state.is_string() || state.get<std::string>().empty())
                  report_.add(at, "expects a state name (a non-empty string), found " + describeJson(state));
                else if (!seen.insert(state.get<std::string>()).second)
                  report_.add(at, fmt::format("state `{}` is listed more than once", state.get<std::string>()));
                else
                  desc.states.push_back(state.get<std::string>());
              }
            }
          }
          if (auto parameters = controller.find("parameters"); parameters != controller.end()) {
            if (!parameters->is_object())
              return report_.add(where + ".parameters", "expects {NAME: NUMBER or BOOL}, found " + describeJson(*parameters));
            for (const auto& [name, start] : parameters->items()) {
              float f = 0;
              // The JSON type picks the parameter's type: `false` makes a bool parameter, `0` a
              // float one.
              if (start.is_boolean()) desc.parameters[name] = start.get<bool>();
              else if (readFloat(start, f)) desc.parameters[name] = f;
              else
                report_.add(where + ".parameters." + name,
                            "expects a number (a float parameter's start value) or a bool (a bool parameter's), found " +
                                describeJson(start));
            }
          }
        });
  }


  // Hides the null document from eachNamed(): without one the list is empty.
  std::vector<std::string> takeDuplicates(const Json& object) const {
    return document_ ? document_->takeDuplicates(object) : std::vector<std::string>{};
  }

  // Not owned; may be null.
  JsonDocument* document_;
  const Reporter& report_;
  AssetDescs descs_;
};

}  // namespace

// The reader lives for this one call, so the references it holds cannot outlast the arguments.
AssetDescs readAssets(const Json& assets, JsonDocument* document, const Reporter& report) {
  return AssetReader(document, report).read(assets);
}

}  // namespace engine::files
