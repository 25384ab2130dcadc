// SPDX-License-Identifier: GPL-3.0-or-later
#include "GnuGettext.h"
#include "JobSettings.h"
#include "MainWindow.h"
#include "QtPrinters.h"
#include "SaveProfileDialog.h"
#include "ScriptedDialogs.h"
#include "SectionStore.h"
#include "TestImages.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Writes the bytes to the path, replacing any file there, so a test can lay down the exact INI
// lines the window will read when it is built.
void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
}

// Collects the Profiles menu's entries in order and stops at the separator, so the commands below
// it are left out; a checked entry gets a trailing "*", so {"default*"} means one entry, and it is
// checked.
QStringList ProfileEntries(TfrmMain& w) {
  QStringList names;
  for (QAction* a : w.miProfiles->actions()) {
    if (a == w.miProfileSperator) break;
    names << a->text() + (a->isChecked() ? "*" : "");
  }
  return names;
}

// Each test gets a fresh temporary folder whose Lumvale.ini is the settings file handed to
// TfrmMain, plus scripted dialogs that record message boxes and supply answers instead of waiting
// for a user.
class ProfilesTest : public testing::Test {
 protected:
  // Members are built in declaration order, so install_ exists and env_ has set LANG to C before
  // l10n_ reads the installation's executable and table.
  ProfilesTest() : env_({{"LANG", "C"}}), l10n_(install_.Executable(), install_.Table()) {}
  // The settings file lives inside dir, so it goes away with the fixture and a test starts without
  // one unless it writes it.
  QString Ini() const { return dir.filePath("Lumvale.ini"); }
  // Reads the key from disk with a fresh QSettings, so a check sees what was stored, not what the
  // window's controls hold; a missing key gives "".
  QString Value(const QString& key) const {
    return QSettings(Ini(), QSettings::IniFormat).value(key).toString();
  }

  Installation install_;
  Environment env_;
  TLocalization l10n_;
  // Records each message box in boxes and answers questions from answers and inputs in order; an
  // empty boxes means nothing was reported.
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
};

}  // namespace

