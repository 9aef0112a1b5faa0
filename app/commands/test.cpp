// `eightworlds test FILE|DIR...`: scenario files played as tests, one by one
// or in parallel processes, optionally reported as JUnit XML.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include "app/cli.h"
#include "app/commands/commands.h"
#include "app/commands/output.h"
#include "engine/io/save_file_io.h"
#include "scenario/scenario.h"

namespace app {

namespace {

// Expands the given paths to a list of scenario files, plays each into one of these results, then
// prints a line per scenario, the totals and, if asked, the XML report. Files are played in this
// process or, with several jobs, in forked children that send their result back through a pipe as
// JSON. The parent stores each result at its file's index, so the output order does not depend on
// which child ends first. An empty failure text is what marks a pass throughout.
struct ScenarioResult {
  std::filesystem::path file;
  std::string name;
  std::string failure;  // empty when it passed
  double seconds = 0;
};

// A file that does not parse still gives a result: it keeps the file's stem as its name and joins
// all problems into one failure, as in "frame 0: A; B".
ScenarioResult playOne(const std::filesystem::path& file, const host::ScriptRegistry& registry) {
  // The steady clock is not moved by changes to the system time; the measured span includes
  // parsing.
  const auto start = std::chrono::steady_clock::now();
  ScenarioResult result{file, file.stem().string(), {}, 0};
  auto parsed = engine::parseScenario(file, defaultProject());
  if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed)) {
    result.failure = "frame 0: " + problems->front().formatted();
    for (size_t i = 1; i < problems->size(); ++i) result.failure += "; " + (*problems)[i].formatted();
  } else {
    const auto& scenario = std::get<engine::Scenario>(parsed);
    result.name = scenario.name;
    engine::PlayOptions play;
    play.registry = &registry;
    const auto outcome = engine::playScenario(scenario, play);
    // Only the first failure is reported, and a run that did not pass must have at least one.
    if (!outcome.passed) result.failure = outcome.failures.front();
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

// What a child process sends back: its result as one JSON text.
std::string encode(const ScenarioResult& r) {
  // The path is left out because the parent already knows it from the child's index.
  return nlohmann::json{{"name", r.name}, {"failure", r.failure}, {"seconds", r.seconds}}.dump();
}

// Trusts the bytes only if they form a JSON object and the child exited with 0. Otherwise the
// failure tells of the signal or of the absent result, and the name stays the file's stem.
ScenarioResult decode(const std::filesystem::path& file, const std::string& bytes, int status) {
  ScenarioResult r{file, file.stem().string(), {}, 0};
  // With exceptions turned off, empty or cut-off text gives a discarded value, which is not an
  // object.
  const auto doc = nlohmann::json::parse(bytes, nullptr, false);
  if (doc.is_object() && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    r.name = doc.value("name", r.name);
    r.failure = doc.value("failure", "");
    r.seconds = doc.value("seconds", 0.0);
  } else if (WIFSIGNALED(status)) {
    r.failure = fmt::format("frame 0: the scenario's process ended on signal {} ({})", WTERMSIG(status),
                            strsignal(WTERMSIG(status)));
  } else {
    r.failure = "frame 0: the scenario's process ended without a result";
  }
  return r;
}

// A pipe may take only part of the text, so writing resumes at `done`. On an error other than an
// interruption it gives up, and the parent then finds incomplete JSON.
void writeAllTo(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Plays each file in a child process of its own, at most `jobs` at once, so
// that no run shares memory, process-wide values or a data directory with
// another. Results come back in file order.
std::vector<ScenarioResult> playInProcesses(const std::vector<std::filesystem::path>& files, int jobs,
                                            const host::ScriptRegistry& registry) {
  // `fd` is the read end of the child's pipe, `index` its place in `files` and `results`, and
  // `bytes` what has arrived so far.
  struct Child {
    pid_t pid;
    int fd;
    size_t index;
    std::string bytes;
  };
  std::vector<ScenarioResult> results(files.size());
  std::vector<Child> running;
  size_t next = 0;
  // A child inherits unwritten output and would print it a second time.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // Each round fills the free places, then waits for output. With five files and two jobs, files 0
  // and 1 start first, and each child that ends makes room for the next file.
  while (next < files.size() || !running.empty()) {
    while (next < files.size() && running.size() < static_cast<size_t>(jobs)) {
      // Advanced before anything can fail, so a file whose process cannot start gets a failed
      // result and is not tried again.
      const size_t index = next++;
      int fds[2];
      if (::pipe(fds) != 0) {
        results[index] = {files[index], files[index].stem().string(),
                          std::string("frame 0: cannot start a process: ") + std::strerror(errno), 0};
        continue;
      }
      // Each side closes the end it does not use. The parent must drop the write end, or reading
      // would never reach end of file; doing so before the next fork also keeps later children
      // from inheriting it. The child leaves through _exit, which skips the exit handlers and
      // static destructors it copied from the parent.
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        writeAllTo(fds[1], encode(playOne(files[index], registry)));
        ::_exit(0);
      }
      ::close(fds[1]);
      if (pid < 0) {
        ::close(fds[0]);
        results[index] = {files[index], files[index].stem().string(),
                          std::string("frame 0: cannot start a process: ") + std::strerror(errno), 0};
        continue;
      }
      running.push_back({pid, fds[0], index, {}});
    }
    // Every start in this round failed, and polling nothing without a timeout would block forever.
    if (running.empty()) continue;
    std::vector<pollfd> polls;
    for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      for (auto& p : polls) p.revents = POLLIN;  // read each in turn, blocking
    }
    // Goes backwards because erasing shifts only the later entries, which were already handled, so
    // polls[i] keeps matching running[i].
    for (size_t i = running.size(); i-- > 0;) {
      // Tests for any event, since a closed pipe may report a hang-up without POLLIN, and the read
      // below must still see the end of file.
      if (polls[i].revents == 0) continue;
      Child& c = running[i];
      char buffer[4096];
      // One read per round and child: a result of 10000 bytes needs at least three, collected in
      // `bytes`.
      const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
      if (n > 0) {
        c.bytes.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      ::close(c.fd);
      int status = 0;
      // End of file means the child has closed its pipe, so this wait is normally short. It reaps
      // the process and gets the status that decode needs.
      while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
      }
      results[c.index] = decode(files[c.index], c.bytes, status);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return results;
}

// Text for XML: the five special characters escaped, control characters
// (which XML 1.0 cannot hold) shown as '?'.
std::string xmlText(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
        // UTF-8 text would turn into '?'.
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') out += '?';
        else out += ch;
    }
  }
  return out;
}

// One test suite, one test case per scenario; a failure holds the frame and
// what was wrong, as the FAIL line does.
std::string junitReport(const std::vector<ScenarioResult>& results) {
  const auto failed = std::count_if(results.begin(), results.end(), [](const auto& r) { return !r.failure.empty(); });
  double total = 0;
  for (const auto& r : results) total += r.seconds;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += fmt::format("<testsuites tests=\"{}\" failures=\"{}\" errors=\"0\" time=\"{:.3f}\">\n", results.size(), failed, total);
  xml += fmt::format("  <testsuite name=\"eightworlds test\" tests=\"{}\" failures=\"{}\" errors=\"0\" skipped=\"0\" time=\"{:.3f}\">\n",
                     results.size(), failed, total);
  for (const auto& r : results) {
    // The class name is the folder directly holding the file: "tests/menu/start.json" gives
    // "menu". The tag is left open here, to be closed at once for a pass or after the failure
    // element.
    xml += fmt::format("    <testcase name=\"{}\" classname=\"{}\" file=\"{}\" time=\"{:.3f}\"", xmlText(r.name),
                       xmlText(r.file.parent_path().filename().string()), xmlText(r.file.string()), r.seconds);
    if (r.failure.empty()) {
      xml += "/>\n";
      continue;
    }
    xml += ">\n";
    xml += fmt::format("      <failure message=\"{0}\" type=\"scenario\">{0}</failure>\n", xmlText(r.failure));
    xml += "    </testcase>\n";
  }
  xml += "  </testsuite>\n</testsuites>\n";
  return xml;
}

}  // namespace

