// SPDX-License-Identifier: GPL-3.0-or-later
// Times the downscale of a 12-megapixel photo, single-threaded, and prints medians:
//   (a) libjpeg-turbo's full-size floating-point decode alone,
//   (b) load + Lanczos-3 shrink to fit 800 x 600 + encode at quality 90 (what one job does),
//   (c) the resample alone, per source megapixel,
// the ratio b / a, and the peak memory of (b) measured in a fresh process.
#include "BenchDecode.h"
#include "Bitmap32.h"
#include "Job.h"
#include "JpegImage.h"
#include "KernelResampler.h"
#include "MedianTime.h"
#include "MemoryStream.h"
#include "PhotoMaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Handed to posix_spawn so the child runs with this process's environment.
extern char** environ;

using namespace lumvale;

namespace {

// What one job does without the windows: load, shrink to fit 800 x 600 with the Lanczos kernel,
// encode at quality 90.
void Job(const QString& path) {
  TBitmap32 source;
  // Installed before the load so that StretchFrom below scales with Lanczos.
  InstallLanczosResampler(source);
  source.LoadImageFile(path);
  int32_t w = 0, h = 0;
  // For the 4032 x 3024 photo the width limit gives 3024 × 800 / 4032 = 600, which the height
  // limit leaves alone: 800 x 600.
  TargetSize(source.Width(), source.Height(), 800, 600, w, h);
  TBitmap32 target;
  target.Resize(w, h);
  target.StretchFrom(target.FullRect(), source.FullRect(), &source);
  TDeviceBitmap plain;
  target.ExportToDeviceBitmap(plain);
  TJPEGImage jpeg;
  jpeg.TakeBitmap(plain);
  jpeg.SetEncodeQuality(90);
  // Encoded into memory only, so disk writes stay out of the timing.
  TMemoryStream stream;
  jpeg.WriteEncoded(stream);
}

// The process's current resident size in kB from the "VmRSS:   123456 kB" line: the text after the
// label, trimmed, up to the first space. Gives -1 when the file cannot be read or has no such
// line.
long VmRssKb() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

// Runs one job in a fresh process and returns its peak resident memory in kB.
long PeakOfJobKb(const char* self, const QString& path, long& startKb) {
  // Spawns this program with --job, the photo and a temporary file; a fresh process keeps the
  // parent's earlier runs out of the peak.
  const std::string file = path.toStdString();
  const std::string out = QDir::temp().filePath("lumvale-bench-rss").toStdString();
  char* argv[] = {const_cast<char*>(self), const_cast<char*>("--job"),
                  const_cast<char*>(file.c_str()), const_cast<char*>(out.c_str()), nullptr};
  pid_t pid = 0;
  // Gives -1 when the spawn fails; startKb is then left unset.
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  // wait4 fills usage with the child's resource use; on Linux ru_maxrss is its peak resident size
  // in kB.
  wait4(pid, &status, 0, &usage);
  QFile f(QString::fromStdString(out));
  // The child writes its resident size before the job here; -1 when the file cannot be read.
  startKb = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : -1;
  return usage.ru_maxrss;
}

// A photo already in the data folder is read back so every run times the same bytes; otherwise it
// is made at quality 92 and saved, and the bytes are returned whether or not the save works.
std::vector<uint8_t> PhotoFile(const QString& path, int w, int h, bool progressive) {
  QFile f(path);
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray b = f.readAll();
    return std::vector<uint8_t>(b.begin(), b.end());
  }
  std::vector<uint8_t> bytes = MakePhotoJpeg(w, h, progressive, 92);
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (f.open(QIODevice::WriteOnly))
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  // Child mode: measures the size before the job so the parent can show it apart from the peak.
  if (args.value(1) == "--job") {  // child of PeakOfJobKb
    const long start = VmRssKb();
    Job(args.value(2));
    QFile f(args.value(3));
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::number(qlonglong(start)));
    return 0;
  }
  // Defaults: 7 timed runs and the bench/data folder.
  const int runs = args.value(1).isEmpty() ? 7 : args.value(1).toInt();
  const QString dataDir = args.value(2).isEmpty() ? QStringLiteral("bench/data") : args.value(2);
  const int w = 4032, h = 3024;
  const double megapixels = w * double(h) / 1e6;

  std::printf("photo %d x %d (%.1f MP), %d timed runs each, medians, single thread\n", w, h,
              megapixels, runs);
  for (bool progressive : {false, true}) {
    const QString path = QDir(dataDir).filePath(QStringLiteral("photo-%1x%2-%3.jpg")
                                                    .arg(w)
                                                    .arg(h)
                                                    .arg(progressive ? "progressive" : "baseline"));
    const std::vector<uint8_t> file = PhotoFile(path, w, h, progressive);

    const double a = MedianMs(runs, [&] { DecodeAlone(file.data(), file.size()); });
    const double b = MedianMs(runs, [&] { Job(path); });

    // The source is loaded once, outside the timing, so (c) times only StretchFrom.
    TBitmap32 source;
    InstallLanczosResampler(source);
    source.LoadImageFile(path);
    int32_t tw = 0, th = 0;
    TargetSize(source.Width(), source.Height(), 800, 600, tw, th);
    TBitmap32 target;
    target.Resize(tw, th);
    const double c =
        MedianMs(runs, [&] { target.StretchFrom(target.FullRect(), source.FullRect(), &source); });
    TDeviceBitmap plain;
    target.ExportToDeviceBitmap(plain);
    // Encodes the target without SetEncodeQuality, so with the quality TJPEGImage starts with.
    const double e = MedianMs(runs, [&] {
      TJPEGImage jpeg;
      jpeg.TakeBitmap(plain);
      TMemoryStream s;
      jpeg.WriteEncoded(s);
    });

    long startKb = 0;
    const long peakKb = PeakOfJobKb(argv[0], path, startKb);
    // At 4 bytes a pixel: 4032 × 3024 × 4 / 2^20 ≈ 46.5 MB, so the budget is 1.25 × 46.5 + 32 ≈
    // 90.1 MB.
    const double pixelMb = w * double(h) * 4 / (1024.0 * 1024.0);
    const double peakMb = peakKb / 1024.0;
    const double budgetMb = 1.25 * pixelMb + 32;

    std::printf("\n%s file: %.1f MB (%.2f bits per pixel), target %d x %d\n",
                progressive ? "progressive" : "baseline", file.size() / 1e6,
                file.size() * 8.0 / (w * double(h)), tw, th);
    std::printf("  (a) libjpeg-turbo decode alone     %8.1f ms  (%.2f ms/MP)\n", a, a / megapixels);
    std::printf("  (b) load + shrink + encode         %8.1f ms\n", b);
    std::printf("  (c) resample alone                 %8.1f ms  (%.2f ms per source MP)\n", c,
                c / megapixels);
    std::printf("      encode of the target alone     %8.1f ms\n", e);
    std::printf("  ratio b / a                        %8.3f  (target at most 1.25)\n", b / a);
    std::printf(
        "  peak memory of (b)                 %8.1f MB  (process at start %.1f MB; "
        "budget 1.25 x %.1f MB pixels + 32 MB = %.1f MB)\n",
        peakMb, startKb / 1024.0, pixelMb, budgetMb);
  }
  return 0;
}
