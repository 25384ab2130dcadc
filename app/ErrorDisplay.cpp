// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorDisplay.h"

#include "DialogService.h"

#include <QCoreApplication>

namespace lumvale {

// A modal box with the error icon and a single OK button; the answer is not used.
void ShowError(const QString& message) {
  Dialogs().MessageBox(message, QCoreApplication::applicationName(), TMessageIcon::error, mbOK,
                       mbOK);
}

}  // namespace lumvale
