// SPDX-License-Identifier: GPL-3.0-or-later
// The real batch path on 12-megapixel photos: the main window offscreen, limits 800 x 600 at
// quality 90, "Run" pressed; prints the median time per photo (status window and its preview
// included) and its ratio to libjpeg-turbo's full-size floating-point decode of the same photo.
#include "BenchDecode.h"
#include "GnuGettext.h"
#include "MainWindow.h"
#include "MedianTime.h"
#include "PhotoMaker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using namespace lumvale;

int main(int argc, char** argv) {
  // Must run before QApplication is built, so that the window can be shown and clicked without a
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::setenv("LANG", "C", 1);
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const QString data = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("bench/data");
  const int photos = 4;

  // The photo is generated only when it is missing, so later runs reuse the same bytes.
  const QString photo = QDir(data).filePath("photo-4032x3024-baseline.jpg");
  if (!QFile::exists(photo)) {
    QDir().mkpath(data);
    const std::vector<uint8_t> bytes = MakePhotoJpeg(4032, 3024, false, 92);
    QFile f(photo);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  }
  QFile f(photo);
  f.open(QIODevice::ReadOnly);
  // The whole file is held in memory, so the decode baseline times no disk reading.
  const QByteArray file = f.readAll();

  TLocalization l10n;
  QTemporaryDir in, out;
  // Four identical copies give the batch four inputs, and the batch time is later divided by
  // photos.
  for (int i = 0; i < photos; ++i)
    QFile::copy(photo, in.filePath(QStringLiteral("p%1.jpg").arg(i)));

  TfrmMain w;
  w.show();
  w.cbWidth->setChecked(true);
  w.cbHeight->setChecked(true);
  w.edOutputPath->setEnabled(true);
  w.edOutputPath->setText(out.path());
  w.AddInputFolder(in.path());
  w.UpdateControls();
  // Lets the shown window and the new list settle before any timing starts.
  QApplication::processEvents();

  const double decode = MedianMs(runs, [&] {
    DecodeAlone(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
  });
  const double batch = MedianMs(runs, [&] {
    // Every timed run starts from an empty output folder, as the first one did.
    for (const QString& name : QDir(out.path()).entryList(QDir::Files))
      QFile::remove(out.filePath(name));
    w.btRun->click();
  });
  // The batch median covers all four photos, so, for example, 2000 ms becomes 500 ms per photo.
  const double perPhoto = batch / photos;
  std::printf(
      "batch of %d photos of 4032 x 3024 (%.1f MB each), limits 800 x 600, quality 90, "
      "%d timed runs, medians\n",
      photos, file.size() / 1e6, runs);
  std::printf("  libjpeg-turbo decode alone      %8.1f ms per photo\n", decode);
  std::printf(
      "  batch run                       %8.1f ms per photo (status window and preview "
      "included)\n",
      perPhoto);
  // Example: 500 ms per photo against a 400 ms decode prints 1.250, which is within the target.
  std::printf("  ratio                           %8.3f  (target at most 1.35)\n",
              perPhoto / decode);
  return 0;
}
