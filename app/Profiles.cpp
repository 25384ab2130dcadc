// SPDX-License-Identifier: GPL-3.0-or-later
// Named profiles of the output settings in the per-user settings file, the profile box and the
// Profiles menu, and the commands that save, update, create and delete profiles.
#include "DialogService.h"
#include "EditToInt.h"
#include "FileManagerLaunchers.h"
#include "GnuGettext.h"
#include "MainWindow.h"
#include "SaveProfileDialog.h"
#include "SectionStore.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>

#include <QFile>

#include <algorithm>

namespace lumvale {

// Each setting is read from section name, the third argument being what is passed for a key the
// section lacks. The controls are set one by one, and UpdateControls at the end brings the
// controls that depend on them in line.
void TfrmMain::LoadProfile(const QString& name) {
  TSectionStore& p = *RegProfiles;
  edQuality->setText(QString::number(p.ReadInteger(name, "quality", 90)));
  // The slider takes its value back from the edit just filled, so that both show the same quality.
  tbQuality->setValue(EditToInt(edQuality->text()));
  cbWidth->setChecked(p.ReadBool(name, "cbmaxwidth", false));
  cbHeight->setChecked(p.ReadBool(name, "cbmaxheight", false));
  edWidth->setText(QString::number(p.ReadInteger(name, "maxwidth", 800)));
  edHeight->setText(QString::number(p.ReadInteger(name, "maxheight", 600)));
  edAddExt->setText(p.ReadString(name, "ext", Translate("small")));
  cbFilesize->setChecked(p.ReadBool(name, "cbfilesize", false));
  cbProgressive->setChecked(p.ReadBool(name, "cbprogressive", true));
  edFilesize->setText(QString::number(p.ReadInteger(name, "filesize", 100)));
  cbAutorotate->setChecked(p.ReadBool(name, "autorotate", true));
  cbKeepIcc->setChecked(p.ReadBool(name, "keepicc", true));
  cbKeepExif->setChecked(p.ReadBool(name, "keepexif", false));
  cbKeepGps->setChecked(p.ReadBool(name, "keepgps", false));
  cbSubfolders->setChecked(p.ReadBool(name, "subfolders", false));
  cbKeepDate->setChecked(p.ReadBool(name, "keepdate", false));
  cbSkipErrors->setChecked(p.ReadBool(name, "skiperrors", false));
  // Only a stored pathtype of 1 means a chosen folder. Any other value, the fallback 0 included,
  // disables the edit and leaves its text as it was.
  const bool chosenFolder = p.ReadInteger(name, "pathtype", 0) == 1;
  edOutputPath->setEnabled(chosenFolder);
  if (chosenFolder) edOutputPath->setText(p.ReadString(name, "defpath", QString()));
  // Runs only after every control is set, so that it sees the loaded settings as a whole.
  UpdateControls();
}

// Writes every setting LoadProfile reads, under the same keys, into section name. The quality
// comes from the slider, and the sizes from their edits through EditToInt. The commands below call
// it before RefreshProfileList, so that a new section is among the names read back.
void TfrmMain::SaveProfile(const QString& name) {
  CommitFocusedEdit();
  TSectionStore& p = *RegProfiles;
  p.WriteInteger(name, "quality", tbQuality->value());
  p.WriteBool(name, "cbmaxwidth", cbWidth->isChecked());
  p.WriteBool(name, "cbmaxheight", cbHeight->isChecked());
  p.WriteInteger(name, "maxwidth", EditToInt(edWidth->text()));
  p.WriteInteger(name, "maxheight", EditToInt(edHeight->text()));
  p.WriteString(name, "ext", edAddExt->text());
  p.WriteBool(name, "cbfilesize", cbFilesize->isChecked());
  p.WriteBool(name, "cbprogressive", cbProgressive->isChecked());
  p.WriteInteger(name, "filesize", EditToInt(edFilesize->text()));
  p.WriteBool(name, "autorotate", cbAutorotate->isChecked());
  p.WriteBool(name, "keepicc", cbKeepIcc->isChecked());
  p.WriteBool(name, "keepexif", cbKeepExif->isChecked());
  p.WriteBool(name, "keepgps", cbKeepGps->isChecked());
  p.WriteBool(name, "subfolders", cbSubfolders->isChecked());
  p.WriteBool(name, "keepdate", cbKeepDate->isChecked());
  p.WriteBool(name, "skiperrors", cbSkipErrors->isChecked());
  // 1 marks a chosen folder, as LoadProfile reads it back.
  p.WriteInteger(name, "pathtype", edOutputPath->isEnabled() ? 1 : 0);
  // Next to the inputs, an older folder of the profile stays stored.
  if (edOutputPath->isEnabled()) p.WriteString(name, "defpath", edOutputPath->text());
  p.Commit();
}

// Sets the active profile and, when a box entry matches it ignoring case, shows that entry in both
// the box and the menu. For a name not yet in the box only ActiveProfile changes, which
// miSaveNewProfileClick relies on.
void TfrmMain::SelectProfile(const QString& name) {
  ActiveProfile = name;
  for (int i = 0; i < cbProfile->count(); ++i) {
    if (cbProfile->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
      // Blocked so that the box emits no signal while the selection is only being shown.
      const QSignalBlocker quiet(cbProfile);
      cbProfile->setCurrentIndex(i);
      const QList<QAction*> entries = profileGroup_->actions();
      // RefreshProfileList added the menu's actions in the box's order, so row i of the box is
      // action i.
      if (i < entries.size()) entries[i]->setChecked(true);
      return;
    }
  }
}

// Rebuilds the names, the box and the menu from the stored sections. Afterwards the box shows no
// entry, so callers follow with SelectProfile.
void TfrmMain::RefreshProfileList() {
  ProfileNames = RegProfiles->ReadSections();
  // default is always offered, even with no section stored under it, so
  // miDeletecurrentprofileClick always has a profile to fall back on.
  if (!ProfileNames.contains(QStringLiteral("default"), Qt::CaseInsensitive)) {
    ProfileNames << QStringLiteral("default");
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Sorted ignoring case, so "beach", "Default" and "night" keep that order whatever their
  // capitals.
  std::sort(ProfileNames.begin(), ProfileNames.end(), collator);
  {
    const QSignalBlocker quiet(cbProfile);
    cbProfile->clear();
    cbProfile->addItems(ProfileNames);
    cbProfile->setCurrentIndex(-1);
  }
  // The old entries are taken out of the group and deleted before new ones go in. Deleting an
  // action also takes it out of the menu, so no name is listed twice.
  for (QAction* entry : profileGroup_->actions()) {
    profileGroup_->removeAction(entry);
    delete entry;
  }
  for (int i = 0; i < ProfileNames.size(); ++i) {
    auto* entry = new QAction(ProfileNames[i], this);
    entry->setCheckable(true);
    entry->setChecked(ProfileNames[i] == ActiveProfile);
    // The action keeps its index in ProfileNames, which ProfileMenuItemClick reads back.
    entry->setData(i);
    profileGroup_->addAction(entry);
    // Inserted before the separator in list order, so the names stay above it, sorted.
    miProfiles->insertAction(miProfileSperator, entry);
  }
}

// Choosing the entry already active does nothing. Otherwise the profile is loaded before
// SelectProfile marks it.
void TfrmMain::cbProfileSelect() {
  const QString text = cbProfile->currentText();
  if (text == ActiveProfile) return;
  LoadProfile(text);
  SelectProfile(text);
}

void TfrmMain::ProfileMenuItemClick(QAction* entry) {
  entry->setChecked(true);
  // ProfileNames.value gives an empty name for an index outside the list.
  SelectProfile(ProfileNames.value(entry->data().toInt()));
  LoadProfile(ActiveProfile);
}

// Overwrite saves under the name shown in the box. Save as saves under the typed name and rebuilds
// the list, so the new name is there before it is selected.
void TfrmMain::btSaveProfileClick() {
  TfrmSaveProfile dialog(this);
  dialog.rgOverwrite->setText(Translate("Overwrite") + QStringLiteral(" \"") +
                              cbProfile->currentText() + u'"');
  if (Dialogs().Execute(dialog) != QDialog::Accepted) return;
  if (dialog.rgNew->isChecked()) {
    const QString name = dialog.edNewProfile->text();
    SaveProfile(name);
    RefreshProfileList();
    SelectProfile(name);
  } else {
    SelectProfile(cbProfile->currentText());
    SaveProfile(ActiveProfile);
  }
}

void TfrmMain::miUpdatecurrentprofileClick() {
  SaveProfile(ActiveProfile);
  RefreshProfileList();
  SelectProfile(ActiveProfile);
}

// Cancelling the input or giving no name leaves everything as it was.
void TfrmMain::miSaveNewProfileClick() {
  QString name;
  if (!Dialogs().InputBox(Translate("New Profile"), Translate("Please enter the new profile name"),
                          name) ||
      name.isEmpty()) {
    return;
  }
  // Setting ActiveProfile first lets RefreshProfileList check the new name's menu entry. The
  // second call then shows it in the box, which did not hold it before.
  SelectProfile(name);
  SaveProfile(name);
  RefreshProfileList();
  SelectProfile(name);
}

// Deletes the active profile once confirmed, offers to remove its launchers, and falls back to
// default, which RefreshProfileList keeps even when its section was the one erased.
void TfrmMain::miDeletecurrentprofileClick() {
  const QString question =
      Translate("Do you really want to delete the \"%s\" profile?").replace("%s", ActiveProfile);
  if (Dialogs().MessageBox(question, Translate("Delete profile"), TMessageIcon::none, mbYes | mbNo,
                           mbYes) != mbYes) {
    return;
  }
  RegProfiles->EraseSection(ActiveProfile);
  // Launchers of a deleted profile would start the program with the defaults.
  const QStringList launchers = LaunchersOf(ActiveProfile);
  if (!launchers.isEmpty() &&
      Dialogs().MessageBox(
          Translate("Remove the launchers of the profile \"%1\" too?").arg(ActiveProfile) + u'\n' +
              launchers.join(u'\n'),
          Translate("Delete profile"), TMessageIcon::question, mbYes | mbNo, mbYes) == mbYes) {
    for (const QString& path : launchers) QFile::remove(path);
  }
  RefreshProfileList();
  SelectProfile(QStringLiteral("default"));
  LoadProfile(ActiveProfile);
}

}  // namespace lumvale
