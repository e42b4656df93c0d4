// The image cache's budget, pinning and counters; text format keys and their eviction; the
// decoding rules; laying text out in its box.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImageWriter>
#include <QTemporaryDir>
#include <map>

#include "tivro_vovazovor_engine/image_cache.h"
#include "tivro_vovazovor_engine/text_layers.h"

namespace tivro_vovazovor_engine {
namespace {

// Pictures of the size their path names ("w x h"), without files; counts the decodes.
struct FakeDecoder {
  std::map<QString, int> decodes;
  QImage operator()(const QString& path, int) {
    ++decodes[path];
    const QStringList parts = path.section(u'/', -1).split(u'x');
    if (parts.size() != 2) return {};
    return QImage(parts[0].toInt(), parts[1].toInt(), QImage::Format_ARGB32_Premultiplied);
  }
};

struct ImageCacheTest : ::testing::Test {
  quint64 counter = 0;
  std::shared_ptr<FakeDecoder> decoder = std::make_shared<FakeDecoder>();
  ImageCache cache{counter, [d = decoder](const QString& path, int side, QSize) { return (*d)(path, side); }};
  std::set<QString> pinned;

  QImage get(const QString& path) {
    return cache.get(path, true, 4096, [this] { return pinned; });
  }
};

TEST_F(ImageCacheTest, CostsFourBytesAPixelAndCountsHitsAndMisses) {
  EXPECT_EQ(get("/a/4000x3000").size(), QSize(4000, 3000));
  EXPECT_EQ(cache.bytes(), 48000000u);
  get("/a/4000x3000");
  EXPECT_EQ(cache.hits(), 1u);
  EXPECT_EQ(cache.misses(), 1u);
  EXPECT_EQ(decoder->decodes["/a/4000x3000"], 1);
  get("/A/4000x3000");  // another key: paths are taken as given
  EXPECT_EQ(cache.items(), 2);
  EXPECT_TRUE(get("").isNull());
  EXPECT_EQ(cache.misses(), 2u);
  get("/missing");
  get("/missing");
  EXPECT_EQ(cache.misses(), 4u);
  EXPECT_EQ(decoder->decodes["/missing"], 2);  // failures are not remembered
  get("/b/10x10");
  EXPECT_EQ(counter, 4u);  // two insertions and one hit of the pictures above, one more now
}

TEST_F(ImageCacheTest, ABudgetEvictsTheLeastRecentlyUsedUnpinnedPicture) {
  cache.setBudget(10 * 1000 * 1000);
  get("/1000x1000");  // 4 MB
  get("/1001x1000");
  get("/1000x1000");  // used again: the other is older now
  get("/1002x1000");  // 12 MB in all
  EXPECT_FALSE(cache.contains("/1001x1000"));
  EXPECT_EQ(cache.evictions(), 1u);
  pinned = {"/1000x1000", "/1002x1000", "/1003x1000"};
  get("/1003x1000");
  EXPECT_EQ(cache.items(), 3);  // every one pinned: over the budget, nothing evicted
  EXPECT_GT(cache.bytes(), cache.budget());
  pinned.clear();
  const QImage big = get("/3000x1000");  // alone over the budget and in no scene
  EXPECT_FALSE(big.isNull());
  EXPECT_FALSE(cache.contains("/3000x1000"));
  cache.clear();
  EXPECT_EQ(cache.bytes(), 0u);
  EXPECT_GT(cache.evictions(), 1u);
}

TEST_F(ImageCacheTest, NoDecodeWithoutADevice) {
  EXPECT_TRUE(cache.get("/10x10", false, 4096, {}).isNull());
  EXPECT_EQ(cache.misses(), 1u);
  EXPECT_TRUE(decoder->decodes.empty());
}

TEST(DecodeImageFile, KeepsThePixelsAsStoredAndFitsTheLargestTexture) {
  QTemporaryDir dir;
  QImage wide(300, 100, QImage::Format_ARGB32);
  wide.fill(QColor(255, 0, 0, 128));
  const QString png = dir.filePath("wide.png");
  ASSERT_TRUE(wide.save(png));
  const QImage decoded = DecodeImageFile(png, 4096);
  EXPECT_EQ(decoded.size(), QSize(300, 100));
  EXPECT_EQ(decoded.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(qAlpha(decoded.pixel(0, 0)), 128);
  EXPECT_EQ(DecodeImageFile(png, 150).size(), QSize(150, 50));
  const QString jpeg = dir.filePath("photo.jpg");
  ASSERT_TRUE(wide.convertToFormat(QImage::Format_RGB32).save(jpeg));
  const QImage photo = DecodeImageFile(jpeg, 4096);
  EXPECT_FALSE(photo.hasAlphaChannel()) << "an opaque picture is known as such";
  EXPECT_EQ(qAlpha(photo.pixel(5, 5)), 255);

  QFile truncated(dir.filePath("cut.png"));
  ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
  QFile whole(png);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  truncated.write(whole.read(40));
  truncated.close();
  EXPECT_TRUE(DecodeImageFile(truncated.fileName(), 4096).isNull());
  EXPECT_TRUE(DecodeImageFile(dir.filePath("none.png"), 4096).isNull());
}

// Read at the size it covers, a picture comes out as the whole decode scaled to cover would:
// the same size, and the same picture to within what resampling differs by.
TEST(DecodeImageFile, ReadToCoverMatchesTheWholePictureScaledToCover) {
  QTemporaryDir dir;
  QImage photo(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 255 / 1599, y * 255 / 1199, 96));
  }
  const QString jpeg = dir.filePath("photo.jpg");
  const QString png = dir.filePath("photo.png");
  ASSERT_TRUE(photo.save(jpeg, "JPEG", 90));
  ASSERT_TRUE(photo.save(png));
  struct Case {
    QString path;
    int maxSide;
    QSize cover;
    QSize expected;
  };
  const std::vector<Case> cases{
      {jpeg, 4096, {200, 100}, {200, 150}},    // read an eighth as large, then scaled
      {jpeg, 4096, {300, 600}, {800, 600}},    // the taller side decides
      {jpeg, 4096, {3200, 2400}, {1600, 1200}},  // never larger than stored
      {jpeg, 800, {100, 60}, {100, 75}},       // fitted to the texture first, as before
      {png, 4096, {400, 300}, {400, 300}},     // a format that reads only whole
      {png, 4096, {}, {1600, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString() + " cover " + std::to_string(c.cover.width()) + "x" +
                 std::to_string(c.cover.height()));
    const QImage read = DecodeImageFile(c.path, c.maxSide, c.cover);
    const QImage whole = ScaledToCover(DecodeImageFile(c.path, c.maxSide), c.cover);
    ASSERT_EQ(read.size(), c.expected);
    ASSERT_EQ(whole.size(), c.expected);
    EXPECT_EQ(read.format(), QImage::Format_RGB32);
    int worst = 0;
    for (int y = 2; y < read.height() - 2; y += 7) {
      for (int x = 2; x < read.width() - 2; x += 7) {
        const QRgb a = read.pixel(x, y), b = whole.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    }
    EXPECT_LE(worst, 6);
  }
}

TEST(TextFormats, KeysAndDrawnSizes) {
  SceneLayer layer;
  EXPECT_EQ(TextFormatKey(layer, 1), "Inter|600|48|1.200000|0");
  EXPECT_EQ(TextFormatKey(layer, 0.5f), "Inter|600|24|1.200000|0");
  layer.fontSize = 1;
  EXPECT_FLOAT_EQ(DrawnTextSize(layer, 0.5f), 2);
  layer.fontSize = 47.6;
  const QString low = TextFormatKey(layer, 1);
  layer.fontSize = 48.4;
  EXPECT_EQ(TextFormatKey(layer, 1), low);
  layer.fontSize = 48.5;
  EXPECT_EQ(TextFormatKey(layer, 1), "Inter|600|49|1.200000|0");
  layer.fontFamily.clear();
  layer.fontWeight = 1000;
  layer.italic = true;
  layer.lineHeight = 0.5;
  EXPECT_EQ(TextFormatKey(layer, 1), "|1000|49|0.500000|1");
  EXPECT_EQ(MakeTextFormat(layer, 48).font.weight(), 950);
  EXPECT_EQ(MakeTextFormat(layer, 48).font.families().value(0), "Inter");
  layer.fontWeight = 50;
  EXPECT_EQ(MakeTextFormat(layer, 48).font.weight(), 100);
}

// Lines are spaced by the line height; the baseline shares a line's room between the font's
// ascent and descent, as the slide canvas sets its lines, and never leaves the line.
TEST(TextFormats, LineSpacingAndBaseline) {
  SceneLayer layer;
  struct Case {
    double lineHeight;
    float size, spacing;
  };
  for (const Case& c : {Case{1.2, 48, 57.6f}, Case{0.5, 48, 24}, Case{0.5, 2, 1}}) {
    layer.lineHeight = c.lineHeight;
    const TextFormat format = MakeTextFormat(layer, c.size);
    EXPECT_FLOAT_EQ(format.spacing, c.spacing);
    QImage probe(1, 1, QImage::Format_Alpha8);
    const QFontMetricsF metrics(format.font, &probe);
    const double share = metrics.ascent() / (metrics.ascent() + metrics.descent());
    EXPECT_NEAR(format.baseline, std::clamp(float(share * c.spacing), 1.0f, c.spacing), 1e-3) << c.size;
  }
}

TEST(TextFormats, TheCacheHoldsAtMost768AndSharesASizeRoundedAlike) {
  quint64 counter = 0;
  TextFormatCache cache(counter);
  SceneLayer layer;
  layer.fontSize = 47.6;
  EXPECT_FLOAT_EQ(cache.get(layer, 1).size, 47.6f);
  layer.fontSize = 48.4;
  EXPECT_FLOAT_EQ(cache.get(layer, 1).size, 47.6f);  // the first request decided
  EXPECT_EQ(cache.hits(), 1u);
  for (int weight = 1000; weight < 1768; ++weight) {
    layer.fontWeight = weight;
    cache.get(layer, 1);
  }
  EXPECT_EQ(cache.items(), 768);
  EXPECT_EQ(cache.evictions(), 1u);  // the 47.6 format, used longest ago
  EXPECT_EQ(cache.misses(), 769u);
  EXPECT_EQ(counter, 770u);
}

TEST(TextLayout, AlignmentWordsAndCoverageInTheBox) {
  EXPECT_EQ(ParseTextAlign("justify"), TextAlign::Leading);
  EXPECT_EQ(ParseTextAlign("END"), TextAlign::Trailing);
  EXPECT_EQ(ParseTextAlign("center"), TextAlign::Center);
  EXPECT_EQ(ParseTextVAlign("Middle"), TextVAlign::Center);
  EXPECT_EQ(ParseTextVAlign("bottom"), TextVAlign::Far);
  EXPECT_EQ(ParseTextVAlign("baseline"), TextVAlign::Near);

  const TextFormat format = MakeTextFormat(SceneLayer{}, 40);
  auto inkRows = [](const QImage& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) > 0) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    return std::pair{first, last};
  };
  const QImage top = RenderTextCoverage(format, "Hi", TextAlign::Leading, TextVAlign::Near, false, 300, 200);
  const QImage bottom = RenderTextCoverage(format, "Hi", TextAlign::Leading, TextVAlign::Far, false, 300, 200);
  ASSERT_EQ(top.size(), QSize(300, 200));
  EXPECT_LT(inkRows(top).second, 60);
  EXPECT_GT(inkRows(bottom).first, 140);
  // A long text wraps at the box's width and is cut at its bottom.
  const QImage wrapped = RenderTextCoverage(format, QString("word ").repeated(40), TextAlign::Leading,
                                            TextVAlign::Near, false, 300, 120);
  EXPECT_EQ(wrapped.size(), QSize(300, 120));
  EXPECT_GT(inkRows(wrapped).second, 110) << "the third line is cut by the box";
  EXPECT_TRUE(RenderTextCoverage(format, "", TextAlign::Leading, TextVAlign::Near, true, 300, 100).isNull());

  // Cut down to its ink, the picture keeps every inked pixel where it was in the box.
  const InkedCoverage inked = TrimToInk(bottom);
  ASSERT_FALSE(inked.image.isNull());
  EXPECT_LT(inked.image.width() * inked.image.height(), 300 * 200 / 4);
  const QRect kept(inked.offset, inked.image.size());
  int differing = 0;
  for (int y = 0; y < bottom.height(); ++y) {
    for (int x = 0; x < bottom.width(); ++x) {
      const int trimmed = kept.contains(x, y) ? qAlpha(inked.image.pixel(QPoint(x, y) - inked.offset)) : 0;
      differing += trimmed != qAlpha(bottom.pixel(x, y));
    }
  }
  EXPECT_EQ(differing, 0);
  QImage blank(40, 20, QImage::Format_Alpha8);
  blank.fill(0);
  EXPECT_TRUE(TrimToInk(blank).image.isNull());
}

}  // namespace
}  // namespace tivro_vovazovor_engine
