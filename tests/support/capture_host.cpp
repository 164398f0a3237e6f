// Helpers that run table files in tests.
#include "capture_host.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace rollwright::testing {

std::string WriteTempFile(const std::string& name, const std::string& contents) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("rollwright-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  auto path = dir / name;
  std::ofstream(path, std::ios::binary) << contents;
  return path.string();
}

RunRequest Request(const std::string& path, int count) {
  RunRequest request;
  request.path = path;
  request.timesToRun = count;
  return request;
}

RunResult RunFile(const std::string& path, const RunOptions& options) {
  CaptureHost host;
  host.prefs.debugcode = options.debug || options.parseOnly;
  host.prefs.parseonly = options.parseOnly;
  host.prefs.PrefWidth = options.width;
  RandomGenerator random(options.seed);
  Engine engine(host, random);
  RunRequest request = Request(path, options.count);
  request.limits = options.limits;
  RunResult result;
  try {
    engine.ProcessTable(request);
    result.finished = true;
  } catch (const EngineError& e) {
    result.error = e.what();
    result.kind = e.Kind();
  }
  result.lines = host.lines;
  return result;
}

RunResult RunSource(const std::string& source, const RunOptions& options) {
  return RunFile(WriteTempFile("test.tbl", source), options);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace rollwright::testing
