// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of scripts: what it accepts, what it refuses before touching anything, and
// a run of it in the window, told to a recording report.
#include "BatchFixture.h"
#include "CommandLine.h"
#include "FileBytes.h"
#include "GnuGettext.h"
#include "JpegImage.h"
#include "MainWindow.h"
#include "PhotoTestSupport.h"
#include "QtPrinters.h"
#include "ScriptReport.h"
#include "ScriptedDialogs.h"
#include "TerminalReport.h"
#include "TestImages.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <map>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Lists the names below folder relative to it, with files in sub-folders given as "sub/name".
// Without QDir::Hidden, hidden entries are left out.
QStringList FilesIn(const QString& folder) {
  QStringList names;
  QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (QFileInfo(dir.filePath(name)).isDir()) {
      for (const QString& inner : FilesIn(dir.filePath(name))) names << name + "/" + inner;
    } else {
      names << name;
    }
  }
  return names;
}

}  // namespace

// Decides whether an argument list is a script's command line or a launcher's list of photos.
TEST(CommandLine, WhichArgumentsAreAScriptsCommandLine) {
  struct Case {
    QStringList arguments;
    bool script;
  };
  // Only the colon form "-p:Web" and plain names stay a launcher's line. A misspelt option such as
  // "--widht" still makes a script line, so that the mistake is reported, not opened as a photo.
  const Case cases[] = {
      {{}, false},
      {{"/photos/a.jpg"}, false},
      {{"-p:Web", "/photos/a.jpg"}, false},
      // A launcher's command line ignores arguments of another form, as it always did.
      {{"-P:Web", "/photos/a.jpg"}, false},
      {{"-"}, false},
      {{"-p", "Web", "a.jpg"}, true},
      {{"-p:Web", "-W", "800", "a.jpg"}, true},
      {{"a.jpg", "--widht", "800"}, true},
      {{"-w", "800", "a.jpg"}, true},
      {{"-W:100", "a.jpg"}, true},
      {{"--help"}, true},
  };
  // The failing arguments are printed with the expectation.
  for (const Case& c : cases) {
    EXPECT_EQ(IsScriptCommandLine(c.arguments), c.script) << c.arguments.join(' ').toStdString();
  }
}