// With no settings file the window starts on the single "default" profile with the values below
// and reports nothing.
TEST_F(ProfilesTest, FirstStartLoadsTheDefaults) {
  TfrmMain w(Ini());
  EXPECT_EQ(w.ActiveProfile, "default");
  EXPECT_EQ(w.ProfileNames, QStringList{"default"});
  EXPECT_EQ(w.cbProfile->currentText(), "default");
  EXPECT_EQ(ProfileEntries(w), QStringList{"default*"});
  EXPECT_EQ(w.tbQuality->value(), 90);
  EXPECT_EQ(w.edQuality->text(), "90");
  EXPECT_TRUE(w.cbWidth->isChecked()) << "a first run makes the photos smaller";
  EXPECT_EQ(w.edWidth->text(), "800");
  EXPECT_TRUE(w.edWidth->isEnabled());
  EXPECT_TRUE(w.cbHeight->isChecked());
  EXPECT_EQ(w.edHeight->text(), "600");
  EXPECT_TRUE(w.edHeight->isEnabled());
  EXPECT_EQ(w.edAddExt->text(), "small");
  EXPECT_FALSE(w.cbFilesize->isChecked());
  EXPECT_EQ(w.edFilesize->text(), "100");
  EXPECT_TRUE(w.cbProgressive->isChecked());
  EXPECT_TRUE(w.cbAutorotate->isChecked());
  EXPECT_TRUE(w.cbKeepIcc->isChecked());
  EXPECT_FALSE(w.cbKeepExif->isChecked());
  EXPECT_FALSE(w.cbKeepGps->isChecked());
  EXPECT_FALSE(w.cbKeepGps->isEnabled()) << "the location belongs to the photo information";
  EXPECT_FALSE(w.cbSubfolders->isChecked());
  EXPECT_FALSE(w.cbKeepDate->isChecked());
  EXPECT_FALSE(w.cbSkipErrors->isChecked());
  EXPECT_FALSE(w.edOutputPath->isEnabled());
  EXPECT_EQ(w.edOutputPath->text(), "<same as input>");
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Only a start without any settings file switches the limits on; a file that exists, with or
// without a "default" profile, loads as it always did.
TEST_F(ProfilesTest, TheLimitsAreOnAtAFirstStartOnly) {
  // Each case gives the settings file's contents, or none, and whether the width and height limits
  // must come out switched on, with the texts expected in the two edits.
  struct Case {
    const char* name;
    const char* file;  // nullptr: none
    bool limits;
    QString width, height;
  };
  const std::vector<Case> cases = {
      {"no settings file", nullptr, true, "800", "600"},
      {"a default profile stored without limits",
       "[profiles]\ndefault\\cbmaxwidth=0\ndefault\\cbmaxheight=0\ndefault\\maxwidth=1024\n"
       "default\\maxheight=768\n",
       false, "1024", "768"},
      {"a default profile of other settings only", "[profiles]\ndefault\\quality=70\n", false,
       "800", "600"},
      {"other profiles only", "[profiles]\nWeb\\cbmaxwidth=1\nWeb\\maxwidth=100\n", false, "800",
       "600"},
      {"the window's settings only", "[settings]\nclientwidth=900\n", false, "800", "600"},
      {"an empty file", "", false, "800", "600"},
  };
  // The file is removed first so that what the previous case stored through show() does not reach
  // this one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Ini());
    // nullptr leaves no file at all; "" writes an empty file, which still counts as an existing
    // one.
    if (c.file) WriteText(Ini(), c.file);
    TfrmMain w(Ini());
    EXPECT_EQ(w.ActiveProfile, "default");
    EXPECT_EQ(w.cbWidth->isChecked(), c.limits);
    EXPECT_EQ(w.cbHeight->isChecked(), c.limits);
    EXPECT_EQ(w.edWidth->isEnabled(), c.limits);
    EXPECT_EQ(w.edHeight->isEnabled(), c.limits);
    EXPECT_EQ(w.edWidth->text(), c.width);
    EXPECT_EQ(w.edHeight->text(), c.height);
    // A limit that is switched off puts 0 into the job, so the case with 1024 and 768 in the edits
    // still yields 0 and 0 here.
    const TJobSettings job = w.ReadJobSettings();
    EXPECT_EQ(job.maxWidth, c.limits ? 800 : 0);
    EXPECT_EQ(job.maxHeight, c.limits ? 600 : 0);
    // The first start's profile is stored once the window shows: the next start is as the
    // user met the first.
    w.show();
    // A second window over the same file must read the same job, which holds only if show() stored
    // the first start's profile.
    TfrmMain next(Ini());
    EXPECT_EQ(next.ReadJobSettings(), job);
  }
}

// Old lacks every photo key and must get the defaults for them; New stores each photo key opposite
// to its default.
TEST_F(ProfilesTest, APhotoSettingsProfileFromBeforeLoadsTheDefaults) {
  // A profile stored before the photo settings existed, and one that has them all switched.
  WriteText(Ini(),
            "[profiles]\nOld\\quality=70\nOld\\cbprogressive=0\n"
            "New\\autorotate=0\nNew\\keepicc=0\nNew\\keepexif=1\nNew\\keepgps=1\n");
  TfrmMain w(Ini());
  // With keepexif on, the location box is enabled as well as checked.
  w.LoadProfile("New");
  EXPECT_FALSE(w.cbAutorotate->isChecked());
  EXPECT_FALSE(w.cbKeepIcc->isChecked());
  EXPECT_TRUE(w.cbKeepExif->isChecked());
  EXPECT_TRUE(w.cbKeepGps->isChecked());
  EXPECT_TRUE(w.cbKeepGps->isEnabled());
  // The job follows the boxes: autorotate gives turnUpright, keepicc keepColourProfile, keepexif
  // keepInformation, keepgps keepLocation.
  TJobSettings job = w.ReadJobSettings();
  EXPECT_FALSE(job.turnUpright);
  EXPECT_FALSE(job.keepColourProfile);
  EXPECT_TRUE(job.keepInformation);
  EXPECT_TRUE(job.keepLocation);
  // Loading Old right after New proves that keys missing from a profile take their defaults
  // instead of keeping New's values.
  w.LoadProfile("Old");
  EXPECT_EQ(w.tbQuality->value(), 70);
  EXPECT_TRUE(w.cbAutorotate->isChecked());
  EXPECT_TRUE(w.cbKeepIcc->isChecked());
  EXPECT_FALSE(w.cbKeepExif->isChecked());
  EXPECT_FALSE(w.cbKeepGps->isChecked());
  job = w.ReadJobSettings();
  EXPECT_TRUE(job.turnUpright);
  EXPECT_TRUE(job.keepColourProfile);
  EXPECT_FALSE(job.keepInformation);
  EXPECT_FALSE(job.keepLocation);
  // The location alone, without the photo information, keeps nothing.
  w.cbKeepGps->setChecked(true);
  // The location box is checked here while photo information stays off, so keepLocation must still
  // be false.
  EXPECT_FALSE(w.ReadJobSettings().keepLocation);
}

