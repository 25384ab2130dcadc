// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of scripts, parsed by one QCommandLineParser table into one run's settings.
#include "CommandLine.h"

#include "GnuGettext.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace lumvale {

namespace {

// The options, in the order --help lists them.
struct TOptionTable {
  // Error messages quote an option by its last name (names().last()), so each short name comes
  // first in its list: "p" then "profile" makes messages say --profile.
  QCommandLineOption profile{{"p", "profile"}, "The profile whose settings are the base of the run "
                                               "(default: \"default\"); -p:NAME is the same.",
                             "NAME"};
  QCommandLineOption width{{"W", "width"}, "Maximum width in pixels; 0 turns the limit off.",
                           "PX"};
  QCommandLineOption height{{"H", "height"}, "Maximum height in pixels; 0 turns the limit off.",
                            "PX"};
  // The value ranges are enforced by ParseCommandLine's Number calls, not by this table.
  QCommandLineOption quality{{"q", "quality"}, "JPEG quality, 1 to 100.", "Q"};
  QCommandLineOption maxSize{{"s", "max-size"},
                             "Maximum file size in kilobytes (1024 bytes); the quality is "
                             "lowered until the file fits. 0 turns the limit off.",
                             "KB"};
  // Paired switches take no value; ParseCommandLine refuses a pair given together, such as
  // --progressive with --baseline.
  QCommandLineOption progressive{"progressive", "Write progressive JPEG files."};
  QCommandLineOption baseline{"baseline", "Write baseline JPEG files."};
  QCommandLineOption suffix{"suffix", "Add TEXT at the end of each name: IMG_1_TEXT.jpg.", "TEXT"};
  QCommandLineOption prefix{"prefix", "Add TEXT in front of each name: TEXT_IMG_1.jpg.", "TEXT"};
  QCommandLineOption noAddition{"no-addition",
                                "Keep the photos' names (only with --output; a HEIF photo's "
                                "name ends in .jpg)."};
  QCommandLineOption output{{"o", "output"},
                            "Write into DIR, made with its parents when missing (default: the "
                            "profile's folder, or next to each photo).",
                            "DIR"};
  QCommandLineOption recursive{{"r", "recursive"},
                               "Folders include their sub-folders, mirrored below --output."};
  QCommandLineOption noRecursive{"no-recursive", "Folders give only their own photos."};
  QCommandLineOption keepDate{"keep-date", "Give each output its photo's modification time."};
  QCommandLineOption noKeepDate{"no-keep-date", "Outputs get the time they are written."};
  QCommandLineOption keepInfo{"keep-info", "Keep the photo information (EXIF, XMP, IPTC)."};
  QCommandLineOption noKeepInfo{"no-keep-info", "Leave the photo information out."};
  QCommandLineOption keepLocation{"keep-location",
                                  "Keep the photo information with the location in it."};
  QCommandLineOption noKeepLocation{"no-keep-location",
                                    "Leave the location out of kept photo information."};
  QCommandLineOption upright{"upright", "Turn photos upright as their camera says."};
  QCommandLineOption noUpright{"no-upright",
                               "Leave photos as stored instead of turning them upright."};
  QCommandLineOption profileColour{"profile-colour", "Keep the colour profile."};
  QCommandLineOption noProfileColour{"no-profile-colour", "Leave the colour profile out."};
  QCommandLineOption skipErrors{"skip-errors",
                                "Go on after a photo that cannot be read or written."};
  QCommandLineOption noSkipErrors{"no-skip-errors",
                                  "End the run at a photo that cannot be read or written."};
  QCommandLineOption overwrite{"overwrite", "Replace existing output files."};
  QCommandLineOption noOverwrite{"no-overwrite",
                                 "Keep existing output files (the default when standard input "
                                 "is no terminal; on a terminal the program asks)."};
  QCommandLineOption threads{{"j", "threads"},
                             "Photos prepared at once, 1 to 64 (default: one per core, at most "
                             "8, or LUMVALE_THREADS).",
                             "N"};
  QCommandLineOption dryRun{{"n", "dry-run"},
                            "Do everything but write: report what would be written, with sizes; "
                            "nothing is asked."};
  QCommandLineOption json{"json",
                          "One JSON object per photo on standard output, then one with the "
                          "totals."};
  QCommandLineOption quiet{"quiet", "No progress and no status lines; errors only."};
  QCommandLineOption listProfiles{"list-profiles", "Print the names of the stored profiles."};
  QCommandLineOption help{{"h", "help"}, "This text."};
  QCommandLineOption version{"version", "The program's version."};
  // Handled at start; listed so that they are not refused here.
  QCommandLineOption open{"open", "Open the main window with the files and folders listed."};

