#include "engine/savefile/message_flags.h"

#include <bit>
#include <utility>

namespace engine::nrbf {
namespace {

using namespace message_flag;

constexpr std::pair<int32_t, std::string_view> kNames[] = {
    {NoArgs, "NoArgs"},
    {ArgsInline, "ArgsInline"},
    {ArgsIsArray, "ArgsIsArray"},
    {ArgsInArray, "ArgsInArray"},
    {NoContext, "NoContext"},
    {ContextInline, "ContextInline"},
    {ContextInArray, "ContextInArray"},
    {MethodSignatureInArray, "MethodSignatureInArray"},
    {PropertiesInArray, "PropertiesInArray"},
    {NoReturnValue, "NoReturnValue"},
    {ReturnValueVoid, "ReturnValueVoid"},
    {ReturnValueInline, "ReturnValueInline"},
    {ReturnValueInArray, "ReturnValueInArray"},
    {ExceptionInArray, "ExceptionInArray"},
    {GenericMethod, "GenericMethod"},
};

constexpr int32_t kArgs = NoArgs | ArgsInline | ArgsIsArray | ArgsInArray;
constexpr int32_t kContext = NoContext | ContextInline | ContextInArray;
constexpr int32_t kReturn = NoReturnValue | ReturnValueVoid | ReturnValueInline | ReturnValueInArray;

int32_t knownFlags() {
  int32_t all = 0;
  for (const auto& [bit, name] : kNames) all |= bit;
  return all;
}

bool atMostOne(int32_t flags, int32_t group) { return std::popcount(static_cast<uint32_t>(flags & group)) <= 1; }

}  // namespace

std::string checkMessageFlags(int32_t flags, bool isReturn) {
  if ((flags & ~knownFlags()) != 0) return "message flags set unknown bits";
  if (!atMostOne(flags, kArgs)) return "message flags give the arguments more than one place";
  if (!atMostOne(flags, kContext)) return "message flags give the call context more than one place";
  if (!atMostOne(flags, kReturn)) return "message flags give the return value more than one place";
  if (!isReturn && (flags & (kReturn | ExceptionInArray)) != 0) return "a method call carries return-value flags";
  if (isReturn && (flags & (MethodSignatureInArray | GenericMethod)) != 0)
    return "a method return carries method-signature flags";
  if ((flags & ExceptionInArray) != 0 && (flags & kReturn) != 0)
    return "message flags give both an exception and a return value";
  return {};
}

std::vector<std::string_view> messageFlagNames(int32_t flags) {
  std::vector<std::string_view> names;
  for (const auto& [bit, name] : kNames)
    if ((flags & bit) != 0) names.push_back(name);
  return names;
}

}  // namespace engine::nrbf
