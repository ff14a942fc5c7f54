#include "foundation/project_lock.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace qzv {
namespace {

namespace fs = std::filesystem;

class ProjectLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qzv_lock_" + std::to_string(::getpid()) + "_" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ProjectLockTest, ASecondWriterWaitsAndGivesUpNamingTheHolder) {
  const std::string project = dir_.string();
  {
    const ProjectLock first(project);
    ASSERT_TRUE(first.ok()) << first.error();
    const ProjectLock second(project, std::chrono::milliseconds(50));
    EXPECT_FALSE(second.ok());
    EXPECT_NE(second.error().find("pid " + std::to_string(::getpid())), std::string::npos) << second.error();
    EXPECT_NE(second.error().find(project), std::string::npos) << second.error();
  }
  const ProjectLock third(project, std::chrono::milliseconds(0));
  EXPECT_TRUE(third.ok()) << third.error();
}

TEST_F(ProjectLockTest, AWaitingWriterGetsTheLockWhenItIsReleased) {
  const std::string project = dir_.string();
  auto first = std::make_unique<ProjectLock>(project);
  ASSERT_TRUE(first->ok());
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first.reset();
  });
  const ProjectLock second(project, std::chrono::seconds(10));
  EXPECT_TRUE(second.ok()) << second.error();
  releaser.join();
}

#ifndef _WIN32
TEST_F(ProjectLockTest, AnotherProcessHoldingTheLockIsNamedByItsId) {
  const std::string project = dir_.string();
  int held[2];
  int release[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const ProjectLock lock(project);
    const char ok = lock.ok() ? '1' : '0';
    (void)!write(held[1], &ok, 1);
    char done = 0;
    (void)!read(release[0], &done, 1);
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(held[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  const ProjectLock mine(project, std::chrono::milliseconds(50));
  EXPECT_FALSE(mine.ok());
  EXPECT_NE(mine.error().find("pid " + std::to_string(child)), std::string::npos) << mine.error();
  (void)!write(release[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  const ProjectLock after(project, std::chrono::milliseconds(0));
  EXPECT_TRUE(after.ok()) << after.error();
  for (const int fd : {held[0], held[1], release[0], release[1]}) {
    close(fd);
  }
}

#endif

TEST_F(ProjectLockTest, AMissingProjectIsAnErrorNamingIt) {
  const std::string project = (dir_ / "none").string();
  const ProjectLock lock(project, std::chrono::milliseconds(0));
  EXPECT_FALSE(lock.ok());
  EXPECT_NE(lock.error().find(project), std::string::npos) << lock.error();
}

}  // namespace
}  // namespace qzv
