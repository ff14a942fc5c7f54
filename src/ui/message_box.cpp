#include "ui/message_box.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

namespace qzv::ui {

namespace {

MessageAnswerer& Answerer() {
  static MessageAnswerer answerer;
  return answerer;
}

struct ButtonSpec {
  Answer answer;
  const char* text;
  QMessageBox::ButtonRole role;
};

std::vector<ButtonSpec> ButtonsOf(ButtonSet set) {
  switch (set) {
    case ButtonSet::ok:
      return {{Answer::ok, "确定", QMessageBox::AcceptRole}};
    case ButtonSet::okCancel:
      return {{Answer::ok, "确定", QMessageBox::AcceptRole},
              {Answer::cancel, "取消", QMessageBox::RejectRole}};
    case ButtonSet::yesNo:
      return {{Answer::yes, "是", QMessageBox::YesRole}, {Answer::no, "否", QMessageBox::NoRole}};
    case ButtonSet::yesCancel:
      return {{Answer::yes, "是", QMessageBox::YesRole}, {Answer::cancel, "取消", QMessageBox::RejectRole}};
    case ButtonSet::yesNoCancel:
      return {{Answer::yes, "是", QMessageBox::YesRole},
              {Answer::no, "否", QMessageBox::NoRole},
              {Answer::cancel, "取消", QMessageBox::RejectRole}};
    case ButtonSet::retryIgnore:
      return {{Answer::retry, "重试", QMessageBox::AcceptRole},
              {Answer::ignore, "忽略", QMessageBox::RejectRole}};
    case ButtonSet::yesNoRetry:
      return {{Answer::yes, "是", QMessageBox::YesRole},
              {Answer::no, "否", QMessageBox::NoRole},
              {Answer::retry, "重试", QMessageBox::ActionRole}};
    case ButtonSet::retrySkipEnd:
      return {{Answer::retry, "重试", QMessageBox::AcceptRole},
              {Answer::skip, "跳过", QMessageBox::ActionRole},
              {Answer::end, "结束", QMessageBox::ActionRole}};
  }
  return {};
}

// What closing the box without a button means.
Answer EscapeAnswer(ButtonSet set) {
  switch (set) {
    case ButtonSet::ok:
      return Answer::ok;
    case ButtonSet::okCancel:
    case ButtonSet::yesCancel:
    case ButtonSet::yesNoCancel:
      return Answer::cancel;
    case ButtonSet::retryIgnore:
      return Answer::ignore;
    case ButtonSet::yesNo:
    case ButtonSet::yesNoRetry:
      return Answer::no;
    case ButtonSet::retrySkipEnd:
      return Answer::retry;
  }
  return Answer::cancel;
}

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::information:
      return QMessageBox::Information;
    case MessageIcon::warning:
      return QMessageBox::Warning;
    case MessageIcon::question:
      return QMessageBox::Question;
    case MessageIcon::critical:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// The instrument and engine texts break lines with "\r\n" or "\r".
QString DisplayText(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

MessageReply ShowInputBox(QWidget* parent, const MessageRequest& request) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(request.caption);
  dialog.setLabelText(DisplayText(request.text));
  dialog.setTextValue(request.initialText);
  dialog.setOkButtonText(QStringLiteral("确定"));
  dialog.setCancelButtonText(QStringLiteral("取消"));
  if (dialog.exec() == QDialog::Accepted)
    return {Answer::ok, dialog.textValue()};
  return {Answer::cancel, {}};
}

}  // namespace

void SetMessageAnswerer(MessageAnswerer answerer) {
  Answerer() = std::move(answerer);
}

void ClearMessageAnswerer() {
  Answerer() = nullptr;
}

MessageReply ShowMessageBox(QWidget* parent, const MessageRequest& request) {
  if (Answerer())
    return Answerer()(request);
  if (request.input)
    return ShowInputBox(parent, request);
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("messageBox"));
  box.setIcon(IconOf(request.icon));
  box.setWindowTitle(request.caption.isEmpty() ? QStringLiteral("导线测量") : request.caption);
  box.setText(DisplayText(request.text));
  std::vector<std::pair<QAbstractButton*, Answer>> buttons;
  for (const ButtonSpec& spec : ButtonsOf(request.buttons)) {
    QPushButton* button = box.addButton(QString::fromUtf8(spec.text), spec.role);
    button->setMinimumSize(96, 44);
    buttons.emplace_back(button, spec.answer);
  }
  if (!buttons.empty())
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
  box.exec();
  for (const auto& [button, answer] : buttons) {
    if (box.clickedButton() == button)
      return {answer, {}};
  }
  return {EscapeAnswer(request.buttons), {}};
}

void Inform(QWidget* parent, const QString& text, const QString& caption) {
  ShowMessageBox(parent, Request(caption, text, ButtonSet::ok, MessageIcon::information));
}

void Warn(QWidget* parent, const QString& text, const QString& caption) {
  ShowMessageBox(parent, Request(caption, text, ButtonSet::ok, MessageIcon::warning));
}

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
  return ShowMessageBox(parent, Request(caption, text, ButtonSet::yesNo, MessageIcon::warning)).answer ==
         Answer::yes;
}

bool AskYesCancel(QWidget* parent, const QString& caption, const QString& text) {
  return ShowMessageBox(parent, Request(caption, text, ButtonSet::yesCancel, MessageIcon::warning)).answer ==
         Answer::yes;
}

bool AskRetryIgnore(QWidget* parent, const QString& caption, const QString& text) {
  return ShowMessageBox(parent, Request(caption, text, ButtonSet::retryIgnore, MessageIcon::warning))
             .answer == Answer::retry;
}

Answer AskYesNoRetry(QWidget* parent, const QString& caption, const QString& text) {
  return ShowMessageBox(parent, Request(caption, text, ButtonSet::yesNoRetry, MessageIcon::warning)).answer;
}

Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) {
  return ShowMessageBox(parent, Request(caption, text, ButtonSet::yesNoCancel, MessageIcon::question)).answer;
}

std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& initial) {
  MessageRequest request = Request(caption, prompt, ButtonSet::okCancel, MessageIcon::question);
  request.input = true;
  request.initialText = initial;
  const MessageReply reply = ShowMessageBox(parent, request);
  if (reply.answer != Answer::ok)
    return std::nullopt;
  return reply.text;
}

}  // namespace qzv::ui
