#pragma once
// Runs the `eightworlds` command line in the test's own process and keeps
// what it printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli.h"

namespace apptest {

struct Printed {
  int code = 0;
  std::string out;
  std::string err;
};

inline Printed runCli(const host::ScriptRegistry& registry, std::vector<std::string> args) {
  args.insert(args.begin(), "eightworlds");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Printed printed;
  printed.code = app::runCli(static_cast<int>(argv.size()), argv.data(), registry);
  printed.out = ::testing::internal::GetCapturedStdout();
  printed.err = ::testing::internal::GetCapturedStderr();
  return printed;
}

}  // namespace apptest
