#include "sim/scene.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/angle.h"
#include "foundation/text.h"
#include "instrument/strict_number.h"

namespace qzv::sim {

namespace {

class LineReader {
 public:
  LineReader(const std::string& source, int line, StringList words)
      : source_(source), line_(line), words_(std::move(words)) {}

  std::size_t Count() const { return words_.size(); }
  const std::string& Word(std::size_t i) const { return words_[i]; }

  // The word i as a number; records an error when it is not one.
  double Number(std::size_t i, const std::string& what) {
    if (i >= words_.size()) {
      Fail(what + " is missing");
      return 0;
    }
    const std::string& w = words_[i];
    double v = 0;
    if (!ReadWholeNumber(w, v)) {
      Fail(what + " \"" + w + "\" is not a number");
      return 0;
    }
    return v;
  }
  void Fail(const std::string& what) {
    if (error_.empty()) {
      error_ = source_ + ":" + std::to_string(line_) + ": " + what;
    }
  }
  const std::string& Error() const { return error_; }

 private:
  const std::string& source_;
  int line_;
  StringList words_;
  std::string error_;
};

StringList Words(std::string_view line) {
  StringList words;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) {
    words.push_back(w);
  }
  return words;
}

// Options after the fixed words of a target line: height=, prism=,
// face-offset=, hidden.
void ReadTargetOptions(LineReader& r, std::size_t from, SceneTarget& t) {
  for (std::size_t i = from; i < r.Count(); ++i) {
    const std::string& w = r.Word(i);
    if (w == "hidden") {
      t.hidden = true;
    } else if (w.starts_with("height=") || w.starts_with("prism=") || w.starts_with("face-offset=")) {
      double x = 0;
      if (!ReadWholeNumber(w.substr(w.find('=') + 1), x)) {
        r.Fail("target " + t.name + ": \"" + w + "\" is not a number");
        return;
      }
      (w[0] == 'h' ? t.reflectorHeight : w[0] == 'p' ? t.prismConstant : t.faceRightOffset) = x;
    } else {
      r.Fail("target " + t.name + ": unknown option \"" + w + "\"");
      return;
    }
  }
}

void ReadTarget(LineReader& r, Scene& scene) {
  if (r.Count() < 3) {
    r.Fail("target needs a name and xyz or polar");
    return;
  }
  SceneTarget t;
  t.name = r.Word(1);
  const std::string& kind = r.Word(2);
  if (kind == "xyz") {
    t.point = {r.Number(3, "x"), r.Number(4, "y"), r.Number(5, "z")};
  } else if (kind == "polar") {
    t.polar = true;
    t.azimuth = DmsToRad(r.Number(3, "direction"));
    t.zenith = DmsToRad(r.Number(4, "zenith"));
    t.slope = r.Number(5, "slope distance");
    if (r.Error().empty() && t.slope <= 0) {
      r.Fail("target " + t.name + ": slope distance must be positive");
    }
  } else {
    r.Fail("target " + t.name + ": expected xyz or polar, not \"" + kind + "\"");
    return;
  }
  ReadTargetOptions(r, 6, t);
  scene.targets.push_back(t);
}

// A second prism beside an existing one: same distance, offset in arc seconds.
void ReadNeighbour(LineReader& r, Scene& scene) {
  if (r.Count() < 5) {
    r.Fail("neighbour needs: NAME NEWNAME DHZ DV");
    return;
  }
  const double dHz = r.Number(3, "horizontal offset") / kSecondsPerRadian;
  const double dV = r.Number(4, "vertical offset") / kSecondsPerRadian;
  for (const SceneTarget& t : scene.targets) {
    if (t.name == r.Word(1)) {
      SceneTarget n = t;
      n.name = r.Word(2);
      n.hidden = false;
      n.besideIndex = static_cast<int>(&t - scene.targets.data());
      n.offsetHz = dHz;
      n.offsetV = dV;
      scene.targets.push_back(n);
      return;
    }
  }
  r.Fail("neighbour: no target \"" + r.Word(1) + "\" above this line");
}

void ReadLine(LineReader& r, Scene& s) {
  const std::string& key = r.Word(0);
  if (key == "model" && r.Count() == 2) {
    s.model = r.Word(1);
  } else if (key == "serial" && r.Count() == 2) {
    s.serialNo = r.Word(1);
  } else if (key == "station") {
    s.station = {r.Number(1, "x"), r.Number(2, "y"), r.Number(3, "z")};
  } else if (key == "instrument-height") {
    s.instrumentHeight = r.Number(1, "instrument height");
  } else if (key == "orientation") {
    s.orientation = DmsToRad(r.Number(1, "orientation"));
  } else if (key == "grade") {
    s.angleSigma = r.Number(1, "grade");
  } else if (key == "edm") {
    s.edmA = r.Number(1, "EDM constant part");
    s.edmB = r.Number(2, "EDM ppm part");
  } else if (key == "errors") {
    s.collimation = r.Number(1, "collimation error");
    s.indexError = r.Number(2, "index error");
    s.tilt = r.Count() > 3 ? r.Number(3, "trunnion tilt") : 0;
  } else if (key == "atmosphere") {
    s.temperature = r.Number(1, "temperature");
    s.pressure = r.Number(2, "pressure");
  } else if (key == "instrument-atmosphere") {
    s.setTemperature = r.Number(1, "temperature set in the instrument");
    s.setPressure = r.Number(2, "pressure set in the instrument");
  } else if (key == "refraction" && r.Count() == 2) {
    s.refraction = r.Number(1, "coefficient of refraction");
  } else if (key == "seed" && r.Count() == 2) {
    std::int32_t seed = 0;
    if (!ReadWholeInteger(r.Word(1), seed)) {
      r.Fail("seed \"" + r.Word(1) + "\" is not a whole number");
    }
    s.seed = static_cast<std::uint32_t>(seed);
  } else if (key == "aim" && r.Count() == 2) {
    s.aimedAt = r.Word(1);
  } else if (key == "target") {
    ReadTarget(r, s);
  } else if (key == "neighbour") {
    ReadNeighbour(r, s);
  } else {
    r.Fail("unknown or incomplete line \"" + key + "\"");
  }
}

}  // namespace

