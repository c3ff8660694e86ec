// The rules about names and sizes that the window, the command line and the
// benchmarks all apply. Every text here is ASCII, so one copy serves the
// byte names of the command line and the wide names of the window alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The extensions of the files that are checked (web pages and scripts),
// upper case, each with its dot.
inline constexpr std::string_view kTargetExtensions[] = {".HTM", ".HTML", ".VBS", ".HTT",
                                                         ".ASP", ".JSP",  ".PHP", ".MHT"};

// The target extensions as the window's extension option writes them: each
// followed by ";" (".HTM;.HTML;...;.MHT;").
std::string TargetExtensionList();

// True when the name's extension, from its last "." on, is a target extension
// in any letter case of its ASCII letters.
bool IsTargetName(std::string_view name);
bool IsTargetName(std::wstring_view name);

// The folder that no walk enters: the browser cache of old Windows. Matched
// exactly, letter case included.
inline constexpr std::string_view kSkippedFolderName = "Temporary Internet Files";
bool IsSkippedFolderName(std::string_view name);
bool IsSkippedFolderName(std::wstring_view name);

// The size option: files inside folders of this many bytes or fewer are not
// targets.
inline constexpr std::uint64_t kSmallFileSize = 10240;

// A cleaned file's backup is the infected file under its name followed by this.
inline constexpr std::string_view kBackupSuffix = "_Redlof";

// While a file is cleaned, its cleaned copy is written beside it under its
// name followed by this, and takes its place only when whole.
inline constexpr std::string_view kCleaningTempSuffix = ".quellspur-cleaning.tmp";

// Equal ignoring the letter case of ASCII letters only.
bool SameTextAscii(std::string_view a, std::string_view b);

// An ASCII text as a wide string, for the wide names of the window side.
std::wstring WideAscii(std::string_view ascii);
