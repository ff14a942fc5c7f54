#pragma once
// Shared pieces of the recording, backup and check tests: a temporary
// project folder and station data with known values.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/angle.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "instrument/operator_prompts.h"
#include "observation/recording.h"
#include "station/station_data.h"
#include "station/station_time.h"

namespace qzv::recording_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("qzv_rec_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string str() const { return path_.string(); }
  fs::path path() const { return path_; }

 private:
  fs::path path_;
};

inline std::tm Day(int year, int month, int day, int hour = 9, int minute = 5) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

// d.ms of degrees plus arc seconds, normalised to [0, 360) and rounded to
// the 0.1″ a station file holds.
inline double Dms(double degrees, double seconds = 0) {
  double deg = degrees + seconds / 3600.0;
  while (deg >= 360) {
    deg -= 360;
  }
  while (deg < 0) {
    deg += 360;
  }
  return StrToFloatX(FormatDms(5, DegToDms(deg)));
}

// Targets A…F at these directions (degrees) from the start direction A.
inline const std::vector<double> kTrueDirections = {0, 41.2, 97.5, 151.3, 222.8, 301.4};
inline const StringList kNames = {"K1", "A", "B", "C", "D", "E", "F"};

struct Outlier {
  int set = -1;     // index of the set
  int target = -1;  // 0-based target (A = 0)
  double seconds = 0;
};

// One set of the six targets closed on A: circle offset setIndex × 30°, 2C
// +4″, index error 5″, two distance readings per face, a little noise.
inline Tgeneral1Set StationSet(int setIndex, const Outlier& outlier = {}) {
  Tgeneral1Set set;
  set.instHeight = 1.512f;
  set.pressure = 1013.0f;
  set.temperature = 12.5f;
  set.atmPressureFactor = 0;
  set.startTime = StationDateTime(2026, 12, 13, 9 + setIndex, 0, 0);
  set.endTime = StationDateTime(1899, 12, 30, 9 + setIndex, 20, 0);
  for (int t = 0; t < 7; ++t) {
    const int target = t % 6;                               // the seventh pointing closes on A
    double noise = ((setIndex * 7 + t * 3) % 5 - 2) * 0.4;  // seconds
    if (setIndex == outlier.set && target == outlier.target && t < 6) {
      noise += outlier.seconds;
    }
    const double left = kTrueDirections[static_cast<std::size_t>(target)] + setIndex * 30.0;
    TgeneralSurvey p;
    p.pntIndex = target + 1;
    p.dirCount = 1;
    p.prismName = "1";
    p.pressure = 1013.0f;
    p.temperature = 12.5f;
    if (t == 6) {
      p.values = {Dms(left, noise), Dms(left + 180, noise - 4), 0};
    } else {
      p.zenCount = 1;
      p.distCount = 2;
      const double zenithL = 88.0 + target * 0.5;
      const double distance = 100.0 + target * 25.0 + (setIndex % 2) * 0.0004;
      p.values = {Dms(left, noise),           Dms(zenithL, 0),        distance,          distance + 0.0002,
                  Dms(left + 180, noise - 4), Dms(360 - zenithL, 10), distance + 0.0001, distance,
                  1.5 + target * 0.1};
    }
    set.points.push_back(p);
  }
  return set;
}

inline TstnSurveydata StationSets(int count, const Outlier& outlier = {}) {
  TstnSurveydata data;
  for (int s = 0; s < count; ++s) {
    data.push_back(StationSet(s, outlier));
  }
  return data;
}

inline StationHeader TestHeader() {
  HeaderSource source;
  source.maker = "Leica";
  source.model = "TS30";
  source.serialNo = "362001";
  source.additiveConstant = 0.4;
  source.scaleConstant = 1.2;
  source.observer = "Wang";
  source.recorder = "Li";
  source.weather = "晴";
  return BuildStationHeader(source);
}

inline StationRecord TestStation(int sets, const std::string& name = "K1") {
  StationRecord station{kNames, TestHeader(), StationSets(sets)};
  station.names[0] = name;
  return station;
}

inline StringList ReadLines(const fs::path& path) {
  return LoadListIfExists(path.string());
}

// Remembers every message; answers questions from a script.
class ScriptedOperator : public OperatorPrompts {
 public:
  bool AskYesNo(const std::string&, const std::string& text) override {
    questions.push_back(text);
    return yes;
  }
  PromptAnswer AskYesNoRetry(const std::string&, const std::string& text) override {
    questions.push_back(text);
    return yes ? PromptAnswer::Yes : PromptAnswer::No;
  }
  PromptAnswer AskYesNoRetryHelp(const std::string&, const std::string& text) override {
    questions.push_back(text);
    return yes ? PromptAnswer::Yes : PromptAnswer::No;
  }
  std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  bool yes = true;
  StringList questions;
  StringList messages;
};

}  // namespace qzv::recording_test
