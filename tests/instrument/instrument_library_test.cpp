// The instrument parameter file, the prism library and the instrument
// library.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/lists.h"
#include "instrument/instrument_library.h"

namespace qzv {
namespace {

TEST(InstParams, DefaultsWhenTheFileIsMissing) {
  const InstParamFile f = LoadInstParams("/no/such/dir/instParam.txt");
  EXPECT_EQ(InstParamLines(f), (StringList{"1.3.1", "仪器通信与棱镜参数:", "COM2,115200,8,0,1,5",
                                           "Leica,TCA2003,24450,2,0,0,3000,1000", "1,,,", "=,,,"}));
}

TEST(InstParams, FileRoundTripAndPrismCorrections) {
  const StringList lines = {"1.3.1",
                            "仪器通信与棱镜参数:",
                            "/dev/ttyUSB0,9600,8,0,1,5",
                            "Leica,TS30,361234,2,0,0,3000,1000",
                            "1,-30,,",
                            "=,-17.5,2,1",
                            "",
                            "B,0,0"};
  const InstParamFile f = ParseInstParams(lines);
  EXPECT_EQ(f.commText, "/dev/ttyUSB0,9600,8,0,1,5");
  ASSERT_EQ(f.prisms.size(), 3u);
  const coor_3ps lib = PrismLibrary(f);
  const struct {
    const char* name;
    coor_3 expected;
  } cases[] = {{"=", {-17.5, 2, 1}}, {"1", {-30, 0, 0}}, {"B", {0, 0, 0}}, {"missing", {0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrismCorrections(lib, c.name), c.expected);
  }
  const std::string path = (std::filesystem::temp_directory_path() / "qzv_instparam_test.txt").string();
  ASSERT_EQ(SaveInstParams(path, f), "");
  EXPECT_EQ(InstParamLines(LoadInstParams(path)), InstParamLines(f));
  EXPECT_EQ(LoadListIfExists(path).at(6), "B,0,0,") << "the blank line is gone, the row has four cells";
  std::filesystem::remove(path);
}

TEST(InstrumentLibrary, LookupsAndSaving) {
  const StringList lib = {
      "Leica,TS30,361234,2,0,0,3000,1000,COM1,115200,8,0,1,5",
      "",
      "Leica,TS30,361999,2,0,0,3000,1000,COM1,115200,8,0,1,5",
      "Leica,TCA2003,24450,2,0,0,3000,1000,COM2,19200,8,0,1,5",
      "Sokkia,SET2C,24450,1,0,0,500,1000,COM3,9600,8,0,1,5",
  };
  EXPECT_EQ(FindInstrumentLine(lib, "Leica", "24450"), lib[3]);
  EXPECT_EQ(FindInstrumentLine(lib, "Sokkia", "24450"), lib[4]);
  EXPECT_EQ(FindInstrumentLine(lib, "Leica", "1"), "");
  EXPECT_EQ(ListInstrumentNumbers(lib, "Leica", "TS30"), (StringList{"361234", "361999"}));
  EXPECT_TRUE(ListInstrumentNumbers(lib, "Leica", "TS50").empty());

  const std::string updated = "Leica,TS30,361999,1,2,0,3000,1000,COM4,115200,8,0,1,5";
  StringList saved = WithInstrumentEntry(lib, updated);
  saved = WithInstrumentEntry(saved, updated);
  EXPECT_EQ(saved.size(), lib.size()) << "one line per instrument";
  EXPECT_EQ(saved[2], updated);
  const StringList added = WithInstrumentEntry(lib, "Leica,TS50,1,2,0,0,3000,1000,COM1,115200,8,0,1,5");
  EXPECT_EQ(added.size(), lib.size() + 1);
}

}  // namespace
}  // namespace qzv
