#pragma once
// String-list and file-line helpers.

#include <string>
#include <string_view>

#include "foundation/types.h"

namespace qzv {

double ListFloat(const StringList& list, int i);
onearray StringsToFloats(const StringList& list);
// Index of the first item equal to key (ASCII case folded unless
// caseSensitive), or −1.
int IndexOfText(const StringList& list, std::string_view key, bool caseSensitive);
int IndexOfTextInArray(std::string_view key, bool caseSensitive, const TarrString& texts);
StringList CopyList(const StringList& list);
StringList NewFilledList(int count, std::string_view text);
// The lines of the file (without line ends: CR LF, LF or a lone CR), or an
// empty list (also for a folder or a file that cannot be read).
StringList LoadListIfExists(const std::string& fileName);
std::string ReadFileLine(const std::string& fileName, int i);

}  // namespace qzv
