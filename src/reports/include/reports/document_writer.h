#pragma once
// Document output: OpenDocument text (.odt, which Word, WPS and LibreOffice
// open) and PDF. Every block of the layout becomes a table with its merged
// cells and thin borders; a page break of the book starts a new page.
//
// The writers need a QGuiApplication for fonts; when the program has no Qt
// application at all, the first write creates one on the offscreen platform
// (no window is ever shown).

#include <string>

#include "reports/book_writer.h"

namespace qzv {

// The face an .odt file names: the usual Chinese face of office programs.
inline constexpr const char* kDocumentFileFont = "SimSun";

class TOdtWriter : public TBookWriter {
 public:
  std::string Extension() const override { return ".odt"; }
  std::string Write(const TReportBook& book, const std::string& path) const override;
};

class TPdfWriter : public TBookWriter {
 public:
  std::string Extension() const override { return ".pdf"; }
  std::string Write(const TReportBook& book, const std::string& path) const override;
};

// The font family the documents use: an installed face that covers
// Simplified Chinese, or the default family when there is none.
std::string DocumentFontFamily();

}  // namespace qzv