// Every control gets a value other than its default before the save, so each stored key below can
// only come from that control.
TEST_F(ProfilesTest, SaveAndLoadEveryValue) {
  TfrmMain w(Ini());
  w.tbQuality->setValue(77);
  w.cbWidth->setChecked(true);
  w.edWidth->setText("abc");  // saved as 0
  w.cbHeight->setChecked(true);
  w.edHeight->setText("480");
  w.edAddExt->setText("web");
  w.cbFilesize->setChecked(true);
  w.edFilesize->setText("250");
  w.cbProgressive->setChecked(false);
  w.cbAutorotate->setChecked(false);
  w.cbKeepIcc->setChecked(false);
  w.cbKeepExif->setChecked(true);
  w.cbKeepGps->setChecked(true);
  w.cbSubfolders->setChecked(true);
  w.cbKeepDate->setChecked(true);
  w.cbSkipErrors->setChecked(true);
  // An enabled output edit is what a chosen folder looks like; it is stored as pathtype 1 with the
  // edit's text as defpath.
  w.edOutputPath->setEnabled(true);
  w.edOutputPath->setText("/out");
  w.SaveProfile("Web");
  // Key names as written in the profile's section, each with the string it must hold; "maxwidth"
  // is "0" because the edit held "abc".
  const char* expected[][2] = {{"quality", "77"},   {"cbmaxwidth", "1"},    {"cbmaxheight", "1"},
                               {"maxwidth", "0"},   {"maxheight", "480"},   {"ext", "web"},
                               {"cbfilesize", "1"}, {"cbprogressive", "0"}, {"filesize", "250"},
                               {"autorotate", "0"}, {"keepicc", "0"},       {"keepexif", "1"},
                               {"keepgps", "1"},    {"subfolders", "1"},    {"keepdate", "1"},
                               {"skiperrors", "1"}, {"pathtype", "1"},      {"defpath", "/out"}};
  // The prefix makes keys such as "profiles/Web/quality", which must read "77".
  for (const auto& e : expected) EXPECT_EQ(Value(QString("profiles/Web/") + e[0]), e[1]) << e[0];

  // Next to the inputs: pathtype 0, the older folder stays stored and is ignored on loading.
  w.edOutputPath->setEnabled(false);
  // Saving under the same name again replaces the section's values.
  w.SaveProfile("Web");
  EXPECT_EQ(Value("profiles/Web/pathtype"), "0");
  EXPECT_EQ(Value("profiles/Web/defpath"), "/out");

  // Loading "default" first sets quality back to 90, so the 77 checked after the next load can
  // only come from the stored profile.
  w.LoadProfile("default");
  EXPECT_EQ(w.tbQuality->value(), 90);
  w.LoadProfile("WEB");  // names that differ in case address one profile
  EXPECT_EQ(w.tbQuality->value(), 77);
  EXPECT_EQ(w.edWidth->text(), "0");
  EXPECT_EQ(w.edHeight->text(), "480");
  EXPECT_EQ(w.edAddExt->text(), "web");
  EXPECT_FALSE(w.cbProgressive->isChecked());
  EXPECT_FALSE(w.cbAutorotate->isChecked());
  EXPECT_FALSE(w.cbKeepIcc->isChecked());
  EXPECT_TRUE(w.cbKeepExif->isChecked());
  EXPECT_TRUE(w.cbKeepGps->isChecked());
  EXPECT_TRUE(w.cbSubfolders->isChecked());
  EXPECT_TRUE(w.cbKeepDate->isChecked());
  EXPECT_TRUE(w.cbSkipErrors->isChecked());
  // The second save's pathtype 0 leaves the edit disabled on loading even though defpath still
  // holds "/out".
  EXPECT_FALSE(w.edOutputPath->isEnabled());

  // pathtype 1 without a folder: an enabled, empty edit.
  QSettings(Ini(), QSettings::IniFormat).setValue("profiles/Bare/pathtype", "1");
  w.LoadProfile("Bare");
  EXPECT_TRUE(w.edOutputPath->isEnabled());
  EXPECT_EQ(w.edOutputPath->text(), "");
}

