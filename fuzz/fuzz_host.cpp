// Shared pieces of the fuzz targets.
#include "fuzz_host.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace rollwright::fuzzing {

std::string WriteInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    auto dir = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
    return (dir / ("rollwright-fuzz-" + std::to_string(getpid()) + ".tbl")).string();
  }();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

void ConfigureForFuzzing(Engine& engine, const std::string& path) {
  engine.TableToRun = path;
  engine.OriginalTableName = path;
  engine.TimesToRun = 3;
  engine.Limits.maxOutputLines = 2000;
}

}  // namespace rollwright::fuzzing