// Parsing turns options into the run's settings, resolving relative names against here.
TEST(CommandLine, OptionsBecomeTheRunsSettings) {
  const QString here = "/work/here";
  struct Case {
    QStringList arguments;
    std::function<void(const TCommandLine&)> check;
  };
  // The first case shows the defaults: the "default" profile, ask before overwriting, and the
  // profile's addition. Further down, a profile name of 120 characters is cut to 100, and "--"
  // makes every later argument a name, even one that looks like an option.
  const Case cases[] = {
      {{"--width", "800", "-o", "small", "folder"},
       [&](const TCommandLine& c) {
         EXPECT_EQ(c.width, 800);
         EXPECT_FALSE(c.height);
         EXPECT_FALSE(c.quality);
         EXPECT_EQ(c.output, here + "/small");
         EXPECT_EQ(c.inputs, QStringList{here + "/folder"});
         EXPECT_EQ(c.profile, "default");
         EXPECT_EQ(c.overwrite, TOverwritePolicy::ask);
         EXPECT_EQ(c.addition, TAddition::profile);
       }},
      {{"-p:Web", "a.jpg", "/b/c.heic"},
       [&](const TCommandLine& c) {
         EXPECT_EQ(c.profile, "Web");
         EXPECT_EQ(c.inputs, (QStringList{here + "/a.jpg", "/b/c.heic"}));
       }},
      {{"-pWeb", "-W0", "-H=600", "-q", "75", "-s", "0", "x"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.profile, "Web");
         // -W0 gives 0, which is a set value and not an absent one.
         EXPECT_EQ(c.width, 0) << "0 turns the limit off";
         EXPECT_EQ(c.height, 600);
         EXPECT_EQ(c.quality, 75);
         EXPECT_EQ(c.maxSizeKB, 0);
       }},
      {{"--profile=" + QString(120, u'L'), "x"},
       [](const TCommandLine& c) { EXPECT_EQ(c.profile, QString(100, u'L')); }},
      // The last of a repeated option counts, as scripts that add to a base line expect.
      {{"-q", "50", "x", "--quality", "60"}, [](const TCommandLine& c) { EXPECT_EQ(c.quality, 60); }},
      {{"-rn", "--baseline", "--prefix", "web", "--json", "--quiet", "-j", "3", "x"},
       [](const TCommandLine& c) {
         // "-rn" is two short flags together, -r and -n; --baseline sets progressive to false.
         EXPECT_EQ(c.recursive, true);
         EXPECT_TRUE(c.dryRun);
         EXPECT_EQ(c.progressive, false);
         EXPECT_EQ(c.addition, TAddition::prefix);
         EXPECT_EQ(c.additionText, "web");
         EXPECT_TRUE(c.json);
         EXPECT_TRUE(c.quiet);
         EXPECT_EQ(c.threads, 3);
       }},
      {{"--progressive", "--suffix", "s", "--overwrite", "x"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.progressive, true);
         EXPECT_EQ(c.addition, TAddition::suffix);
         EXPECT_EQ(c.overwrite, TOverwritePolicy::always);
       }},
      {{"--no-addition", "-o", "/out", "--no-overwrite", "x"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.addition, TAddition::none);
         EXPECT_EQ(c.output, "/out");
         EXPECT_EQ(c.overwrite, TOverwritePolicy::never);
       }},
      {{"--keep-location", "--keep-date", "--no-upright", "--no-profile-colour", "--skip-errors",
        "x"},
       [](const TCommandLine& c) {
         // --keep-location implies keeping the information it belongs to.
         EXPECT_EQ(c.keepInfo, true) << "the location is kept with the information";
         EXPECT_EQ(c.keepLocation, true);
         EXPECT_EQ(c.keepDate, true);
         EXPECT_EQ(c.upright, false);
         EXPECT_EQ(c.keepColourProfile, false);
         EXPECT_EQ(c.skipErrors, true);
         // Nothing said about recursion, so the value comes from the profile.
         EXPECT_FALSE(c.recursive) << "the profile's";
       }},
      // What a profile switched on, an option switches off.
      {{"--no-recursive", "--no-keep-info", "--upright", "--profile-colour", "--no-skip-errors",
        "--no-keep-date", "x"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.recursive, false);
         EXPECT_EQ(c.keepInfo, false);
         // --no-keep-info takes the location with it.
         EXPECT_EQ(c.keepLocation, false) << "the location goes with the information";
         EXPECT_EQ(c.upright, true);
         EXPECT_EQ(c.keepColourProfile, true);
         EXPECT_EQ(c.skipErrors, false);
         EXPECT_EQ(c.keepDate, false);
       }},
      {{"--keep-info", "--no-keep-location", "x"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.keepInfo, true);
         EXPECT_EQ(c.keepLocation, false);
       }},
      {{"--", "-p:Web", "--help"},
       [&](const TCommandLine& c) {
         // After "--", "-p:Web" is a file name, so the profile stays "default" and no help is
         // asked for.
         EXPECT_EQ(c.profile, "default");
         EXPECT_EQ(c.inputs, (QStringList{here + "/-p:Web", here + "/--help"}));
         EXPECT_EQ(c.information, TInformation::none);
       }},
      {{"-W", "10", "--", "-odd.jpg"},
       [&](const TCommandLine& c) { EXPECT_EQ(c.inputs, QStringList{here + "/-odd.jpg"}); }},
  };
  // SCOPED_TRACE marks each failure with the case's arguments.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    c.check(ParseCommandLine(c.arguments, here));
  }
}

// Help, version and profile listing are asked for without a run. An option's value, anything after
// "--", or any mistake in the line turns the request off.
TEST(CommandLine, InformationWithoutARun) {
  const QList<QPair<QStringList, TInformation>> cases = {
      {{"--help"}, TInformation::help},
      {{"-nh", "folder"}, TInformation::help},
      {{"-W", "800", "--version"}, TInformation::version},
      {{"--list-profiles"}, TInformation::profiles},
      {{"--", "--help"}, TInformation::none},
      {{"--suffix", "--help", "folder"}, TInformation::none},
      // A mistake is told, not passed over.
      {{"--list-profiles", "--bogus"}, TInformation::none},
      {{"-W", "800", "folder"}, TInformation::none},
  };
  // "-nh" contains h, so it asks for help. In "--suffix --help", "--help" is the suffix's value,
  // not a request.
  for (const auto& [arguments, information] : cases) {
    EXPECT_EQ(InformationRequest(arguments), information) << arguments.join(' ').toStdString();
  }
  // OneLine escapes a newline as \n and other control characters as \x with two hex digits, so a
  // tab becomes \x09.
  EXPECT_EQ(OneLine("a\nb\x1b[2Jc\td"), "a\\nb\\x1b[2Jc\\x09d");
}

