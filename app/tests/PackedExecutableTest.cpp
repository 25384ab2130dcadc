// SPDX-License-Identifier: GPL-3.0-or-later
// The built lumvale carries its catalogues: run it as a user would, with different locales.
#include "QtPrinters.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Outcome of one run of a program: its exit code and its standard output, trimmed.
struct Result {
  int code;
  QString out;
};

// Runs a program to its end and returns its exit code and trimmed standard output, waiting at most
// 30 seconds. Each entry of env is "NAME=value" and is split at its first "=", so "A=b=c" sets A
// to "b=c".
Result Exec(const QString& program, const QStringList& args, const QStringList& env = {}) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  // The caller's locale variables are dropped first, so only the languages a test names are seen;
  // with an empty env the program starts with no locale at all.
  for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) e.remove(name);
  for (const QString& kv : env) e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
  p.setProcessEnvironment(e);
  p.start(program, args);
  p.waitForFinished(30000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

// Asks the program for one text through its --translate option, which prints the translation on
// standard output.
QString Translated(const QString& program, const QString& text, const QStringList& env) {
  return Exec(program, {"--translate", text}, env).out;
}

// Writes a catalogue compiled by msgfmt from a small po text.
void Compile(const QString& po, const QString& mo) {
  // The .po source is written beside the target as "<mo>.po", so its folder must exist before
  // either file is written.
  QDir().mkpath(QFileInfo(mo).absolutePath());
  const QString source = mo + ".po";
  QFile f(source);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(po.toUtf8());
  f.close();
  // msgfmt has to be on the PATH; a nonzero exit fails the assertion.
  ASSERT_EQ(QProcess::execute("msgfmt", {"-o", mo, source}), 0);
}

// The header entry (empty msgid) that declares the catalogue's texts UTF-8, so translations with
// accents compile as they stand.
const QString kHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// A small JPEG made by the program itself from the test's own bytes would need imaging; a
// byte-exact tiny baseline JPEG (1 x 1, gray) serves.
void WriteTinyJpeg(const QString& path) {
  // A fixed byte string, written as it is; the tests copy it, shorten it, or use it under other
  // names.
  const QByteArray tiny = QByteArray::fromBase64(
      "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwc"
      "KDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAA"
      "AAAAAAAAAAD/2gAIAQEAAD8AKp//2Q==");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(tiny);
}

}  // namespace

TEST(PackedExecutable, TranslatesFromItsOwnCatalogues) {
  const QString lumvale = LUMVALE_EXECUTABLE;
  // German comes from the catalogue embedded in the program, with no catalogue on disk beside it.
  EXPECT_EQ(Translated(lumvale, "Run", {"LANG=de_DE.UTF-8"}), "Starten");
  EXPECT_EQ(Translated(lumvale, "Select Folder", {"LANG=de_DE.UTF-8"}),
            QString::fromUtf8("Ordner auswählen"));
  EXPECT_EQ(Translated(lumvale, "Run", {"LANG=it"}), "Avvia");
  // French has no catalogue, so the English text comes back unchanged.
  EXPECT_EQ(Translated(lumvale, "Run", {"LANG=fr"}), "Run");
  EXPECT_EQ(Translated(lumvale, "Run", {"LC_ALL=it_IT.UTF-8"}), "Avvia") << "no LANG: the locale";
  // An empty environment means no locale at all, so the English text is returned.
  EXPECT_EQ(Translated(lumvale, "Run", {}), "Run");
  // --languages prints the embedded languages, separated by spaces.
  EXPECT_EQ(Exec(lumvale, {"--languages"}).out, "de it");
}

