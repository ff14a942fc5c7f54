#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/lists.h"
#include "reports/report_export.h"

namespace qzv {
namespace {

TStationReport LoadReport(const std::string& name) {
  Parsed<TReportStation> s = ReadReportStation(LoadListIfExists("data/" + name), name);
  EXPECT_TRUE(s.ok()) << s.error;
  return {name, s.value};
}

std::vector<std::string> SheetNames(const TReportBook& book) {
  std::vector<std::string> names;
  for (const TReportSheet& s : book.Sheets()) {
    names.push_back(s.name);
  }
  return names;
}

TEST(ReportExport, TablesComeInTheFixedOrderOnce) {
  EXPECT_EQ(OrderedTables({RecordTable::TotalStation, RecordTable::Direction, RecordTable::Direction}),
            (std::vector<RecordTable>{RecordTable::Direction, RecordTable::TotalStation}));
}

TEST(ReportExport, WorkbookHasASheetPerTableOfEveryStation) {
  const std::vector<TStationReport> reports = {LoadReport("S1.txt"), LoadReport("P2.txt"),
                                               LoadReport("S1.txt")};
  const TReportBook book =
      BuildReportWorkbook(reports, {RecordTable::Zenith, RecordTable::Direction}, "records.xlsx");
  EXPECT_EQ(SheetNames(book), (std::vector<std::string>{"S1-方向值", "S1-天顶距", "P2-方向值", "P2-天顶距",
                                                        "S1-方向值1", "S1-天顶距1"}));
  EXPECT_TRUE(book.Problems().empty());
  for (const TReportSheet& sheet : book.Sheets()) {
    SCOPED_TRACE(sheet.name);
    // The file line, then the table's title row merged over seven columns.
    ASSERT_NE(sheet.model.CellAt(1, 2), nullptr);
    EXPECT_EQ(sheet.model.CellAt(1, 2)->text, sheet.name.substr(0, 2) + ".txt");
    ASSERT_NE(sheet.model.MergeAt(2, 1), nullptr);
    EXPECT_EQ(*sheet.model.MergeAt(2, 1), (TCellRange{2, 1, 2, 7}));
  }
}

TEST(ReportExport, DocumentStartsEachStationOnANewPage) {
  const std::vector<TStationReport> reports = {LoadReport("S1.txt"), LoadReport("P2.txt")};
  const TReportBook book = BuildReportDocument(reports, {RecordTable::Direction}, "records.odt");
  ASSERT_EQ(book.Sheets().size(), 1u);
  const TSheetModel& model = book.Sheets()[0].model;
  ASSERT_EQ(model.PageBreaks().size(), 1u);
  const int second = model.PageBreaks()[0];
  ASSERT_NE(model.CellAt(second, 2), nullptr);
  EXPECT_EQ(model.CellAt(second, 2)->text, "P2.txt");
  EXPECT_EQ(model.CellAt(1, 2)->text, "S1.txt");
}

TEST(ReportExport, StationLinesBeginWithTheFileName) {
  const TStationReport r = LoadReport("P2.txt");
  const StringList lines = StationReportLines(r, {RecordTable::SlopeDistance, RecordTable::Direction});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], ",P2.txt");
  EXPECT_EQ(lines[2], "-1,1,1,7,方向观测记录表");
  const StringList direction = DirectionRecordLines(r.station);
  EXPECT_EQ(lines[1 + direction.size() + 1], "-1,1,1,7,斜距观测记录表");
}

}  // namespace
}  // namespace qzv

namespace qzv {
namespace {

// Remembers what it was asked to write.
class RecordingWriter : public TBookWriter {
 public:
  std::string Extension() const override { return ".txt"; }
  std::string Write(const TReportBook& book, const std::string& path) const override {
    sheets = book.Sheets().size();
    kind = book.Kind();
    std::ofstream(path) << "report";
    return {};
  }
  mutable std::size_t sheets = 0;
  mutable BookKind kind = BookKind::Workbook;
};

TEST(ExportStationFiles, WritesOneBookForAllStations) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qzv_reports_export";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string out = (dir / "records.txt").string();
  std::ofstream(out) << "kept";
  RecordingWriter writer;
  const TExportResult result =
      ExportStationFiles({"data/S1.txt", "data/P2.txt"}, {RecordTable::Direction, RecordTable::TotalStation},
                         BookKind::Workbook, writer, out);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(std::filesystem::path(result.path).filename(), "records1.txt");
  EXPECT_EQ(writer.sheets, 4u);
  EXPECT_TRUE(result.warnings.empty());
  const TExportResult doc =
      ExportStationFiles({"data/S1.txt"}, {RecordTable::Zenith}, BookKind::Document, writer, out);
  ASSERT_TRUE(doc.Ok()) << doc.error;
  EXPECT_EQ(writer.kind, BookKind::Document);
  EXPECT_EQ(std::filesystem::path(doc.path).filename(), "records2.txt");
  std::filesystem::remove_all(dir);
}

TEST(ExportStationFiles, NamesTheFileThatCannotBeRead) {
  RecordingWriter writer;
  const TExportResult result =
      ExportStationFiles({"data/S1.txt", "data/missing.txt"}, {RecordTable::Direction}, BookKind::Workbook,
                         writer, "unused.txt");
  EXPECT_FALSE(result.Ok());
  EXPECT_NE(result.error.find("data/missing.txt"), std::string::npos) << result.error;
  EXPECT_EQ(writer.sheets, 0u);
}

}  // namespace
}  // namespace qzv
