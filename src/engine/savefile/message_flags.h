#pragma once
// The flags word of a method call or return record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nrbf {

namespace message_flag {
constexpr int32_t NoArgs = 0x1;
constexpr int32_t ArgsInline = 0x2;
constexpr int32_t ArgsIsArray = 0x4;
constexpr int32_t ArgsInArray = 0x8;
constexpr int32_t NoContext = 0x10;
constexpr int32_t ContextInline = 0x20;
constexpr int32_t ContextInArray = 0x40;
constexpr int32_t MethodSignatureInArray = 0x80;
constexpr int32_t PropertiesInArray = 0x100;
constexpr int32_t NoReturnValue = 0x200;
constexpr int32_t ReturnValueVoid = 0x400;
constexpr int32_t ReturnValueInline = 0x800;
constexpr int32_t ReturnValueInArray = 0x1000;
constexpr int32_t ExceptionInArray = 0x2000;
constexpr int32_t GenericMethod = 0x8000;
}  // namespace message_flag

// Empty when the flags make sense for a call (or a return), else what is wrong.
std::string checkMessageFlags(int32_t flags, bool isReturn);

// The names of the flags that are set, lowest bit first.
std::vector<std::string_view> messageFlagNames(int32_t flags);

}  // namespace engine::nrbf
