// SPDX-License-Identifier: GPL-3.0-or-later
// The built lumvale run as scripts run it: standard output and error read, exit codes checked,
// several processes at once, and a launcher's command line as it always was.
#include "JpegImage.h"
#include "QtPrinters.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Starts the built program as a child process, the way a shell script would, and checks its
// standard output and error, its exit code and the files it leaves behind. Exec gives each run a
// fixed environment: the locale and display variables are removed, the platform is offscreen, and
// the settings folder lies inside the test's temporary folder. It then waits for the process and
// returns the code and both streams as a Result; Lumvale is Exec with the built program's path.
// Photo and Text lay out the inputs, and FilesBelow lists what a run left, so whole trees can be
// compared in one check.
struct Result {
  // Stays -1 when the process never finished or crashed, so it never matches an expected 0, 1 or
  // 2.
  int code = -1;
  QString out, err;
};

// Runs lumvale in folder without a screen, in English, with a settings file of its own and
// standard input no terminal; or any program, for a pipeline.
Result Exec(const QString& folder, const QString& program, const QStringList& args,
            const QStringList& env = {}) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  // Removing these makes messages come out untranslated and keeps a real screen or the developer's
  // own thread setting from reaching the run.
  for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY",
                           "LUMVALE_THREADS"})
    e.remove(name);
  e.insert("QT_QPA_PLATFORM", "offscreen");
  // The program reads and writes its settings below the test's folder;
  // ALaunchersCommandLineIsAsItWas puts a profile at config/Lumvale/Lumvale.ini there.
  e.insert("XDG_CONFIG_HOME", folder + "/config");
  // A shell pipeline calls the built program as "$LUMVALE", as ManyProcessesOverOneArchive does.
  e.insert("LUMVALE", LUMVALE_EXECUTABLE);
  // Each entry is split at its first '=' and the rest is kept whole, so "LANG=de_DE.UTF-8" sets
  // LANG to de_DE.UTF-8. These are inserted after the removals above, so they win over them.
  for (const QString& kv : env) e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
  p.setProcessEnvironment(e);
  p.setWorkingDirectory(folder);
  p.start(program, args);
  // With the write end closed, anything the child reads from standard input ends at once instead
  // of waiting for a test that never writes.
  p.closeWriteChannel();
  // After two minutes the run counts as failed and the default Result is returned with empty
  // streams.
  if (!p.waitForFinished(120000)) return {};
  // A crash is reported as -1 rather than as whatever code QProcess holds. Both streams are read
  // only after the process has ended.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

Result Lumvale(const QString& folder, const QStringList& args, const QStringList& env = {}) {
  return Exec(folder, LUMVALE_EXECUTABLE, args, env);
}

// Parent folders are made first, so nested paths such as archive/2019/trip/c.jpeg can be written
// directly.
void Photo(const QString& path, int width = 120, int height = 90) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteFile(path, MakeJpeg({.width = width, .height = height}));
}

void Text(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Only files are listed, searched recursively, with names relative to folder and sorted, so the
// result does not depend on directory order. An empty folder adds nothing, and a missing folder
// gives an empty list.
QStringList FilesBelow(const QString& folder) {
  QStringList names;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
  names.sort();
  return names;
}

}  // namespace

