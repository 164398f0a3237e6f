// Helpers that run table files in tests, and their temporary files.
#include "capture_host.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

namespace rollwright::testing {
namespace {

namespace fs = std::filesystem;

// The folder of this test program's temporary files, removed when it ends.
class TempRoot {
 public:
  // The process id in the name gives each test program its own folder, so programs run side by
  // side do not share files.
  TempRoot() : path_(fs::temp_directory_path() / ("rollwright-test-" + std::to_string(getpid()))) {}
  ~TempRoot() {
    // The error_code overload keeps a failed removal from throwing out of the destructor at
    // program exit.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // A new folder inside it.
  fs::path NewFolder() {
    // The atomic counter gives each call a fresh numbered folder, so files of the same name, such
    // as test.tbl, never overwrite one another.
    fs::path folder = path_ / std::to_string(counter_++);
    fs::create_directories(folder);
    return folder;
  }

 private:
  fs::path path_;
  std::atomic<int> counter_{0};
};

TempRoot& Root() {
  // Created on first use and destroyed at program exit, which removes every folder made under it.
  static TempRoot root;
  return root;
}

}  // namespace

std::string WriteTempFile(const std::string& name, const std::string& contents) {
  const fs::path path = Root().NewFolder() / name;
  // Binary mode writes the bytes unchanged; the temporary stream is closed at the end of this
  // statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << contents;
  return path.string();
}

TempFolder::TempFolder() : root_(Root().NewFolder()) {}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Removes only this folder, when the TempFolder goes, well before the root is removed at exit.
  fs::remove_all(root_, ignored);
}

std::string TempFolder::Write(const std::string& relative, const std::string& contents) {
  const fs::path path = root_ / relative;
  // Makes the folders that a relative path such as "sub/x.tbl" needs before writing.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
  return path.string();
}

RunRequest Request(const std::string& path, int count) {
  RunRequest request;
  request.path = path;
  request.timesToRun = count;
  return request;
}

KeptRun::KeptRun(const std::string& path, const RunOptions& options) : random(options.seed) {
  // A parse-only run also turns on debugcode.
  host.prefs.debugcode = options.debug || options.parseOnly;
  host.prefs.parseonly = options.parseOnly;
  host.prefs.PrefWidth = options.width;
  host.prefs.prefVerbose = options.verbosePaths;
  host.abortAfterChecks = options.abortAfterChecks;
  RunRequest request = Request(path, options.count);
  request.limits = options.limits;
  // Keeps the message and kind of an engine error that ProcessTable threw; finished is set only
  // when none was thrown.
  if (std::optional<EngineError> e = EngineErrorOf([&] { engine.ProcessTable(request); })) {
    error = e->what();
    kind = e->Kind();
  } else {
    finished = true;
  }
}

RunResult RunFile(const std::string& path, const RunOptions& options) {
  KeptRun run(path, options);
  // Moves the captured lines out; the KeptRun is dropped once this returns.
  return RunResult{std::move(run.host.lines), run.error, run.kind, run.finished};
}

RunResult RunSource(const std::string& source, const RunOptions& options) {
  return RunFile(WriteTempFile("test.tbl", source), options);
}

std::vector<std::string> TableFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  // A missing folder gives an empty list; the names lose their ".tbl" and are sorted, so their
  // order does not depend on the directory listing.
  if (!fs::is_directory(folder)) return names;
  for (const auto& item : fs::directory_iterator(folder))
    if (item.is_regular_file() && item.path().extension() == ".tbl")
      names.push_back(item.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

RunOptions OptionsOf(const std::string& source) {
  RunOptions options;
  // With no newline, find gives npos and the whole source counts as the first line.
  const std::string first = source.substr(0, source.find('\n'));
  const std::string marker = ": args:";
  // rfind at position 0 only checks for a match at the start, so options are read only from a
  // first line that begins with ": args:".
  if (first.rfind(marker, 0) != 0) return options;
  std::istringstream words(first.substr(marker.size()));
  std::string flag;
  while (words >> flag) {
    if (flag == "--debug") {
      options.debug = true;
      continue;
    }
    if (flag == "--parse-only") {
      options.parseOnly = true;
      continue;
    }
    // Every other flag, known or not, takes the number after it: ": args: -n 3 -w 40" sets count 3
    // and width 40; a failed number read fails the stream and ends the loop.
    long long value = 0;
    words >> value;
    if (flag == "-n") options.count = int(value);
    // Passing through 64 bits makes a negative seed wrap, so -1 becomes 4294967295.
    if (flag == "-s") options.seed = uint32_t(uint64_t(value));
    if (flag == "-w") options.width = int(value);
    if (flag == "--max-lines") options.limits.maxOutputLines = value;
    if (flag == "--max-chars") options.limits.maxOutputCharacters = value;
    if (flag == "--max-steps") options.limits.maxSteps = value;
    if (flag == "--max-items") options.limits.maxItems = value;
  }
  return options;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  // Each line ends with a newline, so failure messages show one line per row.
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace rollwright::testing
