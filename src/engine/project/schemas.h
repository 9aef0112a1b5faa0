#pragma once
// JSON Schemas (draft 2020-12) of project, scene and template files, made
// from the registry and the field kinds table, for editors that complete
// and check these files. Each schema stands alone: no file refers to another.
#include <nlohmann/json.hpp>

#include "host/registry.h"

namespace engine {

struct FileSchemas {
  nlohmann::json project;
  nlohmann::json scene;
  nlohmann::json templateFile;  // a template file: one object description
};

FileSchemas fileSchemas(const host::ScriptRegistry& registry);

}  // namespace engine
