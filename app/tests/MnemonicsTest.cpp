// SPDX-License-Identifier: GPL-3.0-or-later
// Mnemonics: the letters chosen for a list of captions, and every window's captions in English,
// German and Italian, with the keyboard's shortcuts and the names screen readers read.
#include "AboutBox.h"
#include "BuiltCatalogues.h"
#include "GnuGettext.h"
#include "MainWindow.h"
#include "Mnemonics.h"
#include "QtPrinters.h"
#include "SaveProfileDialog.h"
#include "ScriptedDialogs.h"
#include "StatusWindow.h"
#include "TestImages.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

using namespace lumvale;
using namespace lumvale::test;

namespace {

QStringList Utf8(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromUtf8(text);
  return list;
}

// The "&" of a caption that mark a letter ("&&" is a literal "&").
int Marks(const QString& caption) {
  int marks = 0;
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') ++marks;
    ++i;
  }
  return marks;
}

struct TCaption {
  QString who;
  QString text;
};

// The captions a user tells apart with Alt+letter in a window: its menu bar's titles and its
// buttons of every kind.
std::vector<TCaption> WindowCaptions(QWidget* window) {
  std::vector<TCaption> captions;
  if (auto* bar = window->findChild<QMenuBar*>()) {
    for (QAction* title : bar->actions()) {
      if (title->menu()) captions.push_back({title->menu()->objectName(), title->text()});
    }
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->window() == window && !button->text().isEmpty()) {
      captions.push_back({button->objectName(), button->text()});
    }
  }
  return captions;
}

// The items of every menu of a window, one group for each menu.
std::vector<std::pair<QString, std::vector<TCaption>>> MenuCaptions(QWidget* window) {
  std::vector<std::pair<QString, std::vector<TCaption>>> menus;
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    std::vector<TCaption> items;
    for (QAction* item : menu->actions()) {
      if (!item->isSeparator()) items.push_back({item->objectName(), item->text()});
    }
    menus.push_back({menu->objectName(), items});
  }
  return menus;
}

// Within a group that Alt+letter must tell apart: no caption carries more than one mnemonic,
// Qt reads each as Alt and its letter, no two share a key, and a caption is left without one
// only when each of its letters and digits is another caption's already.
void ExpectMnemonics(const QString& group, const std::vector<TCaption>& captions) {
  std::map<char16_t, QString> keys;
  for (const TCaption& c : captions) {
    const int marks = Marks(c.text);
    EXPECT_LE(marks, 1) << qPrintable(group) << ": " << qPrintable(c.who) << " " << c.text;
    if (marks != 1) continue;
    const QChar letter = MnemonicLetter(c.text);
    EXPECT_TRUE(letter.isLetterOrNumber()) << qPrintable(c.who) << " " << c.text;
    EXPECT_EQ(QKeySequence::mnemonic(c.text),
              QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(MnemonicKey(letter)))))
        << qPrintable(c.who) << " " << c.text;
    const auto [owner, fresh] = keys.emplace(MnemonicKey(letter), c.who);
    EXPECT_TRUE(fresh) << qPrintable(group) << ": " << qPrintable(c.who) << " and "
                       << qPrintable(owner->second) << " share Alt+" << QString(letter);
  }
  for (const TCaption& c : captions) {
    if (Marks(c.text) != 0) continue;
    QString free;
    for (const QChar ch : StripMnemonic(c.text)) {
      if (ch.isLetterOrNumber() && !keys.count(MnemonicKey(ch))) free += ch;
    }
    EXPECT_TRUE(free.isEmpty()) << qPrintable(group) << ": " << qPrintable(c.who) << " " << c.text
                                << " has no mnemonic though " << free << " are free";
  }
}

// Every group of a window: the window's own letters and each menu's.
void ExpectWindowMnemonics(QWidget* window) {
  ExpectMnemonics(window->objectName(), WindowCaptions(window));
  for (const auto& [menu, items] : MenuCaptions(window)) {
    ExpectMnemonics(window->objectName() + "/" + menu, items);
  }
}