// No text means one job. The whole text must be a number in range: "4x" stops before the end, "+4"
// does not parse, and a number too large for int sets the error.
std::optional<int> jobsArgument(const std::optional<std::string>& text) {
  if (!text) return 1;
  int n = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (error != std::errc() || end != text->data() + text->size() || n < 1 || n > kMaxJobs) return std::nullopt;
  return n;
}

// Keeps the order of the given paths and sorts within each folder. A path that is missing or of
// the wrong kind ends the command before any scenario is played.
int testScenarios(const TestArgs& args, const host::ScriptRegistry& registry, engine::FileSystem& fs) {
  std::vector<std::filesystem::path> files;
  for (const auto& p : args.paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      std::vector<std::filesystem::path> found;
      for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") found.push_back(e.path());
      // Directory iteration has no specified order, so sorting makes runs comparable.
      std::sort(found.begin(), found.end());
      if (found.empty()) printError(p.string() + ": no scenario files (*.json) found");
      files.insert(files.end(), found.begin(), found.end());
    } else if (std::filesystem::is_regular_file(p, ec)) {
      files.push_back(p);
    } else if (std::filesystem::exists(p, ec)) {
      return fail(1, p.string() + ": not a regular file");
    } else {
      return fail(1, p.string() + ": no such file or folder");
    }
  }

  std::vector<ScenarioResult> results;
  // Processes are used only when there are both several jobs and several files.
  if (args.jobs > 1 && files.size() > 1) {
    results = playInProcesses(files, args.jobs, registry);
  } else {
    for (const auto& file : files) results.push_back(playOne(file, registry));
  }
  int passed = 0, failed = 0;
  for (const auto& r : results) {
    if (r.failure.empty()) {
      ++passed;
      std::cout << "PASS " << r.name << '\n';
    } else {
      ++failed;
      std::cout << "FAIL " << r.name << ": " << r.failure << '\n';
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n" << std::flush;
  if (args.junit) {
    const std::string xml = junitReport(results);
    const std::string error = engine::replaceFileAtomically(
        *args.junit, {reinterpret_cast<const uint8_t*>(xml.data()), xml.size()}, fs);
    // A report that cannot be written gives 1 even if every scenario passed; the results are
    // already printed by then.
    if (!error.empty()) return fail(1, "--junit: " + error);
  }
  // Requiring a pass makes a run that found no scenarios fail.
  return failed == 0 && passed > 0 ? 0 : 1;
}

int testCommand(const std::vector<std::filesystem::path>& paths, const host::ScriptRegistry& registry) {
  return testScenarios({paths, std::nullopt, 1}, registry);
}

void addTestCommand(CLI::App& cli, Context& context) {
  auto args = std::make_shared<TestArgs>();
  // Read as text so that jobsArgument judges it and a bad value gets this command's own message.
  auto jobs = std::make_shared<std::optional<std::string>>();
  auto* cmd = cli.add_subcommand("test", "Play scenario files as tests");
  context.naming(cmd->add_option("paths", args->paths, "Scenario files or folders of them")->required(),
                 "a file or folder name");
  context.naming(cmd->add_option("--junit", args->junit, "Also write the results to FILE as JUnit XML"), kFileName);
  cmd->add_option("-j,--jobs", *jobs, "Play N scenarios at once, each in a process of its own (1 to 256; default 1)");
  context.onChosen(cmd, [args, jobs, &context] {
    const auto n = jobsArgument(*jobs);
    if (!n) return fail(kUsage, fmt::format("-j must be a whole number from 1 to {}", kMaxJobs));
    TestArgs chosen = *args;
    chosen.jobs = *n;
    return testScenarios(chosen, context.registry());
  });
}

}  // namespace app