SceneResult ParseScene(std::string_view text, const std::string& source) {
  SceneResult result;
  result.scene.targets.clear();
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);  // byte order mark left by a Windows editor
  }
  int lineNo = 0;
  for (const std::string& raw : SplitText(text, "\n")) {
    ++lineNo;
    std::string line = raw;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) {
      line.resize(hash);
    }
    StringList words = Words(line);
    if (words.empty()) {
      continue;
    }
    LineReader r(source, lineNo, std::move(words));
    ReadLine(r, result.scene);
    if (!r.Error().empty()) {
      result.error = r.Error();
      return result;
    }
  }
  if (result.scene.targets.empty()) {
    result.error = source + ": the scene has no target";
  }
  return result;
}

SceneResult LoadScene(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SceneResult r;
    r.error = path + ": cannot read the scene file";
    return r;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScene(text.str(), path);
}

const std::string& DemoSceneText() {
  static const std::string text =
      "# Demo scene: one station, six targets, T3 has a second prism beside it.\n"
      "model TS30\n"
      "serial 24450\n"
      "station 1000.000 2000.000 50.000\n"
      "instrument-height 1.550\n"
      "orientation 0.0000\n"
      "grade 1\n"
      "edm 1 1.5\n"
      "errors 6 9 0\n"
      "atmosphere 20 1013.25\n"
      "seed 1\n"
      "aim T1\n"
      "target T1 xyz 1120.000 2015.000 52.100 height=1.500\n"
      "target T2 xyz 1010.000 2350.000 47.800 height=1.500\n"
      "target T3 xyz 700.000 2400.000 60.500 height=1.800 prism=-30\n"
      "neighbour T3 T3b 25 10\n"
      "target T4 xyz 850.000 1700.000 49.000 height=1.500\n"
      "target T5 xyz 1600.000 1200.000 75.000 height=2.000\n"
      "target T6 xyz 1030.000 1985.000 51.200 height=1.300\n";
  return text;
}

Scene DemoScene() {
  return ParseScene(DemoSceneText(), "demo").scene;
}

}  // namespace qzv::sim
