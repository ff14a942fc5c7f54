// The worker observes only what the station file can hold: a set whose code
// asks for two directions or zenith readings per face ends the run like any
// fault inside a step, and the saved station reads back.

#include <gtest/gtest.h>

#include <filesystem>

#include "meas_fixture.h"
#include "station/station_file.h"

namespace qzv::meas_test {
namespace {

TEST(WorkerCodes, CodesTheStationFileCannotHoldEndTheRunAndTheStationReadsBack) {
  for (const char* code : {"212", "120", "999"}) {
    SCOPED_TRACE(code);
    SimStation s(SceneWithoutNeighbour());
    s.AddSets(1, {TargetLine("T1", "111"), TargetLine("T2", "111"), TargetLine("T4", "111")});
    s.doc.task.Append({"2,0,0", TargetLine("T1", code), TargetLine("T2", "100")});
    s.LearnFromScene();
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.host.Count(s.host.messages, "方向值和天顶距只能是0或1"), 1);
    ASSERT_EQ(s.doc.data.size(), 1u);
    ASSERT_TRUE(s.doc.recording.stationSaved);
    const auto read = LoadStationFile(s.doc.recording.stationFile, false);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value.data.size(), 1u);
  }
}

}  // namespace
}  // namespace qzv::meas_test
