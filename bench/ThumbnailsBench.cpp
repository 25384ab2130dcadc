// SPDX-License-Identifier: GPL-3.0-or-later
// Times the input list's thumbnails and the preview, as a user meets them, with medians:
//   thumbnails_bench SOURCE-FOLDER [photos] [runs]
// (a) libjpeg-turbo's own decode at 1/8 of every photo, one after the other: the floor;
// (b) the photos added to the main window's list (offscreen, 1000 x 700): until the rows in
//     view show their thumbnails, then until every photo has one (as scrolling through the
//     list asks for them), with the longest pause of the window's event loop meanwhile;
// (c) the preview of the largest photo: from its selection until it is shown, against the
//     whole program run on that photo alone (lumvale -W 800 -o ... PHOTO, without a screen).
// The photos are hard links to the source folder's JPEG files of 12 to 24 megapixels, named
// apart, so that a thousand cost no disk; every run starts with a new window (no cache).
#include "DialogService.h"
#include "GnuGettext.h"
#include "JpegCodec.h"
#include "MainWindow.h"
#include "MedianTime.h"
#include "PreviewPane.h"
#include "ThumbnailLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace lumvale;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  return f.readAll();
}

// libjpeg-turbo alone at 1/8, its default DCT, into a buffer.
void DecodeEighth(const QByteArray& bytes) {
  jpeg_decompress_struct c{};
  jpeg_error_mgr e{};
  c.err = jpeg_std_error(&e);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&c, TRUE);
  c.scale_num = 1;
  c.scale_denom = 8;
  jpeg_start_decompress(&c);
  std::vector<unsigned char> row(size_t(c.output_width) * size_t(c.output_components));
  while (c.output_scanline < c.output_height) {
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&c, &r, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
}

