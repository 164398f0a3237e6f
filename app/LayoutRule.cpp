// The main window's resize rule.
#include "LayoutRule.h"

namespace rollwright {

// Every value is the designed one shifted by how much the client area differs from 1024 × 705.
// Example: for a 1100 × 800 client, dh = 95 and dw = 76, so Panel_Output is 784 + 76 = 860 wide,
// or 614 with the aux column shown. The aux panel's left edge always hugs the right edge of the
// client area.
ResizedLayout ApplyResizeRule(const DesignedSizes& d, int clientWidth, int clientHeight,
                              bool auxShown) {
  const int dh = clientHeight - NORMALSCREENHEIGHT;
  const int dw = clientWidth - NORMALSCREENWIDTH;
  const int u = auxShown ? d.szwPanel_Secret : 0;
  ResizedLayout r{};
  r.hPanel_FilePicker = d.szhPanel_FilePicker + dh;
  r.hFileListBox1 = d.szhFileListBox1 + dh;
  r.hPanel_Output = d.szhPanel_Output + dh;
  r.hMemo_Output = d.szhMemo_Output + dh;
  r.tDirectoryListBox1 = d.sztDirectoryListBox1 + dh;
  r.tDriveComboBox1 = d.sztDriveComboBox1 + dh;
  r.tPanel_TableButtons = d.sztPanel_TableButtons + dh;
  r.tPanel_Logo = d.sztPanel_Logo + dh;
  r.wPanel_Output = d.szwPanel_Output + dw - u;
  r.wMemo_Output = d.szwMemo_Output + dw - u;
  r.wPanel_Description = d.szwPanel_Description + dw - u;
  r.lPanel_Secret = clientWidth - d.szwPanel_Secret;
  return r;
}

}  // namespace rollwright
