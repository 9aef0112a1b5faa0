/*
 * Reduces JSON objects to a tree of names and component types, and follows slash-separated paths
 * through that tree. Because the tree is complete before any path is looked up, a reference may
 * name an object that comes later in the file. lookUpPath goes down one sibling list per name and
 * asks OutlineIndex for the match. The index keeps addresses of those lists and views of their
 * names, so the outlines must outlive it and must not be moved or changed once a lookup has gone
 * through them.
 */
#include "engine/project/object_outline.h"

#include <fmt/format.h>

namespace engine::files {

namespace {

ObjectOutline outlineAt(const Json& object, size_t depth) {
  ObjectOutline out;
  if (!object.is_object()) return out;
  if (auto it = object.find("name"); it != object.end() && it->is_string()) out.name = it->get<std::string>();
  if (auto it = object.find("components"); it != object.end() && it->is_array())
    for (const auto& c : *it) {
      const auto type = c.is_object() ? c.find("type") : c.end();
      // A component without a usable type adds an empty string, so componentTypes[i] still
      // describes the i-th entry of `components`.
      out.componentTypes.push_back(c.is_object() && type != c.end() && type->is_string() ? type->get<std::string>()
                                                                                           : std::string());
    }
  // Tested after the name and components are read, so an object at depth 128 is outlined itself
  // and only its children are dropped. This also bounds the recursion.
  if (depth >= kMaxOutlineDepth) return out;
  if (auto it = object.find("children"); it != object.end() && it->is_array())
    for (const auto& child : *it) out.children.push_back(outlineAt(child, depth + 1));
  return out;
}

}  // namespace

ObjectOutline outlineOf(const Json& object) { return outlineAt(object, 0); }

std::vector<ObjectOutline> outlineOfAll(const Json& objects) {
  std::vector<ObjectOutline> out;
  if (objects.is_array())
    for (const auto& o : objects) out.push_back(outlineOf(o));
  return out;
}

std::pair<const ObjectOutline*, int> OutlineIndex::find(const std::vector<ObjectOutline>& level, std::string_view name) {
  auto [it, added] = levels_.try_emplace(&level);
  // Only the first visit to a list fills its map; later lookups in the same list skip the scan.
  if (added)
    for (const auto& o : level)
      if (o.name) {
        // A new entry starts as a null pointer and zero. Siblings A, B, A leave A with the first A
        // and a count of 2.
        auto& [first, count] = it->second[*o.name];
        if (!first) first = &o;
        ++count;
      }
  auto found = it->second.find(name);
  return found == it->second.end() ? std::pair<const ObjectOutline*, int>{nullptr, 0} : found->second;
}

PathLookup lookUpPath(const std::vector<ObjectOutline>& roots, std::string_view path, bool fromTemplateRoot,
                      OutlineIndex& index) {
  PathLookup result;
  if (path.empty()) {
    result.problem = "the path is empty";
    return result;
  }
  const std::vector<ObjectOutline>* level = &roots;
  std::string walked;  // the part of the path already followed
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string_view segment = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    // Catches `/A` and `A//B`, and also `A/`: after A is matched, `start` equals the path's length
    // and substr gives an empty view.
    if (segment.empty()) {
      result.problem = "the path has an empty name";
      return result;
    }
    const auto [found, matches] = index.find(*level, segment);
    if (matches == 0) {
      if (!walked.empty()) result.problem = fmt::format("`{}` has no child named `{}`", walked, segment);
      else if (fromTemplateRoot && roots.size() == 1 && roots[0].name)
        result.problem = fmt::format("paths in a template start with its root's name `{}`", *roots[0].name);
      else result.problem = fmt::format("no root object is named `{}`", segment);
      return result;
    }
    // The index does return the first match, but following it would silently pick one of several
    // equals, so the walk stops here.
    if (matches > 1) {
      result.duplicateSibling = true;
      result.problem =
          walked.empty()
              ? fmt::format("duplicate sibling name used by a path: {} root objects are named `{}`", matches, segment)
              : fmt::format("duplicate sibling name used by a path: {} children of `{}` are named `{}`", matches,
                            walked, segment);
      return result;
    }
    // Extended only after a match, so messages quote just the part that resolved: for `A/B/C` with
    // no C, "`A/B` has no child named `C`".
    if (!walked.empty()) walked += '/';
    walked += segment;
    if (slash == std::string_view::npos) {
      result.target = found;
      return result;
    }
    level = &found->children;
    start = slash + 1;
  }
}

}  // namespace engine::files