TEST_F(ProfilesTest, ListMenuSelectionAndDeletion) {
  // The file has no "default" section, yet "default" appears among the names.
  WriteText(Ini(), "[profiles]\nweb\\quality=50\nAlbum\\quality=60\nzoo\\quality=70\n");
  TfrmMain w(Ini());
  EXPECT_EQ(w.ProfileNames, (QStringList{"Album", "default", "web", "zoo"}))
      << "sorted ignoring case";
  EXPECT_EQ(ProfileEntries(w), (QStringList{"Album", "default*", "web", "zoo"}));

  // Picking in the box loads and selects; the menu follows.
  w.cbProfile->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt raises only for a user's choice, so the
  // signal is emitted by hand; index 2 is "web" in the sorted list.
  emit w.cbProfile->activated(2);
  EXPECT_EQ(w.ActiveProfile, "web");
  EXPECT_EQ(w.tbQuality->value(), 50);
  EXPECT_EQ(ProfileEntries(w), (QStringList{"Album", "default", "web*", "zoo"}));
  // Picking in the menu.
  w.miProfiles->actions()[3]->trigger();
  EXPECT_EQ(w.ActiveProfile, "zoo");
  EXPECT_EQ(w.cbProfile->currentText(), "zoo");
  EXPECT_EQ(w.tbQuality->value(), 70);

  // A name without a stored section: the defaults; box and menu keep what they showed.
  w.SelectProfile("Missing");
  // Loading a name that has no stored section puts every default on the controls, such as quality
  // 90.
  w.LoadProfile(w.ActiveProfile);
  EXPECT_EQ(w.tbQuality->value(), 90);
  EXPECT_EQ(w.cbProfile->currentText(), "zoo");

  // Deleting asks, then falls back to "default"; deleting "default" resets it.
  w.SelectProfile("zoo");
  // Answers are used in order: the first ask gets No and keeps "zoo", the second gets Yes and
  // deletes it.
  dialogs.answers = {mbNo, mbYes};
  w.miDeletecurrentprofileClick();
  EXPECT_EQ(w.ProfileNames.size(), 4);
  w.miDeletecurrentprofileClick();
  // Both questions were recorded, so boxes[1] is the one that was answered Yes.
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, "Do you really want to delete the \"zoo\" profile?");
  EXPECT_EQ(dialogs.boxes[1].caption, "Delete profile");
  EXPECT_EQ(w.ProfileNames, (QStringList{"Album", "default", "web"}));
  EXPECT_EQ(w.ActiveProfile, "default");
  EXPECT_EQ(w.cbProfile->currentText(), "default");
}