// A caption of a window, by the name of its object, and its English text.
struct TExpected {
  const char* object;
  const char* english;
};

QString CaptionOf(QWidget* window, const char* object) {
  QObject* o = window->findChild<QObject*>(QString::fromLatin1(object));
  if (!o) return QStringLiteral("<%1 missing>").arg(object);
  if (auto* menu = qobject_cast<QMenu*>(o)) return menu->title();
  return o->property("text").toString();
}

// The captions read as the catalogue translates their English texts, each with a mnemonic where
// one is expected, and screen readers name the widgets among them by the same words.
void ExpectCaptions(QWidget* window, std::initializer_list<TExpected> table, bool allMarked) {
  for (const TExpected& e : table) {
    const QString caption = CaptionOf(window, e.object);
    const QString translated = Translate(QString::fromUtf8(e.english));
    EXPECT_EQ(StripMnemonic(caption), translated) << e.object << " in " << CurrentLanguage();
    if (allMarked && translated != "?") EXPECT_EQ(Marks(caption), 1) << e.object << " " << caption;
    if (auto* widget = window->findChild<QAbstractButton*>(QString::fromLatin1(e.object))) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->text(QAccessible::Name), translated) << e.object;
    }
  }
}

// Controls without a caption of their own have a name given to them, translated.
void ExpectGivenNames(QWidget* window, std::initializer_list<TExpected> table) {
  for (const TExpected& e : table) {
    QWidget* widget = window->findChild<QWidget*>(QString::fromLatin1(e.object));
    ASSERT_NE(widget, nullptr) << e.object;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), Translate(QString::fromUtf8(e.english)))
        << e.object << " in " << CurrentLanguage();
  }
}

// Every control the keyboard reaches, and every group, has a name a screen reader reads.
void ExpectEveryControlNamed(QWidget* window) {
  int controls = 0;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->window() != window || !widget->isVisibleTo(window)) continue;
    if (!(widget->focusPolicy() & Qt::TabFocus) && !qobject_cast<QGroupBox*>(widget)) continue;
    ++controls;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty())
        << qPrintable(window->objectName()) << ": " << qPrintable(widget->objectName()) << " ("
        << widget->metaObject()->className() << ")";
  }
  EXPECT_GT(controls, 0) << qPrintable(window->objectName());
}

// The main window's captions, by their English texts; btClear and btRun as the program sets
// them on an empty list.
const std::initializer_list<TExpected> kMainCaptions = {
    {"miFile", "File"},
    {"miExtras", "Extras"},
    {"miOptions", "Options"},
    {"miHelp", "?"},
    {"miProfiles", "Profiles"},
    {"miSelectLanguage", "Languages"},
    {"miExit", "Exit"},
    {"miUpdatecurrentprofile", "Update current profile"},
    {"miCreateDropletMenu", "Create Droplet for the current profile"},
    {"miCreateSendTo", "Create \"Send to\" for the current profile"},
    {"miDeletecurrentprofile", "Delete current profile"},
    {"miSaveNewProfile", "Save as new profile"},
    {"miLanguageDefault", "System Default Language"},
    {"miUpdate", "Check for updates"},
    {"miLinkSupport", "Support"},
    {"miAbout", "About"},
    {"miCreatedroplet", "Create Droplet for the current profile"},
    {"miCreateSendtoforthecurrentprofile", "Create \"Send to\" for the current profile"},
    {"miDeleteProfile", "Delete profile"},
    {"btOpen", "Select Images"},
    {"btFolder", "Select Folder"},
    {"btClear", "Remove all"},
    {"btSameInput", "Same as input"},
    {"btOutputPath", "Select Folder"},
    {"btSaveProfile", "Save settings"},
    {"btRun", "Run"},
};

