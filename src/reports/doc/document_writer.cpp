#include "reports/document_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "foundation/files.h"

namespace qzv {

namespace {

constexpr std::size_t kMaxCellBytes = 65535;
constexpr double kFontPoints = 8;  // seven columns of d.ms values fit an A4 page
constexpr double kPageMarginMm = 12;
constexpr int kOldFontFamilyProperty = 0x2000;  // QTextFormat's single font family of Qt 5
constexpr double kBorderWidth = 1;              // document units (about 0.75 pt)
constexpr double kCellPadding = 2;
constexpr int kPageColumns = 7;  // the record tables' width: the PDF page holds seven equal columns

// Qt's notes about its own environment (no runtime folder of the session)
// say nothing about the report; a command-line run keeps them off stderr.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths:"))) {
    return;
  }
  qt_message_output(type, context, message);
}

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) {
    return;
  }
  // The application exists only for fonts: it never shows a window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietHandler);
  static int argc = 1;
  static char name[] = "qzv";
  static char* argv[] = {name, nullptr};
  // Lives to the end of the program, like an application object made in main.
  new QGuiApplication(argc, argv);
}

// The first installed face of candidates among the families of a writing
// system; empty when none is installed.
QString FirstInstalled(QFontDatabase::WritingSystem system, std::initializer_list<const char*> candidates) {
  const QStringList installed = QFontDatabase::families(system);
  for (const char* c : candidates) {
    if (installed.contains(QString::fromLatin1(c))) {
      return QString::fromLatin1(c);
    }
  }
  return {};
}

std::string ChineseFontFamily() {
  const QString preferred = FirstInstalled(QFontDatabase::SimplifiedChinese,
                                           {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Serif CJK SC",
                                            "SimSun", "Microsoft YaHei", "WenQuanYi Zen Hei"});
  if (!preferred.isEmpty()) {
    return preferred.toStdString();
  }
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  return chinese.isEmpty() ? QFont().family().toStdString() : chinese.first().toStdString();
}

// Latin text and symbols (digits, ℃, ") from a Latin face, Chinese from the
// Chinese one, as word processors pair an ASCII and an East Asian font: some
// Chinese faces carry blank glyphs for symbols such as ℃.
const QStringList& PrintFamilies() {
  static const QStringList families = [] {
    QStringList list;
    const QString latin = FirstInstalled(
        QFontDatabase::Latin, {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Arial", "Segoe UI"});
    if (!latin.isEmpty()) {
      list << latin;
    }
    list << QString::fromStdString(DocumentFontFamily());
    return list;
  }();
  return families;
}

QString Text(const std::string& text) {
  return QString::fromStdString(CellText(text, kMaxCellBytes));
}

// A file names one face, the one office programs know; print uses the faces
// installed here.
QStringList Families(bool forPrint) {
  return forPrint ? PrintFamilies() : QStringList{QString::fromLatin1(kDocumentFileFont)};
}

QTextCharFormat CharFormat(bool bold, bool forPrint) {
  QTextCharFormat chars;
  chars.setFontFamilies(Families(forPrint));
  if (!forPrint) {
    // Qt 6.4's ODF export writes the face only when the old single-family
    // property is present as well; it then takes the first of the families.
    chars.setProperty(kOldFontFamilyProperty, Families(forPrint));
  }
  chars.setFontPointSize(kFontPoints);
  chars.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  return chars;
}

void FillCell(QTextTable* table, int row, int col, const TSheetCell& cell, bool centred, bool forPrint) {
  QTextCursor cursor = table->cellAt(row, col).firstCursorPosition();
  QTextBlockFormat block = cursor.blockFormat();
  block.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
  cursor.setBlockFormat(block);
  cursor.insertText(Text(cell.text), CharFormat(cell.bold, forPrint));
}

// Thin lines round every cell, vertically centred text.
void FormatCells(QTextTable* table) {
  for (int r = 0; r < table->rows(); ++r) {
    for (int c = 0; c < table->columns(); ++c) {
      QTextTableCell cell = table->cellAt(r, c);
      if (cell.row() != r || cell.column() != c) {
        continue;  // covered by a merge
      }
      QTextTableCellFormat format = cell.format().toTableCellFormat();
      format.setBorder(kBorderWidth);
      format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
      format.setBorderBrush(Qt::black);
      format.setPadding(kCellPadding);
      format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
      cell.setFormat(format);
    }
  }
}

// forPrint: tables span the text width (for PDF; the ODF export would write
// the percentage as points, and a word processor sizes a table without a
// width to the text width anyway).
void AddTable(QTextCursor& cursor, const TSheetModel& model, const TSheetTable& t, bool forPrint) {
  cursor.movePosition(QTextCursor::End);
  if (t.pageBreakBefore) {
    QTextBlockFormat breakFormat;
    breakFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(breakFormat);
  }
  QTextTableFormat format;
  format.setBorder(kBorderWidth);
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  format.setBorderBrush(Qt::black);
  format.setBorderCollapse(true);
  format.setCellSpacing(0);
  format.setCellPadding(kCellPadding);
  if (forPrint) {
    // Equal columns, so that the columns of successive tables line up.
    const int cols = t.range.Cols();
    format.setColumnWidthConstraints(
        QList<QTextLength>(cols, QTextLength(QTextLength::PercentageLength, 100.0 / cols)));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100.0 * cols / std::max(cols, kPageColumns)));
  }
  QTextTable* table = cursor.insertTable(t.range.Rows(), t.range.Cols(), format);
  for (const TCellRange& m : t.merges) {
    table->mergeCells(m.row1 - t.range.row1, m.col1 - t.range.col1, m.Rows(), m.Cols());
  }
  FormatCells(table);
  for (const std::size_t i : t.cells) {
    const TSheetCell& cell = model.Cells()[i];
    if (!t.range.Contains(cell.row, cell.col)) {
      continue;
    }
    const TCellRange* merge = model.MergeAt(cell.row, cell.col);
    if (merge != nullptr && (merge->row1 != cell.row || merge->col1 != cell.col)) {
      continue;  // covered by the merge
    }
    FillCell(table, cell.row - t.range.row1, cell.col - t.range.col1, cell, merge != nullptr, forPrint);
  }
  cursor.movePosition(QTextCursor::End);
}

