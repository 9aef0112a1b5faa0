#pragma once
// The project's assets that scene fields name: audio mixers and clips. They
// live for the whole run.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/slot_pool.h"
#include "host/audio.h"

namespace engine {

class EngineMixer final : public host::AudioMixer {
 public:
  EngineMixer(std::string name, std::map<std::string, float, std::less<>> parameters)
      : name_(std::move(name)), parameters_(std::move(parameters)) {}
  const std::string& name() const override { return name_; }
  void setFloat(std::string_view parameter, float value) override {
    if (auto it = parameters_.find(parameter); it != parameters_.end()) it->second = value;
  }
  bool getFloat(std::string_view parameter, float& value) const override {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    value = it->second;
    return true;
  }

 private:
  std::string name_;
  std::map<std::string, float, std::less<>> parameters_;
};

class EngineClip final : public host::AudioClip {
 public:
  explicit EngineClip(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }

 private:
  std::string name_;
};

class ProjectAssets {
 public:
  // `assets` is the project's checked `assets` member.
  ProjectAssets(const nlohmann::json& assets, SlotPool& slots);
  // The asset under `assets.<member>` with this name, or empty.
  host::Ref<host::Referable> find(std::string_view member, std::string_view name) const;
  EngineMixer* mixer(std::string_view name) const;

 private:
  std::map<std::string, std::unique_ptr<EngineMixer>, std::less<>> mixers_;
  std::map<std::string, std::unique_ptr<EngineClip>, std::less<>> clips_;
};

}  // namespace engine