// The check boxes and radio buttons: they share the window's letters last, and a window with
// more captions than its language has letters leaves some of them without one.
const std::initializer_list<TExpected> kMainOptions = {
    {"cbSubfolders", "include sub-folders"},
    {"cbSkipErrors", "skip unreadable photos"},
    {"cbKeepDate", "keep file date"},
    {"cbWidth", "width"},
    {"cbHeight", "height"},
    {"cbFilesize", "maximum filesize"},
    {"cbAddExtension", "add extension"},
    {"rgPrefix", "front"},
    {"rgSufix", "back"},
    {"cbProgressive", "save as progressive images"},
    {"cbAutorotate", "turn photos upright"},
    {"cbKeepIcc", "keep colour profile"},
    {"cbKeepExif", "keep photo information"},
    {"cbKeepGps", "also keep the location"},
};

const std::initializer_list<TExpected> kMainNames = {
    {"liFiles", "photos and folders to downsize"},
    {"edOutputPath", "output folder"},
    {"edWidth", "maximum width in pixels"},
    {"edHeight", "maximum height in pixels"},
    {"tbQuality", "Quality"},
    {"edQuality", "JPEG quality from 1 to 100"},
    {"edFilesize", "maximum file size in KB"},
    {"edAddExt", "text added to the file names"},
};

void ExpectMainWindow(TfrmMain& w) {
  ExpectWindowMnemonics(&w);
  // The window's main action chooses first among the buttons.
  EXPECT_EQ(MnemonicLetter(w.btRun->text()), StripMnemonic(w.btRun->text()).front())
      << w.btRun->text();
  ExpectCaptions(&w, kMainCaptions, true);
  ExpectCaptions(&w, kMainOptions, false);
  ExpectGivenNames(&w, kMainNames);
  ExpectEveryControlNamed(&w);
}

// Lets the window come to its next drawing, as the event loop does before a user sees it: the
// events that are due, then the drawing they asked for (where captions set meanwhile get their
// letters).
void Drawn(QWidget& window) {
  QApplication::processEvents();
  QApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// The program's catalogues, embedded as the build made them, and a settings file of its own.
class KeyboardTest : public testing::Test {
 protected:
  KeyboardTest() : install_(BuiltMessages("de"), BuiltMessages("it")) {}
  QString Ini(const char* name = "Lumvale") const { return dir.filePath(QString(name) + ".ini"); }
  Installation install_;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
};

const char* const kLanguages[] = {"C", "de_DE.UTF-8", "it_IT.UTF-8"};

}  // namespace

TEST(Mnemonics, LettersChosenForCaptions) {
  struct Case {
    const char* what;
    QStringList captions;
    QString taken;
    QStringList expected;
  };
  const Case cases[] = {
      {"the first letter of each caption",
       Utf8({"File", "Options"}),
       {},
       Utf8({"&File", "&Options"})},
      {"a later word's first letter before other letters",
       Utf8({"Select Images", "Select Folder"}),
       {},
       Utf8({"&Select Images", "Select &Folder"})},
      {"a word after a hyphen or a quote is a word",
       Utf8({"Info", "Sun", "Clear", "include sub-folders", "Copy „Zoom“"}),
       {},
       Utf8({"&Info", "&Sun", "&Clear", "include sub-&folders", "Copy „&Zoom“"})},
      {"another word's first letter before the caption's other letters",
       Utf8({"Run", "Remove all"}),
       {},
       Utf8({"&Run", "Remove &all"})},
      {"any letter when no word's first letter is free",
       Utf8({"Run", "Remove"}),
       {},
       Utf8({"&Run", "R&emove"})},
      {"letters moved so that every caption gets one", Utf8({"ab", "a"}), {}, Utf8({"a&b", "&a"})},
      {"an earlier caption keeps its first choice; a later one that needs it moves another",
       Utf8({"Run", "Remove all", "Ra"}),
       {},
       Utf8({"&Run", "R&emove all", "R&a"})},
      {"case does not matter", Utf8({"Save", "save as"}), {}, Utf8({"&Save", "save &as"})},
      {"a caption without a free letter takes one from a caption that has another",
       Utf8({"Save", "save as", "SS"}),
       {},
       Utf8({"S&ave", "sa&ve as", "&SS"})},
      {"letters taken before are left", Utf8({"File", "Find"}), "F", Utf8({"F&ile", "Fi&nd"})},
      {"a digit where no letter is free",
       Utf8({"Fit", "F2", "100 %"}),
       {},
       Utf8({"&Fit", "F&2", "&100 %"})},
      {"no letter or digit at all", Utf8({"?", "%", ""}), {}, Utf8({"?", "%", ""})},
      {"no free letter", Utf8({"ab", "ba", "ab"}), {}, Utf8({"&ab", "&ba", "ab"})},
      {"a literal & is doubled", Utf8({"Tom & Jerry", "&", "A&B"}), "T",
       Utf8({"Tom && &Jerry", "&&", "&A&&B"})},
      {"accented letters are letters, one key in either case",
       Utf8({"Über", "über", "Höhe", "Ändern", "città", "È"}), "HCIT",
       Utf8({"&Über", "ü&ber", "H&öhe", "&Ändern", "citt&à", "&È"})},
      {"an accented letter differs from its base letter",
       Utf8({"Öl", "Oel"}),
       {},
       Utf8({"&Öl", "&Oel"})},
  };
  for (const Case& c : cases) {
    const QStringList got = WithMnemonics(c.captions, c.taken);
    EXPECT_EQ(got, c.expected) << c.what;
    for (qsizetype i = 0; i < got.size(); ++i) {
      EXPECT_EQ(StripMnemonic(got[i]), c.captions[i]) << c.what << ": reads as before";
    }
  }
}

