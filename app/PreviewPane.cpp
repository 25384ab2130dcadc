// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's widgets. What they show is made elsewhere, by the run's own job.
#include "PreviewPane.h"

#include "GnuGettext.h"
#include "TextMarker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumvale {

// Keeps at least a small area for the message or picture and takes whatever room the pane's layout
// gives it.
TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(120, 90);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Clearing the message makes paintEvent draw the picture. The offset is in logical pixels: a
// 2000×1000 picture at device ratio 2 shows as 1000×500, so a 400×300 view gets offset (−300,
// −100), which Clamp leaves as it is.
void TPictureView::SetPicture(const QImage& picture) {
  picture_ = picture;
  message_.clear();
  // Centred when it first shows at 100 %.
  const QSizeF shown = QSizeF(picture.size()) / devicePixelRatioF();
  offset_ = QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2);
  Clamp();
  update();
}

// The null picture sends paintEvent to its message branch.
void TPictureView::SetMessage(const QString& message) {
  picture_ = QImage();
  message_ = message;
  update();
}

// Calling SetPicture again puts the offset back at the centre.
void TPictureView::SetActualSize(bool actual) {
  actual_ = actual;
  setCursor(actual ? Qt::OpenHandCursor : Qt::ArrowCursor);
  // A message stays; a picture is centred again.
  if (!picture_.isNull()) SetPicture(picture_);
}

// Example: a picture 1000 wide in a view 400 wide may have x from −600 to 0; one 300 wide gets x =
// 50.
void TPictureView::Clamp() {
  // A picture larger than the view can be moved until its edge reaches the view's; a smaller
  // one stays centred.
  const QSizeF shown = QSizeF(picture_.size()) / devicePixelRatioF();
  const auto clamp = [](qreal offset, qreal picture, qreal view) {
    if (picture <= view) return (view - picture) / 2;
    return std::clamp(offset, view - picture, 0.0);
  };
  offset_ = {clamp(offset_.x(), shown.width(), width()),
             clamp(offset_.y(), shown.height(), height())};
}

// Without a picture, the message is drawn in the disabled text colour, word-wrapped, with 8 pixels
// of margin.
void TPictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (picture_.isNull()) {
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, message_);
    return;
  }
  if (actual_) {
    // Drawn at the screen's own density: one picture pixel on one device pixel.
    QImage shown = picture_;
    shown.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(offset_, shown);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Fitting works in device pixels and only shrinks. A 400×300 view at ratio 2 holds 800×600, so
  // 1600×1200 scales to 800×600 and is drawn at 400×300 logical; a smaller picture keeps its size.
  QSize fitted = picture_.size();
  const QSizeF device = QSizeF(size()) * devicePixelRatioF();
  if (fitted.width() > device.width() || fitted.height() > device.height()) {
    fitted.scale(device.toSize(), Qt::KeepAspectRatio);
  }
  const QSizeF logical = QSizeF(fitted) / devicePixelRatioF();
  const QRectF target(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2),
                      logical);
  painter.drawImage(target, picture_);
}

// The cursor's distance from the picture's corner, so a drag keeps the same point of the picture
// under the cursor.
void TPictureView::mousePressEvent(QMouseEvent* event) {
  grab_ = event->position() - offset_;
}

void TPictureView::mouseMoveEvent(QMouseEvent* event) {
  // Dragging moves the picture only at 100 % and only with the left button held.
  if (!actual_ || !(event->buttons() & Qt::LeftButton)) return;
  offset_ = event->position() - grab_;
  Clamp();
  update();
}

// A resized view may leave the old offset out of range or off centre.
void TPictureView::resizeEvent(QResizeEvent*) {
  Clamp();
}

// btResult and btOriginal share a button group, which is exclusive by default, so exactly one of
// them is checked. btActualSize toggles on its own.
TPreviewPane::TPreviewPane(QWidget* parent) : QGroupBox(parent) {
  setObjectName("gbPreview");
  lbPreviewNumbers = new QLabel(this);
  lbPreviewNumbers->setObjectName("lbPreviewNumbers");
  lbPreviewNumbers->setWordWrap(true);
  lbPreviewNumbers->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const auto toggle = [this](const char* name) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
  };
  btResult = toggle("btResult");
  btOriginal = toggle("btOriginal");
  btActualSize = toggle("btActualSize");
  auto* which = new QButtonGroup(this);
  which->addButton(btResult);
  which->addButton(btOriginal);
  btResult->setChecked(true);
  View = new TPictureView(this);
  View->setObjectName("imPreview");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btResult);
  buttons->addWidget(btOriginal);
  buttons->addStretch();
  buttons->addWidget(btActualSize);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->addWidget(lbPreviewNumbers);
  layout->addLayout(buttons);
  layout->addWidget(View, 1);

  // Only btResult is connected: in the exclusive group, checking btOriginal unchecks btResult, so
  // every switch reaches ShowChosen.
  connect(btResult, &QToolButton::toggled, this, &TPreviewPane::ShowChosen);
  connect(btActualSize, &QToolButton::toggled, View, &TPictureView::SetActualSize);
  // English here; the window's translation puts them into the user's language and back.
  setTitle(N_("Preview"));
  btResult->setText(N_("Result"));
  btOriginal->setText(N_("Original"));
  btActualSize->setText(N_("100 %"));
  btResult->setToolTip(N_("The photo as the run writes it"));
  btOriginal->setToolTip(N_("The photo as it is"));
  btActualSize->setToolTip(N_("One pixel of the photo on one pixel of the screen; drag to move"));
}

// message_ being non-empty blocks ShowChosen until ShowResult clears it. Dropping the original
// makes a later switch to it ask for a fresh one.
void TPreviewPane::ShowMessage(const QString& message) {
  message_ = message;
  result_ = original_ = QImage();
  lbPreviewNumbers->clear();
  View->SetMessage(message);
}

void TPreviewPane::ShowResult(const QImage& result, const QString& numbers, bool samePhoto) {
  message_.clear();
  result_ = result;
  // The original does not change with the settings.
  if (!samePhoto) original_ = QImage();
  lbPreviewNumbers->setText(numbers);
  ShowChosen();
}

// Kept even while the result is shown, so switching to the original later needs no new request.
void TPreviewPane::ShowOriginal(const QImage& original) {
  original_ = original;
  ShowChosen();
}

// A missing original shows a placeholder in the view, not in message_, and asks for the picture
// through OriginalWanted. ShowOriginal's answer then passes the first check.
void TPreviewPane::ShowChosen() {
  if (!message_.isEmpty()) return;
  if (btResult->isChecked()) {
    View->SetPicture(result_);
  } else if (original_.isNull()) {
    View->SetMessage(Translate("Reading the photo") + QString::fromUtf8("…"));
    emit OriginalWanted();
  } else {
    View->SetPicture(original_);
  }
}

}  // namespace lumvale
