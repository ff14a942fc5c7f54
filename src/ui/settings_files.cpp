#include "ui/settings_files.h"

#include <QStringDecoder>
#include <fstream>
#include <iterator>

#include "foundation/files.h"
#include "foundation/settings_folder.h"

namespace qzv::ui {

namespace {

bool IsValidUtf8(const std::string& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

}  // namespace

std::string ToUtf8(const std::string& bytes) {
  if (IsValidUtf8(bytes))
    return bytes;
  QStringDecoder decoder("GB18030");
  if (!decoder.isValid())
    return bytes;
  const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return text.toStdString();
}

std::optional<StringList> ReadTextLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return std::nullopt;
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
    bytes.erase(0, 3);
  const std::string text = ToUtf8(bytes);
  StringList lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

std::string SettingsFilePath(const std::string& name) {
  return JoinPath(SettingsFolder(), name);
}

std::string WriteTextLines(const std::string& path, const StringList& lines) {
  return WriteLinesAtomic(path, lines, "\r\n");
}

}  // namespace qzv::ui