TEST_F(KeyboardTest, EveryWindowInEachLanguage) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    Environment env({{"LANG", language}});
    TLocalization l10n(install_.Executable(), install_.Table());
    TfrmMain w(Ini(language));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ExpectMainWindow(w);

    // The save-profile dialog as the program fills and shows it: the first choice names the
    // profile, set after the dialog was made.
    int shown = 0;
    dialogs.dialogScript = [&](QDialog& dialog) {
      ++shown;
      dialog.show();
      ExpectWindowMnemonics(&dialog);
      ExpectCaptions(&dialog, {{"rgNew", "Save as"}, {"btOk", "Ok"}, {"btCancel", "Cancel"}}, true);
      const QString overwrite = CaptionOf(&dialog, "rgOverwrite");
      EXPECT_EQ(StripMnemonic(overwrite), Translate("Overwrite") + " \"default\"");
      EXPECT_EQ(Marks(overwrite), 1) << overwrite;
      ExpectGivenNames(&dialog, {{"edNewProfile", "name of the new profile"}});
      ExpectEveryControlNamed(&dialog);
      return int(QDialog::Rejected);
    };
    w.btSaveProfile->click();
    EXPECT_EQ(shown, 1);

    TfrmAbout about(&w);
    about.show();
    ExpectWindowMnemonics(&about);
    ExpectCaptions(&about, {{"btOk", "Ok"}}, true);
    ExpectGivenNames(&about, {{"imgLogo", "Lumvale logo"}});
    ExpectEveryControlNamed(&about);
    about.hide();

    TfrmImagePopup status(w);
    status.show();
    ExpectWindowMnemonics(&status);
    ExpectCaptions(&status, {{"btCancel", "Cancel"}}, true);
    ExpectGivenNames(&status, {{"img", "photo being processed"}, {"pg", "progress of the run"}});
    ExpectEveryControlNamed(&status);
    status.hide();

    // The letters work: Alt and a letter opens a menu, and presses a check box or a radio
    // button (accented letters among them).
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    int pressed = 0;
    for (const TCaption& c : WindowCaptions(&w)) {
      const QChar letter = MnemonicLetter(c.text);
      if (letter.isNull()) continue;
      const auto key = Qt::Key(MnemonicKey(letter));
      if (auto* menu = w.findChild<QMenu*>(c.who)) {
        QTest::keyClick(&w, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), menu) << c.text;
        menu->close();
        ++pressed;
        continue;
      }
      auto* box = w.findChild<QAbstractButton*>(c.who);
      // A hidden button (the preview's, before a photo is chosen) answers no key.
      if (!box || !box->isEnabled() || !box->isCheckable() || qobject_cast<QPushButton*>(box) ||
          !box->isVisibleTo(&w)) {
        continue;
      }
      QTest::keyClick(&w, key, Qt::AltModifier);
      // Down at once, and clicked a moment later as Qt animates it: down only when no other
      // caption answers the same keys.
      EXPECT_TRUE(box->isDown()) << c.text << ": pressed by Alt+" << QString(letter);
      ++pressed;
    }
    EXPECT_GT(pressed, 10);
  }
}

