// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutBox.h"

#include "DialogService.h"
#include "Logo.h"
#include "Shortcuts.h"
#include "TextMarker.h"
#include "Version.h"
#include "WindowMnemonics.h"
#include "WindowTranslation.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace lumvale {

// Controls are created first, then placed in a grid, then the dialog is centred over its parent;
// the version label is the only text filled after the TranslateComponent pass.
TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle(N_("About Lumvale"));
  setFixedSize(441, 191);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  // Child labels created below inherit this white palette; lbURL later changes only its text
  // colour.
  setPalette(white);

  imgLogo = new QLabel(this);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setPixmap(QPixmap::fromImage(LumvaleLogo()));
  imgLogo->setFixedSize(128, 128);
  lbProgramName = new QLabel(N_("Lumvale"), this);
  lbProgramName->setObjectName("lbProgramName");
  QFont large(QStringLiteral("Arial"));
  large.setPixelSize(27);
  lbProgramName->setFont(large);
  lbProgramNameSmall = new QLabel(N_("Downsizes JPEG photos in batches"), this);
  lbProgramNameSmall->setObjectName("lbProgramNameSmall");
  lbURL = new QLabel(WebSiteRoot(), this);
  lbURL->setObjectName("lbURL");
  QFont link = lbURL->font();
  link.setUnderline(true);
  lbURL->setFont(link);
  QPalette blue = lbURL->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  lbURL->setPalette(blue);
  lbURL->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so the dialog's own eventFilter watches this label and opens the
  // site on a mouse release.
  lbURL->installEventFilter(this);
  lbVersion = new QLabel(this);
  lbVersion->setObjectName("lbVersion");
  btOk = new QPushButton(N_("Ok"), this);
  btOk->setObjectName("btOk");
  // As the default button, Ok is the one that Enter presses.
  btOk->setDefault(true);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  // The logo spans all five rows of column 0, so the four texts and Ok stack in column 1 beside
  // it.
  grid->addWidget(imgLogo, 0, 0, 5, 1, Qt::AlignTop | Qt::AlignLeft);
  grid->addWidget(lbProgramName, 0, 1);
  grid->addWidget(lbProgramNameSmall, 1, 1);
  grid->addWidget(lbURL, 2, 1);
  grid->addWidget(lbVersion, 3, 1);
  grid->addWidget(btOk, 4, 1, Qt::AlignRight | Qt::AlignBottom);

  // The dialog is centred on the parent's frame; without a parent, move is not called and the
  // window system places it.
  if (parent) move(parent->frameGeometry().center() - rect().center());

  imgLogo->setAccessibleName(N_("Lumvale logo"));
  KeepMnemonics(this);
  // FormCreate.
  TranslateComponent(this);
  // The text is composed in code from kVersion, read as Latin-1 and prefixed with "V ".
  lbVersion->setText(QStringLiteral("V ") + QString::fromLatin1(kVersion));
}

void TfrmAbout::lbURLClick() {
  Dialogs().OpenUrl(WebSiteRoot());
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  // A release of any mouse button over the label opens the site; the event then still goes to
  // QDialog's filter, whose answer is returned.
  if (watched == lbURL && event->type() == QEvent::MouseButtonRelease) lbURLClick();
  return QDialog::eventFilter(watched, event);
}

}  // namespace lumvale
