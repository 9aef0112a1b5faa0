#include "host/names.h"

#include <mutex>
#include <set>

namespace host {

const std::string& sharedName(std::string_view name) {
  // Never freed: objects of any world may hold a name until the end.
  static auto* names = new std::set<std::string, std::less<>>;
  static std::mutex guard;
  const std::lock_guard lock(guard);
  auto it = names->find(name);
  if (it == names->end()) it = names->emplace(name).first;
  return *it;
}

}  // namespace host
