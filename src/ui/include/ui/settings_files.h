#pragma once
// Settings and other text files of the operator: read as UTF-8, or as
// GB18030 when a file written by an older program is not valid UTF-8;
// written as UTF-8 through a temporary file renamed over the old one.

#include <QString>
#include <optional>
#include <string>

#include "foundation/types.h"

namespace qzv::ui {

// The lines of a text file (line ends CR LF, LF or CR; a UTF-8 byte-order
// mark dropped), or nothing when the file cannot be read.
std::optional<StringList> ReadTextLines(const std::string& path);
// UTF-8 text of bytes that are UTF-8 already or GB18030.
std::string ToUtf8(const std::string& bytes);

// A settings file in the settings folder.
std::string SettingsFilePath(const std::string& name);

// Writes lines with CR LF; an empty text on success, else the reason.
std::string WriteTextLines(const std::string& path, const StringList& lines);

inline QString Q(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string S(const QString& text) {
  return text.toStdString();
}

}  // namespace qzv::ui
