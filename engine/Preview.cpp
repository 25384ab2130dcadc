// SPDX-License-Identifier: GPL-3.0-or-later
// The preview is the job: the bytes come from PrepareImage, never from a second way of making
// them, so what it shows is what a run writes.
#include "Preview.h"

#include "Exception.h"
#include "ImageJob.h"
#include "JpegCodec.h"
#include "Thumbnail.h"

#include <QFileInfo>

#include <climits>

namespace lumvale {

namespace {

// Keeps what the report says that the preview shows.
class TPreviewReport final : public TJobReport {
 public:
  explicit TPreviewReport(TPreview& preview) : preview_(preview) {}
  void Loading() override {}
  void ImageSize(int32_t width, int32_t height) override {
    preview_.width = width;
    preview_.height = height;
  }
  void ResizeTo(int32_t width, int32_t height) override {
    preview_.width = width;
    preview_.height = height;
  }
  void DataMissing() override {}
  void Scaled(const TBitmap32&) override {}
  void InformationLeftOut() override {}
  void ReducingFileSize(int, int, int64_t) override {}
  void Encoded(int quality, int64_t) override { preview_.quality = quality; }

 private:
  TPreview& preview_;
};

}  // namespace

TPreview MakePreview(const QString& path, const TJobSettings& settings,
                     const std::atomic<bool>& stop) {
  TPreview preview;
  preview.input = path;
  preview.settings = settings;
  preview.inputBytes = QFileInfo(path).size();
  try {
    TPreviewReport report(preview);
    preview.bytes = PrepareImage(path, settings, report, &stop).bytes;
    TImageSink sink;
    jpeg::Decode(preview.bytes.data(), preview.bytes.size(), {}, sink);
    preview.result = sink.image;
  } catch (const EAbort&) {
    return {};
  } catch (const Exception& e) {
    preview.error = e.Message();
  } catch (const std::exception& e) {
    preview.error = QString::fromUtf8(e.what());
  }
  return preview;
}

TOriginal MakeOriginal(const QString& path) {
  const TThumbnail whole = MakeThumbnail(path, INT_MAX, true);
  return {whole.picture, whole.error};
}

}  // namespace lumvale
