#include "observation/current_set.h"

#include "foundation/angle.h"
#include "foundation/number.h"

namespace qzv {

TextGrid MakeCurrentSetGrid() {
  TextGrid grid({"点名", "镜位", "方向值", "天顶距", "斜距", "L", "Z", "D", "PrismID"});
  for (int col = crnt::kWantDir; col <= crnt::kPrism; ++col) {
    grid.SetColumnVisible(col, false);
  }
  return grid;
}

int WantedReadings(const TextGrid& grid, int col, int row) {
  const std::string& text = grid.Cell(col, row);
  if (text.size() != 1 || text[0] < '0' || text[0] > '9') {
    return 0;
  }
  return text[0] - '0';
}

std::string GridAngleText(double dms) {
  const std::string text = FormatDms(5, dms);
  if (dms < 10) {
    return "  " + text;
  }
  if (dms < 100) {
    return " " + text;
  }
  return text;
}

void ShowValueColumns(TextGrid& grid, bool face, bool direction, bool zenith, bool slope) {
  grid.SetColumnVisible(crnt::kFace, face);
  grid.SetColumnVisible(crnt::kDirection, direction);
  grid.SetColumnVisible(crnt::kZenith, zenith);
  grid.SetColumnVisible(crnt::kSlope, slope);
}

}  // namespace qzv
