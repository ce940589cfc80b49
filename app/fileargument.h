#pragma once

#include <string>
#include <vector>

// The program's arguments with the file of the "f" switch that counts (the last one) made
// absolute against `folder`, read by the rules of ParseCommandLineArgs: a running instance, whose
// current folder may be another, then opens the same file. All else stays as it was, and so does
// everything when `folder` is empty or the absolute path would read as a switch of its own.
// Free of Qt: the launcher uses it too.
std::vector<std::string> WithAbsoluteFile(std::vector<std::string> args, const std::string& folder);

// The process's current folder; empty when it has none (it was removed).
std::string CurrentFolder();