TEST_F(KeyboardTest, LettersAndNamesFollowALanguageSwitch) {
  Environment env({{"LANG", "de_DE.UTF-8"}});
  TLocalization l10n(install_.Executable(), install_.Table());
  TfrmMain w(Ini());
  w.show();
  ExpectMainWindow(w);
  EXPECT_EQ(StripMnemonic(w.btRun->text()), "Starten");
  // The menu's way, de -> it -> en -> de -> it: each caption was remembered without its letter,
  // so each language reads as in a window started in it.
  for (const char* code : {"it", "en", "de", "it"}) {
    SCOPED_TRACE(code);
    QAction* item = QString(code) == "en"
                        ? w.miLanguageEnglish
                        : w.findChild<QAction*>(QStringLiteral("miLanguage_%1").arg(code));
    ASSERT_NE(item, nullptr);
    item->trigger();
    Drawn(w);
    ASSERT_EQ(CurrentLanguage().left(2), code);
    ExpectMainWindow(w);
  }
  EXPECT_EQ(StripMnemonic(w.btRun->text()), "Avvia");
  EXPECT_EQ(StripMnemonic(w.miFile->title()), "File");
  // A caption no switch rewrites (a profile's name in the menu) keeps reading as it did.
  EXPECT_EQ(StripMnemonic(w.miProfiles->actions().value(0)->text()), "default");
  EXPECT_EQ(w.edWidth->accessibleName(), "larghezza massima in pixel");
}