namespace {

// The program's texts in English.
class English : public testing::Test {
 protected:
  // LANG=C makes the messages English. install_ is declared first, so it is built before l10n_,
  // which uses its executable and table.
  English() : env_({{"LANG", "C"}}), l10n_(install_.Executable(), install_.Table()) {}
  Installation install_;
  Environment env_;
  TLocalization l10n_;
};

}  // namespace

TEST_F(English, MistakesAreRefusedWithOneLineNamingThem) {
  QTemporaryDir dir;
  // The file exists so that "-o file.txt" names a file, not a folder.
  QFile(dir.filePath("file.txt")).open(QIODevice::WriteOnly);
  struct Case {
    QStringList arguments;
    QString message;
  };
  // Each message is matched only at its start. "%1" checks that the value is shown as given,
  // 99999999999 exceeds the int range in the message, and "-W:100" is refused here even though it
  // marks a script line.
  const Case cases[] = {
      {{"--widht", "800", "x"}, "Unknown option 'widht'."},
      {{"-w", "800", "x"}, "Unknown option 'w'."},
      {{"x", "-W"}, "Missing value after '-W'."},
      {{"-q", "0", "x"}, "Invalid value \"0\" for --quality: a whole number from 1 to 100"},
      {{"-q", "101", "x"}, "Invalid value \"101\" for --quality"},
      {{"-W", "abc", "x"}, "Invalid value \"abc\" for --width"},
      {{"-H", "-5", "x"}, "Invalid value \"-5\" for --height"},
      {{"-W", "800px", "x"}, "Invalid value \"800px\" for --width"},
      {{"-W:100", "x"}, "Invalid value \":100\" for --width"},
      {{"-W", "+5", "x"}, "Invalid value \"+5\" for --width"},
      {{"-q", " 50", "x"}, "Invalid value \" 50\" for --quality"},
      {{"-W", "%1", "x"},
       "Invalid value \"%1\" for --width: a whole number from 0 to 2147483647 is needed."},
      {{"-W", "99999999999", "x"}, "Invalid value \"99999999999\" for --width"},
      {{"-r", "--no-recursive", "x"}, "--recursive and --no-recursive contradict each other."},
      {{"--keep-location", "--no-keep-info", "x"}, "--keep-location and --no-keep-info"},
      {{"--suffix", "a\nb", "x"}, "Invalid value \"a\nb\" for --suffix"},
      {{"-s", "1e3", "x"}, "Invalid value \"1e3\" for --max-size"},
      {{"-j", "0", "x"}, "Invalid value \"0\" for --threads"},
      {{"-o", "file.txt", "x"}, "--output names \"file.txt\", which is a file, not a folder."},
      {{"-o", "", "x"}, "--output needs a folder."},
      {{"--progressive", "--baseline", "x"}, "--progressive and --baseline contradict each other."},
      {{"--suffix", "a", "--prefix", "b", "x"}, "--suffix and --prefix contradict each other."},
      {{"--suffix", "a", "--no-addition", "-o", "o", "x"}, "--suffix and --no-addition"},
      {{"--overwrite", "--no-overwrite", "x"}, "--overwrite and --no-overwrite"},
      {{"--no-addition", "x"}, "--no-addition needs --output"},
      {{"--suffix", "a/b", "x"}, "Invalid value \"a/b\" for --suffix"},
      {{"--prefix", "", "x"}, "Invalid value \"\" for --prefix"},
      {{"-p", "", "x"}, "--profile needs a profile's name."},
      {{"-W", "800"}, "No photo or folder given."},
      {{"-W", "800", ""}, "An empty name is no photo or folder."},
      {{"-W", "800", "--open", "x"}, "--open opens the main window"},
  };
  for (const Case& c : cases) {
    try {
      ParseCommandLine(c.arguments, dir.path());
      // Reached only if ParseCommandLine accepted the arguments without throwing EUsage.
      ADD_FAILURE() << "accepted: " << c.arguments.join(' ').toStdString();
    } catch (const EUsage& e) {
      EXPECT_TRUE(e.Message().startsWith(c.message)) << e.Message().toStdString();
      // The message may hold a raw newline, as in the "a\nb" suffix case; OneLine must flatten it.
      EXPECT_FALSE(OneLine(e.Message()).contains(u'\n')) << e.Message().toStdString();
    }
  }
}

