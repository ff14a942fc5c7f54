#pragma once
// Serves the GUI thread's events until done() holds or ms have passed.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace qzv::ui {

inline bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms)
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace qzv::ui
