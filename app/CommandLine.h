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
  bool recursive = false;
  bool keepDate = false;
  bool keepInfo = false;
  bool keepLocation = false;
  bool noUpright = false;
  bool noColourProfile = false;
  bool skipErrors = false;
  TOverwritePolicy overwrite = TOverwritePolicy::ask;
  // Whether someone can answer a question: standard input is a terminal (set by the caller).
  bool canAsk = false;
  int threads = 0;  // 0: one per core
  bool dryRun = false;
  bool json = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool listProfiles = false;
  QStringList inputs;  // as given, in order
};

// Whether arguments are a script's command line. A launcher's "-p:PROFILE FILE..." is not, and
// keeps its own rules: there an argument of another form is ignored. Any other argument that
// begins with "-" makes it one, so that a mistyped option is refused instead of ignored.
bool IsScriptCommandLine(const QStringList& arguments);

// Parses the arguments (after the program's name). "-p:NAME" is --profile NAME. The last of an
// option given twice counts. Relative paths are taken from workingFolder. Throws EUsage for an
// unknown option, a missing or malformed value, options that contradict each other, an output
// that names a file, or no file or folder at all; reads no photo and writes nothing.
TCommandLine ParseCommandLine(const QStringList& arguments, const QString& workingFolder);

// The text of --help: usage, every option, the exit codes.
QString CommandLineHelp();

// Exit codes of a command-line run.
enum TExitCode { exitDone = 0, exitSomeFailed = 1, exitUsageOrCancelled = 2 };

}  // namespace lumvale
