#pragma once
// Project assets that scene fields name: each kind of asset lives under its
// own member of the project's `assets` ("mixers", "clips").
#include <string>

#include "host/ref.h"

namespace host {

// An asset of the project: it lives for the whole run.
class Asset : public Referable {
 public:
  virtual const std::string& name() const = 0;  // its name in the project
};

// The member of the project's `assets` that holds assets of kind T.
template <class T>
struct AssetKind {
  static constexpr const char* member = nullptr;  // not an asset
};

}  // namespace host