TEST_F(English, TheSummaryLine) {
  // The default locale is saved and restored at the end; EXPECT does not return early, so
  // restoration always runs.
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  TRunTotals t;
  t.written = 3;
  t.kept = 1;
  t.skipped = 1;
  // 4 MiB down to 1 MiB shows as "4.0 MB → 1.0 MB (−75 %)", and 4.24 s rounds to "4.2 s".
  t.bytesBefore = 4 * 1024 * 1024;
  t.bytesAfter = 1024 * 1024;
  t.seconds = 4.24;
  EXPECT_EQ(SummaryLine(t),
            QString::fromUtf8("3 written, 1 kept, 1 skipped, 0 failed; 4.0 MB → 1.0 MB (−75 %); 4.2 s"));
  // A dry run reports wouldWrite in place of written.
  t.dryRun = true;
  t.wouldWrite = 2;
  // 3725 s is 1 h 2 min 5 s, shown as "1:02:05".
  t.seconds = 3725;
  t.cancelled = true;
  EXPECT_EQ(SummaryLine(t), QString::fromUtf8("2 would be written, 1 kept, 1 skipped, 0 failed; "
                                              "4.0 MB → 1.0 MB (−75 %); 1:02:05; cancelled"));
  QLocale::setDefault(before);
}

namespace {

// What a run told, kept for the test.
class RecordingReport final : public TScriptReport {
 public:
  // started stays -1 unless Started is called, which tells a run refused before it began.
  void Started(int count, int64_t) override { started = count; }
  void PhotoStarted(int, const QString& path, int64_t) override { order << path; }
  void PhotoEnded(const TPhotoResult& result) override { results.push_back(result); }
  void Status(const QString& line) override { lines << line; }
  void Error(const QString& message) override { errors << message; }
  void Ended(const TRunTotals& t) override { totals = t; }

  int started = -1;
  QStringList order, lines, errors;
  std::vector<TPhotoResult> results;
  TRunTotals totals;
};

// Runs scripts against an ini file inside the temporary folder; relative names resolve against
// that folder, and dialogs records boxes and supplies answers.
class ScriptRun : public English {
 protected:

  QString Ini() const { return dir.filePath("Lumvale.ini"); }
  QString Photo(const QString& name, int width = 64, int height = 48) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFile(path, MakeJpeg({.width = width, .height = height}));
    return path;
  }
  int Run(const QStringList& arguments, RecordingReport& report) {
    // Each run gets a new window reading the ini, so nothing is carried from one run to the next.
    TfrmMain w(Ini());
    return w.RunScript(ParseCommandLine(arguments, dir.path()), report);
  }

