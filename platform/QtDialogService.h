// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogService.h"

namespace lumvale {

// The dialog service of the running program: Qt message boxes.
class QtDialogService final : public TDialogService {
 public:
  // Each of our flags maps to a Qt standard button. An answer matching none of them, as when the
  // box is closed, gives cancel when offered, else the default. CR LF in the text becomes LF.
  TMessageButton MessageBox(const QString& text, const QString& caption, TMessageIcon icon,
                            unsigned buttons, TMessageButton defaultButton) override;
  QStringList OpenFiles(const QString& title, const QString& filter,
                        const QString& directory) override;
  // A preselect that is not an existing folder starts the dialog with no folder.
  QString BrowseForFolder(const QString& title, const QString& preselect) override;
  // text changes only when the user accepts.
  bool InputBox(const QString& caption, const QString& prompt, QString& text) override;
  int Execute(QDialog& dialog) override;
  void OpenUrl(const QString& address) override;
  // A warning box with the lines in its details field, opened at once.
  void ShowList(const QString& caption, const QString& text, const QStringList& lines) override;
};

}  // namespace lumvale