  void AddTo(QCommandLineParser& parser) {
    // Every option must be registered for parse() to accept it, including --open, which
    // ParseCommandLine then refuses whenever it is set; this list's order is the order of --help.
    parser.addOptions({profile,      width,        height,         quality,        maxSize,
                       progressive,  baseline,     suffix,         prefix,         noAddition,
                       output,       recursive,    noRecursive,    keepDate,       noKeepDate,
                       keepInfo,     noKeepInfo,   keepLocation,   noKeepLocation, upright,
                       noUpright,    profileColour, noProfileColour, skipErrors,   noSkipErrors,
                       overwrite,    noOverwrite,  threads,        dryRun,         json,
                       quiet,        listProfiles, help,           version,        open});
    // The third argument is the syntax shown on the usage line.
    parser.addPositionalArgument("PHOTO|FOLDER", "Photos, and folders of photos, in order.",
                                 "[PHOTO|FOLDER...]");
  }
};

// The value of an option as a whole number in [low, high], written in decimal digits only.
int Number(const QCommandLineParser& parser, const QCommandLineOption& option, int low, int high) {
  // At most ten digits, with no sign, space or other base: ten digits always fit a qlonglong, so
  // "9999999999" converts exactly and is refused as above INT_MAX instead of wrapping.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
  const QString text = parser.value(option);
  bool ok = digits.match(text).hasMatch();
  // When the pattern fails, the conversion is skipped, ok stays false and the 0 is never used.
  const qlonglong value = ok ? text.toLongLong(&ok) : 0;
  // Example: --quality 0 gives 0 < 1, so the message names "0", "quality", "1" and "100"; an empty
  // value fails the pattern and is refused the same way.
  if (!ok || value < low || value > high) {
    // All at once: a value that holds "%1" must not be filled in itself.
    throw EUsage(
        Translate("Invalid value \"%1\" for --%2: a whole number from %3 to %4 is needed.")
            .arg(text, option.names().last(), QString::number(low), QString::number(high)));
  }
  // The value has passed the range test against int bounds, so the cast keeps it unchanged.
  return int(value);
}

void Exclusive(const QCommandLineParser& parser, const QCommandLineOption& a,
               const QCommandLineOption& b) {
  // isSet only tells whether an option was given at all, so the two conflict whatever their order
  // or count.
  if (parser.isSet(a) && parser.isSet(b)) {
    throw EUsage(Translate("--%1 and --%2 contradict each other.")
                     .arg(a.names().last(), b.names().last()));
  }
}

// A setting an option pair switches on or off; unset, the profile's.
std::optional<bool> Switch(const QCommandLineParser& parser, const QCommandLineOption& on,
                           const QCommandLineOption& off) {
  // The contradiction is checked first, so giving both throws instead of letting one of them win.
  Exclusive(parser, on, off);
  if (parser.isSet(on)) return true;
  if (parser.isSet(off)) return false;
  return std::nullopt;
}

QString AdditionText(const QCommandLineParser& parser, const QCommandLineOption& option) {
  const QString text = parser.value(option);
  // Control characters are refused along with an empty text and "/", so the added text stays part
  // of a single file name.
  const bool control = std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.category() == QChar::Other_Control;
  });
  if (text.isEmpty() || text.contains(u'/') || control) {
    throw EUsage(Translate("Invalid value \"%1\" for --%2: a text without \"/\" is needed.")
                     .arg(text, option.names().last()));
  }
  return text;
}

// Parses into parser; false with its error text when it cannot. "-p:NAME" before "--" is
// --profile NAME.
bool Parse(const QStringList& arguments, QCommandLineParser& parser, TOptionTable& table) {
  // QCommandLineParser::parse takes the first word as the program's name, so a placeholder comes
  // first.
  QStringList words{QStringLiteral("lumvale")};
  bool options = true;
  for (const QString& argument : arguments) {
    // From "--" on, every word passes unchanged, so "-p:x" there stays a positional argument; "--"
    // itself passes on and ends the options for the parser too.
    if (argument == QLatin1String("--")) options = false;
    // Example: "-p:Web" becomes "--profile=Web"; a bare "-p:" becomes "--profile=", whose empty
    // value ParseCommandLine refuses.
    words << (options && argument.startsWith(QLatin1String("-p:"))
                  ? QStringLiteral("--profile=") + argument.mid(3)
                  : argument);
  }
  // A single-dash word is read as a run of short options: "-rn" is -r and -n, and a word such as
  // "-quiet" fails on its unknown letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  table.AddTo(parser);
  // parse gives false for an unknown option or a missing value, leaving the reason in errorText.
  return parser.parse(words);
}

