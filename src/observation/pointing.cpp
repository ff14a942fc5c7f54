// One pointing of the measurement worker: aiming, distance readings and
// angle readings with their checks on the spot.

#include <algorithm>
#include <cmath>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/theodolite_server.h"
#include "observation/learning_grid.h"
#include "observation/modes.h"
#include "observation/worker.h"
#include "station/directions.h"
#include "station/zeniths.h"

namespace qzv {

namespace {

constexpr double kOneArcMinute = kPi / 10800;  // rad
constexpr double kFaceLimitRad = kFaceDifferenceLimit / 206265.0;

bool LeavesPointing(int cmd) {
  return cmd == cmdEnd || cmd == cmdRepeatTarget || cmd == cmdRepeatSet || cmd == cmdCancelSet;
}

double CellValue(const TextGrid& grid, int col, int row) {
  return StrToFloatX(Trim(grid.Cell(col, row)));
}

}  // namespace

void TmeasWorker::AimAtLearnedPosition() {
  const bool left = faceLeft_;
  ShowStatus("初瞄目标");
  double spacing = 0;
  Sync([&] {
    const TextGrid& learnGrid = doc_.learnGrid;
    const int row = FindLearnRow(learnGrid, p_.name);
    const double hd = CellValue(learnGrid, learn::kHorizDist, row);
    const double dh = CellValue(learnGrid, learn::kHeightDiff, row);
    const double hzDms = CellValue(learnGrid, learn::kDirection, row);
    const double zDms = CellValue(learnGrid, learn::kZenith, row);
    spacing = doc_.station.prismSpacing;
    p_.hzWindow = hd > 0 ? spacing / hd : kOneArcMinute;
    const double slope = std::sqrt(hd * hd + dh * dh);
    p_.vWindow = slope > 0 ? spacing / slope : kOneArcMinute;
    if (left) {
      p_.aimHz = DmsToRad(hzDms);
      p_.aimV = DmsToRad(zDms);
    } else {
      p_.aimHz = hzDms < 180 ? DmsToRad(hzDms + 180) : DmsToRad(hzDms - 180);
      p_.aimV = kTwoPi - DmsToRad(zDms);
    }
  });
  instrument_.TurnTo(left ? 1 : -1, p_.aimHz, p_.aimV);
}

bool TmeasWorker::AimedOffThePrism(double hzDms, double vDms) const {
  if (p_.operatorAims || savedMode_ != kModeAutomatic) {
    return false;
  }
  // The recognition searched only the window; nearer than the learned-
  // position limit the operator is asked instead (below).
  const double hzOff = std::fabs(AngleDifference(p_.aimHz, DmsToRad(hzDms)));
  const double vOff = std::fabs(AngleDifference(p_.aimV, DmsToRad(vDms)));
  return hzOff > std::max(p_.hzWindow, kFaceLimitRad) || vOff > std::max(p_.vWindow, kFaceLimitRad);
}

void TmeasWorker::MeasurePointing() {
  if (targetIndex_ < 1 || workerCommand == cmdRepeatSet) {
    return;
  }
  // Only the repeat is consumed here; an end or cancel pressed meanwhile
  // must still leave the face.
  int expected = cmdRepeatTarget;
  workerCommand.compare_exchange_strong(expected, cmdRun);
  pointingState_ = 1;
  const bool left = faceLeft_;
  p_.gotDir = p_.gotZen = p_.gotDist = 0;
  p_.distReadings.clear();
  p_.offset = 0;
  Sync([&] {
    const TgeneralSurvey& point =
        doc_.data[static_cast<std::size_t>(dataSetIndex_)].points[static_cast<std::size_t>(targetIndex_ - 1)];
    p_.offset = left ? 0 : point.ValueCount();
    p_.distFlagBefore = point.distFlag;
  });
  const std::uint8_t savedMode = instrument_.measureMode;
  savedMode_ = savedMode;
  // The mode is restored however the pointing is left.
  struct Restore {
    TmeasWorker& w;
    std::uint8_t mode;
    ~Restore() {
      w.instrument_.measureMode = mode;
      w.pointingState_ = 2;
    }
  } restore{*this, savedMode};
  if (savedMode == kModeAutomatic) {
    AimAtLearnedPosition();
  }
  int rejections = 0;
  while (p_.gotDir < p_.wantDir || p_.gotZen < p_.wantZen || p_.gotDist < p_.wantDist) {
    if (!PointingPass(rejections)) {
      break;
    }
  }
}

bool TmeasWorker::PointingPass(int& rejections) {
  const bool left = faceLeft_;
  const bool needDir = p_.gotDir < p_.wantDir;
  const bool needZen = p_.gotZen < p_.wantZen;
  const bool needDist = p_.gotDist < p_.wantDist;
  CheckPoint();
  if (LeavesPointing(workerCommand)) {
    return false;
  }
  ShowStatus("精瞄目标");
  if (p_.operatorAims) {
    Sync([&] {
      host_.Beep();
      host_.AskAim(AimPromptText(left, needDir, needZen, needDist, p_.name));
    });
    instrument_.measureMode = kModeFetch;
  } else if (!instrument_.FineAim(p_.hzWindow, p_.vWindow)) {
    // Readings taken where the aiming failed would be those of the learned
    // position, not of the prism: nothing is read in this pass.
    CheckPoint();
    return workerCommand == cmdRun && CountRejection(rejections, true);
  }
  CheckPoint();
  if (workerCommand != cmdRun) {
    return false;
  }
  bool rejected = false;
  bool accepted = false;  // a check passed in this pass
  const auto pointRecord = [&]() -> TgeneralSurvey& {
    return doc_.data[static_cast<std::size_t>(dataSetIndex_)]
        .points[static_cast<std::size_t>(targetIndex_ - 1)];
  };

  if (needDist) {
    ShowStatus("测距离");
    const bool switchOff = p_.operatorAims && instrument_.GetATR();
    if (switchOff) {
      instrument_.SetATR(false);
    }
    std::string text;
    bool distOffPrism = false;
    Sync([&] {
      if (instrument_.MeasureDistanceOrAsk()) {
        text = instrument_.LastSlopeDistanceText(false);
        // The distance reply carries the angles it was measured at.
        distOffPrism = instrument_.replyValues.size() >= 3 &&
                       AimedOffThePrism(instrument_.LastHz(), instrument_.LastV());
      }
    });
    if (switchOff) {
      instrument_.SetATR(true);
    }
    if (distOffPrism) {
      // Another prism's distance is no reading of this one: nothing is kept,
      // and the next attempt starts from the learned position again.
      AimAtLearnedPosition();
      CheckPoint();
      return workerCommand == cmdRun && CountRejection(rejections, true);
    }
    // A failed measurement is a reading of 0: no distance was taken.
    if (Trim(text).empty()) {
      text = FormatNum(12, 4, 0);
    }
    p_.distReadings.push_back(text);
    ShowStatus("距离检查");
    Sync([&] {
      TextGrid& grid = doc_.currentSet;
      TgeneralSurvey& point = pointRecord();
      grid.SetCell(crnt::kSlope, p_.row, text);
      const double d = StrToFloatX(text);
      if (!left && !grid.ColumnVisible(crnt::kDirection) && !grid.ColumnVisible(crnt::kZenith) &&
          grid.ColumnVisible(crnt::kSlope)) {
        const double leftD = CellValue(grid, crnt::kSlope, p_.row - 1);
        grid.SetCell(crnt::kFace, p_.row, FormatNum(12, 1, (d - leftD) * 1000));
      }
      const std::size_t at =
          static_cast<std::size_t>(p_.offset + point.dirCount + point.zenCount + p_.gotDist);
      if (p_.gotDist < point.distCount && at < point.values.size()) {
        point.values[at] = d;
      }
      if (d >= 0) {
        ++p_.gotDist;
      }
      if (d == 0) {
        point.distFlag = kFlagDiscarded;
      }
      if (p_.gotDist >= p_.wantDist) {
        const int result =
            CheckReadings(p_.distReadings, p_.wantDist, workLimits_, RemeasuresSilently(savedMode_), host_);
        if (result == kCheckRepeat) {
          p_.gotDist = 0;
          p_.distReadings.clear();
          // The readings measured again replace the failed ones and their mark.
          point.distFlag = p_.distFlagBefore;
          rejected = true;
        } else {
          accepted = true;
        }
      }
      if (p_.wantDist > 0) {
        point.temperature = static_cast<float>(StrToFloatX(doc_.station.temperature));
        point.pressure = static_cast<float>(StrToFloatX(doc_.station.pressure));
      }
    });
    CheckPoint();
  }

  bool offPrism = false;
  if (needDir || needZen) {
    ShowStatus("测角度");
    bool measured = false;
    std::string hzText;
    std::string vText;
    Sync([&] {
      measured = instrument_.MeasureAnglesOrAsk() && instrument_.replyValues.size() >= 2;
      if (measured) {
        hzText = instrument_.replyValues[0];
        vText = instrument_.replyValues[1];
      }
    });
    double hz = 0;
    double z = 0;
    bool hzOk = !needDir;
    bool zOk = !needZen;
    if (measured) {
      if (needDir) {
        hz = RadTextToDms(hzText);
        hzOk = IsAngleValue(hz);
      }
      if (needZen) {
        z = RadTextToDms(vText);
        zOk = ZenithInRange(left, z);
      }
      if (AimedOffThePrism(RadTextToDms(hzText), RadTextToDms(vText))) {
        // Never shown, stored or asked about: the pointing is measured again.
        offPrism = true;
        measured = false;
        hzOk = !needDir;
        zOk = !needZen;
      }
    }
    bool askFace = false;
    std::string faceQuestion;
    ShowStatus("角度检查");
    Sync([&] {
      if (!measured) {
        return;
      }
      TextGrid& grid = doc_.currentSet;
      if (needDir) {
        grid.SetCell(crnt::kDirection, p_.row, GridAngleText(hz));
      }
      if (needZen) {
        grid.SetCell(crnt::kZenith, p_.row, GridAngleText(z));
      }
      if (left) {
        return;
      }
      const double c = needDir ? TwoC(CellValue(grid, crnt::kDirection, p_.row - 1), hz) : 0;
      const double ie = needZen ? IndexError(CellValue(grid, crnt::kZenith, p_.row - 1), z) : 0;
      if (grid.ColumnVisible(crnt::kDirection)) {
        grid.SetCell(crnt::kFace, p_.row, FormatNum(12, 1, c));
      } else if (grid.ColumnVisible(crnt::kZenith)) {
        grid.SetCell(crnt::kFace, p_.row, FormatNum(12, 1, ie));
      }
      const bool cOut = std::fabs(c) / kSecondsPerRadian > kFaceLimitRad;
      const bool ieOut = std::fabs(ie) / kSecondsPerRadian > kFaceLimitRad;
      if (cOut || ieOut) {
        askFace = true;
        faceQuestion = std::string(cOut ? "方向值" : "") + (ieOut ? "天顶距" : "") + "正倒镜测量差异太大!" +
                       "\r\n" + "如果接受本次测量数据请按Yes,  不接受按No(重测)";
      }
    });
    if (askFace) {
      bool accept = false;
      Sync([&] { accept = host_.AskYesNo("警告", faceQuestion); });
      if (!accept) {
        hzOk = false;
        zOk = false;
      }
    }
    if (UsesLearnedPositions(savedMode_) && measured && (hzOk || zOk)) {
      const bool hzFar = needDir && std::fabs(AngleDifference(p_.aimHz, DmsToRad(hz))) > kFaceLimitRad;
      const bool zFar = needZen && std::fabs(AngleDifference(p_.aimV, DmsToRad(z))) > kFaceLimitRad;
      if (hzFar || zFar) {
        bool accept = false;
        // The operator sees how far off the learned position was, and in
        // which axis, to judge a wrong prism from a rough learned position.
        std::string how;
        if (needDir) {
          how += "方向相差" + FormatNum(12, 0, AngleDifference(DmsToRad(hz), p_.aimHz) * kSecondsPerRadian) +
                 "秒";
        }
        if (needZen) {
          how += std::string(how.empty() ? "" : "，") + "天顶距相差" +
                 FormatNum(12, 0, AngleDifference(DmsToRad(z), p_.aimV) * kSecondsPerRadian) + "秒";
        }
        Sync([&] {
          accept = host_.AskYesNo("警告", "本次测量与点学习的位置差异超过" +
                                              FormatNum(12, 0, kFaceDifferenceLimit) + "秒!" + "\r\n" +
                                              "如果接受本次测量数据按Yes,  不接受按No(重测)" + "\r\n" +
                                              p_.name + ": " + how);
        });
        if (!accept) {
          hzOk = false;
          zOk = false;
        }
      }
    }
    if (needDir && hzOk) {
      ++p_.gotDir;
    }
    if (needZen && zOk) {
      ++p_.gotZen;
    }
    if ((needDir && !hzOk) || (needZen && !zOk)) {
      rejected = true;
    } else {
      accepted = true;
    }
    Sync([&] {
      TgeneralSurvey& point = pointRecord();
      const auto at = static_cast<std::size_t>(p_.offset);
      if (needDir && measured && at < point.values.size()) {
        point.values[at] = hz;
      }
      if (needZen && measured && at + point.dirCount < point.values.size()) {
        point.values[at + point.dirCount] = z;
      }
      if (left && UsesLearnedPositions(savedMode_) && !p_.closing) {
        const int row = FindLearnRow(doc_.learnGrid, p_.name);
        if (needDir && hzOk) {
          doc_.learnGrid.SetCell(learn::kDirection, row, FormatDms(4, hz));
        }
        if (needZen && zOk) {
          doc_.learnGrid.SetCell(learn::kZenith, row, FormatDms(4, z));
        }
      }
    });
  }
  if (accepted && !rejected) {
    rejections = 0;
  }
  if (offPrism) {
    AimAtLearnedPosition();
  }
  return CountRejection(rejections, rejected);
}

bool TmeasWorker::CountRejection(int& rejections, bool rejected) {
  if (!rejected) {
    return true;
  }
  if (++rejections < kRejectionsBeforeQuestion) {
    return true;
  }
  rejections = 0;
  return AskAfterRejections();
}

bool TmeasWorker::AskAfterRejections() {
  RejectedAnswer answer = RejectedAnswer::retry;
  Sync([&] {
    answer = host_.AskRejected("目标 " + p_.name + " 连续" + std::to_string(kRejectionsBeforeQuestion) +
                               "次测量不合格!" + "\r\n" +
                               "重测该目标请按【重试】,跳过该目标请按【跳过】,结束测量请按【结束】。");
  });
  if (answer == RejectedAnswer::retry) {
    return true;
  }
  if (answer == RejectedAnswer::end) {
    workerCommand = cmdEnd;
    return false;
  }
  // Skipped: this face's values stay empty and the pointing is discarded.
  Sync([&] {
    TgeneralSurvey& point =
        doc_.data[static_cast<std::size_t>(dataSetIndex_)].points[static_cast<std::size_t>(targetIndex_ - 1)];
    const int n = point.ValueCount();
    for (int k = 0; k < n; ++k) {
      const auto at = static_cast<std::size_t>(p_.offset + k);
      if (at < point.values.size()) {
        point.values[at] = 0;
      }
    }
    if (point.dirCount > 0) {
      point.dirFlag = kFlagDiscarded;
    }
    if (point.zenCount > 0) {
      point.zenFlag = kFlagDiscarded;
    }
    if (point.distCount > 0) {
      point.distFlag = kFlagDiscarded;
    }
  });
  return false;
}

}  // namespace qzv
