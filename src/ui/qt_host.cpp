#include "ui/qt_host.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

#include "ui/message_box.h"
#include "ui/settings_files.h"

namespace qzv::ui {

namespace {

PromptAnswer ToPrompt(Answer answer) {
  switch (answer) {
    case Answer::yes:
      return PromptAnswer::Yes;
    case Answer::retry:
      return PromptAnswer::Retry;
    default:
      return PromptAnswer::No;
  }
}

}  // namespace

QtObservationHost::QtObservationHost(QWidget* window) : QObject(nullptr), window_(window) {}

void QtObservationHost::Synchronise(const std::function<void()>& step) {
  if (QThread::currentThread() == thread()) {
    step();
    emit documentChanged();
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, &step] {
        step();
        emit documentChanged();
      },
      Qt::BlockingQueuedConnection);
}

bool QtObservationHost::AskYesNo(const std::string& caption, const std::string& text) {
  return ui::AskYesNo(window_, Q(caption), Q(text));
}

PromptAnswer QtObservationHost::AskYesNoRetry(const std::string& caption, const std::string& text) {
  return ToPrompt(ui::AskYesNoRetry(window_, Q(caption), Q(text)));
}

PromptAnswer QtObservationHost::AskYesNoRetryHelp(const std::string& caption, const std::string& text) {
  return AskYesNoRetry(caption, text);
}

std::optional<std::string> QtObservationHost::InputText(const std::string& caption, const std::string& prompt,
                                                        const std::string& initial) {
  const std::optional<QString> text = AskText(window_, Q(caption), Q(prompt), Q(initial));
  if (!text)
    return std::nullopt;
  return S(*text);
}

void QtObservationHost::ShowMessage(const std::string& text) {
  Inform(window_, Q(text));
}

bool QtObservationHost::AskRetryIgnore(const std::string& caption, const std::string& text) {
  return ui::AskRetryIgnore(window_, Q(caption), Q(text));
}

void QtObservationHost::AskAim(const std::string& text) {
  ShowMessageBox(window_, Request(QStringLiteral("照准"), Q(text), ButtonSet::ok, MessageIcon::information));
  if (!aimTarget)
    return;
  // "正镜 测量 方向值 天顶距 距离\r照准 T3 点后按 OK !"
  const std::string mark = "照准 ";
  const auto from = text.find(mark);
  const auto to = text.find(" 点后按");
  if (from != std::string::npos && to != std::string::npos && to > from) {
    aimTarget(text.substr(from + mark.size(), to - from - mark.size()), text.rfind("正镜", 0) == 0);
  }
}

RejectedAnswer QtObservationHost::AskRejected(const std::string& text) {
  const MessageReply reply = ShowMessageBox(
      window_, Request(QStringLiteral("警告"), Q(text), ButtonSet::retrySkipEnd, MessageIcon::warning));
  switch (reply.answer) {
    case Answer::skip:
      return RejectedAnswer::skip;
    case Answer::end:
      return RejectedAnswer::end;
    default:
      return RejectedAnswer::retry;
  }
}

CheckFormResult QtObservationHost::OpenCheckForm(const CheckFormRequest& request) {
  if (checkForm)
    return checkForm(window_, request);
  return {};
}

void QtObservationHost::Beep() {
  if (beepEnabled)
    QApplication::beep();
}

void QtObservationHost::StatusShown(const std::string& text) {
  emit statusChanged(Q(text));
}

void QtObservationHost::ProgressShown(const ProgressText& progress) {
  emit progressChanged(Q(progress.caption));
}

void QtObservationHost::PauseShown(bool paused) {
  emit pauseChanged(paused);
}

void QtObservationHost::RunEnded() {
  emit runEnded();
}

}  // namespace qzv::ui
