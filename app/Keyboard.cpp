// SPDX-License-Identifier: GPL-3.0-or-later
// The main window from the keyboard and for screen readers: Ctrl+O and Ctrl+Return, "Run" drawn
// as the window's main action, names for the controls that have no caption of their own, and the
// mnemonics of every caption. Tab needs nothing here: it follows the order the controls are made
// in, which is the layout's, left column first and "Run" last.
#include "MainWindow.h"
#include "TextMarker.h"
#include "WindowMnemonics.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>

namespace lumvale {

void TfrmMain::SetUpKeyboard() {
  // A shortcut clicks its button: the same handler, nothing while the button is disabled
  // (adding photos during a run), and Cancel while "Run" reads so.
  const auto press = [this](const char* name, QPushButton* button, QList<QKeySequence> keys) {
    auto* shortcut = new QShortcut(this);
    shortcut->setObjectName(QString::fromLatin1(name));
    shortcut->setKeys(keys);
    connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    return shortcut;
  };
  press("scOpen", btOpen, {QKeySequence(Qt::CTRL | Qt::Key_O)});
  // During a run the status window is in front: Ctrl+Return cancels from there too. A modal
  // dialog still keeps it from the windows behind.
  press("scRun", btRun,
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
      ->setContext(Qt::ApplicationShortcut);

  // Drawn as the default button by every style. A main window, unlike a dialog, gives Enter to
  // no default button: Enter in an edit still only ends the edit.
  btRun->setDefault(true);

  // Captions name their controls for screen readers; these controls have none of their own.
  // Set before the window is translated, they are translated and switched with the captions.
  liFiles->setAccessibleName(N_("photos and folders to downsize"));
  edOutputPath->setAccessibleName(N_("output folder"));
  edWidth->setAccessibleName(N_("maximum width in pixels"));
  edHeight->setAccessibleName(N_("maximum height in pixels"));
  tbQuality->setAccessibleName(N_("Quality"));
  edQuality->setAccessibleName(N_("JPEG quality from 1 to 100"));
  edFilesize->setAccessibleName(N_("maximum file size in KB"));
  edAddExt->setAccessibleName(N_("text added to the file names"));

  KeepMnemonics(this);
}

}  // namespace lumvale
