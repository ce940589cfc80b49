#pragma once

#include <QString>
#include <cstdint>
#include <ctime>

// The job log's path: <data folder>/<program name>/<program name>[.log], creating the folder when
// it is missing. ".log" is added only when the program's name has no extension of its own.
QString GetLogFilePath(const QString& programPath);
QString GetLogFilePath();

// One log line for a job that ended at the given time, as UTF-16 text with CR LF.
QString FormatLogLine(std::time_t when, uint64_t byteTotal, const QString& file);

// Appends the line for a job that ends now to the log (UTF-16LE, no byte-order mark). Failures
// are reported ("CFile::Open", "CFile::Write") and leave the file as it was.
void AppendLogLine(const QString& logFile, uint64_t byteTotal, const QString& file);