// The longest time the window's event loop did not get to a 2 ms timer.
class PauseMeter {
 public:
  PauseMeter() {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, clock_.restart());
    });
  }
  void Start() {
    longest_ = 0;
    clock_.start();
    timer_.start();
  }
  qint64 Stop() {
    timer_.stop();
    return longest_;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 600000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

class QuietDialogs final : public TDialogService {
 public:
  TMessageButton MessageBox(const QString&, const QString&, TMessageIcon, unsigned,
                            TMessageButton defaultButton) override {
    return defaultButton;
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
  TLocalization l10n;
  SetDialogService(std::make_unique<QuietDialogs>());
  if (argc < 2) {
    std::fprintf(stderr, "usage: thumbnails_bench SOURCE-FOLDER [photos] [runs]\n");
    return 2;
  }
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  QStringList sources;
  QString largest;
  int64_t largestPixels = 0;
  for (const QFileInfo& info : QDir(QString::fromLocal8Bit(argv[1]))
                                   .entryInfoList({"*.jpg"}, QDir::Files, QDir::Name)) {
    const QByteArray bytes = ReadAll(info.filePath());
    const jpeg::HeaderInfo h = jpeg::ReadHeader(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                size_t(bytes.size()));
    const int64_t pixels = int64_t(h.width) * h.height;
    if (pixels < 12'000'000 || pixels > 24'500'000) continue;
    sources << info.filePath();
    if (pixels > largestPixels) {
      largestPixels = pixels;
      largest = info.filePath();
    }
  }
  if (sources.isEmpty()) {
    std::fprintf(stderr, "no photos of 12 to 24 megapixels in %s\n", argv[1]);
    return 1;
  }
  QStringList photos;
  qint64 bytesOnDisk = 0;
  for (int i = 0; i < count; ++i) {
    const QString source = sources[i % sources.size()];
    const QString link = dir.filePath(QString("IMG_%1.jpg").arg(i, 4, 10, QChar('0')));
    if (!QFile::link(source, link) && !QFile::copy(source, link)) std::abort();
    photos << link;
    bytesOnDisk += QFileInfo(source).size();
  }
  std::printf("%d photos from %lld distinct files of 12 to 24 megapixels (%.0f MB), %u cores\n",
              count, static_cast<long long>(sources.size()), double(bytesOnDisk) / 1e6,
              std::thread::hardware_concurrency());

  // (a) The floor, the files read from memory as the cache holds them.
  std::vector<QByteArray> contents;
  for (const QString& source : sources) contents.push_back(ReadAll(source));
  const double floor = MedianMs(runs, [&] {
    for (int i = 0; i < count; ++i) DecodeEighth(contents[size_t(i) % contents.size()]);
  }) / 1000;
  std::printf("floor: libjpeg-turbo at 1/8, one thread      %8.3f s  (%.1f ms a photo)\n",
              floor, 1000 * floor / count);

  // (b) The list.
  std::vector<double> firstScreen, all;
  std::vector<qint64> pauses;
  int rowsInView = 0;
  for (int run = 0; run < runs; ++run) {
    TfrmMain w(dir.filePath("Lumvale.ini"));
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    QListWidget* list = w.liFiles;
    PauseMeter meter;
    meter.Start();
    QElapsedTimer clock;
    clock.start();
    w.AddInputEntries(photos);
    w.UpdateControls();
    // The rows in view, as the view paints them.
    const auto inView = [&] {
      QStringList paths;
      for (int i = 0; i < list->count(); ++i) {
        const QRect r = list->visualItemRect(list->item(i));
        if (r.bottom() < 0 || r.top() > list->viewport()->height()) break;
        paths << list->item(i)->text();
      }
      return paths;
    };
    const QStringList visible = inView();
    rowsInView = int(visible.size());
    WaitFor([&] {
      return std::all_of(visible.begin(), visible.end(),
                         [&](const QString& p) { return w.Thumbnails->Thumbnail(p) != nullptr; });
    });
    firstScreen.push_back(clock.nsecsElapsed() / 1e9);
    WaitFor([&] {
      return std::all_of(photos.begin(), photos.end(),
                         [&](const QString& p) { return w.Thumbnails->Thumbnail(p) != nullptr; });
    });
    all.push_back(clock.nsecsElapsed() / 1e9);
    pauses.push_back(meter.Stop());
  }
  std::sort(firstScreen.begin(), firstScreen.end());
  std::sort(all.begin(), all.end());
  std::sort(pauses.begin(), pauses.end());
  const double allMedian = all[all.size() / 2];
  std::printf("first screenful (%d rows) shown            %8.3f s\n", rowsInView,
              firstScreen[firstScreen.size() / 2]);
  std::printf("every thumbnail made                      %8.3f s  = %.2f x the floor\n",
              allMedian, allMedian / floor);
  std::printf("longest pause of the event loop           %8lld ms (median of the runs' longest; "
              "worst %lld ms)\n",
              static_cast<long long>(pauses[pauses.size() / 2]),
              static_cast<long long>(pauses.back()));

  // (c) The preview of the largest photo against the whole program on it alone.
  const QString program = QCoreApplication::applicationDirPath() + "/../app/lumvale";
  const double whole = MedianMs(runs, [&] {
    QDir(dir.filePath("out")).removeRecursively();
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove("DISPLAY");
    e.remove("WAYLAND_DISPLAY");
    p.setProcessEnvironment(e);
    p.start(program, {"-W", "800", "--quiet", "-o", dir.filePath("out"), largest});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) std::abort();
  }) / 1000;
  std::vector<double> previews;
  {
    TfrmMain w(dir.filePath("Lumvale.ini"));
    w.resize(1000, 700);
    w.show();
    w.cbWidth->setChecked(true);
    w.edWidth->setText("800");
    w.cbHeight->setChecked(false);
    w.AddInputEntries({largest});
    for (int run = 0; run < runs; ++run) {
      w.liFiles->clearSelection();
      QApplication::processEvents();
      WaitFor([&] { return w.ShownPreview == nullptr; });
      // Another quality each time, so that nothing is reused.
      w.tbQuality->setValue(80 + run);
      bool shown = false;
      const auto connection = QObject::connect(&w, &TfrmMain::PreviewShown, [&] { shown = true; });
      QElapsedTimer clock;
      clock.start();
      w.liFiles->item(0)->setSelected(true);
      WaitFor([&] { return shown; });
      previews.push_back(clock.nsecsElapsed() / 1e9);
      QObject::disconnect(connection);
    }
  }
  std::sort(previews.begin(), previews.end());
  const double preview = previews[previews.size() / 2];
  std::printf("whole program on %s alone %8.3f s\n",
              qPrintable(QFileInfo(largest).fileName()), whole);
  std::printf("preview of it, from its selection         %8.3f s  = %.2f x the whole program\n",
              preview, preview / whole);
  return 0;
}