std::unique_ptr<QTextDocument> BuildDocument(const TReportBook& book, bool forPrint) {
  auto doc = std::make_unique<QTextDocument>();
  QFont font;
  font.setFamilies(Families(forPrint));
  font.setPointSizeF(kFontPoints);
  doc->setDefaultFont(font);
  QTextCursor cursor(doc.get());
  bool first = true;
  for (const TReportSheet& sheet : book.Sheets()) {
    // Sheets of a workbook follow one another on new pages.
    bool breakSheet = !first;
    for (const TSheetTable& t : sheet.model.Tables()) {
      TSheetTable table = t;
      table.pageBreakBefore = t.pageBreakBefore || breakSheet;
      breakSheet = false;
      AddTable(cursor, sheet.model, table, forPrint);
    }
    first = first && sheet.model.Tables().empty();
  }
  return doc;
}

std::string FileError(const std::string& kind, const std::string& path, const QString& why) {
  return kind + " " + path + " cannot be written: " + why.toStdString();
}

std::string WriteBytes(const std::string& path, const QByteArray& bytes) {
  return WriteTextAtomic(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

std::string DocumentFontFamily() {
  EnsureGuiApplication();
  static const std::string family = ChineseFontFamily();
  return family;
}

std::string TOdtWriter::Write(const TReportBook& book, const std::string& path) const {
  EnsureGuiApplication();
  const std::unique_ptr<QTextDocument> doc = BuildDocument(book, false);
  // Rendered in memory and written with every write checked: Qt's file
  // device does not report a write that fails when it is closed.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QTextDocumentWriter writer(&buffer, "ODF");
  if (!writer.write(doc.get()) || buffer.data().isEmpty()) {
    return FileError("document", path, QStringLiteral("the document could not be rendered"));
  }
  return WriteBytes(path, buffer.data());
}

std::string TPdfWriter::Write(const TReportBook& book, const std::string& path) const {
  EnsureGuiApplication();
  const std::unique_ptr<QTextDocument> doc = BuildDocument(book, true);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                                  QPageLayout::Millimeter));
    pdf.setCreator(QStringLiteral("qzv"));
    doc->print(&pdf);
  }
  if (buffer.data().isEmpty()) {
    return FileError("PDF", path, QStringLiteral("nothing was written"));
  }
  return WriteBytes(path, buffer.data());
}

}  // namespace qzv