TEST_F(KeyboardTest, ShortcutsAndCaptionsSetWhileRunning) {
  Environment env({{"LANG", "de_DE.UTF-8"}});
  TLocalization l10n(install_.Executable(), install_.Table());
  TfrmMain w(Ini());
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_TRUE(w.btRun->isDefault()) << "drawn as the window's main action";
  std::vector<QString> status;
  std::function<void()> duringRun;
  QObject::connect(&w, &TfrmMain::StatusShown, [&](const QString& line) {
    status.push_back(line);
    // From the second line on, the window has been drawn since the run began.
    if (status.size() == 2 && duringRun) duringRun();
  });
  QStringList photos;
  for (int i = 1; i <= 3; ++i) {
    photos << dir.filePath(QStringLiteral("p%1.jpg").arg(i));
    WriteFile(photos.back(), MakeJpeg({.width = 64, .height = 48}));
  }

  // Ctrl+O adds photos, from the list and from an edit.
  dialogs.files = {photos[0]};
  w.liFiles->setFocus();
  QTest::keyClick(w.liFiles, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogs.fileFilters.size(), 1u);
  dialogs.files = {photos[1], photos[2]};
  w.edWidth->setFocus();
  QTest::keyClick(w.edWidth, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogs.fileFilters.size(), 2u);
  ASSERT_EQ(w.liFiles->count(), 3);

  // "Remove selected" set at run time gets its letter before it is drawn; Delete removes.
  w.liFiles->item(1)->setSelected(true);
  Drawn(w);
  EXPECT_EQ(StripMnemonic(w.btClear->text()), "Auswahl entfernen");
  EXPECT_EQ(Marks(w.btClear->text()), 1) << w.btClear->text();
  ExpectWindowMnemonics(&w);
  w.liFiles->setFocus();
  QTest::keyClick(w.liFiles, Qt::Key_Delete);
  EXPECT_EQ(w.liFiles->count(), 2);
  w.AddInputFile(photos[1]);
  w.UpdateControls();

  // Enter ends an edit and runs nothing.
  w.edWidth->setFocus();
  QTest::keyClick(w.edWidth, Qt::Key_Return);
  EXPECT_EQ(w.LastBatch, TBatchOutcome::none);
  EXPECT_TRUE(status.empty());

  // Ctrl+Return runs; "Abbrechen" reads with its letter while the run goes on, and "Starten"
  // after it brings every other caption's letter back.
  const auto others = [&] {
    QStringList texts;
    for (const auto& table : {kMainCaptions, kMainOptions}) {
      for (const TExpected& e : table) {
        if (QString(e.object) != "btRun") texts << CaptionOf(&w, e.object);
      }
    }
    return texts;
  };
  Drawn(w);
  const QStringList before = others();
  QString runCaption;
  duringRun = [&] { runCaption = w.btRun->text(); };
  QTest::keyClick(w.edWidth, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(w.LastBatch, TBatchOutcome::finished);
  EXPECT_EQ(StripMnemonic(runCaption), "Abbrechen");
  EXPECT_EQ(Marks(runCaption), 1) << runCaption;

  Drawn(w);
  EXPECT_EQ(StripMnemonic(w.btRun->text()), "Starten");
  EXPECT_EQ(Marks(w.btRun->text()), 1) << w.btRun->text();
  EXPECT_EQ(others(), before);

  // During a run Ctrl+O adds nothing, and Ctrl+Return cancels, also from the status window in
  // front.
  status.clear();
  duringRun = [&] {
    QTest::keyClick(w.liFiles, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(frmImagePopup, Qt::Key_Return, Qt::ControlModifier);
  };
  // The status window went, and with it the activation the window manager would give back.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.liFiles->setFocus();
  QTest::keyClick(w.liFiles, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(w.LastBatch, TBatchOutcome::cancelled);
  EXPECT_EQ(dialogs.fileFilters.size(), 2u);
}

TEST_F(KeyboardTest, TabFollowsTheLayout) {
  Environment env({{"LANG", "C"}});
  TLocalization l10n(install_.Executable(), install_.Table());
  TfrmMain w(Ini());
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // With an entry, so that every button can be reached.
  w.AddInputFile(dir.filePath("a.jpg"));
  w.UpdateControls();
  // The controls Tab reaches, from the list round to the list.
  std::vector<QWidget*> visited;
  w.liFiles->setFocus();
  for (QWidget* at = w.liFiles; visited.size() < 100;) {
    visited.push_back(at);
    QTest::keyClick(at, Qt::Key_Tab);
    at = QApplication::focusWidget();
    if (at == w.liFiles || !at) break;
  }
  ASSERT_EQ(QApplication::focusWidget(), w.liFiles) << "Tab comes round";
  EXPECT_EQ(visited.back(), w.btRun) << "Run last";
  ASSERT_GT(visited.size(), 20u);

  // Down the left column, then down the right one; within a column, down its rows and along
  // each row; a group box's controls together, and the groups in the same order.
  const QWidget* right = w.findChild<QWidget*>("pnSettings");
  const auto rect = [&](const QWidget* widget) {
    return QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size());
  };
  const auto box = [](QWidget* widget) -> QWidget* {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
      if (qobject_cast<QGroupBox*>(up)) return up;
    }
    return widget;
  };
  for (size_t i = 1; i < visited.size(); ++i) {
    QWidget* a = visited[i - 1];
    QWidget* b = visited[i];
    const bool aRight = right->isAncestorOf(a), bRight = right->isAncestorOf(b);
    EXPECT_FALSE(aRight && !bRight)
        << a->objectName() << " -> " << b->objectName() << ": back to the left column";
    if (aRight != bRight) continue;
    if (box(a) != box(b)) {
      a = box(a);
      b = box(b);
    }
    const QRect ra = rect(a), rb = rect(b);
    const bool sameRow = (rb.center().y() >= ra.top() && rb.center().y() <= ra.bottom()) ||
                         (ra.center().y() >= rb.top() && ra.center().y() <= rb.bottom());
    EXPECT_TRUE(sameRow ? rb.left() > ra.left() : rb.center().y() > ra.center().y())
        << visited[i - 1]->objectName() << " -> " << visited[i]->objectName() << " ("
        << a->objectName() << " -> " << b->objectName() << ")";
  }
}
