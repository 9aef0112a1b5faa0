#pragma once
// The game's log: every line is kept for the run and echoed to a sink
// (the command line prints them as "info: TEXT" / "error: TEXT").
#include <functional>
#include <string>
#include <vector>

#include "host/services.h"

namespace engine {

struct LogLine {
  enum class Level { Info, Error };
  Level level;
  std::string text;
  // "info: TEXT" or "error: TEXT".
  std::string formatted() const { return (level == Level::Info ? "info: " : "error: ") + text; }
};

class GameLog : public host::Log {
 public:
  void info(std::string_view line) override { add(LogLine::Level::Info, line); }
  void error(std::string_view line) override { add(LogLine::Level::Error, line); }

  const std::vector<LogLine>& lines() const { return lines_; }
  void setEcho(std::function<void(const LogLine&)> echo) { echo_ = std::move(echo); }

 private:
  void add(LogLine::Level level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (echo_) echo_(lines_.back());
  }
  std::vector<LogLine> lines_;
  std::function<void(const LogLine&)> echo_;
};

}  // namespace engine
