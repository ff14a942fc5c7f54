// The station data check form on any text: what loads can be toggled,
// confirmed and edited on every cell without a crash, and the edited station
// always reads back.

#include <cstdlib>

#include "fuzz_lines.h"
#include "station/check_form.h"
#include "station/station_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qzv;
  const StringList lines = fuzz::SplitLines(fuzz::AsText(data, size));
  CheckFormModel model(ApplyGradeDefaults({}, 2));
  if (!model.Load(lines, "fuzz.txt").empty()) {
    return 0;
  }
  for (int g = 0; g < kCheckGridCount; ++g) {
    const auto id = static_cast<CheckGridId>(g);
    const CodeGrid& grid = model.Grid(id);
    for (int r = 0; r <= grid.RowCount(); ++r) {
      for (int c = 0; c <= grid.ColCount(); ++c) {
        model.ToggleReobs(id, c, r, (r + c) % 2 == 0);
      }
    }
  }
  (void)model.Confirm();
  for (int s = -1; s <= model.SetCount(); ++s) {
    model.ShowSet2C(s);
    if (model.ShowRawSet(s)) {
      const CodeGrid& raw = model.Grid(CheckGridId::raw);
      for (int r = 0; r <= raw.RowCount(); ++r) {
        model.DiscardRawValue(1 + r % 3, r, r % 2 == 0);
      }
      model.DiscardShownSet(s % 2 == 0);
      (void)model.SetShownInstHeight("1.5");
    }
  }
  if (!LinesToStation(model.StationLines(), false).ok()) {
    std::abort();  // the edited station must always read back
  }
  return 0;
}
