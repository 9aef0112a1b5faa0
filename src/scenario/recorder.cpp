/*
 * Folds a played session into the text of a scenario. The constructor and takeStartingState fill
 * the head, the latter before play begins because it reads the store and data files as they are at
 * that moment. Each call of frame then compares the input with the state carried from the frame
 * before, and either lengthens the last step or appends one in the shortest form that expresses
 * the change. text joins the head, the steps and a closing check of the session's present state,
 * and leaves the recorder unchanged. The ordered JSON type keeps members in the order they were
 * added.
 */
#include "scenario/recorder.h"

#include <fmt/format.h>

#include "engine/core/session.h"
#include "engine/io/save_file_io.h"

namespace engine {

namespace {

using json = nlohmann::ordered_json;

json keyList(const std::bitset<host::kKeyCount>& keys) {
  json out = json::array();
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys.test(i)) out.push_back(host::keyName(static_cast<host::Key>(i)));
  // A single key is written as a bare name, not as a list of one.
  return out.size() == 1 ? out[0] : out;
}

const char* phaseName(PointerPhase p) { return p == PointerPhase::Down ? "down" : p == PointerPhase::Drag ? "drag" : "up"; }

json prefJson(const PrefValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  // The wrapper keeps the type apart from an integer's: the integer 3 is written 3, the float 3 as
  // {"float": 3.0}.
  if (auto* f = std::get_if<float>(&v)) return json{{"float", *f}};
  return std::get<std::string>(v);
}

// The store's contents as a scenario's `prefs` and `pref` check write them.
json storeJson(Session& session) {
  json prefs = json::object();
  for (const auto& entry : session.prefs().entries()) prefs[entry.key] = prefJson(entry.value);
  return prefs;
}

std::string relativeTo(const std::filesystem::path& target, const std::filesystem::path& folder) {
  std::error_code ec;
  const auto rel = std::filesystem::relative(std::filesystem::absolute(target, ec), folder, ec);
  // A relative path may not exist, for instance between two drives, and then the absolute one is
  // written. The generic form uses forward slashes on every platform.
  return (ec || rel.empty() ? std::filesystem::absolute(target, ec) : rel).generic_string();
}

// The store's own files are not copied: its contents go into `prefs`.
bool isStoreFile(const std::string& name) { return name.starts_with("prefs.sqlite3"); }

// A frame's whole input, for the `input` step: what changed from the carried state.
json inputOf(const std::bitset<host::kKeyCount>& pressed, const std::bitset<host::kKeyCount>& held,
             const std::vector<std::string>& buttons, const PointerEvents& pointer, const ScenarioRecorder::Carried& now,
             bool pointerSame, bool axesSame) {
  json in = json::object();
  if (pressed.any()) in["down"] = keyList(pressed);
  if (held.any()) in["held"] = keyList(held);
  if (!buttons.empty()) in["buttons"] = buttons;
  if (!pointer.empty()) {
    in["pointer"] = json::array();
    for (const auto& [phase, at] : pointer) in["pointer"].push_back({phaseName(phase), at.x, at.y});
  }
  // Position and held state are written together even if just one of them changed.
  if (!pointerSame) {
    in["at"] = {now.at.x, now.at.y};
    in["pointerHeld"] = now.pointerHeld;
  }
  if (!axesSame) in["axes"] = now.axes;
  return in;
}

}  // namespace

ScenarioRecorder::ScenarioRecorder(std::filesystem::path file, const std::filesystem::path& project, nlohmann::json scene,
                                   bool personClosesAds)
    : file_(std::move(file)) {
  head_["name"] = file_.stem().string();
  head_["description"] = "a session played in the window, recorded";
  head_["project"] = relativeTo(project, folder());
  head_["scene"] = std::move(scene);
  if (personClosesAds) head_["personClosesAds"] = true;
}

std::string ScenarioRecorder::takeStartingState(Session& session, const Writer& write) {
  if (json prefs = storeJson(session); !prefs.empty()) head_["prefs"] = std::move(prefs);
  std::error_code ec;
  json files = json::object();
  // A recording run.json gets its copies in run.json.files, in the same folder.
  const std::filesystem::path beside = folder() / (file_.filename().string() + ".files");
  for (const auto& entry : std::filesystem::directory_iterator(session.dataDir(), ec)) {
    const std::string name = entry.path().filename().string();
    // The store test matches by prefix, so SQLite's companion files, such as prefs.sqlite3-wal,
    // are left out too.
    if (!entry.is_regular_file(ec) || isStoreFile(name)) continue;
    const FileBytes bytes = readWholeFile(entry.path());
    if (!bytes.ok()) return bytes.error;
    // Made only once there is a file to copy; a folder that already exists is not an error.
    std::filesystem::create_directories(beside, ec);
    if (ec) return fmt::format("cannot make {}: {}", beside.string(), ec.message());
    if (std::string error = write(beside / name, bytes.bytes); !error.empty()) return error;
    files[name] = relativeTo(beside / name, folder());
  }
  if (!files.empty()) head_["files"] = std::move(files);
  return {};
}

