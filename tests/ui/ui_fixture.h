#pragma once
// What the window tests share: a settings folder and a project of their
// own, controls found by objectName, and an operator who answers every box.

#include <QAbstractButton>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include "ui/message_box.h"

namespace qzv::ui::testing {

// A temporary settings folder (QZV_CONFIG_DIR) and project folder.
struct Folders {
  QTemporaryDir root;
  QString settings;
  QString project;
  Folders() {
    settings = root.filePath(QStringLiteral("config"));
    project = root.filePath(QStringLiteral("Project A"));
    QDir().mkpath(settings);
    QDir().mkpath(project);
    qputenv("QZV_CONFIG_DIR", settings.toUtf8());
  }
};

template <typename T>
T* Find(QWidget& top, const char* name) {
  T* child = top.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr)
    qFatal("no control named %s", name);
  return child;
}

inline void Click(QWidget& top, const char* name) {
  QAbstractButton* button = Find<QAbstractButton>(top, name);
  QVERIFY2(button->isEnabled(), name);
  button->click();
}

// Answers every box: the texts shown are kept; answer decides the button
// (the default: 是, 确定, 重试 as the box offers).
class Operator {
 public:
  std::function<MessageReply(const MessageRequest&)> answer;
  QStringList texts;

  Operator() {
    SetMessageAnswerer([this](const MessageRequest& request) {
      texts << request.text;
      if (answer)
        return answer(request);
      return DefaultReply(request);
    });
  }
  ~Operator() { ClearMessageAnswerer(); }

  static MessageReply DefaultReply(const MessageRequest& request) {
    MessageReply reply;
    switch (request.buttons) {
      case ButtonSet::yesNo:
      case ButtonSet::yesCancel:
      case ButtonSet::yesNoCancel:
      case ButtonSet::yesNoRetry:
        reply.answer = Answer::yes;
        break;
      case ButtonSet::retryIgnore:
      case ButtonSet::retrySkipEnd:
        reply.answer = Answer::retry;
        break;
      default:
        reply.answer = Answer::ok;
        reply.text = request.initialText;
    }
    return reply;
  }

  int Count(const QString& part) const {
    int n = 0;
    for (const QString& text : texts)
      n += text.contains(part) ? 1 : 0;
    return n;
  }
};

}  // namespace qzv::ui::testing
