// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails as the input list shows them: small, upright, with the photo's own size.
#include "PhotoTestSupport.h"
#include "TestHeif.h"
#include "Thumbnail.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Stored with its left half red and its right half blue.
std::vector<uint8_t> HalvesJpeg(int width, int height) {
  // The row callback ignores its row index, so every row is the same: at width 640, columns 0 to
  // 319 get (230, 20, 20) and columns 320 to 639 get (20, 20, 230). That leaves one sharp vertical
  // edge, and each orientation moves it to a known side.
  return EncodeJpeg(width, height, 3, false, 95, [width](int, uint8_t* row) {
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2;
      row[3 * x] = left ? 230 : 20;
      row[3 * x + 1] = 20;
      row[3 * x + 2] = left ? 20 : 230;
    }
  });
}

// The pixels stay as stored. Only an Exif block is added, holding nothing but the orientation tag,
// behind the six-byte "Exif\0\0" header in an APP1 (0xE1) segment. Any turning seen in the
// thumbnail must therefore come from reading that tag.
std::vector<uint8_t> Turned(const std::vector<uint8_t>& jpeg, uint16_t orientation) {
  const std::vector<uint8_t> tiff =
      Exif([&](Exiv2::ExifData& e) { e["Exif.Image.Orientation"] = orientation; });
  Segment exif{0xE1, {'E', 'x', 'i', 'f', 0, 0}};
  exif.payload.insert(exif.payload.end(), tiff.begin(), tiff.end());
  return WithSegments(jpeg, {exif});
}

// The encoded halves carry channels of 230 and 20, so cut-offs at 150 and 100 leave room for the
// colour drift of JPEG compression and shrinking.
bool Reddish(QRgb c) { return qRed(c) > 150 && qBlue(c) < 100; }
bool Bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 100; }

}  // namespace

TEST(Thumbnail, AJpegIsSmallAndUprightWithItsOwnSize) {
  Files files;
  struct Case {
    uint16_t orientation;
    QSize size, picture;
    // Where red lies in the picture as seen: left, top, right or bottom.
    char red;
  };
  // Orientations 1 and 3 keep the 640 x 480 shape, and 480 x 96 / 640 gives 72. Orientations 6 and
  // 8 are quarter turns, so the upright size swaps to 480 x 640 and the picture to 72 x 96. A half
  // turn (3) moves the red left half to the right, 6 moves it to the top and 8 to the bottom.
  const Case cases[] = {
      {1, {640, 480}, {96, 72}, 'l'},
      {3, {640, 480}, {96, 72}, 'r'},
      {6, {480, 640}, {72, 96}, 't'},
      {8, {480, 640}, {72, 96}, 'b'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const QString path = files.Write("o.jpg", Turned(HalvesJpeg(640, 480), c.orientation));
    const TThumbnail t = MakeThumbnail(path, 96);
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    EXPECT_EQ(t.size, c.size);
    EXPECT_EQ(t.picture.size(), c.picture);
    EXPECT_EQ(t.bytes, QFileInfo(path).size());
    const QImage& p = t.picture;
    // Both samples sit 8 pixels in from the two ends of the axis the halves lie along, at the
    // middle of the other axis, away from the borders and the blurred seam. For the 96 x 72 case
    // they are (8, 36) and (87, 36).
    const QRgb first = c.red == 'l' || c.red == 'r' ? p.pixel(8, p.height() / 2)
                                                    : p.pixel(p.width() / 2, 8);
    const QRgb last = c.red == 'l' || c.red == 'r' ? p.pixel(p.width() - 9, p.height() / 2)
                                                   : p.pixel(p.width() / 2, p.height() - 9);
    const bool redFirst = c.red == 'l' || c.red == 't';
    EXPECT_TRUE(Reddish(redFirst ? first : last)) << QColor(first).name().toStdString();
    EXPECT_TRUE(Bluish(redFirst ? last : first)) << QColor(last).name().toStdString();
  }
  // A large photo is decoded at an eighth; a gray one comes out gray.
  const QString big = files.Write("big.jpg", MakeJpeg({.width = 2000, .height = 1000}));
  EXPECT_EQ(MakeThumbnail(big, 96).picture.size(), QSize(96, 48));
  const QString gray = files.Write("g.jpg", MakeJpeg({.width = 80, .height = 60, .grayscale = true}));
  const QImage g = MakeThumbnail(gray, 96).picture;
  ASSERT_EQ(g.size(), QSize(80, 60)) << "never enlarged";
  EXPECT_EQ(qRed(g.pixel(40, 30)), qBlue(g.pixel(40, 30)));
}

TEST(Thumbnail, AHeifPhotoTurnedByItsOwnRotation) {
  if (!CanEncodeHeif(false)) GTEST_SKIP() << "no HEVC encoder";
  Files files;
  const QString path =
      files.Write("p.heic", EncodeHeif({.width = 128, .height = 96, .orientation = 6}));
  const TThumbnail t = MakeThumbnail(path, 64);
  ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
  EXPECT_EQ(t.size, QSize(96, 128));
  EXPECT_EQ(t.picture.size(), QSize(48, 64));
}

TEST(Thumbnail, AnUnreadableFileTellsWhy) {
  Files files;
  const std::vector<uint8_t> jpeg = MakeJpeg({});
  for (const auto& [name, bytes] : std::vector<std::pair<QString, std::vector<uint8_t>>>{
           {"text.jpg", {'n', 'o'}},
           {"empty.jpg", {}},
           {"cut.heic", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)}}) {
    const TThumbnail t = MakeThumbnail(files.Write(name, bytes), 96);
    EXPECT_TRUE(t.picture.isNull()) << name.toStdString();
    EXPECT_FALSE(t.error.isEmpty()) << name.toStdString();
  }
  const TThumbnail missing = MakeThumbnail(files.dir.filePath("gone.jpg"), 96);
  EXPECT_FALSE(missing.error.isEmpty());
}
