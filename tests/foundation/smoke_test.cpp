#include <gtest/gtest.h>

#include "foundation/types.h"

TEST(Types, MakeCoor3KeepsFieldOrder) {
  const qzv::coor_3 p = qzv::MakeCoor3(1, 2, 3);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(p.z, 3);
}
