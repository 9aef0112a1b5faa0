// libFuzzer target for the scenario parser: any bytes must give a scenario or
// problems that name the file and say what is wrong.
#include "scenario/scenario.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzfiles::require;
  const auto file = fuzzfiles::workDir() / "scenario.json";
  fuzzfiles::writeFile(file, data, size);
  const auto parsed = engine::parseScenario(file, fuzzfiles::workDir() / "project.json");
  if (const auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed)) {
    require(!problems->empty());
    for (const auto& p : *problems) require(!p.file.empty() && !p.what.empty());
  }
  return 0;
}