TEST(ScriptProcess, JsonTellsWhatWasWritten) {
  QTemporaryDir dir;
  Photo(dir.filePath("in/a.jpg"), 400, 300);
  Photo(dir.filePath("in/b.jpg"), 90, 160);
  Text(dir.filePath("in/c.jpg"), "no photo");
  // With -s 2 each output must stay within 2048 bytes, as the check on "bytes" below shows.
  // --skip-errors lets the run go on past c.jpg.
  const Result r = Lumvale(dir.path(), {"--json", "-W", "100", "-s", "2", "--skip-errors", "-o",
                                        "out", "in"});
  // A run that skipped a photo ends with 1, not 0. The totals line repeats the same code.
  EXPECT_EQ(r.code, 1) << r.err.toStdString();
  const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
  // Three lines, one per input, then one totals line.
  ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
  int written = 0;
  // The per-photo lines are matched by input name rather than by position, so their order does not
  // matter.
  for (const QString& line : lines.mid(0, 3)) {
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(line.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    const QString input = o["input"].toString();
    SCOPED_TRACE(input.toStdString());
    EXPECT_EQ(QFileInfo(input).path(), dir.filePath("in"));
    EXPECT_EQ(o["input_bytes"].toInteger(), QFileInfo(input).size());
    if (input.endsWith("c.jpg")) {
      EXPECT_EQ(o["status"].toString(), "skipped");
      EXPECT_TRUE(o["reason"].toString().contains("Not a JPEG file")) << line.toStdString();
      // Even a skipped photo names the output it would have had.
      EXPECT_EQ(o["output"].toString(), dir.filePath("out/c_small.jpg")) << "the one it was for";
      EXPECT_TRUE(o["bytes"].isNull());
      continue;
    }
    ++written;
    EXPECT_EQ(o["status"].toString(), "written");
    const QString output = o["output"].toString();
    // baseName cuts at the first dot, so a.jpg becomes out/a_small.jpg.
    EXPECT_EQ(output, dir.filePath("out/" + QFileInfo(input).baseName() + "_small.jpg"));
    EXPECT_EQ(o["bytes"].toInteger(), QFileInfo(output).size());
    EXPECT_LE(o["bytes"].toInteger(), 2048);
    // The written file is read back, so the reported size must match the real picture rather than
    // merely the request.
    TJPEGImage jpeg;
    jpeg.LoadFromFile(output);
    EXPECT_EQ(o["width"].toInt(), jpeg.Width());
    EXPECT_EQ(o["height"].toInt(), jpeg.Height());
    EXPECT_GE(o["quality"].toInt(), 1);
    EXPECT_LE(o["quality"].toInt(), 90);
  }
  EXPECT_EQ(written, 2);
  // The fourth line holds only a "totals" object. bytes_after must equal the sum of the two
  // written files.
  const QJsonObject totals = QJsonDocument::fromJson(lines[3].toUtf8()).object()["totals"].toObject();
  EXPECT_EQ(totals["written"].toInt(), 2);
  EXPECT_EQ(totals["skipped"].toInt(), 1);
  EXPECT_EQ(totals["exit_code"].toInt(), 1);
  EXPECT_EQ(totals["bytes_after"].toInteger(),
            QFileInfo(dir.filePath("out/a_small.jpg")).size() +
                QFileInfo(dir.filePath("out/b_small.jpg")).size());
  // The skipped photo leaves nothing in out.
  EXPECT_EQ(FilesBelow(dir.filePath("out")), (QStringList{"a_small.jpg", "b_small.jpg"}));
  // Standard error: the status lines, the skipped photo with its reason, the summary last.
  const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(err.isEmpty());
  EXPECT_TRUE(err.last().startsWith("2 written, 0 kept, 1 skipped, 0 failed; ")) << r.err;
  // The full message is checked: the path, the library's error number and the reason, including
  // the first bytes found.
  EXPECT_TRUE(err.contains(dir.filePath("in/c.jpg") + ": JPEG-Fehler #53: Not a JPEG file: "
                                                      "starts with 0x6e 0x6f"))
      << r.err;
}

TEST(ScriptProcess, UsageErrorsEndWithTwoBeforeAnythingIsWritten) {
  QTemporaryDir dir;
  Photo(dir.filePath("a.jpg"));
  Text(dir.filePath("file"), "x");
  QDir().mkpath(dir.filePath("empty/sub"));
  Text(dir.filePath("empty/sub/notes.txt"), "x");
  // Each case pairs arguments with the only line expected on standard error. The "1\n2" case shows
  // that a newline in a value is printed escaped.
  const QList<QPair<QStringList, QString>> cases = {
      {{"--widht", "800", "a.jpg"}, "lumvale: Unknown option 'widht'."},
      {{"-q", "101", "a.jpg"},
       "lumvale: Invalid value \"101\" for --quality: a whole number from 1 to 100 is needed."},
      {{"-o", "file", "a.jpg"}, "lumvale: --output names \"file\", which is a file, not a folder."},
      {{"--suffix", "x", "--prefix", "y", "a.jpg"},
       "lumvale: --suffix and --prefix contradict each other."},
      {{"-W", "800"}, "lumvale: No photo or folder given."},
      // Qt's own options are no options of the program's.
      {{"-W", "800", "-reverse", "a.jpg"}, "lumvale: Unknown options: e, v, e."},
      {{"-W", "800", "--style=fusion", "a.jpg"}, "lumvale: Unknown option 'style'."},
      {{"-W", "1\n2", "a.jpg"},
       "lumvale: Invalid value \"1\\n2\" for --width: a whole number from 0 to 2147483647 is "
       "needed."},
      {{"-W", "800", "-o", "made", "empty"}, "lumvale: There is no photo to process."},
  };
  for (const auto& [args, message] : cases) {
    const Result r = Lumvale(dir.path(), args);
    EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
    // Lines beginning with QStandardPaths come from Qt, not from the program, and are dropped
    // before comparing.
    EXPECT_EQ(r.err.trimmed().split(u'\n').filter(QRegularExpression("^(?!QStandardPaths)")),
              QStringList{message});
    EXPECT_TRUE(r.out.isEmpty());
  }
  // The last case named -o made, yet the tree shows no such folder: a usage error stops the run
  // before anything is created.
  EXPECT_EQ(FilesBelow(dir.path()), (QStringList{"a.jpg", "empty/sub/notes.txt", "file"}))
      << "nothing was written";
  // The same in German: the message is the user's language, the option names are not.
  const Result de = Lumvale(dir.path(), {"-q", "0", "a.jpg"}, {"LANG=de_DE.UTF-8"});
  EXPECT_EQ(de.code, 2);
  EXPECT_TRUE(de.err.contains(QString::fromUtf8(
      "lumvale: Ungültiger Wert „0“ für --quality: Nötig ist eine ganze Zahl von 1 bis 100.")))
      << de.err;
  // --help exits 0 and prints its text on standard output, every option and the exit-code section
  // included.
  const Result help = Lumvale(dir.path(), {"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--profile", "--width", "--height", "--quality", "--max-size",
                             "--progressive", "--baseline", "--suffix", "--prefix", "--no-addition",
                             "--output", "--recursive", "--keep-date", "--keep-info",
                             "--keep-location", "--no-upright", "--no-profile-colour",
                             "--skip-errors", "--overwrite", "--no-overwrite", "--threads",
                             "--dry-run", "--json", "--quiet", "Exit codes"}) {
    EXPECT_TRUE(help.out.contains(option)) << option;
  }
  EXPECT_TRUE(help.out.startsWith("Usage: lumvale ")) << help.out;
}

TEST(ScriptProcess, ALaunchersCommandLineIsAsItWas) {
  QTemporaryDir dir;
  // The Web profile limits the width to 100 and adds "web" to the name, so f.jpg is written as
  // f_web.jpg.
  Text(dir.filePath("config/Lumvale/Lumvale.ini"),
       "[profiles]\nWeb\\cbmaxwidth=1\nWeb\\maxwidth=100\nWeb\\ext=web\n");
  Photo(dir.filePath("f.jpg"), 400, 225);
  Text(dir.filePath("notes.txt"), "text");
  QDir().mkpath(dir.filePath("folder"));
  Photo(dir.filePath("folder/g.jpg"));
  // Folders and other files are ignored there; a missing photo is a status line; exit 0. Numbers
  // are written as in the C locale, whatever the developer's.
  const Result r = Lumvale(dir.path(), {"-p:Web", "f.jpg", "missing.jpg", "notes.txt", "folder"},
                           {"LC_NUMERIC=C.UTF-8"});
  EXPECT_EQ(r.code, 0);
  const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts)
                                .filter(QRegularExpression("^(?!QStandardPaths)"));
  EXPECT_EQ(lines, (QStringList{"Loading image f.jpg", "Imagesize (400 x 225)",
                                "Resize to (100 x 56)", lines.value(3), "Saving image f_web.jpg",
                                "[1/5]", "File not found " + dir.filePath("missing.jpg"), "[2/5]",
                                "Done", lines.value(9)}));
  EXPECT_TRUE(lines.value(3).startsWith("Quality: 90 size: ")) << lines.value(3);
  // Then the run summed up as a script's run sums it up: the missing photo counts as skipped.
  const QLocale c = QLocale::c();
  const qint64 before = QFileInfo(dir.filePath("f.jpg")).size();
  const qint64 after = QFileInfo(dir.filePath("f_web.jpg")).size();
  // This builds the size part of the summary the same way: C locale, traditional units, one
  // decimal, and the saving rounded to a whole percent. For example, 10000 bytes before and 2500
  // after give "(−75 %)".
  const QString sizes =
      c.formattedDataSize(before, 1, QLocale::DataSizeTraditionalFormat) + " → " +
      c.formattedDataSize(after, 1, QLocale::DataSizeTraditionalFormat) + " (−" +
      c.toString(100.0 * double(before - after) / double(before), 'f', 0) + " %)";
  // The run time ends the line as digits, one decimal and " s".
  EXPECT_TRUE(QRegularExpression("^1 written, 0 kept, 1 skipped, 0 failed; " +
                                 QRegularExpression::escape(sizes) + "; [0-9]+\\.[0-9] s$")
                  .match(lines.value(9))
                  .hasMatch())
      << lines.value(9) << "\n" << sizes;
  EXPECT_TRUE(r.out.isEmpty());
  // folder/g.jpg gets no output, since folders given on this command line are ignored.
  EXPECT_EQ(FilesBelow(dir.path()).filter(".jpg"), (QStringList{"f.jpg", "f_web.jpg", "folder/g.jpg"}));
}

