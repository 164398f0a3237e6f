// A host that shows nothing, for work outside a run whose errors travel in
// the exception (working out odds). Kept out of host.h: every file that sees
// one more host may check for it before each output call.
#pragma once

#include "host.h"

namespace rollwright {

class SilentHost : public EngineHost {
 public:
  void AppendOutputLine(std::string_view) override {}
  void ClearOutput() override {}
  EnginePreferences Preferences() const override { return {}; }
};

}  // namespace rollwright
