// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: the localization first, then the main window and the message loop. With
// arguments and no screen, the command-line batch runs without windows and reports on the
// terminal; a script's command line is parsed and checked before anything else happens.
#include "CommandLine.h"
#include "Exception.h"
#include "GnuGettext.h"
#include "Logo.h"
#include "MainWindow.h"
#include "QtDialogService.h"
#include "RunSummary.h"
#include "SectionStore.h"
#include "StopSignals.h"
#include "TerminalDialogService.h"
#include "TerminalReport.h"
#include "Version.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

using namespace lumvale;

namespace {

// A launcher's form and the window's, for a command line without options.
const char* kShortUsage =
    "usage: lumvale [OPTION...] [PHOTO|FOLDER...]\n"
    "       lumvale -p:PROFILE PHOTO...\n"
    "       lumvale --open [FILE...]\n"
    "Without a screen there is no window: give photos or folders to process.\n"
    "lumvale --help lists the options.\n";

bool HaveScreen() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform &&
      (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0)) {
    return false;
  }
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The stored profiles' names and "default", as the profile box lists them.
void PrintProfiles() {
  QSettings file(SettingsFilePath(), QSettings::IniFormat);
  QStringList names = TSectionStore(file, QStringLiteral("profiles")).ReadSections();
  if (!names.contains(QStringLiteral("default"), Qt::CaseInsensitive)) names << "default";
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(names.begin(), names.end(), collator);
  for (const QString& name : names) std::printf("%s\n", qPrintable(name));
}

}  // namespace

int main(int argc, char** argv) {
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  const bool developerCheck =
      raw.value(0) == QLatin1String("--translate") || raw.value(0) == QLatin1String("--languages");
  const bool open = raw.value(0) == QLatin1String("--open");
  const bool script = !developerCheck && !open && IsScriptCommandLine(raw);
  // Help and version need no window system and no settings.
  switch (script ? InformationRequest(raw) : TInformation::none) {
    case TInformation::none:
      break;
    case TInformation::help:
      std::fputs(qPrintable(CommandLineHelp()), stdout);
      return 0;
    case TInformation::version:
      std::printf("Lumvale %s\n", kVersion);
      return 0;
    case TInformation::profiles:
      PrintProfiles();
      return 0;
  }
  const bool headless = !HaveScreen();
  if (headless) {
    if (raw.isEmpty() || open) {
      std::fputs(kShortUsage, stderr);
      return exitUsageOrCancelled;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // A script's arguments are all its own: Qt is given none of them to take as its options
  // ("-platform", "-style", "-reverse").
  int qtArgc = script ? 1 : argc;
  QApplication app(qtArgc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumvale"));
  // Ties every window to the menu entry: Wayland's app id, and the icon docks and task bars show.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QApplication::setWindowIcon(LumvaleIcon());
  try {
    TLocalization localization;
    const QStringList args = script ? raw : QApplication::arguments().mid(1);
    // Developer checks of the translation.
    if (args.value(0) == QLatin1String("--translate") && args.size() == 2) {
      std::printf("%s\n", qPrintable(Translate(args[1])));
      return 0;
    }
    if (args.value(0) == QLatin1String("--languages")) {
      QStringList codes;
      ListLanguages(QStringLiteral("default"), codes);
      std::printf("%s\n", qPrintable(codes.join(u' ')));
      return 0;
    }
    std::optional<TCommandLine> commandLine;
    if (script) {
      try {
        commandLine = ParseCommandLine(args, QDir::currentPath());
        // The question is asked on standard error and answered on standard input.
        commandLine->canAsk = ::isatty(STDIN_FILENO) != 0 && ::isatty(STDERR_FILENO) != 0;
      } catch (const EUsage& e) {
        std::fprintf(stderr, "lumvale: %s\n", qPrintable(OneLine(e.Message())));
        return exitUsageOrCancelled;
      }
    }
    std::unique_ptr<TDialogService> dialogs;
    if (headless) {
      dialogs = std::make_unique<TerminalDialogService>();
    } else {
      dialogs = std::make_unique<QtDialogService>();
    }
    std::unique_ptr<TTerminalReport> report;
    if (commandLine) {
      report = std::make_unique<TTerminalReport>(commandLine->json, commandLine->quiet,
                                                 ::isatty(STDERR_FILENO) != 0);
      dialogs = report->Around(std::move(dialogs));
    }
    SetDialogService(std::move(dialogs));
    TfrmMain frmMain;
    // A script's run stops after the photo at hand on Ctrl+C or a job runner's SIGTERM, with
    // its summary and exit code 2; a second signal ends it at once.
    std::unique_ptr<TStopSignals> stop;
    if (commandLine) {
      frmMain.Script = &*commandLine;
      frmMain.ScriptReport = report.get();
      stop = std::make_unique<TStopSignals>();
      QObject::connect(stop.get(), &TStopSignals::Stop, &frmMain,
                       [&frmMain] { frmMain.Cancelled = true; });
    } else if (open) {
      // The program's menu entry: the files and folders a file manager hands over are listed.
      frmMain.OpenInputs(args.mid(1));
    } else {
      frmMain.Arguments = args;
    }
    if (headless && !commandLine) {
      QObject::connect(&frmMain, &TfrmMain::StatusShown,
                       [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
      QObject::connect(&frmMain, &TfrmMain::ProgressShown, [](int position, int maximum) {
        if (position % 3 == 0) std::fprintf(stderr, "[%d/%d]\n", position / 3, maximum / 3);
      });
      QObject::connect(&frmMain, &TfrmMain::BatchEnded, &app, [&frmMain](TBatchOutcome outcome) {
        // The last line sums the run up, in the words of a script's run.
        std::fprintf(stderr, "%s\n", qPrintable(SummaryLine(frmMain.RunSummary->Totals())));
        // Skipped photos were listed on standard error; the batch did not do all it was given.
        int code = exitUsageOrCancelled;
        if (outcome == TBatchOutcome::finished) code = frmMain.SkippedPhotos.isEmpty() ? 0 : 1;
        if (outcome == TBatchOutcome::error) code = exitSomeFailed;
        QCoreApplication::exit(code);
      });
    }
    if (headless) {
      // Nobody would see the windows: they are never shown, so nothing is laid out or painted
      // and the status window makes no preview; the batch starts as on a shown window.
      frmMain.setAttribute(Qt::WA_DontShowOnScreen);
      frmMain.FormShow();
    } else {
      frmMain.show();
    }
    const int code = app.exec();
    // The report that the dialog service wipes the progress line of goes before it.
    SetDialogService(nullptr);
    return code;
  } catch (const Exception& e) {
    std::fprintf(stderr, "lumvale: %s\n", e.what());
    return 1;
  }
}
