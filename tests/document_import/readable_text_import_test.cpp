// Text too long to read on one slide: the import cuts it into further slides, between lines and,
// within a line too long for a slide of its own, between characters, so every slide's text is
// drawn at the readable size or larger; the import report says how many slides it made and why.
#include <QImage>
#include <QRegularExpression>

#include "document_import/document_import_fixture.h"
#include "features/document_import/models/imported_text_slides.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "features/slides/text/slide_text_layout.h"
#include "features/slides/ui/canvas/slide_thumbnail_renderer.h"

namespace tivro {
namespace {

class ReadableTextImport : public test::DocumentImportFixture {};

QString withoutSpace(QString text) {
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  return text;
}

// The rows of a drawn slide that hold text (any pixel clearly brighter than the black ground),
// grouped into bands of consecutive rows: one band per line of text.
struct InkBands {
  QList<int> starts;
  int tallest = 0;
  QRect bounds;
};
InkBands inkBands(const QImage& image) {
  InkBands ink;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    bool any = false;
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) > 96) {
        any = true;
        ink.bounds |= QRect(x, y, 1, 1);
      }
    }
    if (any && !inBand) ink.starts << y;
    if (any) ink.tallest = std::max(ink.tallest, y - ink.starts.last() + 1);
    inBand = any;
  }
  return ink;
}

TEST_F(ReadableTextImport, TooMuchTextBecomesSlidesDrawnAtAReadableSize) {
  QString words;
  const QStringList vocabulary{"grace", "mercy", "everlasting", "light", "of", "the", "world", "and", "peace"};
  for (int i = 0; words.size() < 64 * 1024; ++i) words += vocabulary[i % vocabulary.size()] + u' ';
  QString unbroken;
  for (int i = 0; unbroken.size() < 256 * 1024; ++i) unbroken += QChar(u'a' + i % 26);
  const struct {
    const char* name;
    QString text;
    QString report;
  } cases[] = {
      {"64 KiB of words", words, "more text than fits at a readable size"},
      {"256 KiB unbroken line", unbroken, "1 line too long for one slide was broken between characters"},
  };
  SlideCanvasMedia media(SlideCanvasServices::createDefault(),
                         {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = writeFile(QStringLiteral("long.txt"), c.text.toUtf8());
    const TextImportPreview preview = test::await(texts()->buildFilePreview({.filePath = path}));
    ASSERT_EQ(preview.slideTexts.size(), 1);
    const DocumentImportResult result =
        test::await(texts()->importParsedSlides({}, preview.request, preview.slideTexts, QString()));
    const std::optional<SlideDeck> deck = test::await(slides()->getDeck(result.presentation.deckId));
    ASSERT_TRUE(deck);
    ASSERT_GT(deck->slides.size(), 1);
    EXPECT_EQ(result.slideCount, deck->slides.size());
    ASSERT_FALSE(result.reportLines.isEmpty());
    EXPECT_EQ(result.reportTitle, QStringLiteral("Imported text"));
    EXPECT_EQ(result.reportLines.first(),
              QStringLiteral("1 slide had more text than fits at a readable size and became %1 slides")
                  .arg(deck->slides.size()));
    EXPECT_TRUE(result.reportLines.join(u'\n').contains(c.report)) << result.reportLines.join(u'\n').toStdString();

    // Nothing is lost, and every slide's text fits its box at the readable size.
    QString shown;
    for (const Slide& slide : deck->slides) {
      const TextSlideElement* box = slide.elements.first().as<TextSlideElement>();
      ASSERT_NE(box, nullptr);
      shown += box->text;
      EXPECT_TRUE(textElementFitsAtReadableSize(*box, slide)) << slide.name.toStdString();
      EXPECT_GE(resolveTextElementRenderScaleInDesignSpace(*box, SlideCanvasMode::thumbnail, slide),
                readableTextFitScale(*box));
    }
    EXPECT_EQ(withoutSpace(shown), withoutSpace(c.text));

    // Drawn as a full-size tile, the first and the last slide show letters at least half the
    // readable size tall, on lines on average at least as far apart as that size sets them, all
    // inside the text box.
    for (const Slide& slide : {deck->slides.first(), deck->slides.last()}) {
      const QImage tile = SlideThumbnailRenderer::draw(slide, QSize(1920, 1080), media).convertToFormat(QImage::Format_RGB32);
      const InkBands ink = inkBands(tile);
      ASSERT_FALSE(ink.starts.isEmpty()) << slide.name.toStdString() << " shows nothing";
      EXPECT_GE(ink.tallest, kMinReadableTextSize / 2) << slide.name.toStdString();
      if (ink.starts.size() > 1) {
        const double pitch = double(ink.starts.last() - ink.starts.first()) / double(ink.starts.size() - 1);
        EXPECT_GE(pitch, kMinReadableTextSize * 1.08 - 1) << slide.name.toStdString();
      }
      EXPECT_TRUE(QRect(QPoint(0.12 * 1920 - 2, 0.18 * 1080 - 2), QPoint(0.88 * 1920 + 2, 0.82 * 1080 + 2)).contains(ink.bounds))
          << slide.name.toStdString();
    }
  }
}

// A text that fits keeps its one slide and the import has nothing to report.
TEST_F(ReadableTextImport, TextThatFitsIsLeftAsItIs) {
  const DocumentImportResult result =
      test::await(texts()->importParsedSlides({}, {.filePath = "short.txt"}, {"Amazing grace\nhow sweet the sound", "Two"}, ""));
  EXPECT_EQ(result.slideCount, 2);
  EXPECT_TRUE(result.reportLines.isEmpty());
}

}  // namespace
}  // namespace tivro
