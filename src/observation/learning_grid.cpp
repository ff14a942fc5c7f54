#include "observation/learning_grid.h"

#include "foundation/text.h"

namespace qzv {

TextGrid MakeLearnGrid() {
  TextGrid grid({"点名", "方向值", "天顶距", "数据来源", "平距", "高差", "目标高", "棱镜号"});
  for (int col : {learn::kSource, learn::kHeightDiff, learn::kPrismHeight, learn::kPrism}) {
    grid.SetColumnVisible(col, false);
  }
  return grid;
}

int FindLearnRow(const TextGrid& grid, const std::string& name) {
  const std::string key = ToUpperAscii(Trim(name));
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (ToUpperAscii(Trim(grid.Cell(learn::kName, row))) == key) {
      return row;
    }
  }
  return -1;
}

bool RowLearned(const TextGrid& grid, int row) {
  return !Trim(grid.Cell(learn::kDirection, row)).empty() && !Trim(grid.Cell(learn::kZenith, row)).empty();
}

}  // namespace qzv