TInformation Information(const QCommandLineParser& parser, const TOptionTable& o) {
  // With several requests given, help wins over version, and version over list-profiles.
  if (parser.isSet(o.help)) return TInformation::help;
  if (parser.isSet(o.version)) return TInformation::version;
  if (parser.isSet(o.listProfiles)) return TInformation::profiles;
  return TInformation::none;
}

}  // namespace

TInformation InformationRequest(const QStringList& arguments) {
  QCommandLineParser parser;
  TOptionTable o;
  // No value is checked on this path, so "--help -q 0" still answers help; only a line that fails
  // to parse gives none.
  return Parse(arguments, parser, o) ? Information(parser, o) : TInformation::none;
}

QString OneLine(const QString& text) {
  QString line;
  line.reserve(text.size());
  for (const QChar c : text) {
    // Example: "a\nb" becomes the five characters a, backslash, n, backslash, b; a tab becomes
    // "\x09".
    if (c == u'\n') {
      line += QStringLiteral("\\n");
    } else if (c.category() == QChar::Other_Control) {
      // Field width 2 in base 16 padded with '0' suffices, since Other_Control code points end at
      // 0x9F.
      line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      line += c;
    }
  }
  return line;
}

bool IsScriptCommandLine(const QStringList& arguments) {
  // "-P:NAME" stays the launcher's: an argument of a form it ignores.
  static const QRegularExpression launcherForm(QStringLiteral("^-[pP]:"));
  // A lone "-" does not count, nor do words starting "-p:" or "-P:"; any other leading dash does,
  // including "--": "-p:Web a.jpg" gives false and "-p:Web -q 80" gives true.
  for (const QString& argument : arguments) {
    if (argument.startsWith(u'-') && argument.size() > 1 && !launcherForm.match(argument).hasMatch())
      return true;
  }
  return false;
}