  ScriptedDialogs dialogs;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(ScriptRun, OptionsAndTheSameProfileWriteTheSameBytes) {
  Photo("in/a.jpg", 640, 480);
  Photo("in/b.jpg", 300, 500);
  {
    QSettings ini(Ini(), QSettings::IniFormat);
    // The Web profile limits to 200×150, quality 70 and 2 KB, with baseline, the suffix "web" and
    // a full output path; the options run below states the same settings.
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, QString>>{
             {"cbmaxwidth", "1"}, {"maxwidth", "200"}, {"cbmaxheight", "1"}, {"maxheight", "150"},
             {"quality", "70"}, {"cbfilesize", "1"}, {"filesize", "2"}, {"cbprogressive", "0"},
             {"ext", "web"}, {"pathtype", "1"}, {"defpath", dir.filePath("byprofile")}}) {
      ini.setValue(QString("profiles/Web/") + key, value);
    }
  }
  RecordingReport byProfile, byOptions;
  EXPECT_EQ(Run({"-p", "Web", "in"}, byProfile), exitDone);
  EXPECT_EQ(Run({"-W", "200", "-H", "150", "-q", "70", "-s", "2", "--baseline", "--suffix", "web",
                 "-o", "byoptions", "in"},
                byOptions),
            exitDone);
  ASSERT_EQ(FilesIn(dir.filePath("byprofile")), (QStringList{"a_web.jpg", "b_web.jpg"}));
  // The same names must come out of both runs, and the loop below compares their bytes.
  ASSERT_EQ(FilesIn(dir.filePath("byoptions")), FilesIn(dir.filePath("byprofile")));
  for (const QString& name : FilesIn(dir.filePath("byprofile"))) {
    EXPECT_EQ(Read(dir.filePath("byoptions/" + name)), Read(dir.filePath("byprofile/" + name)))
        << name.toStdString();
  }
  // The report tells what was written.
  ASSERT_EQ(byOptions.results.size(), 2u);
  for (const TPhotoResult& r : byOptions.results) {
    SCOPED_TRACE(r.input.toStdString());
    EXPECT_EQ(r.status, TPhotoResult::TStatus::written);
    EXPECT_EQ(r.bytes, QFileInfo(r.output).size());
    // The limit of "-s 2" is in KB, so 2 × 1024 bytes.
    EXPECT_LE(r.bytes, 2 * 1024);
    EXPECT_EQ(r.inputBytes, QFileInfo(r.input).size());
    EXPECT_EQ(QSize(r.width, r.height), JpegSize(r.output));
  }
  // Quality is lowered below 70 to meet the size limit.
  EXPECT_LT(byOptions.results[0].quality, 70) << "lowered for the size limit";
  EXPECT_EQ(byOptions.results[0].output, dir.filePath("byoptions/a_web.jpg"));
  // 640×480 scaled by 0.3125 gives exactly 200×150.
  EXPECT_EQ(QSize(byOptions.results[0].width, byOptions.results[0].height), QSize(200, 150));
  // 300×500 is limited by height: 150/500 = 0.3, and 300 × 0.3 = 90.
  EXPECT_EQ(QSize(byOptions.results[1].width, byOptions.results[1].height), QSize(90, 150));
  EXPECT_EQ(byOptions.totals.written, 2);
  // bytesAfter sums the written sizes.
  EXPECT_EQ(byOptions.totals.bytesAfter, byOptions.results[0].bytes + byOptions.results[1].bytes);
  // Nothing of the run was stored: the profile is as it was, and no other appeared.
  QSettings ini(Ini(), QSettings::IniFormat);
  // The script run stored nothing back into the ini.
  EXPECT_EQ(ini.value("profiles/Web/quality").toString(), "70");
  EXPECT_FALSE(ini.contains("profiles/default/quality"));
  EXPECT_FALSE(ini.contains("settings/activeProfile"));
}

