// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuiltCatalogues.h"
#include "GnuGettext.h"
#include "JpegImage.h"
#include "MainWindow.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "StatusWindow.h"
#include "TestHeif.h"
#include "TestImages.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace lumvale;
using namespace lumvale::test;

namespace {

QStringList LanguageEntries(TfrmMain& w) {
  QStringList names;
  for (QAction* a : w.miSelectLanguage->actions()) {
    names << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? "*" : ""));
  }
  return names;
}

// The program's catalogues, embedded as the build made them.
class WithCatalogues : public testing::Test {
 protected:
  // Each test gets its own Installation with the built German and Italian catalogues and its own
  // empty temporary folder, so no language choice or profile leaks from one test into the next.
  WithCatalogues() : install_(BuiltMessages("de"), BuiltMessages("it")) {}
  // Several TfrmMain windows in one test share this file, which is how a choice saved by one
  // window is read back by the next one.
  QString Ini() const { return dir.filePath("Lumvale.ini"); }
  Installation install_;
  // Records the message boxes the program shows, so a test can check how many appeared and what
  // they said.
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(WithCatalogues, LanguageMenu) {
  Environment env({{"LANG", "de_AT.UTF-8"}});
  // Built after LANG is set so that it sees de_AT as the system language, which has to happen
  // before any window is constructed.
  TLocalization l10n(install_.Executable(), install_.Table());
  {
    TfrmMain w(Ini());
    EXPECT_EQ(LanguageEntries(w),
              (QStringList{"English (en)", "Deutsch (de)*", "Italiano (it)", "-", "Systemsprache"}))
        << "de_AT checks the German item";
    // The codes follow the menu's order, so index 2 of the menu's actions is "it".
    EXPECT_EQ(w.LanguageCodes, (QStringList{"en", "de", "it"}));
    EXPECT_EQ(w.btRun->text(), "Starten");

    w.miSelectLanguage->actions()[2]->trigger();  // Italiano
    EXPECT_EQ(CurrentLanguage(), "it");
    EXPECT_EQ(w.btRun->text(), "Avvia") << "retranslated at once";
    EXPECT_EQ(w.miFile->title(), "File");
    EXPECT_EQ(w.miOptions->title(), "Opzioni");
    // Switching the language shows exactly one message box, and its text is already in the new
    // language.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Riavvia")) << "the message in the new language";
    EXPECT_EQ(LanguageEntries(w)[2], "Italiano (it)*");
    EXPECT_EQ(QSettings(Ini(), QSettings::IniFormat).value("settings/language").toString(), "it");
  }
  {
    // The stored language wins over the system's at the next start.
    TfrmMain w(Ini());
    EXPECT_EQ(CurrentLanguage(), "it");
    EXPECT_EQ(w.btRun->text(), "Avvia");
    w.miSelectLanguage->actions()[0]->trigger();  // English
    EXPECT_EQ(w.btRun->text(), "Run");
    EXPECT_EQ(QSettings(Ini(), QSettings::IniFormat).value("settings/language").toString(), "en");
    // Going back to the system language stores an empty value and falls back to LANG again: there
    // is no de_AT catalogue, so the two-letter "de" item is the one checked.
    w.miLanguageDefault->trigger();
    EXPECT_EQ(CurrentLanguage(), "de_AT") << "the system's choice again";
    EXPECT_EQ(QSettings(Ini(), QSettings::IniFormat).value("settings/language").toString(), "");
    EXPECT_EQ(LanguageEntries(w)[1], "Deutsch (de)*");
  }
}

TEST_F(WithCatalogues, LanguagesOnDiskAndTheFullCodeWins) {
  // Each catalogue translates only "Run"; "xx" stands for a language that has no native name.
  for (const char* code : {"pt", "pt_BR", "xx"}) {
    WriteBytes(install_.Locale(QString(code) + "/LC_MESSAGES/default.mo"),
               CompileCatalogue({{"Run", "Executar"}}));
  }
  Environment env({{"LANG", "pt_BR"}});
  TLocalization l10n(install_.Executable(), install_.Table());
  TfrmMain w(Ini());
  const QStringList entries = LanguageEntries(w);
  EXPECT_TRUE(entries.contains(QString::fromUtf8("Português (pt)")) ||
              entries.contains(QString::fromUtf8("Português (pt)*")))
      << entries.join(", ");
  EXPECT_TRUE(entries.contains("xx")) << "no native name: the bare code";
  // On disk the folder is listed in lower case: pt_br shows "Português" and matches no full code,
  // so the two-letter match checks "pt".
  EXPECT_TRUE(entries.contains(QString::fromUtf8("Português (pt_br)")));
  EXPECT_TRUE(entries.contains(QString::fromUtf8("Português (pt)*"))) << entries.join(", ");
}

// LANG C keeps the status lines in English, so the "Done" line below matches.
TEST_F(WithCatalogues, CommandLineBatch) {
  Environment env({{"LANG", "C"}});
  TLocalization l10n(install_.Executable(), install_.Table());
  // Each QSettings is a temporary that writes when the statement ends. Web turns the width limit
  // on at 32 px with the addition "web", so its outputs are named <name>_web.jpg.
  QSettings(Ini(), QSettings::IniFormat).setValue("profiles/Web/cbmaxwidth", "1");
  QSettings(Ini(), QSettings::IniFormat).setValue("profiles/Web/maxwidth", "32");
  QSettings(Ini(), QSettings::IniFormat).setValue("profiles/Web/ext", "web");
  // All four files hold JPEG bytes, c.png included; the cases below expect c.png to be left alone,
  // so photos are chosen by name and not by content.
  for (const char* name : {"a.jpg", "b.JPG", "c.png", "d.jpeg"}) {
    WriteFile(dir.filePath(name), MakeJpeg({.width = 64, .height = 48}));
  }
  WriteFile(dir.filePath("h.HEIC"), EncodeHeif({.width = 64, .height = 48}));
  WriteFile(dir.filePath("v.avif"), EncodeHeif({.width = 64, .height = 48, .av1 = true}));
  // total is the progress bar's maximum divided by 3 when the "Done" line shows, or -1 if it never
  // does; ends is the expected value of w.Terminating.
  struct Case {
    QStringList args;
    QStringList written;
    int total;
    bool ends;
  };
  // 120 characters, of which the profile keeps only the first 100.
  const QString longName = QString(120, u'L');
  const Case cases[] = {
      {{"-p:Web", dir.filePath("a.jpg"), dir.filePath("b.JPG"), dir.filePath("c.png")},
       {"a_web.jpg", "b_web.jpg"},
       4,
       true},
      {{"-p:Web"}, {}, 1, false},
      // Every JPEG name is a photo; other files are not.
      {{dir.filePath("c.png"), dir.filePath("d.jpeg")}, {"d_small.jpg"}, 2, true},
      {{"-P:Web", dir.filePath("a.jpg")}, {"a_small.jpg"}, 2, true},
      // and so is every HEIF name, a phone's in capitals too.
      {{"-p:Web", dir.filePath("h.HEIC"), dir.filePath("v.avif")}, {"h_web.jpg", "v_web.jpg"}, 3,
       true},
      {{dir.filePath("missing.jpg")}, {}, 1, true},
      {{"-p:" + longName}, {}, 1, false},
  };
  for (const Case& c : cases) {
    // Clears the previous case's outputs. Inputs have no underscore, so the pattern never matches
    // them.
    for (const QString& f : QDir(dir.path()).entryList({"*_*.jpg"}, QDir::Files))
      QFile::remove(dir.filePath(f));
    TfrmMain w(Ini());
    w.Arguments = c.args;
    int total = -1;
    QObject::connect(&w, &TfrmMain::StatusShown, [&](const QString& line) {
      if (line == "Done") total = frmImagePopup->pg->maximum() / 3;
    });
    // Showing the window starts the run of Arguments, and qWait lets it finish.
    w.show();
    QTest::qWait(50);
    EXPECT_EQ(total, c.total) << c.args.join(' ');
    QStringList written = QDir(dir.path()).entryList({"*_*.jpg"}, QDir::Files);
    written.sort();
    EXPECT_EQ(written, c.written) << c.args.join(' ');
    EXPECT_EQ(w.Terminating, c.ends) << c.args.join(' ');
    EXPECT_FALSE(w.Running);
    if (c.args.value(0) == "-p:" + longName) {
      EXPECT_EQ(w.ActiveProfile, longName.left(100));
    }
    for (const QString& name : c.written) {
      // Only the Web outputs have a 32 px limit; 64 x 48 sources come out 32 wide.
      if (!name.endsWith("_web.jpg")) continue;
      TJPEGImage jpeg;
      jpeg.LoadFromFile(dir.filePath(name));
      EXPECT_EQ(jpeg.Width(), 32) << "the profile's width limit: " << name.toStdString();
    }
  }
}

TEST_F(WithCatalogues, CommandLineCancelAndErrorKeepTheProgramOpen) {
  Environment env({{"LANG", "C"}});
  TLocalization l10n(install_.Executable(), install_.Table());
  for (const char* name : {"a.jpg", "b.jpg"}) {
    WriteFile(dir.filePath(name), MakeJpeg({.width = 64, .height = 48}));
  }
  // Two bytes and no JPEG, so loading this file fails.
  WriteFile(dir.filePath("bad.jpg"), {'n', 'o'});
  {
    TfrmMain w(Ini());
    w.Arguments = {dir.filePath("a.jpg"), dir.filePath("b.jpg")};
    QObject::connect(&w, &TfrmMain::StatusShown, [&](const QString& line) {
      // Cancel is pressed while a.jpg loads. The file in work is still finished (a_small.jpg) and
      // b.jpg is never begun.
      if (line == "Loading image a.jpg") frmImagePopup->btCancel->click();
    });
    w.show();
    QTest::qWait(50);
    EXPECT_EQ(w.LastBatch, TBatchOutcome::cancelled);
    EXPECT_FALSE(w.Terminating);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a_small.jpg")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b_small.jpg")));
  }
  {
    TfrmMain w(Ini());
    // The failing file comes first, so the run ends before b.jpg.
    w.Arguments = {dir.filePath("bad.jpg"), dir.filePath("b.jpg")};
    w.show();
    QTest::qWait(50);
    EXPECT_EQ(w.LastBatch, TBatchOutcome::error);
    EXPECT_FALSE(w.Terminating);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The error text is the quoted path, then CRLF, then the loader's own message.
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Error while processing \"" +
                                                 dir.filePath("bad.jpg") + "\":\r\nJPEG-Fehler"))
        << dialogs.boxes[0].text;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b_small.jpg")));
  }
}
