// The command line of scripts, parsed by one QCommandLineParser table into one run's settings.
#include "CommandLine.h"

#include "GnuGettext.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <climits>

namespace lumvale {

namespace {

// The options, in the order --help lists them.
struct TOptionTable {
  QCommandLineOption profile{{"p", "profile"}, "The profile whose settings are the base of the run "
                                               "(default: \"default\"); -p:NAME is the same.",
                             "NAME"};
  QCommandLineOption width{{"W", "width"}, "Maximum width in pixels; 0 turns the limit off.",
                           "PX"};
  QCommandLineOption height{{"H", "height"}, "Maximum height in pixels; 0 turns the limit off.",
                            "PX"};
  QCommandLineOption quality{{"q", "quality"}, "JPEG quality, 1 to 100.", "Q"};
  QCommandLineOption maxSize{{"s", "max-size"},
                             "Maximum file size in kilobytes (1024 bytes); the quality is "
                             "lowered until the file fits. 0 turns the limit off.",
                             "KB"};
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
  QCommandLineOption keepDate{"keep-date", "Give each output its photo's modification time."};
  QCommandLineOption keepInfo{"keep-info", "Keep the photo information (EXIF, XMP, IPTC)."};
  QCommandLineOption keepLocation{"keep-location",
                                  "Keep the photo information with the location in it."};
  QCommandLineOption noUpright{"no-upright",
                               "Leave photos as stored instead of turning them upright."};
  QCommandLineOption noProfileColour{"no-profile-colour", "Leave the colour profile out."};
  QCommandLineOption skipErrors{"skip-errors",
                                "Go on after a photo that cannot be read or written."};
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
    parser.addOptions({profile,   width,        height,   quality,      maxSize,    progressive,
                       baseline,  suffix,       prefix,   noAddition,   output,     recursive,
                       keepDate,  keepInfo,     keepLocation, noUpright, noProfileColour,
                       skipErrors, overwrite,   noOverwrite, threads,   dryRun,     json,
                       quiet,     listProfiles, help,     version,      open});
    parser.addPositionalArgument("PHOTO|FOLDER", "Photos, and folders of photos, in order.",
                                 "[PHOTO|FOLDER...]");
  }
};

// The value of an option as a whole number in [low, high].
int Number(const QCommandLineParser& parser, const QCommandLineOption& option, int low, int high) {
  const QString text = parser.value(option);
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value < low || value > high) {
    throw EUsage(Translate("Invalid value \"%1\" for --%2: a whole number from %3 to %4 is needed.")
                     .arg(text, option.names().last())
                     .arg(low)
                     .arg(high));
  }
  return value;
}

void Exclusive(const QCommandLineParser& parser, const QCommandLineOption& a,
               const QCommandLineOption& b) {
  if (parser.isSet(a) && parser.isSet(b)) {
    throw EUsage(Translate("--%1 and --%2 contradict each other.")
                     .arg(a.names().last(), b.names().last()));
  }
}

QString AdditionText(const QCommandLineParser& parser, const QCommandLineOption& option) {
  const QString text = parser.value(option);
  if (text.isEmpty() || text.contains(u'/') || text.contains(QChar(0))) {
    throw EUsage(Translate("Invalid value \"%1\" for --%2: a text without \"/\" is needed.")
                     .arg(text, option.names().last()));
  }
  return text;
}

}  // namespace

bool IsScriptCommandLine(const QStringList& arguments) {
  // "-P:NAME" or any "-x:" stays the launcher's: an argument of a form it ignores.
  static const QRegularExpression launcherForm(QStringLiteral("^-.:"));
  for (const QString& argument : arguments) {
    if (argument.startsWith(u'-') && argument.size() > 1 && !launcherForm.match(argument).hasMatch())
      return true;
  }
  return false;
}

TCommandLine ParseCommandLine(const QStringList& arguments, const QString& workingFolder) {
  QStringList words{QStringLiteral("lumvale")};
  for (const QString& argument : arguments) {
    words << (argument.startsWith(QLatin1String("-p:"))
                  ? QStringLiteral("--profile=") + argument.mid(3)
                  : argument);
  }
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  TOptionTable o;
  o.AddTo(parser);
  if (!parser.parse(words)) throw EUsage(parser.errorText());

  TCommandLine c;
  c.help = parser.isSet(o.help);
  c.version = parser.isSet(o.version);
  c.listProfiles = parser.isSet(o.listProfiles);
  if (c.help || c.version || c.listProfiles) return c;
  if (parser.isSet(o.open)) {
    throw EUsage(Translate("--open opens the main window and takes no other option."));
  }

  // The same 100 characters a launcher's profile name is cut to.
  if (parser.isSet(o.profile)) c.profile = parser.value(o.profile).left(100);
  if (c.profile.isEmpty()) throw EUsage(Translate("--profile needs a profile's name."));
  if (parser.isSet(o.width)) c.width = Number(parser, o.width, 0, INT_MAX);
  if (parser.isSet(o.height)) c.height = Number(parser, o.height, 0, INT_MAX);
  if (parser.isSet(o.quality)) c.quality = Number(parser, o.quality, 1, 100);
  // The limit in bytes must fit the settings' 32-bit kilobytes.
  if (parser.isSet(o.maxSize)) c.maxSizeKB = Number(parser, o.maxSize, 0, INT_MAX);
  if (parser.isSet(o.threads)) c.threads = Number(parser, o.threads, 1, 64);

  Exclusive(parser, o.progressive, o.baseline);
  if (parser.isSet(o.progressive)) c.progressive = true;
  if (parser.isSet(o.baseline)) c.progressive = false;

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
    c.output = QDir::cleanPath(here.absoluteFilePath(given));
    const QFileInfo info(c.output);
    if (info.exists() && !info.isDir()) {
      throw EUsage(Translate("--output names \"%1\", which is a file, not a folder.").arg(given));
    }
  }
  if (c.addition == TAddition::none && c.output.isEmpty()) {
    throw EUsage(Translate(
        "--no-addition needs --output: next to the photos it would write over them."));
  }

  c.recursive = parser.isSet(o.recursive);
  c.keepDate = parser.isSet(o.keepDate);
  c.keepLocation = parser.isSet(o.keepLocation);
  c.keepInfo = parser.isSet(o.keepInfo) || c.keepLocation;
  c.noUpright = parser.isSet(o.noUpright);
  c.noColourProfile = parser.isSet(o.noProfileColour);
  c.skipErrors = parser.isSet(o.skipErrors);
  Exclusive(parser, o.overwrite, o.noOverwrite);
  if (parser.isSet(o.overwrite)) c.overwrite = TOverwritePolicy::always;
  if (parser.isSet(o.noOverwrite)) c.overwrite = TOverwritePolicy::never;
  c.dryRun = parser.isSet(o.dryRun);
  c.json = parser.isSet(o.json);
  c.quiet = parser.isSet(o.quiet);

  for (const QString& input : parser.positionalArguments()) {
    if (input.isEmpty()) throw EUsage(Translate("An empty name is no photo or folder."));
    c.inputs << QDir::cleanPath(here.absoluteFilePath(input));
  }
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
  QString text = parser.helpText();
  // Without an application object Qt cannot know the program's name.
  text.replace(QStringLiteral("<executable_name>"), QStringLiteral("lumvale"));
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
