// qzvc observe as the field operator runs it: the values the operator sets
// (instrument height, air, weather and names, the prism library), strict
// number options, and progress lines that reach a pipe as they happen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <streambuf>

#include "cli/command_registry.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "observe_run.h"
#include "sim/scene.h"
#include "sim/sim_instrument.h"

namespace qzv::cli {
namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("qzv-observe-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string str(const std::string& name = "") const {
    return name.empty() ? path_.string() : (path_ / name).string();
  }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// Air of 28 °C / 965 hPa and prisms of −30 mm and +17.5 mm.
constexpr const char* kScene =
    "model TS30\nstation 1000 2000 50\ninstrument-height 1.620\ngrade 1\nedm 1 1.5\nerrors 6 9 0\n"
    "atmosphere 28 965\nseed 5\n"
    "target T1 xyz 1120 2015 52.1 height=1.5 prism=-30\n"
    "target T2 xyz 1010 2350 47.8 height=1.5 prism=-30\n"
    "target T3 xyz 700 2400 60.5 height=1.8 prism=17.5\n"
    "target T5 xyz 1600 1200 75 height=2.0 prism=-30\n"
    "target T6 xyz 1030 1985 51.2 height=1.3 prism=17.5\n";

constexpr const char* kTask =
    "AIR\n1\n5,5,5\nT1,112,1.5,1\nT2,112,1.5,1\nT3,112,1.8,2\nT5,112,2.0,1\nT6,112,1.3,2\n"
    "2\n5,5,5\nT1,112,1.5,1\nT2,112,1.5,1\nT3,112,1.8,2\nT5,112,2.0,1\nT6,112,1.3,2\n";

constexpr const char* kInstParams =
    "1.3.1\n仪器通信与棱镜参数:\nCOM2,115200,8,0,1,5\n"
    "Leica,TS30,24450,2,0,0,3000,1000\n1,-30,,\n2,17.5,,\n=,,,\n";

// A field world: the project, the scene, the task, and the settings folder
// the command line reads instParam.txt from.
struct Field {
  Field() {
    fs::create_directories(dir.str("project"));
    fs::create_directories(dir.str("config"));
    EXPECT_EQ(WriteLinesAtomic(dir.str("scene.txt"), SplitText(kScene, "\n")), "");
    EXPECT_EQ(WriteLinesAtomic(dir.str("AIR.tsk"), SplitText(kTask, "\n")), "");
    setenv("QZV_CONFIG_DIR", dir.str("config").c_str(), 1);
  }
  ~Field() { unsetenv("QZV_CONFIG_DIR"); }
  std::vector<std::string> Args(std::vector<std::string> more) const {
    std::vector<std::string> args = {
        "--project",          dir.str("project"), "--task", dir.str("AIR.tsk"), "--sim", dir.str("scene.txt"),
        "--learn-from-scene", "--grade",          "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  TempDir dir;
};

// name → fields of the station results lines in the output.
std::map<std::string, StringList> Results(const std::string& out) {
  std::map<std::string, StringList> results;
  for (const std::string& line : SplitText(out, "\n")) {
    const StringList f = SplitText(line, ",");
    if (f.size() == 10 && f[0].size() == 2 && f[0][0] == 'T') {
      results[f[0]] = f;
    }
  }
  return results;
}

TEST(ObserveCommand, NumberOptionsAreReadWholeAndWithinTheirRange) {
  Field field;
  const struct {
    const char* option;
    const char* value;
  } cases[] = {{"--instrument-height", "1.5m"}, {"--instrument-height", "-0.1"}, {"--instrument-height", "6"},
               {"--temperature", "20x"},        {"--temperature", "61"},         {"--temperature", "nan"},
               {"--pressure", "1013,25"},       {"--pressure", "499"},           {"--pressure", ""},
               {"--temperature", "1e1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    const ObserveOutcome r = Observe(field.Args({c.option, c.value}));
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_THAT(r.err, HasSubstr(std::string(c.option) + " takes a number from "));
    EXPECT_FALSE(fs::exists(field.dir.str("project/SURVEY")));
  }
}

// The operator's air re-corrects the distances, the prism library gives
// each target its constant by the task's prism number, and the operator's
// instrument height, weather and names reach the station.
TEST(ObserveCommand, OperatorValuesAndPrismLibraryGiveTrueDistancesAndHeights) {
  for (const bool fromSettingsFolder : {true, false}) {
    SCOPED_TRACE(fromSettingsFolder ? "instParam.txt in the settings folder" : "--inst-params");
    Field field;
    const std::string params = field.dir.str(fromSettingsFolder ? "config/instParam.txt" : "mine.txt");
    ASSERT_EQ(WriteLinesAtomic(params, SplitText(kInstParams, "\n")), "");
    std::vector<std::string> args = {"--instrument-height", "1.620", "--temperature", "28",
                                     "--pressure",          "965",   "--weather",     "阴",
                                     "--observer",          "张三",  "--recorder",    "李四"};
    if (!fromSettingsFolder) {
      args.insert(args.end(), {"--inst-params", params});
    }
    const ObserveOutcome r = Observe(field.Args(args));
    ASSERT_EQ(r.code, kExitOk) << r.out << r.err;

    const sim::Scene scene = sim::ParseScene(kScene, "scene").scene;
    sim::SimInstrument truth(scene, sim::Profile::Tps1200, "TS30");
    const std::map<std::string, StringList> results = Results(r.out);
    ASSERT_EQ(results.size(), 5u) << r.out;
    for (const sim::SceneTarget& t : scene.targets) {
      SCOPED_TRACE(t.name);
      const StringList& f = results.at(t.name);
      const double slope = truth.FindPrism(t.name)->slope;
      EXPECT_NEAR(StrToFloatX(f[5]), slope, 0.001 + (0.001 + 1.5e-6 * slope)) << "slope distance";
      // Mark to mark with the entered instrument and prism heights.
      EXPECT_NEAR(StrToFloatX(f[8]), t.point.z - scene.station.z, 0.01) << "height difference";
    }
    const StringList station = LoadListIfExists(field.dir.str("project/SURVEY/AIR"));
    ASSERT_GE(station.size(), 4u);
    EXPECT_EQ(station[2], "张三,李四");
    EXPECT_EQ(station[3], "阴");
  }
}

TEST(ObserveCommand, MissingParameterFileIsAUsageError) {
  Field field;
  const ObserveOutcome r = Observe(field.Args({"--inst-params", field.dir.str("none.txt")}));
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_THAT(r.err, HasSubstr("none.txt"));
}

// Records where the stream was flushed.
class FlushLog : public std::stringbuf {
 public:
  std::vector<std::size_t> flushedAt;

 protected:
  int sync() override {
    flushedAt.push_back(str().size());
    return std::stringbuf::sync();
  }
};

// Through a pipe the lines would otherwise arrive all at once at the end.
TEST(ObserveCommand, ProgressLinesAreFlushedAsTheyAreWritten) {
  Field field;
  FlushLog log;
  std::ostream out(&log);
  const ObserveOutcome r = Observe(field.Args({}), &out);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  const std::string text = log.str();
  int progressLines = 0;
  for (std::size_t at = text.find("set "); at != std::string::npos; at = text.find("\nset ", at + 1)) {
    const std::size_t end = text.find('\n', at + 1) + 1;
    ++progressLines;
    EXPECT_NE(std::find(log.flushedAt.begin(), log.flushedAt.end(), end), log.flushedAt.end())
        << text.substr(at, end - at);
  }
  EXPECT_EQ(progressLines, 2 * 2 * 6);  // five targets and the closing pointing on T1
}

}  // namespace
}  // namespace qzv::cli
