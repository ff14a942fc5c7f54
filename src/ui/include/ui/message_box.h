#pragma once
// Modal message boxes and the input box with Chinese button texts
// (是/否/重试/忽略/确定/取消). Every question of the windows goes through
// here, so tests can answer them without a box on the screen.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qzv::ui {

enum class ButtonSet { ok, okCancel, yesNo, yesCancel, yesNoCancel, retryIgnore, yesNoRetry, retrySkipEnd };
enum class MessageIcon { information, warning, question, critical };
enum class Answer { ok, cancel, yes, no, retry, ignore, skip, end };

struct MessageRequest {
  QString caption;
  QString text;
  ButtonSet buttons = ButtonSet::ok;
  MessageIcon icon = MessageIcon::information;
  bool input = false;   // an input box: text is the prompt
  QString initialText;  // the input box's initial text
};

inline MessageRequest Request(const QString& caption, const QString& text, ButtonSet buttons,
                              MessageIcon icon) {
  MessageRequest request;
  request.caption = caption;
  request.text = text;
  request.buttons = buttons;
  request.icon = icon;
  return request;
}

struct MessageReply {
  Answer answer = Answer::ok;
  QString text;  // what was typed into an input box
};

// Answers every box instead of showing it (tests). Runs on the GUI thread.
using MessageAnswerer = std::function<MessageReply(const MessageRequest&)>;
void SetMessageAnswerer(MessageAnswerer answerer);
void ClearMessageAnswerer();

// Shows the box modally (or asks the answerer) and returns the button.
MessageReply ShowMessageBox(QWidget* parent, const MessageRequest& request);

// The common boxes.
void Inform(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
void Warn(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("警告"));
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text);
bool AskYesCancel(QWidget* parent, const QString& caption, const QString& text);
// true for 重试.
bool AskRetryIgnore(QWidget* parent, const QString& caption, const QString& text);
Answer AskYesNoRetry(QWidget* parent, const QString& caption, const QString& text);
// 是, 否 or 取消 (closing the box is 取消).
Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text);
// The typed text, or nothing when cancelled.
std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& initial);

}  // namespace qzv::ui
