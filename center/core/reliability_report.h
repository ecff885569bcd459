#pragma once
// "ReliabilityReport.log": the system's own reliability data (the stability index per day and
// the reliability records since a start date, from Windows Management Instrumentation),
// written for the uninstall report. Formatting is apart from the query so that it can be
// checked on records of the test's making.
#include <cstdint>
#include <string>
#include <vector>

namespace cadrelle::center {

inline constexpr wchar_t kReliabilityReportName[] = L"ReliabilityReport.log";

struct StabilityMetric {
  std::string timeGenerated;  // "yyyymmddhhnnss..." as the query gives it
  double index = 0;
};

struct ReliabilityRecord {
  std::string timeGenerated;
  std::string sourceName;
  std::int64_t eventIdentifier = 0;
  std::vector<std::string> insertionStrings;
};

struct ReliabilityData {
  bool connected = false;  // the locator and the namespace were there
  std::vector<StabilityMetric> metrics;
  std::vector<ReliabilityRecord> records;
};

// The records from `startDate` ("yyyymmdd") on; a failing query leaves its list empty (or
// holding what came before the failure).
ReliabilityData QueryReliabilityData(const std::string& startDate);

// The file's text (CR LF lines): "OS version: <text>"; when connected, "Indexes:", one line per
// day ("yyyy-mm-dd", a tab, the index times 10 rounded half to even; the first metric of a
// day that follows another day), "Log records:" and one line per record (the first 14
// characters of its time, tab, source, tab, event id, tab, each insertion string followed by
// ";" with control characters and ";" inside it written as "_").
std::string FormatReliabilityReport(const std::string& osVersion, const ReliabilityData& data);

// Writes the report anew; false only when the file could not be written.
bool WriteReliabilityReport(const std::wstring& path, const std::string& startDate);

// The first date the uninstall report covers: 30 days before today, "yyyymmdd".
std::string ReliabilityStartDate();

}  // namespace cadrelle::center
