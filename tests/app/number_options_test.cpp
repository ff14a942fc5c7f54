#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_registry.h"

namespace qzv::cli {
namespace {

using ::testing::HasSubstr;

struct OptionCase {
  std::vector<std::string> args;  // the command line without the program
  const char* option;             // the option the message must name
};

// Each value is refused before any file is touched, so no files are needed.
TEST(NumberOptions, EveryNumericOptionIsReadWholeWithinItsRange) {
  const std::vector<OptionCase> cases = {
      {{"observe", "--pause-set", "1e308"}, "--pause-set"},
      {{"observe", "--pause-direction", "1e308"}, "--pause-direction"},
      {{"observe", "--pause-set", "abc"}, "--pause-set"},
      {{"observe", "--pause-direction", "-1"}, "--pause-direction"},
      {{"observe", "--pause-set", "3601"}, "--pause-set"},
      {{"observe", "--time-scale", "abc"}, "--time-scale"},
      {{"observe", "--time-scale", "inf"}, "--time-scale"},
      {{"observe", "--prism-spacing", "0"}, "--prism-spacing"},
      {{"observe", "--prism-spacing", "2m"}, "--prism-spacing"},
      {{"network", "adjust", "net.txt", "--critical", "1e308"}, "--critical"},
      {{"network", "adjust", "net.txt", "--critical", "abc"}, "--critical"},
      {{"network", "adjust", "net.txt", "--robust", "2.5"}, "--robust"},
      {{"network", "adjust", "net.txt", "--robust", "0x2"}, "--robust"},
      {{"network", "diff", "net.txt", "--k", "nan"}, "--k"},
      {{"compare", "a.txt", "b.txt", "--sigma-mm", "abc"}, "--sigma-mm"},
      {{"compare", "a.txt", "b.txt", "--sigma-mm", "1e308"}, "--sigma-mm"},
  };
  for (const OptionCase& c : cases) {
    std::string line;
    for (const std::string& a : c.args) {
      line += a + " ";
    }
    SCOPED_TRACE(line);
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(c.args, out, err, "test"), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr(std::string(c.option) + " takes "));
  }
}

// Settings texts of the instrument are checked before any port is opened.
TEST(NumberOptions, InstrumentSettingsOutsideTheirRangeExitTwo) {
  const std::vector<OptionCase> cases = {
      {{"instrument", "--port", "sim", "--inst", "Leica,TS30,1,2,0,1e308,3000,1000", "distance"}, "scale"},
      {{"instrument", "--port", "sim", "--comm", "COM2,0,8,0,1,5", "angles"}, "baud rate"},
      {{"observe", "--project", "p", "--task", "t.tsk", "--sim", "demo", "--inst",
        "Leica,TS30,1,2,abc,0,3000,1000"},
       "additive"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.option);
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(c.args, out, err, "test"), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr(c.option));
  }
}

}  // namespace
}  // namespace qzv::cli
