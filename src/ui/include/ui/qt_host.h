#pragma once
// The window's side of a station observation: the worker hands every step
// that touches the measurement document to the GUI thread with a blocking
// queued call and waits; every question becomes a modal box there. The GUI
// thread itself never waits for the worker.

#include <QObject>
#include <QPointer>
#include <functional>

#include "observation/host.h"

class QWidget;

namespace qzv::ui {

class QtObservationHost : public QObject, public ObservationHost {
  Q_OBJECT
 public:
  // window: the parent of the boxes; lives on the GUI thread.
  explicit QtObservationHost(QWidget* window);

  void Synchronise(const std::function<void()>& step) override;

  bool AskYesNo(const std::string& caption, const std::string& text) override;
  PromptAnswer AskYesNoRetry(const std::string& caption, const std::string& text) override;
  PromptAnswer AskYesNoRetryHelp(const std::string& caption, const std::string& text) override;
  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override;
  void ShowMessage(const std::string& text) override;
  bool AskRetryIgnore(const std::string& caption, const std::string& text) override;
  void AskAim(const std::string& text) override;
  RejectedAnswer AskRejected(const std::string& text) override;
  CheckFormResult OpenCheckForm(const CheckFormRequest& request) override;
  void Beep() override;
  void StatusShown(const std::string& text) override;
  void ProgressShown(const ProgressText& progress) override;
  void PauseShown(bool paused) override;
  void RunEnded() override;

  // After the operator pressed OK on an aim prompt: the built-in
  // simulator's operator turns the telescope to the named target.
  std::function<void(const std::string& target, bool faceLeft)> aimTarget;
  // The station data check form; without one nothing is confirmed.
  std::function<CheckFormResult(QWidget* parent, const CheckFormRequest& request)> checkForm;
  bool beepEnabled = true;

 signals:
  // After every step run for the worker: the window shows the document anew.
  void documentChanged();
  void statusChanged(const QString& text);
  void progressChanged(const QString& caption);
  void pauseChanged(bool paused);
  // The worker's last step has run; it lets go of its thread right after.
  void runEnded();

 private:
  QPointer<QWidget> window_;
};

}  // namespace qzv::ui