// The README's way of sharing a large archive among processes: one per folder of photos, each
// with one thread, the exit codes of the failed ones collected.
TEST(ScriptProcess, ManyProcessesOverOneArchive) {
  QTemporaryDir dir;
  const QStringList photos = {"archive/2019/a.jpg", "archive/2019/b.JPG",
                              "archive/2019/trip/c.jpeg", "archive/2020/d.jpg",
                              "archive/2020/e.jpg", "archive/2021/f.jpg"};
  for (const QString& photo : photos) Photo(dir.filePath(photo));
  // The one non-photo makes the 2020 folder's process end with 1.
  Text(dir.filePath("archive/2020/broken.jpg"), "no photo");
  // A folder without photos is never printed by find, so no process is started for it.
  QDir().mkpath(dir.filePath("archive/empty"));
  // find prints a photo's folder once per photo, separated by NULs. sort -zu keeps each folder
  // once, and xargs runs up to three sh processes at a time, each handed one folder as $1 so that
  // no quoting is needed. A failing process appends "code folder" to failed.txt; the || makes sh
  // itself succeed, so xargs and bash end with 0.
  const QString pipeline =
      "find archive -type f \\( -iname '*.jpg' -o -iname '*.jpeg' \\) -printf '%h\\0' |"
      " sort -zu |"
      " xargs -0 -P 3 -I{} sh -c '\"$LUMVALE\" --threads 1 -W 64 --skip-errors --quiet"
      " -o \"small/$1\" \"$1\" || echo \"$? $1\" >> failed.txt' sh {}";
  const Result r = Exec(dir.path(), "bash", {"-c", pipeline});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  QStringList expected;
  for (const QString& photo : photos) {
    const QFileInfo info(photo);
    // completeBaseName keeps everything before the last dot, so b.JPG and c.jpeg also end up as
    // _small.jpg.
    expected << "small/" + info.path() + "/" + info.completeBaseName() + "_small.jpg";
  }
  expected.sort();
  QStringList made;
  for (const QString& name : FilesBelow(dir.filePath("small"))) made << "small/" + name;
  // The broken photo leaves no output, so the list matches exactly.
  EXPECT_EQ(made, expected) << "every photo once, each folder in its own process";
  QFile failed(dir.filePath("failed.txt"));
  ASSERT_TRUE(failed.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(failed.readAll()), "1 archive/2020\n");
  // The broken photo is named on standard error, with its reason, even when quiet.
  EXPECT_TRUE(r.err.contains("archive/2020/broken.jpg: JPEG-Fehler #53")) << r.err;
}

