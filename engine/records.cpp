// Names of the variable flavors for the listing.
#include "records.h"

namespace rollwright {

std::string_view ShowUserVarFlavor(UserVarFlavorType flavor) {
  switch (flavor) {
    case uvUnknown: return "uvUnknown";
    case uvInteger: return "uvInteger";
    case uvDecimal: return "uvDecimal";
    case uvText: return "uvText";
  }
  return "uvUnknown";
}

}  // namespace rollwright