TEST_F(ScriptRun, ADryRunWritesNothingAndTellsWhatTheRunWould) {
  Photo("a.jpg", 640, 480);
  Photo("tree/sub/b.jpg", 480, 640);
  const QStringList args = {"-W", "100", "-r", "-o", "out", "a.jpg", "tree"};
  RecordingReport dry, real;
  EXPECT_EQ(Run(QStringList{"--dry-run"} + args, dry), exitDone);
  // The dry run does not even make the output folder.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out"))) << "not even the output folder";
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(Run(args, real), exitDone);
  EXPECT_EQ(FilesIn(dir.filePath("out")), (QStringList{"a_small.jpg", "sub/b_small.jpg"}));
  ASSERT_EQ(dry.results.size(), 2u);
  ASSERT_EQ(real.results.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(dry.results[i].status, TPhotoResult::TStatus::wouldWrite);
    EXPECT_EQ(dry.results[i].output, real.results[i].output);
    // The predicted size equals the real file's, so the dry run encodes each photo in full.
    EXPECT_EQ(dry.results[i].bytes, QFileInfo(real.results[i].output).size());
    EXPECT_EQ(dry.results[i].width, real.results[i].width);
  }
  EXPECT_EQ(dry.totals.wouldWrite, 2);
  EXPECT_EQ(dry.totals.written, 0);
  // Now the outputs exist: a dry run without --overwrite says they would be kept.
  RecordingReport again;
  // -n is the short form of --dry-run; since the outputs now exist and there is no --overwrite,
  // both are kept.
  EXPECT_EQ(Run(QStringList{"-n"} + args, again), exitDone);
  EXPECT_EQ(again.totals.kept, 2);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ScriptRun, ExitCodesAndWhatEachPhotoBecame) {
  Photo("a.jpg");
  Photo("c.jpg");
  Write(dir.filePath("b.jpg"), "no");
  Write(dir.filePath("notes.txt"), "text");
  using S = TPhotoResult::TStatus;
  // Collects each photo's status in report order.
  const auto statuses = [](const RecordingReport& r) {
    std::vector<S> s;
    for (const TPhotoResult& result : r.results) s.push_back(result.status);
    return s;
  };
  {
    // Without --skip-errors the first bad photo ends the run; the ones after it are not touched.
    RecordingReport r;
    // b.jpg fails and ends the run, so c.jpg gets no result at all.
    EXPECT_EQ(Run({"-W", "32", "a.jpg", "b.jpg", "c.jpg"}, r), exitSomeFailed);
    EXPECT_EQ(statuses(r), (std::vector<S>{S::written, S::failed}));
    EXPECT_TRUE(r.results[1].reason.contains("Not a JPEG file")) << r.results[1].reason;
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].contains(dir.filePath("b.jpg")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("c_small.jpg")));
    EXPECT_EQ(r.totals.failed, 1);
    EXPECT_EQ(r.totals.exitCode, exitSomeFailed);
  }
  {
    // With it: a file that is no photo and one that is missing are errors of those files.
    RecordingReport r;
    // The text file, the missing file and the bad photo are skipped; a and c are written over the
    // first block's outputs. The exit code still reports failures.
    EXPECT_EQ(Run({"--skip-errors", "--overwrite", "a.jpg", "notes.txt", "gone.jpg", "b.jpg",
                   "c.jpg"},
                  r),
              exitSomeFailed);
    EXPECT_EQ(statuses(r),
              (std::vector<S>{S::written, S::skipped, S::skipped, S::skipped, S::written}));
    EXPECT_EQ(r.results[2].reason, "File not found");
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(r.totals.skipped, 3);
  }
  {
    // Outputs that exist are kept when nobody at a terminal can be asked: done, not failed.
    RecordingReport r;
    // a.jpg is given twice but runs once. With no way to ask, the existing outputs are kept and
    // the run counts as done.
    EXPECT_EQ(Run({"a.jpg", "c.jpg", "a.jpg"}, r), exitDone);
    EXPECT_EQ(statuses(r), (std::vector<S>{S::kept, S::kept})) << "a photo given twice runs once";
    EXPECT_TRUE(dialogs.boxes.empty());
  }
  {
    // At a terminal the question is asked; Cancel ends the run as cancelled.
    RecordingReport r;
    TCommandLine c = ParseCommandLine({"a.jpg", "c.jpg"}, dir.path());
    // canAsk sends the questions to dialogs: No keeps a's output, and Cancel at c ends the run.
    c.canAsk = true;
    dialogs.answers = {mbNo, mbCancel};
    TfrmMain w(Ini());
    EXPECT_EQ(w.RunScript(c, r), exitUsageOrCancelled);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(r.totals.cancelled);
    dialogs.boxes.clear();
  }
  {
    RecordingReport r;
    // An unknown profile is refused before Started is called.
    EXPECT_EQ(Run({"-p", "Nope", "a.jpg"}, r), exitUsageOrCancelled);
    EXPECT_EQ(r.errors, QStringList{"There is no profile named \"Nope\"."});
    EXPECT_EQ(r.started, -1) << "refused before the run";
  }
  {
    QDir().mkpath(dir.filePath("empty/sub"));
    RecordingReport r;
    // An empty sub-folder holds no photo, and the output folder is not made.
    EXPECT_EQ(Run({"-o", "never", "empty"}, r), exitUsageOrCancelled);
    EXPECT_EQ(r.errors, QStringList{"There is no photo to process."});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("never")));
  }
}

TEST_F(ScriptRun, FoldersAreWalkedAsTheInputListWalksThem) {
  Photo("shots/1.jpg");
  Photo("shots/2.JPG");
  Photo("shots/deep/3.jpeg");
  Photo("shots/.hidden/4.jpg");
  Write(dir.filePath("shots/readme.txt"), "text");
  // Outputs of an earlier run inside the folder are not read back.
  Photo("shots/small/old_small.jpg");
  RecordingReport flat;
  // Without -r, only 1.jpg and 2.JPG are read; the text file, the hidden and deep folders, and the
  // output folder are not.
  EXPECT_EQ(Run({"-W", "32", "-o", "shots/small", "shots"}, flat), exitDone);
  EXPECT_EQ(flat.order, (QStringList{dir.filePath("shots/1.jpg"), dir.filePath("shots/2.JPG")}));
  RecordingReport deep;
  EXPECT_EQ(Run({"-W", "32", "-r", "--overwrite", "--no-addition", "-o", "shots/small", "shots"},
                deep),
            exitDone);
  // With -r the count is 3: deep/3.jpeg is added, but .hidden and the output folder stay out.
  EXPECT_EQ(deep.order.size(), 3) << deep.order.join(", ").toStdString();
  // --no-addition keeps the input names and mirrors deep/, while the previous run's files remain
  // alongside.
  EXPECT_EQ(FilesIn(dir.filePath("shots/small")),
            (QStringList{"1.jpg", "1_small.jpg", "2.JPG", "2_small.jpg", "deep/3.jpeg",
                         "old_small.jpg"}));
}