// Ctrl+C or a job runner's SIGTERM: the photo at hand is finished, nothing half-written stays,
// the totals say cancelled and the exit code is 2.
TEST(ScriptProcess, AStopSignalEndsTheRunAfterThePhotoAtHand) {
  QTemporaryDir dir;
  // Zero-padded names 00 to 59. Sixty large photos keep the run busy long enough to stop it
  // partway.
  for (int i = 0; i < 60; ++i) Photo(dir.filePath(QString("in/%1.jpg").arg(i, 2, 10, QChar(u'0'))), 800, 600);
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LANG", "LC_ALL", "DISPLAY", "WAYLAND_DISPLAY"}) e.remove(name);
  e.insert("QT_QPA_PLATFORM", "offscreen");
  e.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  p.setProcessEnvironment(e);
  p.setWorkingDirectory(dir.path());
  p.start(LUMVALE_EXECUTABLE, {"--json", "-j", "1", "-W", "400", "-o", "out", "in"});
  p.closeWriteChannel();
  QByteArray err;
  while (!err.contains("Saving image") && p.waitForReadyRead(30000)) err += p.readAllStandardError();
  ASSERT_TRUE(err.contains("Saving image")) << err.toStdString();
  // On Unix, terminate sends SIGTERM.
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(30000));
  // NormalExit with code 2 shows the program handled the signal itself rather than being killed by
  // it.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 2);
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  const QJsonObject totals = QJsonDocument::fromJson(lines.last().toUtf8()).object()["totals"].toObject();
  EXPECT_TRUE(totals["cancelled"].toBool());
  const int written = totals["written"].toInt();
  EXPECT_GE(written, 1);
  // Fewer than 60 written shows the run stopped early.
  EXPECT_LT(written, 60) << "the run went on to its end";
  const QStringList made = FilesBelow(dir.filePath("out"));
  // As many files as written photos: no partial or temporary file is left behind.
  EXPECT_EQ(made.size(), written) << made.join(", ").toStdString();
  for (const QString& name : made) {
    EXPECT_TRUE(name.endsWith("_small.jpg")) << "no temporary file: " << name.toStdString();
    TJPEGImage jpeg;
    jpeg.LoadFromFile(dir.filePath("out/" + name));
    EXPECT_EQ(jpeg.Width(), 400);
  }
}