void ScenarioRecorder::frame(double seconds, const FrameInput& input, const PointerEvents& pointer, World& world) {
  const auto pressed = input.pressed;
  const auto held = input.held | input.pressed;  // a key that went down is held in that frame
  const Carried now{input.pointer, input.pointerHeld, input.axes};
  const uint32_t digest = positionDigest(world);
  // Compared exactly, without a tolerance, because even a tiny difference left out would make the
  // replay drift from the session.
  const bool pointerSame = now.at.x == carried_.at.x && now.at.y == carried_.at.y && now.pointerHeld == carried_.pointerHeld;
  const bool axesSame = now.axes == carried_.axes;
  const bool buttons = !input.joystickPressed.empty();

  // A frame with nothing new continues the step before it.
  if (!steps_.empty() && pressed.none() && !buttons && pointer.empty() && pointerSame && axesSame && held == steps_.back().held) {
    // A key held for 30 frames thus becomes one step: the first frame creates it, and the next 29
    // have no new press and the same held keys. Releasing the key changes the held set and starts
    // another step.
    Step& last = steps_.back();
    ++last.frames;
    last.dt.push_back(seconds);
    last.digests.push_back(digest);
    return;
  }
  Step step;
  step.held = held;
  step.after = now;
  step.dt = {seconds};
  step.digests = {digest};
  if (buttons) {
    step.body = {{"input", inputOf(pressed, held, input.joystickPressed, pointer, now, pointerSame, axesSame)}};
  } else if (pointer.empty() && pointerSame && axesSame && pressed == held) {
    // Reached only when every held key went down in this frame. If Z was already down as X is
    // pressed, the sets differ and the full `input` form below records both.
    step.body = held.none() ? json{{"frames", 1}} : json{{"hold", keyList(held)}};
  } else if (pointer.empty() && pointerSame && held.none()) {
    step.body = {{"axes", now.axes}};
  } else if (pointer.size() == 1 && held.none() && axesSame && now.at.x == pointer[0].second.x &&
             now.at.y == pointer[0].second.y && now.pointerHeld == (pointer[0].first != PointerPhase::Up)) {
    // The short form gives just a phase and a place, so it is used only where these settle the
    // whole pointer state: down and drag leave it held, up leaves it released, and it rests at the
    // event's position.
    step.body = {{"pointer", phaseName(pointer[0].first)}, {"at", {pointer[0].second.x, pointer[0].second.y}}};
  } else {
    step.body = {{"input", inputOf(pressed, held, input.joystickPressed, pointer, now, pointerSame, axesSame)}};
  }
  // Needed only here, since a frame that lengthens a step has the same pointer and axes as the
  // carried state.
  carried_ = now;
  steps_.push_back(std::move(step));
}

std::string ScenarioRecorder::text(Session& session) const {
  std::string out = "{\n";
  for (const auto& [key, value] : head_.items()) out += fmt::format("  {}: {},\n", json(key).dump(), value.dump());
  out += "  \"steps\": [\n";
  for (const Step& s : steps_) {
    json step = s.body;
    // A hold that lasted a single frame is written as a `press`.
    if (s.body.contains("hold") && s.frames == 1) step = {{"press", s.body["hold"]}};
    // An idle step already has a count of 1 in its body, replaced once the step has grown; other
    // steps get theirs here.
    if (!step.contains("frames") || s.frames > 1) step["frames"] = s.frames;
    const bool oneTime = std::all_of(s.dt.begin(), s.dt.end(), [&](double d) { return d == s.dt[0]; });
    // Equal times shrink to one number, others give one per frame: 0.016 twice becomes 0.016, but
    // 0.016 and 0.017 stay a list. ScenarioStep::frameTime reads both forms.
    step["dt"] = oneTime ? json(s.dt[0]) : json(s.dt);
    json digests = json::array();
    for (uint32_t d : s.digests) digests.push_back(digestText(d));
    step["digests"] = std::move(digests);
    // The comma is right even after the last step, because the `expect` step always follows.
    out += "    " + step.dump() + ",\n";
  }
  // The final state, for the replay to check and a person to edit.
  World& world = session.world();
  // Read again from the session, so these are the values at the end, not the starting ones in the
  // head.
  json prefs = storeJson(session);
  json expect = {{"scene", world.scene().activeSceneName()}, {"positions", digestText(positionDigest(world))}};
  if (!prefs.empty()) expect["pref"] = std::move(prefs);
  out += "    " + json{{"expect", std::move(expect)}}.dump() + "\n  ]\n}\n";
  return out;
}

}  // namespace engine
