#pragma once
// The report output of several stored stations: the record tables each
// station asks for, in the fixed table order, into one workbook (a sheet per
// table) or one document (a new page per station).

#include <string>
#include <vector>

#include "reports/book_writer.h"
#include "reports/record_tables.h"
#include "reports/report_book.h"

namespace qzv {

struct TStationReport {
  std::string fileName;  // the station file, named in the first line of its output
  TReportStation station;
};

// The tables asked for, in the order direction, zenith, slope distance,
// total station, each once.
std::vector<RecordTable> OrderedTables(const std::vector<RecordTable>& wanted);

// The lines sent for one table of a station: "," + file name, then the table.
StringList StationTableLines(const TStationReport& report, RecordTable table);
// The lines sent for one station: "," + file name, then the tables in order.
StringList StationReportLines(const TStationReport& report, const std::vector<RecordTable>& tables);

// The sheet name of a table of a station: station name, "-", short name.
std::string RecordSheetName(const TReportStation& station, RecordTable table);

// Every table of every station on a sheet of its own, in station order.
TReportBook BuildReportWorkbook(const std::vector<TStationReport>& reports,
                                const std::vector<RecordTable>& tables, const std::string& fileName);
// Every station's tables in one document, each station from a new page.
TReportBook BuildReportDocument(const std::vector<TStationReport>& reports,
                                const std::vector<RecordTable>& tables, const std::string& fileName);

// Reads the station files; the first that cannot be read or is no station
// file gives an error naming it. Each report is named by its file's name
// without the folder.
Parsed<std::vector<TStationReport>> LoadStationReports(const std::vector<std::string>& files);

struct TExportResult {
  std::string path;                   // where the report was written
  std::string error;                  // empty on success
  std::vector<std::string> warnings;  // layout problems met on the way
  bool saveFailed = false;            // the error is the file's, not the input's
  bool Ok() const { return error.empty(); }
};
// The report output of several station files: reads them, builds a workbook
// (kind Workbook) or a document, and saves it with writer to outPath or the
// next free name beside it.
TExportResult ExportStationFiles(const std::vector<std::string>& files,
                                 const std::vector<RecordTable>& tables, BookKind kind,
                                 const TBookWriter& writer, const std::string& outPath);

}  // namespace qzv