namespace {

// A phone's photo: turned by its EXIF orientation, with a location and a colour profile.
std::vector<uint8_t> CameraPhoto() {
  // The orientation value and GPS fields give --no-upright and --keep-location something to
  // change.
  const std::vector<uint8_t> tiff = Exif([](Exiv2::ExifData& e) {
    e["Exif.Image.Model"] = "Lumvale Test Camera";
    e["Exif.Image.Orientation"] = uint16_t(6);
    e["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    e["Exif.GPSInfo.GPSLatitude"] = "47/1 22/1 3000/100";
  });
  // An APP1 segment with the "Exif\0\0" header, followed by the TIFF bytes.
  Segment exif{0xE1, {'E', 'x', 'i', 'f', 0, 0}};
  exif.payload.insert(exif.payload.end(), tiff.begin(), tiff.end());
  // Only the header's colour space matters: the job copies the profile's bytes.
  Segment icc{0xE2, {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1}};
  std::vector<uint8_t> profile(600, 7);
  // Bytes 16 to 19 of an ICC header hold the colour space, set here to "RGB ".
  std::copy_n("RGB ", 4, profile.begin() + 16);
  icc.payload.insert(icc.payload.end(), profile.begin(), profile.end());
  return WithSegments(MakeJpeg({.width = 96, .height = 64}), {exif, icc});
}

}  // namespace

// Each option does what the same setting stored in a profile does, and it does change the run.
TEST_F(ScriptRun, EachOptionIsItsProfileSetting) {
  const QString photo = dir.filePath("in/cam.jpg");
  QDir().mkpath(dir.filePath("in"));
  WriteFile(photo, CameraPhoto());
  const QDateTime taken(QDate(2001, 2, 3), QTime(4, 5, 6));
  {
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(taken, QFileDevice::FileModificationTime));
  }
  // The base settings are set so that each option below differs from them in exactly one setting.
  const std::map<QString, QString> base = {{"cbprogressive", "0"}, {"autorotate", "1"},
                                           {"keepicc", "1"},       {"keepexif", "0"},
                                           {"keepgps", "0"},       {"keepdate", "0"},
                                           {"ext", "s"}};
  const auto store = [&](const QString& profile, std::map<QString, QString> values) {
    QSettings ini(Ini(), QSettings::IniFormat);
    for (const auto& [key, value] : values) ini.setValue("profiles/" + profile + "/" + key, value);
  };
  store("default", base);
  // Runs with --overwrite into folder and returns the single output path, or an empty string if
  // the run did not give exactly one result.
  const auto output = [&](const QStringList& args, const QString& folder) {
    RecordingReport r;
    EXPECT_EQ(Run(args + QStringList{"--overwrite", "-o", folder, "in"}, r), exitDone);
    return r.results.size() == 1 ? r.results[0].output : QString();
  };
  const QString plain = output({}, "plain");
  struct Case {
    QStringList option;
    std::map<QString, QString> setting;
  };
  const Case cases[] = {
      {{"--progressive"}, {{"cbprogressive", "1"}}},
      {{"--no-upright"}, {{"autorotate", "0"}}},
      {{"--no-profile-colour"}, {{"keepicc", "0"}}},
      {{"--keep-info"}, {{"keepexif", "1"}}},
      {{"--keep-location"}, {{"keepexif", "1"}, {"keepgps", "1"}}},
      {{"-q", "40"}, {{"quality", "40"}}},
      {{"-s", "1"}, {{"cbfilesize", "1"}, {"filesize", "1"}}},
      {{"-W", "50"}, {{"cbmaxwidth", "1"}, {"maxwidth", "50"}}},
      {{"-H", "40"}, {{"cbmaxheight", "1"}, {"maxheight", "40"}}},
      {{"--suffix", "web"}, {{"ext", "web"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.join(' ').toStdString());
    // Each case gets its own profile P1, P2 and so on, and its own folders on and pn.
    const QString profile = QString("P%1").arg(++n);
    std::map<QString, QString> values = base;
    // The case's settings override the base ones.
    for (const auto& [key, value] : c.setting) values[key] = value;
    store(profile, values);
    const QString byOption = output(c.option, QString("o%1").arg(n));
    const QString byProfile = output({"-p", profile}, QString("p%1").arg(n));
    ASSERT_FALSE(byOption.isEmpty());
    EXPECT_EQ(QFileInfo(byOption).fileName(), QFileInfo(byProfile).fileName());
    EXPECT_EQ(Read(byOption), Read(byProfile));
    // An option must change either the bytes or the name; --suffix changes only the name.
    EXPECT_TRUE(Read(byOption) != Read(plain) ||
                QFileInfo(byOption).fileName() != QFileInfo(plain).fileName())
        << "the option changed nothing";
  }
  // What changes no byte: the name's place and the file's date.
  EXPECT_EQ(QFileInfo(output({"--prefix", "web"}, "prefixed")).fileName(), "web_cam.jpg");
  EXPECT_EQ(Read(dir.filePath("prefixed/web_cam.jpg")), Read(plain));
  // Without --keep-date the output gets its write time.
  EXPECT_NE(QFileInfo(plain).lastModified(), taken);
  EXPECT_EQ(QFileInfo(output({"--keep-date"}, "dated")).lastModified(), taken);
}

// Two photos that would give one output: the second is an error of its own, never a silent
// replacement of the first nor "kept" in its place.
TEST_F(ScriptRun, OneOutputIsNeverWrittenTwice) {
  Photo("A/x.jpg", 64, 48);
  Photo("B/x.jpg", 48, 64);
  using S = TPhotoResult::TStatus;
  // The clash is checked three ways: asking, with --overwrite, and as a dry run.
  for (const QStringList& extra : {QStringList{}, QStringList{"--overwrite"}, QStringList{"-n"}}) {
    SCOPED_TRACE(extra.join(' ').toStdString());
    QDir(dir.filePath("out")).removeRecursively();
    RecordingReport r;
    // The second photo is skipped, so the exit code reports failures.
    EXPECT_EQ(Run(extra + QStringList{"--skip-errors", "--no-addition", "-o", "out", "A", "B"}, r),
              exitSomeFailed);
    ASSERT_EQ(r.results.size(), 2u);
    EXPECT_NE(r.results[0].status, S::skipped);
    EXPECT_EQ(r.results[1].status, S::skipped);
    EXPECT_EQ(r.results[1].reason, "\"" + dir.filePath("out/x.jpg") + "\" is written from \"" +
                                       dir.filePath("A/x.jpg") + "\" in this run already.");
    // A dry run writes nothing, so there is no file whose size could be checked.
    if (!extra.contains("-n")) {
      EXPECT_EQ(JpegSize(dir.filePath("out/x.jpg")), QSize(64, 48)) << "the first photo's";
    }
  }
}

TEST_F(ScriptRun, AnOutputFolderThatCannotBeIsRefusedBeforeTheRun) {
  Photo("in/a.jpg");
  // A profile with a full-path type and no folder gives the empty name in the first message.
  QSettings(Ini(), QSettings::IniFormat).setValue("profiles/Empty/pathtype", "1");
  QSettings(Ini(), QSettings::IniFormat).setValue("profiles/Relative/pathtype", "1");
  QSettings(Ini(), QSettings::IniFormat).setValue("profiles/Relative/defpath", "out");
  const QList<QPair<QStringList, QString>> cases = {
      {{"-p", "Empty", "in"}, "The output folder \"\" is no full path of a folder."},
      {{"-p", "Relative", "in"}, "The output folder \"out\" is no full path of a folder."},
      {{"-n", "-o", "in/a.jpg/sub", "in"},
       "Cannot make the output folder \"" + dir.filePath("in/a.jpg/sub") + "\"."},
      {{"-o", "in/a.jpg/sub", "in"},
       "Cannot make the output folder \"" + dir.filePath("in/a.jpg/sub") + "\"."},
  };
  for (const auto& [args, message] : cases) {
    RecordingReport r;
    EXPECT_EQ(Run(args, r), exitUsageOrCancelled) << args.join(' ').toStdString();
    EXPECT_EQ(r.errors, QStringList{message});
    EXPECT_EQ(r.started, -1);
  }
  // None of the refused runs wrote anything into in.
  EXPECT_EQ(FilesIn(dir.filePath("in")), QStringList{"a.jpg"});
}
