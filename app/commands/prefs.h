#pragma once
// `eightworlds prefs`: look at and change the stored preferences from the
// command line.
//
//   list                    one line per key, sorted: KEY<TAB>TYPE<TAB>VALUE
//   get KEY                 the value alone
//   set KEY VALUE --int|--float|--string
//   delete KEY
//   delete-all
//
// KEY is printed with JSON string escapes (so a tab or newline in a key
// cannot break the columns) but without quotes; VALUE is a decimal integer,
// the shortest decimal that reads back as the same float, or a JSON-quoted
// string. Options may come anywhere after the action; "--" ends them, so
// keys and values that start with "--" can still be given.
// Exit codes: 0 done; 1 the key is absent or the change could not be saved;
// 2 wrong usage or a value that does not parse as its type (nothing written).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

// Runs one action (args[0]) on the store in dataDir; results go to `out`,
// error lines ("error: TEXT") to `err`. Changes are flushed before it returns.
int runPrefsCommand(const std::filesystem::path& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

}  // namespace engine
