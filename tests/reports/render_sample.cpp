// Writes a small report in one format so that the file can be checked by an
// independent reader: render_sample xlsx|odt|pdf OUTPUT
// Prints the path written (a taken name is never replaced).

#include <iostream>
#include <memory>
#include <string>

#include "reports/book_writer.h"
#include "reports/report_book.h"
#include "reports/xlsx_writer.h"
#ifdef QZV_HAVE_DOCUMENT_WRITER
#include "reports/document_writer.h"
#endif

namespace {

const qzv::StringList kTable = {"[4,7",
                                "-1,1,1,7,方向观测记录表",
                                "2,1,1,2,日期:2024-05-01",
                                "2,3,1,1,天气:晴",
                                "2,4,1,2,开始时间:08:00:00",
                                "2,6,1,2,结束时间:09:00:00",
                                "3,1,1,2,测站名:S1",
                                "3,3,1,2,观测:张三",
                                "3,5,1,3,记录:李四",
                                "4,1,1,3,仪器:Leica TCA2003",
                                "4,4,1,2,编号:24450",
                                "4,6,1,2,角度单位:d.ms]",
                                "测回号,方向点名,正镜方向值,倒镜方向值,2C值(\"),正倒镜均值,归零方向值",
                                "1,A,0.00100,180.00040,6.0,0.00070,0.00000",
                                ",B,#45.00100,225.00040,6.0,#45.00070,#45.00000",
                                "[1,7",
                                "1,1,1,7,]"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: render_sample xlsx|odt|pdf OUTPUT\n";
    return 2;
  }
  const std::string format = argv[1];
  qzv::TReportBook book;
  std::unique_ptr<qzv::TBookWriter> writer;
  if (format == "xlsx") {
    writer = std::make_unique<qzv::TXlsxWriter>();
    book.OpenSpreadsheet(argv[2], "S1方向", false);
    book.WriteTemplate(1, kTable);
    book.OpenSpreadsheet(argv[2], "S1方向", true);
    book.WriteTemplate(1, kTable);
  } else {
#ifdef QZV_HAVE_DOCUMENT_WRITER
    if (format == "odt") {
      writer = std::make_unique<qzv::TOdtWriter>();
    } else {
      writer = std::make_unique<qzv::TPdfWriter>();
    }
    book.OpenDocument(argv[2]);
    book.WriteTemplateWord(kTable, true);
    book.WriteTemplateWord(kTable, true);
#else
    std::cerr << "render_sample: no document writer in this build\n";
    return 2;
#endif
  }
  const qzv::TSaveResult result = qzv::SaveBook(book, *writer, argv[2]);
  if (!result.Ok()) {
    std::cerr << result.error << "\n";
    return 1;
  }
  std::cout << result.path << "\n";
  return 0;
}
