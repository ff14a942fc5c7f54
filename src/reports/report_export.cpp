#include "reports/report_export.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "record_common.h"

namespace qzv {

std::vector<RecordTable> OrderedTables(const std::vector<RecordTable>& wanted) {
  std::vector<RecordTable> tables;
  for (const RecordTable t : kRecordTableOrder) {
    if (std::find(wanted.begin(), wanted.end(), t) != wanted.end()) {
      tables.push_back(t);
    }
  }
  return tables;
}

namespace {

StringList FileLine(const TStationReport& report) {
  return {record::Row({"", report.fileName})};
}

}  // namespace

StringList StationTableLines(const TStationReport& report, RecordTable table) {
  StringList lines = FileLine(report);
  record::Append(lines, RecordTableLines(table, report.station));
  return lines;
}

StringList StationReportLines(const TStationReport& report, const std::vector<RecordTable>& tables) {
  StringList lines = FileLine(report);
  for (const RecordTable t : OrderedTables(tables)) {
    record::Append(lines, RecordTableLines(t, report.station));
  }
  return lines;
}

std::string RecordSheetName(const TReportStation& station, RecordTable table) {
  return record::StationName(station) + "-" + std::string(RecordTableShortName(table));
}

TReportBook BuildReportWorkbook(const std::vector<TStationReport>& reports,
                                const std::vector<RecordTable>& tables, const std::string& fileName) {
  TReportBook book;
  bool first = true;
  for (const TStationReport& r : reports) {
    for (const RecordTable t : OrderedTables(tables)) {
      book.OpenSpreadsheet(fileName, RecordSheetName(r.station, t), !first);
      book.WriteTemplate(1, StationTableLines(r, t));
      first = false;
    }
  }
  return book;
}

TReportBook BuildReportDocument(const std::vector<TStationReport>& reports,
                                const std::vector<RecordTable>& tables, const std::string& fileName) {
  TReportBook book;
  book.OpenDocument(fileName);
  for (const TStationReport& r : reports) {
    book.WriteTemplateWord(StationReportLines(r, tables), true);
  }
  return book;
}

Parsed<std::vector<TStationReport>> LoadStationReports(const std::vector<std::string>& files) {
  Parsed<std::vector<TStationReport>> result;
  for (const std::string& file : files) {
    std::error_code ec;
    if (std::filesystem::is_directory(PathFromUtf8(file), ec)) {
      result.error = file + " is a folder, not a station file";
      result.value.clear();
      return result;
    }
    const StringList lines = LoadListIfExists(file);
    if (lines.empty()) {
      result.error = "cannot read station file " + file;
      result.value.clear();
      return result;
    }
    Parsed<TReportStation> station = ReadReportStation(lines, file);
    if (!station.ok()) {
      result.error = station.error;
      result.value.clear();
      return result;
    }
    result.value.push_back({Utf8FromPath(PathFromUtf8(file).filename()), std::move(station.value)});
  }
  return result;
}

TExportResult ExportStationFiles(const std::vector<std::string>& files,
                                 const std::vector<RecordTable>& tables, BookKind kind,
                                 const TBookWriter& writer, const std::string& outPath) {
  TExportResult result;
  const Parsed<std::vector<TStationReport>> reports = LoadStationReports(files);
  if (!reports.ok()) {
    result.error = reports.error;
    return result;
  }
  const TReportBook book = kind == BookKind::Workbook ? BuildReportWorkbook(reports.value, tables, outPath)
                                                      : BuildReportDocument(reports.value, tables, outPath);
  result.warnings = book.Problems();
  const TSaveResult saved = SaveBook(book, writer, outPath);
  result.path = saved.path;
  result.error = saved.error;
  result.saveFailed = !saved.Ok();
  return result;
}

}  // namespace qzv