TCommandLine ParseCommandLine(const QStringList& arguments, const QString& workingFolder) {
  QCommandLineParser parser;
  TOptionTable o;
  if (!Parse(arguments, parser, o)) throw EUsage(parser.errorText());

  TCommandLine c;
  c.information = Information(parser, o);
  // Information requests return before any other check, so "--help --open" gives help.
  if (c.information != TInformation::none) return c;
  if (parser.isSet(o.open)) {
    throw EUsage(Translate("--open opens the main window and takes no other option."));
  }

  // The same 100 characters a launcher's profile name is cut to.
  if (parser.isSet(o.profile)) c.profile = parser.value(o.profile).left(100);
  // Only an empty --profile value can reach this throw.
  if (c.profile.isEmpty()) throw EUsage(Translate("--profile needs a profile's name."));
  // Limits that are not given stay unset, so the profile's values apply.
  if (parser.isSet(o.width)) c.width = Number(parser, o.width, 0, INT_MAX);
  if (parser.isSet(o.height)) c.height = Number(parser, o.height, 0, INT_MAX);
  if (parser.isSet(o.quality)) c.quality = Number(parser, o.quality, 1, 100);
  // The limit in bytes must fit the settings' 32-bit kilobytes.
  if (parser.isSet(o.maxSize)) c.maxSizeKB = Number(parser, o.maxSize, 0, INT_MAX);
  // When --threads is not given, threads stays 0.
  if (parser.isSet(o.threads)) c.threads = Number(parser, o.threads, 1, 64);

  // After this check at most one of the two assignments below runs.
  Exclusive(parser, o.progressive, o.baseline);
  if (parser.isSet(o.progressive)) c.progressive = true;
  if (parser.isSet(o.baseline)) c.progressive = false;

  // Pairwise checks leave at most one of suffix, prefix and no-addition, so the else-if chain
  // below never has to choose.
  Exclusive(parser, o.suffix, o.prefix);
  Exclusive(parser, o.suffix, o.noAddition);
  Exclusive(parser, o.prefix, o.noAddition);
  if (parser.isSet(o.suffix)) {
    c.addition = TAddition::suffix;
    c.additionText = AdditionText(parser, o.suffix);
  } else if (parser.isSet(o.prefix)) {
    c.addition = TAddition::prefix;
    c.additionText = AdditionText(parser, o.prefix);
  } else if (parser.isSet(o.noAddition)) {
    c.addition = TAddition::none;
  }

  const QDir here(workingFolder);
  if (parser.isSet(o.output)) {
    const QString given = parser.value(o.output);
    if (given.isEmpty()) throw EUsage(Translate("--output needs a folder."));
    // An absolute path is kept as given and a relative one is resolved against workingFolder;
    // cleanPath drops "." and ".." and doubled slashes: from /home/u, "out/../web" gives
    // /home/u/web.
    c.output = QDir::cleanPath(here.absoluteFilePath(given));
    const QFileInfo info(c.output);
    // A folder that does not exist yet passes; only an existing non-folder is refused, quoted as
    // typed.
    if (info.exists() && !info.isDir()) {
      throw EUsage(Translate("--output names \"%1\", which is a file, not a folder.").arg(given));
    }
  }
  // Checked after --output has been read, so the order of the two options on the line does not
  // matter.
  if (c.addition == TAddition::none && c.output.isEmpty()) {
    throw EUsage(Translate(
        "--no-addition needs --output: next to the photos it would write over them."));
  }

  c.recursive = Switch(parser, o.recursive, o.noRecursive);
  c.keepDate = Switch(parser, o.keepDate, o.noKeepDate);
  c.keepInfo = Switch(parser, o.keepInfo, o.noKeepInfo);
  c.keepLocation = Switch(parser, o.keepLocation, o.noKeepLocation);
  // The location is kept with the information, and goes with it.
  Exclusive(parser, o.keepLocation, o.noKeepInfo);
  // Comparing the optional with true holds only when it is set and true: --keep-location alone
  // also sets keepInfo, and --no-keep-info alone also clears keepLocation.
  if (c.keepLocation == true) c.keepInfo = true;
  if (c.keepInfo == false) c.keepLocation = false;
  c.upright = Switch(parser, o.upright, o.noUpright);
  c.keepColourProfile = Switch(parser, o.profileColour, o.noProfileColour);
  c.skipErrors = Switch(parser, o.skipErrors, o.noSkipErrors);
  Exclusive(parser, o.overwrite, o.noOverwrite);
  // With neither option given, the policy stays ask.
  if (parser.isSet(o.overwrite)) c.overwrite = TOverwritePolicy::always;
  if (parser.isSet(o.noOverwrite)) c.overwrite = TOverwritePolicy::never;
  c.dryRun = parser.isSet(o.dryRun);
  c.json = parser.isSet(o.json);
  c.quiet = parser.isSet(o.quiet);

  // Positional arguments include words after "--", so a name beginning with "-" can be given
  // there.
  for (const QString& input : parser.positionalArguments()) {
    if (input.isEmpty()) throw EUsage(Translate("An empty name is no photo or folder."));
    // The inputs keep their order; duplicates are not removed here.
    c.inputs << QDir::cleanPath(here.absoluteFilePath(input));
  }
  // Every option is checked before this, so an option's mistake is reported before a missing
  // input.
  if (c.inputs.isEmpty()) throw EUsage(Translate("No photo or folder given."));
  return c;
}

QString CommandLineHelp() {
  QCommandLineParser parser;
  TOptionTable o;
  o.AddTo(parser);
  parser.setApplicationDescription(
      "Downsizes photos (JPEG, HEIC, HEIF, AVIF) into JPEG files.\n"
      "\n"
      "Without arguments, opens the main window. With options, or -p, processes the photos\n"
      "and the photos of the folders (.jpg .jpeg .jpe .jfif .heic .heif .hif .avif) with a\n"
      "profile's settings, changed by the options for this run only, and ends by itself.\n"
      "A launcher's command line, -p:PROFILE followed by photos, works as it always did.");
  // The parser has options and a description but no application object behind it.
  QString text = parser.helpText();
  // Without an application object Qt cannot know the program's name.
  text.replace(QStringLiteral("<executable_name>"), QStringLiteral("lumvale"));
  // The codes listed match the TExitCode values 0, 1 and 2.
  text +=
      "\nExit codes:\n"
      "  0  every photo was written, or an existing output was rightly kept\n"
      "  1  at least one photo failed or was skipped\n"
      "  2  the command line was wrong, there was no photo to process, or the run was\n"
      "     cancelled\n"
      "\nEnvironment: LUMVALE_THREADS (photos prepared at once), LANG (the language).\n"
      "See lumvale(1).\n";
  return text;
}

}  // namespace lumvale