TEST(PackedExecutable, PackingToolListsAndRefusesASecondTable) {
  // --list prints one line for each embedded file: its stored name (backslashes as separators), a
  // tab, then more.
  const Result list = Exec(LUMVALE_PACK, {"--list", LUMVALE_EXECUTABLE});
  ASSERT_EQ(list.code, 0);
  const QStringList lines = list.out.split(u'\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("locale\\de\\LC_MESSAGES\\default.mo\t")) << lines[0];
  EXPECT_TRUE(lines[1].startsWith("locale\\it\\LC_MESSAGES\\default.mo\t")) << lines[1];

  QTemporaryDir dir;
  const QString copy = dir.filePath("lumvale");
  ASSERT_TRUE(QFile::copy(LUMVALE_EXECUTABLE, copy));
  // The size is recorded before the second packing, so a refused run that still grew the file
  // shows up.
  const qint64 size = QFileInfo(copy).size();
  const Result again = Exec(
      LUMVALE_PACK, {copy, "x=" + QString(LUMVALE_CATALOGUE_DIR) + "/de/LC_MESSAGES/default.mo"});
  // The copy is already packed, so adding a catalogue under the name "x" must be refused.
  EXPECT_NE(again.code, 0);
  EXPECT_EQ(QFileInfo(copy).size(), size);
}

// The packing step fills the section the link reserved, in place, or refuses and leaves the
// program as it was: a copy of the built program with its table's offset cleared is packed
// again, as it came from the linker, intact or with one thing wrong.
TEST(PackedExecutable, PackingFillsTheReservedSectionOrLeavesTheProgramAlone) {
  QFile built(LUMVALE_EXECUTABLE);
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  const QByteArray packed = built.readAll();
  // The marker is searched for in the built program; at then points just past it.
  const QByteArray signature = QByteArray("6637DB2E-62E1-4A60-") + "AC19-C23867046A89";
  const qsizetype at = packed.indexOf(signature) + signature.size();
  // indexOf gives -1 when the marker is absent, which makes at equal to signature.size() - 1 and
  // fails this check.
  ASSERT_GE(at, signature.size());
  QByteArray linked = packed;
  // Zeroing the eight bytes after the marker gives the copy as it came from the linker, before
  // packing.
  linked.replace(at, 8, QByteArray(8, '\0'));
  const QString catalogues = LUMVALE_CATALOGUE_DIR;
  // Arguments to the packing tool are "stored name=path on disk", in the same order as the lines
  // of --list.
  const QStringList files = {
      "locale\\de\\LC_MESSAGES\\default.mo=" + catalogues + "/de/LC_MESSAGES/default.mo",
      "locale\\it\\LC_MESSAGES\\default.mo=" + catalogues + "/it/LC_MESSAGES/default.mo"};
  // Writes value little-endian into eight bytes; for 1 << 40 only byte where + 5 becomes 1 and the
  // other seven become 0.
  auto put64 = [](QByteArray& bytes, qsizetype where, quint64 value) {
    for (int i = 0; i < 8; ++i) bytes[where + i] = char(value >> (8 * i));
  };
  const struct {
    const char* what;
    std::function<void(QByteArray&)> spoil;
    QStringList extra;
  } cases[] = {
      {"as linked", {}, {}},
      {"no section of that name",
       [](QByteArray& b) { b.replace(".lumvale.files", ".lumvale.filez"); }, {}},
      {"other files than were reserved", {}, {"x=" + catalogues + "/it/LC_MESSAGES/default.mo"}},
      {"already packed", [&](QByteArray& b) { b = packed; }, {}},
      {"not an ELF file", [](QByteArray& b) { b[1] = 'X'; }, {}},
      {"the other byte order", [](QByteArray& b) { b[5] = 2; }, {}},
      {"section headers beyond the end", [&](QByteArray& b) { put64(b, 0x28, 1ull << 40); }, {}},
      {"section header size wrong", [](QByteArray& b) { b[0x3a] = 0x30; }, {}},
  };
  QTemporaryDir dir;
  // Each case starts from the linked image, spoils it if the case has a spoil step, writes it over
  // the same copy, packs it and reads the result back.
  for (const auto& c : cases) {
    QByteArray before = linked;
    if (c.spoil) c.spoil(before);
    const QString copy = dir.filePath("lumvale");
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(before);
    out.close();
    const Result result = Exec(LUMVALE_PACK, QStringList{copy} + files + c.extra);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray after = out.readAll();
    out.close();
    // Only the intact image may be packed. Packing it must reproduce the built program exactly;
    // every other case must leave the bytes untouched.
    if (QByteArray(c.what) == "as linked") {
      EXPECT_EQ(result.code, 0) << c.what;
      EXPECT_TRUE(after == packed) << "packed again, it is the built program byte for byte";
    } else {
      EXPECT_NE(result.code, 0) << c.what;
      EXPECT_TRUE(after == before) << c.what << ": the program is left as it was";
    }
    // The tool must not leave its working file behind, whether it succeeded or refused.
    EXPECT_FALSE(QFile::exists(copy + ".packing")) << c.what;
  }
}

// Distributions strip what they install: dh_strip's own command line, a plain strip, and CMake's
// install with --strip. The catalogues stay in the stripped program, found where the table says.
TEST(PackedExecutable, CataloguesSurviveStripping) {
  QTemporaryDir dir;
  const struct {
    const char* how;
    // Strip options for each case; an empty list means the program is installed through cmake
    // instead.
    QStringList strip;  // strip's options; empty: cmake --install --strip
  } cases[] = {
      {"dh_strip", {"--remove-section=.comment", "--remove-section=.note", "--strip-unneeded"}},
      {"strip", {"--strip-all"}},
      {"strip twice", {"--strip-unneeded"}},
      {"cmake --install --strip", {}},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder, named after the case with spaces turned to underscores.
    const QString folder = dir.filePath(QString(c.how).replace(u' ', u'_'));
    QString program = folder + "/lumvale";
    if (c.strip.isEmpty()) {
      // The install tree puts the program under bin, hence the different path set below.
      const Result installed = Exec(LUMVALE_CMAKE, {"--install", LUMVALE_BUILD_DIR, "--prefix",
                                                    folder, "--strip"});
      ASSERT_EQ(installed.code, 0) << installed.out;
      program = folder + "/bin/lumvale";
    } else {
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_TRUE(QFile::copy(LUMVALE_EXECUTABLE, program));
      ASSERT_EQ(QProcess::execute("strip", c.strip + QStringList{program}), 0) << c.how;
      // Running strip a second time on its own output must not lose the catalogues either.
      if (QString(c.how) == "strip twice") {
        ASSERT_EQ(QProcess::execute("strip", c.strip + QStringList{program}), 0);
      }
    }
    // The size check confirms that strip really removed something, so the later checks test a
    // stripped program.
    ASSERT_LT(QFileInfo(program).size(), QFileInfo(LUMVALE_EXECUTABLE).size())
        << c.how << ": the program was stripped";
    EXPECT_EQ(Exec(program, {"--languages"}).out, "de it") << c.how;
    EXPECT_EQ(Translated(program, "Run", {"LANG=de_DE.UTF-8"}), "Starten") << c.how;
    EXPECT_EQ(Translated(program, "Select Folder", {"LANG=it_IT.UTF-8"}),
              QString::fromUtf8("Seleziona cartella"))
        << c.how;
  }
}

TEST(PackedExecutable, CataloguesOnDiskBesideTheExecutable) {
  QTemporaryDir dir;
  const QString lumvale = dir.filePath("lumvale");
  ASSERT_TRUE(QFile::copy(LUMVALE_EXECUTABLE, lumvale));
  // A catalogue on disk for a language with nothing embedded is used.
  Compile(kHeader + "msgid \"Run\"\nmsgstr \"Executar\"\n",
          dir.filePath("locale/pt_BR/LC_MESSAGES/default.mo"));
  // A German catalogue on disk loses against the embedded one.
  Compile(kHeader + "msgid \"Run\"\nmsgstr \"Laufen\"\n",
          dir.filePath("locale/de/LC_MESSAGES/default.mo"));
  EXPECT_EQ(Translated(lumvale, "Run", {"LANG=pt_BR.UTF-8"}), "Executar");
  // pt_PT finds neither pt_PT nor pt on disk, so the English text remains.
  EXPECT_EQ(Translated(lumvale, "Run", {"LANG=pt_PT"}), "Run")
      << "pt_PT falls back to pt, which has none";
  // de_AT falls back to de, and the embedded German wins over the German catalogue on disk.
  EXPECT_EQ(Translated(lumvale, "Run", {"LANG=de_AT"}), "Starten");
  const QStringList languages = Exec(lumvale, {"--languages"}).out.split(u' ');
  // Languages found on disk are listed in lower case, next to the embedded ones, with no duplicate
  // for de.
  EXPECT_TRUE(languages.contains("pt_br")) << languages.join(u' ');
  EXPECT_TRUE(languages.contains("de"));
  EXPECT_TRUE(languages.contains("it"));
  EXPECT_EQ(languages.size(), 3);
}

TEST(CommandLineWithoutScreen, ReportsOnTheTerminalWithExitCodes) {
  QTemporaryDir dir;
  const QString lumvale = LUMVALE_EXECUTABLE;
  // The offscreen platform and a private config folder let the program run without a display and
  // without the user's settings.
  const QStringList env = {"QT_QPA_PLATFORM=offscreen",
                           "XDG_CONFIG_HOME=" + dir.filePath("config")};
  // Runs the program in dir with no display and its standard input closed. It returns the exit
  // code and, when err is given, the standard error text.
  auto run = [&](const QStringList& args, QString* err = nullptr) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"})
      e.remove(name);
    for (const QString& kv : env) e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(dir.path());
    p.start(lumvale, args);
    // Closing the write channel leaves standard input a pipe at its end, not a terminal, so any
    // question is answered without waiting.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
  };
  WriteTinyJpeg(dir.filePath("a.jpg"));

  QString err;
  EXPECT_EQ(run({"a.jpg", "notes.txt"}, &err), 0) << err;
  EXPECT_TRUE(err.contains("Saving image a_small.jpg")) << err;
  // Both arguments count toward the progress total, even though only one of them is a photo.
  EXPECT_TRUE(err.contains("[1/2]")) << err;
  EXPECT_TRUE(QFile::exists(dir.filePath("a_small.jpg")));
  // The output exists and standard input is no terminal: answered No, the file is kept.
  EXPECT_EQ(run({"a.jpg"}, &err), 0);
  EXPECT_TRUE(err.contains("the existing file is kept")) << err;
  QFile bad(dir.filePath("bad.jpg"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("no");
  bad.close();
  // A file that is not a JPEG ends the run with exit code 1 and a message quoting the decoder's
  // error.
  EXPECT_EQ(run({"bad.jpg"}, &err), 1);
  EXPECT_TRUE(err.contains("JPEG-Fehler #53: Not a JPEG file: starts with 0x6e 0x6f")) << err;
  // Cut short in its pixel data: written, its missing part grey, and the user is told.
  WriteTinyJpeg(dir.filePath("cut.jpg"));
  QFile cut(dir.filePath("cut.jpg"));
  // Cutting four bytes from the end shortens the pixel data; the program still writes a result and
  // exits with 0.
  ASSERT_TRUE(cut.resize(cut.size() - 4));
  EXPECT_EQ(run({"cut.jpg"}, &err), 0) << err;
  EXPECT_TRUE(err.contains("The photo file is damaged or cut short; its missing part is grey"))
      << err;
  EXPECT_TRUE(QFile::exists(dir.filePath("cut_small.jpg")));
  // With the default profile named explicitly, an intact photo gives no damage warning.
  EXPECT_EQ(run({"-p:default", "a.jpg"}, &err), 0);
  EXPECT_FALSE(err.contains("damaged")) << err;
  // Every JPEG name, in any case, is a photo on the command line.
  WriteTinyJpeg(dir.filePath("b.jpe"));
  WriteTinyJpeg(dir.filePath("c.JFIF"));
  WriteTinyJpeg(dir.filePath("d.Jpeg"));
  EXPECT_EQ(run({"b.jpe", "c.JFIF", "d.Jpeg"}, &err), 0) << err;
  for (const char* made : {"b_small.jpg", "c_small.jpg", "d_small.jpg"}) {
    EXPECT_TRUE(QFile::exists(dir.filePath(made))) << made << "\n" << err;
  }
  // With no arguments and no screen there is nothing to do, so the program prints usage and exits
  // with 2.
  EXPECT_EQ(run({}, &err), 2) << "no arguments and no screen";
  EXPECT_TRUE(err.startsWith("usage: lumvale")) << err;
  EXPECT_EQ(Exec(lumvale, {"--version"}).out, QStringLiteral("Lumvale ") + lumvale::kVersion);
  EXPECT_EQ(Exec(lumvale, {"--help"}).code, 0);
}

TEST(CommandLineWithoutScreen, SkippedPhotosAreListedAndEndWithExitCodeOne) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("config/Lumvale"));
  QFile ini(dir.filePath("config/Lumvale/Lumvale.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // A profile named Skip with skiperrors set, in the settings file the program reads from
  // XDG_CONFIG_HOME.
  ini.write("[profiles]\nSkip\\skiperrors=1\n");
  ini.close();
  for (const char* name : {"1.jpg", "3.jpg", "5.jpeg"}) WriteTinyJpeg(dir.filePath(name));
  for (const char* name : {"bad.jpg", "cut.jpg"}) {
    QFile bad(dir.filePath(name));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // These files hold only three bytes, so neither can be decoded.
    bad.write("\xFF\xD8\xFF");
  }
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"})
    e.remove(name);
  e.insert("QT_QPA_PLATFORM", "offscreen");
  e.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  p.setProcessEnvironment(e);
  p.setWorkingDirectory(dir.path());
  p.start(LUMVALE_EXECUTABLE, {"-p:Skip", "1.jpg", "bad.jpg", "3.jpg", "cut.jpg", "5.jpeg"});
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  // The readable photos are still written, but any skipped photo makes the exit code 1.
  EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
  for (const char* name : {"1_small.jpg", "3_small.jpg", "5_small.jpg"}) {
    EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name;
  }
  // One line per skipped photo, with its reason, after the run.
  const QStringList lines = err.split(u'\n');
  for (const char* name : {"bad.jpg", "cut.jpg"}) {
    // Each skipped photo appears on exactly one line that starts with its full path and ": " and
    // then gives a reason.
    EXPECT_EQ(lines
                  .filter(QRegularExpression("^" + QRegularExpression::escape(dir.filePath(name)) +
                                             ": .+"))
                  .size(),
              1)
        << name << "\n"
        << err.toStdString();
  }
}

TEST(CommandLineWithoutScreen, ADamagedCatalogueOnDiskIsReportedOnceAndTheBatchRunsInEnglish) {
  QTemporaryDir dir;
  const QString lumvale = dir.filePath("lumvale");
  ASSERT_TRUE(QFile::copy(LUMVALE_EXECUTABLE, lumvale));
  const QString mo = dir.filePath("locale/fr/LC_MESSAGES/default.mo");
  QDir().mkpath(QFileInfo(mo).absolutePath());
  QFile broken(mo);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // A short file that the program must reject as an invalid mo catalogue.
  broken.write(QByteArray("\xde\x12\x04\x95") + QByteArray(40, '\xff'));
  broken.close();
  WriteTinyJpeg(dir.filePath("a.jpg"));

  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"}) e.remove(name);
  e.insert("LANG", "fr_FR.UTF-8");
  e.insert("QT_QPA_PLATFORM", "offscreen");
  e.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  p.setProcessEnvironment(e);
  p.setWorkingDirectory(dir.path());
  p.start(lumvale, {"a.jpg"});
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << err;
  // The rejected catalogue is reported exactly once, and the message names its path.
  EXPECT_EQ(err.count("not a valid GNU gettext mo file"), 1) << err;
  EXPECT_TRUE(err.contains(mo)) << "the message names the catalogue: " << err;
  // The batch still runs, with English texts.
  EXPECT_TRUE(err.contains("Saving image a_small.jpg")) << "English texts: " << err;
  EXPECT_TRUE(QFile::exists(dir.filePath("a_small.jpg")));
}

TEST(CommandLineWithoutScreen, TheOverwriteQuestionInTheUsersLanguage) {
  QTemporaryDir dir;
  WriteTinyJpeg(dir.filePath("a.jpg"));
  // Standard input a terminal with the answer typed ahead, or no terminal at all.
  auto run = [&](const char* lang, const char* typed) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY"})
      e.remove(name);
    e.insert("LANG", lang);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(dir.path());
    int master = -1, terminal = -1;
    if (typed) {
      // O_NOCTTY keeps the test process from taking this pseudo terminal as its controlling
      // terminal.
      master = ::posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(master, 0);
      EXPECT_EQ(::grantpt(master), 0);
      EXPECT_EQ(::unlockpt(master), 0);
      // O_CLOEXEC keeps the extra descriptor out of the child; dup2 gives the child's standard
      // input a copy without that flag.
      terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
      EXPECT_GE(terminal, 0);
      // The answer is written to the master side, so the program reads it as if it had been typed.
      EXPECT_GT(::write(master, typed, std::strlen(typed)), 0);
      p.setChildProcessModifier([terminal] { ::dup2(terminal, STDIN_FILENO); });
    }
    p.start(LUMVALE_EXECUTABLE, {"a.jpg"});
    // Without a terminal, closing the write channel makes standard input a pipe at its end.
    if (!typed) p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    if (typed) {
      ::close(terminal);
      ::close(master);
    }
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardError());
  };
  const struct {
    const char* lang;
    const char* output;  // the default addition is translated too
    const char* notice;  // standard input is no terminal
    const char* legend;  // the question on the terminal
  } cases[] = {
      {"C", "a_small.jpg", "No (standard input is no terminal): the existing file is kept.",
       "[y] Yes  [n] No  [c] Cancel  [N] No to All  [A] Yes to All: "},
      {"de_DE.UTF-8", "a_klein.jpg",
       "Nein (die Standardeingabe ist kein Terminal): Die vorhandene Datei bleibt erhalten.",
       "[y] Ja  [n] Nein  [c] Abbrechen  [N] Nein für alle  [A] Ja für alle: "},
      {"it_IT.UTF-8", "a_piccola.jpg",
       "No (lo standard input non è un terminale): il file esistente viene mantenuto.",
       "[y] Sì  [n] No  [c] Annulla  [N] No a tutti  [A] Sì a tutti: "},
  };
  for (const auto& c : cases) {
    // A file with the translated output name must already exist, so that the program asks whether
    // to overwrite it.
    QFile existing(dir.filePath(c.output));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    const QString notice = run(c.lang, nullptr);
    EXPECT_TRUE(notice.contains(QString::fromUtf8(c.notice))) << c.lang << ": " << notice;
    // Answering "n" on the terminal shows the translated key legend and keeps the file.
    const QString asked = run(c.lang, "n\n");
    EXPECT_TRUE(asked.contains(QString::fromUtf8(c.legend))) << c.lang << ": " << asked;
    QFile kept(dir.filePath(c.output));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Both runs answered No, so the file still holds what was written before them.
    EXPECT_EQ(kept.readAll(), "old") << c.lang << ": both answered No";
  }
}
