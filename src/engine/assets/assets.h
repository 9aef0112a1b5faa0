#pragma once
// The project's assets that scene fields name: audio mixers and clips,
// sprites, materials, curves and animator controllers. They live for the whole run.
#include <map>
#include <memory>
#include <string>

#include "engine/assets/animation_assets.h"
#include "engine/core/slot_pool.h"
#include "engine/project/asset_descs.h"
#include "host/audio.h"
#include "host/rendering.h"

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
  explicit EngineClip(std::string name, std::string file = {}) : name_(std::move(name)), file_(std::move(file)) {}
  const std::string& name() const override { return name_; }
  // The WAV file as written in the project (relative to it); empty: silent.
  const std::string& file() const { return file_; }

 private:
  std::string name_;
  std::string file_;
};

class EngineSprite final : public host::Sprite {
 public:
  EngineSprite(std::string name, host::Vec2 size, std::string image)
      : name_(std::move(name)), size_(size), image_(std::move(image)) {}
  const std::string& name() const override { return name_; }
  host::Vec2 size() const override { return size_; }
  const std::string& image() const override { return image_; }

 private:
  std::string name_;
  host::Vec2 size_;
  std::string image_;
};

class EngineMaterial final : public host::Material {
 public:
  using Vectors = std::map<std::string, host::Vec4, std::less<>>;
  EngineMaterial(std::string name, Vectors vectors) : name_(std::move(name)), vectors_(std::move(vectors)) {}
  const std::string& name() const override { return name_; }
  host::Vec4 getVector(std::string_view property) const override {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? host::Vec4(0, 0, 0, 0) : it->second;
  }
  void setVector(std::string_view property, host::Vec4 value) override {
    if (auto it = vectors_.find(property); it != vectors_.end()) it->second = value;
    else vectors_.emplace(std::string(property), value);
  }
  const Vectors& vectors() const { return vectors_; }

 private:
  std::string name_;
  Vectors vectors_;
};

class ProjectAssets {
 public:
  // Builds every asset `assets` describes.
  ProjectAssets(const AssetDescs& assets, SlotPool& slots);
  // The asset under `assets.<member>` with this name, or empty.
  host::Ref<host::Referable> find(std::string_view member, std::string_view name) const;
  EngineMixer* mixer(std::string_view name) const;
  EngineMaterial* material(std::string_view name) const;

 private:
  std::map<std::string, std::unique_ptr<EngineMixer>, std::less<>> mixers_;
  std::map<std::string, std::unique_ptr<EngineClip>, std::less<>> clips_;
  std::map<std::string, std::unique_ptr<EngineSprite>, std::less<>> sprites_;
  std::map<std::string, std::unique_ptr<EngineMaterial>, std::less<>> materials_;
  std::map<std::string, std::unique_ptr<EngineCurve>, std::less<>> curves_;
  std::map<std::string, std::unique_ptr<EngineController>, std::less<>> controllers_;
};

}  // namespace engine
