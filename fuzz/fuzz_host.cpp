// Shared pieces of the fuzz targets.
#include "fuzz_host.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace rollwright::fuzzing {

namespace {

// The private folder of this process, removed when the fuzzer exits.
struct InputFolder {
  InputFolder() {
    auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                    : std::filesystem::temp_directory_path();
    dir = base / ("rollwright-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  ~InputFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

}  // namespace

std::string WriteInput(const uint8_t* data, size_t size) {
  static const InputFolder folder;
  static const std::string path = (folder.dir / kInputName).string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

RunRequest FuzzRequest(const std::string& path) {
  RunRequest request;
  request.path = path;
  request.timesToRun = 3;
  // Small limits keep every input quick; they end runs through the same error
  // path as the defaults do.
  request.limits.maxOutputLines = 2000;
  request.limits.maxOutputCharacters = 200'000;
  request.limits.maxSteps = 2'000'000;
  return request;
}

void RunWithinBudget(FuzzHost& host, const std::string& path) {
  RandomGenerator random(1);
  Engine engine(host, random);
  try {
    engine.ProcessTable(FuzzRequest(path));
  } catch (const EngineError&) {
  }
}

}  // namespace rollwright::fuzzing
