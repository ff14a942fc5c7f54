// qzvc report: the observation record tables of stored stations, printed as
// layout lines or written to a spreadsheet or document.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "foundation/text.h"
#include "reports/book_writer.h"
#include "reports/record_tables.h"
#include "reports/report_export.h"
#ifdef QZV_HAVE_REPORTS_XLSX
#include "reports/xlsx_writer.h"
#endif
#ifdef QZV_HAVE_REPORTS_DOC
#include "reports/document_writer.h"
#endif

namespace qzv::cli {

namespace {

constexpr const char* kUsage =
    "usage: qzvc report STATIONFILE... [--tables LIST] (--xlsx OUT | --odt OUT | --pdf OUT | --layout)\n"
    "\n"
    "Builds the observation record tables of stored station files.\n"
    "  --tables LIST  comma-separated tables, in any order: dir (direction record),\n"
    "                 zen (zenith distance record), dist (slope distance record),\n"
    "                 all (the full total station record); default: all four\n"
    "  --xlsx OUT     one workbook, one sheet per table of every station\n"
    "  --odt OUT      one document (OpenDocument text), each station on a new page\n"
    "  --pdf OUT      the same document as PDF\n"
    "  --layout       print the layout lines of the tables\n"
    "An existing OUT is never replaced: the report goes to the next free name\n"
    "(OUT1, OUT2 ... before the extension), and the name used is printed.\n"
    "Exit 2 for bad arguments or unreadable station files; exit 1 when the report cannot\n"
    "be written (nothing is left behind then).\n";

enum class Output { None, Layout, Xlsx, Odt, Pdf };

struct Options {
  std::vector<std::string> files;
  std::vector<RecordTable> tables{std::begin(kRecordTableOrder), std::end(kRecordTableOrder)};
  Output output = Output::None;
  std::string outPath;
};

std::optional<RecordTable> TableByName(const std::string& name) {
  if (name == "dir") {
    return RecordTable::Direction;
  }
  if (name == "zen") {
    return RecordTable::Zenith;
  }
  if (name == "dist") {
    return RecordTable::SlopeDistance;
  }
  if (name == "all" || name == "full") {
    return RecordTable::TotalStation;
  }
  return std::nullopt;
}

// Returns an error text, empty when the arguments are sound.
std::string ParseOptions(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--tables") {
      if (!hasValue) {
        return "--tables needs a list such as dir,zen";
      }
      o.tables.clear();
      for (const std::string& name : SplitText(args[++i], ",")) {
        const std::optional<RecordTable> t = TableByName(Trim(name));
        if (!t) {
          return "unknown table '" + name + "' in --tables (dir, zen, dist, all)";
        }
        o.tables.push_back(*t);
      }
    } else if (a == "--xlsx" || a == "--odt" || a == "--pdf" || a == "--layout") {
      if (o.output != Output::None) {
        return "give only one of --xlsx, --odt, --pdf and --layout";
      }
      if (a == "--layout") {
        o.output = Output::Layout;
        continue;
      }
      if (!hasValue) {
        return a + " needs an output file name";
      }
      o.output = a == "--xlsx" ? Output::Xlsx : (a == "--odt" ? Output::Odt : Output::Pdf);
      o.outPath = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else {
      o.files.push_back(a);
    }
  }
  if (o.files.empty()) {
    return "no station file given";
  }
  if (o.output == Output::None) {
    return "choose an output: --xlsx OUT, --odt OUT, --pdf OUT or --layout";
  }
  return {};
}

std::unique_ptr<TBookWriter> WriterFor(Output output) {
  switch (output) {
#ifdef QZV_HAVE_REPORTS_XLSX
    case Output::Xlsx:
      return std::make_unique<TXlsxWriter>();
#endif
#ifdef QZV_HAVE_REPORTS_DOC
    case Output::Odt:
      return std::make_unique<TOdtWriter>();
    case Output::Pdf:
      return std::make_unique<TPdfWriter>();
#endif
    default:
      return nullptr;
  }
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return kExitOk;
  }
  Options o;
  if (const std::string problem = ParseOptions(args, o); !problem.empty()) {
    err << "qzvc report: " << problem << "\n" << kUsage;
    return kExitUsage;
  }
  std::unique_ptr<TBookWriter> writer;
  if (o.output != Output::Layout) {
    writer = WriterFor(o.output);
    if (!writer) {
      err << "qzvc report: " << (o.output == Output::Xlsx ? "--xlsx" : "--odt and --pdf")
          << " output is not available in this build\n";
      return kExitUsage;
    }
  }

  if (o.output == Output::Layout) {
    const Parsed<std::vector<TStationReport>> reports = LoadStationReports(o.files);
    if (!reports.ok()) {
      err << "qzvc report: " << reports.error << "\n";
      return kExitUsage;
    }
    for (const TStationReport& r : reports.value) {
      for (const std::string& line : StationReportLines(r, o.tables)) {
        out << line << "\n";
      }
    }
    return kExitOk;
  }
  const BookKind kind = o.output == Output::Xlsx ? BookKind::Workbook : BookKind::Document;
  const TExportResult result = ExportStationFiles(o.files, o.tables, kind, *writer, o.outPath);
  for (const std::string& w : result.warnings) {
    err << "qzvc report: warning: " << w << "\n";
  }
  if (!result.Ok()) {
    // Nothing is left behind when the file cannot be written (a full disk).
    err << "qzvc report: " << result.error << "\n";
    return result.saveFailed ? kExitFindings : kExitUsage;
  }
  out << "report written to " << result.path;
  if (result.path != o.outPath) {
    out << " (" << o.outPath << " exists and was kept)";
  }
  out << "\n";
  return kExitOk;
}

}  // namespace

Command ReportCommand() {
  return {"report", "observation record tables of station files (layout, .xlsx, .odt, .pdf)", Run};
}

}  // namespace qzv::cli
