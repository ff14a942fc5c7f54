#pragma once
// The synchronised steps of a station observation, as functions on the
// measurement document. The worker runs them on the document's thread.

#include <ctime>
#include <string>

#include "foundation/types.h"
#include "observation/host.h"
#include "observation/meas_state.h"
#include "station/limits.h"

namespace qzv {

class TTheodoliteServer;

// Results of the closing and readings checks.
inline constexpr int kCheckRepeat = 0;    // measure again / repeat the set
inline constexpr int kCheckInLimit = 1;   // within tolerance
inline constexpr int kCheckAccepted = 2;  // out of tolerance, accepted by the operator

// A set ready to be observed.
struct PreparedSet {
  bool closingSet = false;  // a closing pointing repeats the start direction
  int targetCount = 0;      // pointings per face, the closing pointing included
  int startTarget = -1;     // first pointing with a direction, from 0
  int lineCount = 0;        // lines of the set in the task (header included)
};

// Appends the set entry at setIndex of the task to the station data, fills
// the current-set grid and the pointings' counts and prism values, and in
// automatic measurement brings the set's targets into the learning grid. An
// observation code whose counts are not digits throws std::runtime_error.
PreparedSet PrepareSet(MeasurementDocument& doc, int setIndex, const TsurveyLimits& limits, bool automatic,
                       const std::tm& now);

// True when every target row of the set (rows 1 … lineCount − 1 of the
// learning grid) has a learned direction and zenith; otherwise the learning
// page is brought to front and false returned.
bool CheckLearnedPoints(MeasurementDocument& doc, int lineCount);
inline constexpr const char* kUnlearnedMessage = "还有点不能找到目标，请\"点学习\"";

// The distance readings (m, as text) of one pointing.
int CheckReadings(const StringList& readings, int wantDist, const TsurveyLimits& limits, bool automatic,
                  ObservationHost& host);
// The half-set closing check of the last set on one face.
int CheckClosing(const Tgeneral1Set& set, int startTarget, bool faceLeft, const TsurveyLimits& limits,
                 ObservationHost& host);
// Half-set closing error (arc seconds) of the last set on one face.
double ClosingErrorSeconds(const Tgeneral1Set& set, int startTarget, bool faceLeft);
// Whether the 2C spread of set setIndex is out of max2CInSet; steep sights
// (extra.steepSightDeg) are left to the check across sets.
bool TwoCSpreadFails(const TstnSurveydata& data, int setIndex, const TsurveyLimits& limits,
                     const ExtraLimits& extra = {});

// The station name: the current one, else the edit's text, else item 0 of
// the point-name list, else "STN_" + hhmm; shown in the edit.
std::string EnsureStationName(MeasurementDocument& doc, const std::tm& now);

// "k/n", face and target of pointing targetIndex; shown on the document.
ProgressText ShowProgress(MeasurementDocument& doc, int setIndex, bool faceLeft, int targetIndex);

// Back to the ready state of the measurement tab.
void ResetMeasurementDisplay(MeasurementDocument& doc);
// The end of a measurement: ready state and "完成任务!".
void FinishMeasurement(MeasurementDocument& doc, ObservationHost& host);

// The station header from the instrument's identity and the station page.
HeaderSource MakeHeaderSource(const MeasurementDocument& doc, const TTheodoliteServer& instrument);

// Days since 1899-12-30 of a local date-time.
double StationTimeOf(const std::tm& t);

}  // namespace qzv
