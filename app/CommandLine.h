// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of scripts: every setting as an option over a profile's values, files and
// folders as arguments, parsed once and checked before any photo is touched.

#include "Exception.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lumvale {

// A command line that cannot run: the message names the problem in one line.
class EUsage : public Exception {
 public:
  using Exception::Exception;
};

enum class TOverwritePolicy { ask, always, never };

// What a command line asks that needs no settings and no run.
enum class TInformation { none, help, version, profiles };

// Where the name addition goes, when the command line says.
enum class TAddition { profile, suffix, prefix, none };

// One run of the command line. Unset values keep the profile's.
struct TCommandLine {
  QString profile = QStringLiteral("default");
  std::optional<int> width, height;  // 0: no limit
  std::optional<int> quality;
  std::optional<int> maxSizeKB;  // 0: no limit
  std::optional<bool> progressive;
  TAddition addition = TAddition::profile;
  QString additionText;
  QString output;  // absolute; empty: the profile's choice
  // Switched on or off by an option, or the profile's.
  std::optional<bool> recursive, keepDate, keepInfo, keepLocation, upright, keepColourProfile,
      skipErrors;
  TOverwritePolicy overwrite = TOverwritePolicy::ask;
  // Whether someone can answer a question: standard input and standard error are a terminal
  // (set by the caller).
  bool canAsk = false;
  int threads = 0;  // 0: one per core
  bool dryRun = false;
  bool json = false;
  bool quiet = false;
  TInformation information = TInformation::none;
  QStringList inputs;  // as given, in order
};

// Whether arguments are a script's command line. A launcher's "-p:PROFILE FILE..." is not, and
// keeps its own rules: there "-P:NAME" is ignored. Any other argument that begins with "-"
// makes it one, so that a mistyped option is refused instead of ignored.
bool IsScriptCommandLine(const QStringList& arguments);

// The request of a command line that parses, without the translation (which is not set up
// before the application is); none for anything else, whose mistakes ParseCommandLine tells.
TInformation InformationRequest(const QStringList& arguments);

// Parses the arguments (after the program's name). "-p:NAME" is --profile NAME (before "--").
// The last of an option given twice counts. Relative paths are taken from workingFolder. Throws EUsage for an
// unknown option, a missing or malformed value, options that contradict each other, an output
// that names a file, or no file or folder at all; reads no photo and writes nothing.
TCommandLine ParseCommandLine(const QStringList& arguments, const QString& workingFolder);

// The text of --help: usage, every option, the exit codes.
QString CommandLineHelp();

// A text shown on one line of a terminal: line breaks and other control characters written as
// escapes, so that a name can neither break the line nor steer the terminal.
QString OneLine(const QString& text);

// Exit codes of a command-line run.
enum TExitCode { exitDone = 0, exitSomeFailed = 1, exitUsageOrCancelled = 2 };

}  // namespace lumvale
