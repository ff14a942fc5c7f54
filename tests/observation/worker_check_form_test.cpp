// Re-observation sets made by the operator in the station data check form
// that the 2C check of a set opens in manual check mode: they wait until
// the check form after the last set is confirmed, then are observed.

#include <gtest/gtest.h>

#include "meas_fixture.h"

namespace qzv::meas_test {
namespace {

TEST(WorkerCheckForm, SetsMadeInTheTwoCViewAreObservedAfterTheConfirmedStationCheck) {
  SimStation s(SceneWithoutNeighbour());
  s.doc.checkMode = CheckMode::manual;
  s.doc.limits.check2CInSet = 1;
  s.doc.limits.max2CInSet = 0;  // every set opens its 2C view
  s.AddSets(2, {TargetLine("T1", "100"), TargetLine("T2", "100"), TargetLine("T4", "100")});
  s.LearnFromScene();
  const TaskSet made{"2,0,0", TargetLine("T1", "100"), TargetLine("T4", "100")};
  std::vector<int> views;
  s.host.onCheckForm = [&](const CheckFormRequest& request) {
    views.push_back(request.setIndex);
    CheckFormResult result;
    if (request.setIndex == 0) {
      result.pendingSets.push_back(made);  // made in the 2C view of set 1
    }
    result.confirmed = request.setIndex == 0 || request.setIndex == -1;
    return result;
  };
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(60000)));
  EXPECT_EQ(s.host.Count(s.host.messages, std::string(kSupplementaryMessage)), 1);
  s.worker->Continue();
  ASSERT_TRUE(s.worker->WaitFinished(std::chrono::seconds(60)));

  ASSERT_EQ(s.doc.task.Count(), 3);
  EXPECT_EQ(s.doc.task.Sets()[2], made);
  EXPECT_TRUE(s.doc.supplementary.pendingSets.empty());
  ASSERT_EQ(s.doc.data.size(), 3u);
  EXPECT_EQ(s.doc.data[2].points.size(), 2u);
  EXPECT_EQ(views, (std::vector<int>{0, 1, -1, 2, -1}));
}

TEST(WorkerCheckForm, SetsOfAnUnconfirmedTwoCViewAreNotObserved) {
  SimStation s(SceneWithoutNeighbour());
  s.doc.checkMode = CheckMode::manual;
  s.doc.limits.check2CInSet = 1;
  s.doc.limits.max2CInSet = 0;  // every set opens its 2C view
  s.AddSets(2, {TargetLine("T1", "100"), TargetLine("T2", "100"), TargetLine("T4", "100")});
  s.LearnFromScene();
  s.host.onCheckForm = [&](const CheckFormRequest& request) {
    CheckFormResult result;
    if (request.setIndex == 0) {
      // Made in the 2C view of set 1, "添加补测任务" left clear.
      result.pendingSets.push_back({"2,0,0", TargetLine("T1", "100"), TargetLine("T4", "100")});
    }
    result.confirmed = request.setIndex == -1;
    return result;
  };
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitFinished(std::chrono::seconds(60)));
  EXPECT_EQ(s.doc.task.Count(), 2);
  EXPECT_EQ(s.host.Count(s.host.messages, std::string(kSupplementaryMessage)), 0);
  EXPECT_EQ(s.doc.data.size(), 2u);
}

}  // namespace
}  // namespace qzv::meas_test
