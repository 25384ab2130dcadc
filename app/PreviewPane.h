// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QImage>
#include <QPoint>
#include <QWidget>

class QLabel;
class QToolButton;

namespace lumvale {

// A picture fitted into the view, or at 100 % (one pixel of the picture on one pixel of the
// screen, also on a screen of double density) and moved by dragging it.
class TPictureView final : public QWidget {
  Q_OBJECT

 public:
  explicit TPictureView(QWidget* parent);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  void SetActualSize(bool actual);
  bool ActualSize() const { return actual_; }
  // Where the picture's top left corner lies in the view at 100 %.
  QPointF Offset() const { return offset_; }
  void SetMessage(const QString& message);
  const QString& Message() const { return message_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Clamp();
  QImage picture_;
  QString message_;
  bool actual_ = false;
  QPointF offset_;
  QPointF grab_;
};

// The preview of the selected photo: the result or the original, its numbers, and the buttons
// that switch between them and between fitting and 100 %.
class TPreviewPane final : public QGroupBox {
  Q_OBJECT

 public:
  explicit TPreviewPane(QWidget* parent);

  QLabel* lbPreviewNumbers;
  QToolButton* btResult;
  QToolButton* btOriginal;
  QToolButton* btActualSize;
  TPictureView* View;

  // What the pane shows: a message instead of a picture, or the result with its numbers.
  void ShowMessage(const QString& message);
  // samePhoto: the original shown or made for the last result still holds.
  void ShowResult(const QImage& result, const QString& numbers, bool samePhoto);
  void ShowOriginal(const QImage& original);

 signals:
  // The user wants the original picture and it has not been given yet.
  void OriginalWanted();

 private:
  void ShowChosen();
  QImage result_, original_;
  QString message_;
};

}  // namespace lumvale