TEST_F(ProfilesTest, SavingCommands) {
  TfrmMain w(Ini());
  // "Save as new profile" through the input box.
  dialogs.inputs = {"Holiday"};
  w.tbQuality->setValue(66);
  w.miSaveNewProfileClick();
  EXPECT_EQ(w.ActiveProfile, "Holiday");
  EXPECT_EQ(w.cbProfile->currentText(), "Holiday");
  EXPECT_EQ(Value("profiles/Holiday/quality"), "66");
  // Empty answer: no profile is made, so the two names stay "default" and "Holiday".
  dialogs.inputs = {""};
  w.miSaveNewProfileClick();
  EXPECT_EQ(w.ProfileNames.size(), 2) << "an empty answer ends silently";

  // "Update current profile".
  w.tbQuality->setValue(44);
  w.miUpdatecurrentprofileClick();
  EXPECT_EQ(Value("profiles/Holiday/quality"), "44");
  EXPECT_EQ(w.cbProfile->currentText(), "Holiday");

  // "Save settings": an empty new name is refused, then a name is typed.
  dialogs.dialogScript = [&](QDialog& d) {
    auto& save = static_cast<TfrmSaveProfile&>(d);
    EXPECT_EQ(save.windowTitle(), "Save Profile");
    EXPECT_EQ(save.rgOverwrite->text(), "Overwrite \"Holiday\"");
    save.rgNew->setChecked(true);
    // OK with "new" chosen and an empty name is refused; the dialog stays unaccepted and a message
    // box is recorded, checked below.
    save.btOkClick();
    EXPECT_FALSE(save.result() == QDialog::Accepted);
    // keyClicks types as a user would, so the edit's signals fire as they would in use.
    QTest::keyClicks(save.edNewProfile, "Portrait");
    save.btOkClick();
    return save.result();
  };
  w.tbQuality->setValue(33);
  w.btSaveProfileClick();
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back().text, "Please enter a name for the new profile!");
  EXPECT_EQ(w.ActiveProfile, "Portrait");
  EXPECT_EQ(Value("profiles/Portrait/quality"), "33");
  // The overwrite branch saves into the profile shown in the box.
  dialogs.dialogScript = [&](QDialog& d) {
    // Accepting without changing the choice takes the overwrite option, so the save goes into
    // "Portrait", the profile shown in the box.
    d.accept();
    return int(QDialog::Accepted);
  };
  w.tbQuality->setValue(22);
  w.btSaveProfileClick();
  EXPECT_EQ(Value("profiles/Portrait/quality"), "22");
}

TEST_F(ProfilesTest, WindowSizeAndProfileAtClose) {
  {
    TfrmMain w(Ini());
    w.SelectProfile("Web");
    w.resize(750, 600);
    w.close();
  }
  EXPECT_EQ(Value("settings/activeProfile"), "Web");
  EXPECT_EQ(Value("settings/fullscreen"), "0");
  EXPECT_EQ(Value("settings/clientwidth"), "750");
  EXPECT_EQ(Value("settings/clienthight"), "600");
  {
    TfrmMain w(Ini());
    EXPECT_EQ(w.size(), QSize(750, 600));
    EXPECT_EQ(w.ActiveProfile, "default") << "the stored active profile is not read back";
  }
  // Sizes that would not fit the screen are kept on it.
  QSettings(Ini(), QSettings::IniFormat).setValue("settings/clientwidth", "100000");
  QSettings(Ini(), QSettings::IniFormat).setValue("settings/clienthight", "-5");
  {
    TfrmMain w(Ini());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The width is cut down to the available screen and the height raised to at least the minimum
    // size hint.
    EXPECT_LE(w.width(), screen.width());
    EXPECT_GE(w.height(), w.minimumSizeHint().height());
  }
  QSettings(Ini(), QSettings::IniFormat).setValue("settings/fullscreen", "1");
  {
    TfrmMain w(Ini());
    // fullscreen 1 opens the window maximized.
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
  }
}

TEST_F(ProfilesTest, ADamagedSettingsFileIsKeptAndReported) {
  // A malformed settings file: the window must still start on "default", report it in exactly one
  // box and keep it beside the original with ".damaged" appended.
  WriteText(Ini(), "[settings\nlanguage=\x01\x02\n[[[\n");
  TfrmMain w(Ini());
  EXPECT_EQ(w.ActiveProfile, "default");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].text.contains("damaged")) << dialogs.boxes[0].text;
  EXPECT_TRUE(QFileInfo::exists(Ini() + ".damaged"));
}

TEST_F(ProfilesTest, ANonStringValueIsReported) {
  // Qt's INI format reads "1, 2" as a list of strings rather than one string, so reading quality
  // reports one box.
  WriteText(Ini(), "[profiles]\ndefault\\quality=1, 2\n");
  TfrmMain w(Ini());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8("Ungültiger Datentyp für 'quality'"));
  EXPECT_EQ(dialogs.boxes[0].caption, "Lumvale");
}
