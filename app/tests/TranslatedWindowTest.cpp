// SPDX-License-Identifier: GPL-3.0-or-later
// The main window in German and Italian from the program's own catalogues, and back.
#include "BuiltCatalogues.h"
#include "FileBytes.h"
#include "GnuGettext.h"
#include "MainWindow.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TestInstallation.h"
#include "WindowTranslation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// The language menu's item for a code, chosen as a user chooses it.
void PickLanguage(TfrmMain& w, const char* code) {
  // Looks the item up by its object name miLanguage_<code>; any code without such an item uses the
  // English item instead.
  QAction* item = w.findChild<QAction*>(QStringLiteral("miLanguage_%1").arg(code));
  if (!item) item = w.miLanguageEnglish;
  item->trigger();
}

}  // namespace

TEST(TranslatedMainWindow, FollowsTheLanguage) {
  // The catalogues the build made from po/de.po and po/it.po, on disk beside a test executable.
  Installation install({}, {});
  // The catalogues go under de_XX and it_XX folders; the Installation itself gets none, so LANG
  // de_XX can only be served by this copy. LUMVALE_CATALOGUE_DIR is the build's output folder.
  for (const char* code : {"de", "it"}) {
    WriteBytes(install.Locale(QStringLiteral("%1_XX/LC_MESSAGES/default.mo").arg(code)),
               Read(QStringLiteral(LUMVALE_CATALOGUE_DIR "/%1/LC_MESSAGES/default.mo").arg(code)));
  }
  Environment env({{"LANG", "de_XX"}});
  TLocalization l10n(install.Executable(), install.Table());
  TfrmMain w;
  EXPECT_EQ(w.btRun->text(), "Starten");
  EXPECT_EQ(w.gbMaxSize->title(), QString::fromUtf8("Maximale Größe"));
  EXPECT_EQ(w.findChild<QMenu*>("miFile")->title(), "Datei");
  EXPECT_EQ(w.findChild<QAction*>("miExit")->text(), "Beenden");
  EXPECT_EQ(w.lbPrefixExample->text(), "Beispiel: DCSF1234_klein.jpg") << "the default addition";
  EXPECT_EQ(w.windowTitle(), "Lumvale - Software zum Verkleinern von Bildern");
  // Records the filter of each open dialog: the first click below is made in German, the second in
  // Italian.
  ScriptedDialogs dialogs;
  w.btOpen->click();

  // This switches the language without the menu. RetranslateComponent then redoes the window's
  // texts, and the test checks the pair together.
  SelectLanguage("it_XX");
  RetranslateComponent(&w);
  EXPECT_EQ(w.btRun->text(), "Avvia");
  w.btOpen->click();
  EXPECT_EQ(dialogs.fileFilters,
            (std::vector<QString>{"Fotos (*.jpg *.jpeg *.jpe *.jfif *.heic *.heif *.hif *.avif);;Alle Dateien (*)",
                                  "Foto (*.jpg *.jpeg *.jpe *.jfif *.heic *.heif *.hif *.avif);;Tutti i file (*)"}));
  EXPECT_EQ(w.findChild<QAction*>("miExit")->text(), "Esci");
  // "en" has no catalogue, so the source texts come back.
  SelectLanguage("en");
  RetranslateComponent(&w);
  EXPECT_EQ(w.btRun->text(), "Run");
  EXPECT_EQ(w.gbMaxSize->title(), "Maximum Size");
  EXPECT_EQ(w.findChild<QAction*>("miCreateDropletMenu")->text(),
            "Create Droplet for the current profile");
}

TEST(TranslatedMainWindow, ALanguageSwitchKeepsTheLoadedSettings) {
  Installation install(BuiltMessages("de"), BuiltMessages("it"));
  Environment env({{"LANG", "de"}});
  TLocalization l10n(install.Executable(), install.Table());
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  const QString ini = dir.filePath("Lumvale.ini");
  {
    // The block ends before the window is built, so the QSettings destructor has written the
    // profile to the file by the time the window reads it.
    QSettings stored(ini, QSettings::IniFormat);
    stored.beginGroup("profiles/Web");
    for (const auto& [key, value] : {std::pair{"quality", "75"},
                                     {"maxwidth", "1024"},
                                     {"maxheight", "768"},
                                     {"filesize", "250"},
                                     {"ext", "web"},
                                     {"cbmaxwidth", "1"},
                                     {"cbfilesize", "1"}}) {
      stored.setValue(key, value);
    }
  }
  TfrmMain w(ini);
  w.SelectProfile("Web");
  w.LoadProfile("Web");
  // Width, height, quality edit, quality slider, file size and addition; 75 appears twice because
  // the edit and the slider must agree.
  const auto values = [&] {
    return QStringList{w.edWidth->text(),    w.edHeight->text(),
                       w.edQuality->text(),  QString::number(w.tbQuality->value()),
                       w.edFilesize->text(), w.edAddExt->text()};
  };
  const QStringList loaded{"1024", "768", "75", "75", "250", "web"};
  ASSERT_EQ(values(), loaded);
  ASSERT_EQ(w.btRun->text(), "Starten");
  // The menu's way: de -> it -> en.
  for (const char* code : {"it", "en"}) {
    PickLanguage(w, code);
    EXPECT_EQ(values(), loaded) << code;
    // The first letter is enough to tell "it" from "en".
    EXPECT_EQ(w.btRun->text(), *code == 'i' ? "Avvia" : "Run");
  }
  EXPECT_EQ(w.btRun->text(), "Run");
  // Saving after two switches writes whatever the controls hold. The unchanged 1024 and 75 show
  // that retranslation did not reset them to defaults.
  w.miUpdatecurrentprofileClick();
  QSettings stored(ini, QSettings::IniFormat);
  EXPECT_EQ(stored.value("profiles/Web/maxwidth").toString(), "1024");
  EXPECT_EQ(stored.value("profiles/Web/quality").toString(), "75");
}

TEST(TranslatedMainWindow, EveryMenuTitleFollowsASwitch) {
  // Started in German and switched by the menu to Italian and then English: every menu and
  // submenu, and the item that opens it, reads as in a window started in that language.
  Installation install(BuiltMessages("de"), BuiltMessages("it"));
  Environment env({{"LANG", "de"}});
  TLocalization l10n(install.Executable(), install.Table());
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  // One line per named menu: its name, its title and the text of the item that opens it. The lines
  // are sorted so that the order findChildren returns does not matter.
  const auto titles = [](const TfrmMain& window) {
    QStringList all;
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
      if (menu->objectName().isEmpty()) continue;  // Qt's own, of line edits and the like
      all << menu->objectName() + ": " + menu->title() + " / " + menu->menuAction()->text();
    }
    all.sort();
    return all;
  };
  TfrmMain w(dir.filePath("switched.ini"));
  // Confirms the window really started in German before anything is switched.
  ASSERT_TRUE(titles(w).join('\n').contains("Sprachen")) << titles(w).join('\n').toStdString();
  for (const char* code : {"it", "en"}) {
    PickLanguage(w, code);
    const QStringList switched = titles(w);
    // Built after the switch with its own ini file, so it reads nothing the switched window saved.
    TfrmMain fresh(dir.filePath(QStringLiteral("fresh-%1.ini").arg(code)));
    EXPECT_EQ(switched, titles(fresh)) << code;
    // No German submenu title may survive a switch.
    EXPECT_EQ(switched.filter("Sprachen"), QStringList()) << code;
  }
}
