// The main window's resize rule: where the stretching regions go for a given
// client size, computed from the designed layout and never from the last one.
#pragma once

namespace rollwright {

// Reference size of the rule (a little larger than the designed client area).
inline constexpr int NORMALSCREENHEIGHT = 705;
inline constexpr int NORMALSCREENWIDTH = 1024;

// Sizes recorded once from the designed layout (h: height, t: top, w: width).
struct DesignedSizes {
  int szhPanel_FilePicker = 640;
  int szhFileListBox1 = 464;
  int sztDirectoryListBox1 = 498;
  int sztDriveComboBox1 = 470;
  int szhPanel_Output = 474;
  int szhMemo_Output = 478;
  int sztPanel_TableButtons = 605;
  int sztPanel_Logo = 604;
  int szwPanel_Output = 784;
  int szwMemo_Output = 764;
  int szwPanel_Description = 760;
  int szwPanel_Secret = 246;

  bool operator==(const DesignedSizes&) const = default;
};

// Geometry the rule sets; everything else keeps its designed place.
struct ResizedLayout {
  int hPanel_FilePicker, hFileListBox1, hPanel_Output, hMemo_Output;
  int tDirectoryListBox1, tDriveComboBox1, tPanel_TableButtons, tPanel_Logo;
  int wPanel_Output, wMemo_Output, wPanel_Description;
  int lPanel_Secret;

  bool operator==(const ResizedLayout&) const = default;
};

// `auxShown`: the "Aux Buttons" column is ticked and takes its width from the
// output panel and the description.
ResizedLayout ApplyResizeRule(const DesignedSizes& designed, int clientWidth, int clientHeight,
                              bool auxShown);

}  // namespace rollwright
