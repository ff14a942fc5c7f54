#include "main_window.h"

#include <QTabWidget>
#include <QWidget>

namespace qzv::app {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("circleMeasForm");
  setWindowTitle(QStringLiteral("导线测量"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("PageControl1");
  const char* const captions[] = {"设置", "任务", "测量", "数据", "检查"};
  for (const char* caption : captions) {
    tabs_->addTab(new QWidget(tabs_), QString::fromUtf8(caption));
  }
  setCentralWidget(tabs_);
  resize(500, 500);
}

}  // namespace qzv::app
