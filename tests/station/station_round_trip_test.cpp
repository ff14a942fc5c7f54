// Whatever valid data the writer is given, the reader takes the file back:
// random stations within the physical ranges are written, read and written
// again byte for byte.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "foundation/text.h"
#include "station/reading_ranges.h"
#include "station/station_file.h"
#include "station/station_time.h"

namespace qzv {
namespace {

class RandomStation {
 public:
  explicit RandomStation(unsigned seed) : random_(seed) {}

  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  // A value of the range with the given decimals.
  double In(const ReadingRange& range, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double steps = std::floor((range.max - range.min) * scale);
    return std::round(range.min * scale + std::floor(Uniform() * (steps + 1))) / scale;
  }

  // A d.ms angle below the full circle with five decimals.
  double Dms() { return Pick(360) + Pick(60) / 100.0 + Pick(600) / 100000.0; }

  double Distance() { return Pick(4) == 0 ? 0.0 : std::max(0.0001, In(kDistanceRange, 4)); }

  std::string Text() {
    const char* const pieces[] = {"1", "A", "=", "@", "*", "+", "镜", " ", ";", "x"};
    std::string s;
    for (int i = Pick(5); i > 0; --i) {
      s += pieces[Pick(10)];
    }
    return s;
  }

  TstnSurveydata Data(int targets) {
    TstnSurveydata data;
    const std::uint8_t flags[] = {0, 10, 210, 254, 255};
    for (int s = Pick(4); s > 0; --s) {
      Tgeneral1Set set;
      set.setFlag = flags[Pick(5)];
      set.instHeight = static_cast<float>(In(kHeightRange, 2));
      set.temperature = static_cast<float>(In(kTemperatureRange, 1));
      set.pressure = static_cast<float>(In(kPressureRange, 1));
      set.startTime =
          StationDateTime(2000 + Pick(40), 1 + Pick(12), 1 + Pick(28), Pick(24), Pick(60), Pick(60));
      set.endTime =
          StationDateTime(2000, 1, 1, Pick(24), Pick(60), Pick(60)) - StationDateTime(2000, 1, 1, 0, 0, 0);
      for (int t = Pick(6); t > 0; --t) {
        TgeneralSurvey p;
        p.pntIndex = 1 + Pick(targets);
        p.dirCount = static_cast<std::uint8_t>(Pick(2));
        p.zenCount = static_cast<std::uint8_t>(Pick(2));
        p.distCount = static_cast<std::uint8_t>(Pick(4));
        p.dirFlag = flags[Pick(5)];
        p.zenFlag = flags[Pick(5)];
        p.distFlag = flags[Pick(5)];
        const int n = p.ValueCount();
        p.values.assign(static_cast<std::size_t>(2 * n + 1), 0.0);
        for (int face = 0; face < 2; ++face) {
          int at = face * n;
          if (p.dirCount > 0) {
            p.values[at++] = Dms();
          }
          if (p.zenCount > 0) {
            p.values[at++] = Dms();
          }
          for (int k = 0; k < p.distCount; ++k) {
            p.values[at++] = Distance();
          }
        }
        p.values.back() = In(kHeightRange, 4);
        p.prismName = Text();
        p.temperature = static_cast<float>(In(kTemperatureRange, 1));
        p.pressure = static_cast<float>(In(kPressureRange, 1));
        p.prismConst = In(kPrismConstantRange, 2);
        p.prismOffset = Pick(3) == 0 ? In(kPrismOffsetRange, 2) : 0.0;
        p.prismOffsetV = Pick(3) == 0 ? In(kPrismOffsetRange, 2) : 0.0;
        set.points.push_back(std::move(p));
      }
      data.push_back(std::move(set));
    }
    return data;
  }

 private:
  double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  std::mt19937 random_;
};

TEST(StationRoundTrip, RandomValidStationsReadBackAsWritten) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomStation random(seed);
    StringList names{"S" + std::to_string(seed)};
    const int targets = 1 + random.Pick(12);
    for (int i = 1; i <= targets; ++i) {
      // Point names are trimmed where they are taken from the task.
      names.push_back(Trim("P" + std::to_string(i) + random.Text()));
    }
    StationHeader header;
    header.surveyKind = "CONTROL";
    header.additiveConstant = "0.60";
    const TstnSurveydata data = random.Data(targets);
    const StringList first = StationToLines(names, header, data);
    const auto read = LinesToStation(first, false, "random");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value.names, names);
    ASSERT_EQ(read.value.data.size(), data.size());
    for (std::size_t s = 0; s < data.size(); ++s) {
      ASSERT_EQ(read.value.data[s].points.size(), data[s].points.size());
      for (std::size_t p = 0; p < data[s].points.size(); ++p) {
        const auto& want = data[s].points[p].values;
        const auto& got = read.value.data[s].points[p].values;
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
          EXPECT_NEAR(got[i], want[i], 1e-9) << "set " << s << " target " << p << " value " << i;
        }
      }
    }
    EXPECT_EQ(StationToLines(read.value.names, ReadHeaderAtTop(first), read.value.data), first);
  }
}

}  // namespace
}  // namespace qzv
