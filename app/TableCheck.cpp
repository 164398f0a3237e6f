// The Check command: the engine reads the file on a host that keeps its lines.
#include "TableCheck.h"

#include "engine.h"
#include "table_check.h"

namespace rollwright {
namespace {

// Keeps what reading writes: only an error line, as nothing runs.
class ReadHost : public EngineHost {
 public:
  explicit ReadHost(const EnginePreferences& preferences) : preferences_(preferences) {}
  void AppendOutputLine(std::string_view line) override {
    lines << QString::fromUtf8(line.data(), qsizetype(line.size()));
  }
  void ClearOutput() override { lines.clear(); }
  EnginePreferences Preferences() const override { return preferences_; }

  QStringList lines;

 private:
  EnginePreferences preferences_;
};

}  // namespace

QStringList CheckTableFile(const QString& path, EnginePreferences preferences) {
  // A check reads and lists nothing, whatever the debug commands left set.
  preferences.parseonly = true;
  preferences.debugcode = false;
  ReadHost host(preferences);
  RandomGenerator random(1);  // reading rolls nothing
  Engine engine(host, random);
  RunRequest request;
  request.path = path.toStdString();
  try {
    engine.ProcessTable(request);
  } catch (const EngineError& error) {
    // The error line is in the host's lines, as after a run; a conversion
    // error writes none, so its message stands in.
    if (host.lines.isEmpty()) host.lines << QString::fromUtf8(error.what());
    return host.lines;
  }
  QStringList report;
  const Program& program = engine.Compiled();
  for (const std::string& line : CheckReport(program, CheckProgram(program), preferences.prefVerbose))
    report << QString::fromStdString(line);
  return report;
}

}  // namespace rollwright
