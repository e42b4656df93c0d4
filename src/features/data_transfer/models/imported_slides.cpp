/*
 * Rewrites a slide so that it can live beside existing ones after an import. rewriteSlideForImport
 * turns two lookup maps into one resolver, and rewriteImportedSlideMedia applies that resolver to
 * the background and then to each element while handing out new ids. The input slide is never
 * changed; the results are copies.
 */
#include "features/data_transfer/models/imported_slides.h"

#include "features/slides/models/slide_id.h"

namespace tivro {

namespace {

QString trimmedOrEmpty(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

}  // namespace

std::optional<ImportedMediaRef> resolveImportedMedia(const ImportedMediaMap& map, const std::optional<QString>& text) {
  const QString key = trimmedOrEmpty(text);
  if (key.isEmpty()) return std::nullopt;
  const auto it = map.constFind(key);
  if (it == map.constEnd()) return std::nullopt;
  return *it;
}

SlideBackground rewriteImportedBackground(const SlideBackground& background, const ImportedMediaResolver& resolve) {
  // An absent key or path reaches the resolver as empty text, so a background without a picture
  // resolves to nothing.
  const std::optional<ImportedMediaRef> image =
      resolve(trimmedOrEmpty(background.imageMediaKey), trimmedOrEmpty(background.imagePath));
  const std::optional<ImportedMediaRef> video =
      resolve(trimmedOrEmpty(background.videoMediaKey), trimmedOrEmpty(background.videoPath));
  SlideBackground out = background;
  // Key and path are replaced as a pair, even if only one of them matched. A picture found by its
  // path alone also receives the imported item's key, so the two cannot point at different items.
  out.imageMediaKey = image ? std::optional<QString>(image->mediaKey) : std::nullopt;
  out.imagePath = image ? std::optional<QString>(image->filePath) : std::nullopt;
  out.videoMediaKey = video ? std::optional<QString>(video->mediaKey) : std::nullopt;
  out.videoPath = video ? std::optional<QString>(video->filePath) : std::nullopt;
  return out;
}

SlideElement rewriteImportedElement(const SlideElement& element, const ImportedMediaResolver& resolve) {
  if (const auto* image = element.as<ImageSlideElement>()) {
    // Elements are looked up by path only, so the key is passed empty and the resolver has to fall
    // through to the path.
    if (const auto found = resolve({}, image->filePath.trimmed())) {
      ImageSlideElement copy = *image;
      copy.filePath = found->filePath;
      return copy;
    }
  } else if (const auto* video = element.as<VideoSlideElement>()) {
    if (const auto found = resolve({}, video->filePath.trimmed())) {
      VideoSlideElement copy = *video;
      copy.filePath = found->filePath;
      return copy;
    }
  } else if (const auto* text = element.as<TextSlideElement>()) {
    // A text box without background media leaves early, without asking the resolver.
    if (text->backgroundMediaPath.trimmed().isEmpty()) return element;
    if (const auto found = resolve({}, text->backgroundMediaPath.trimmed())) {
      TextSlideElement copy = *text;
      copy.backgroundMediaPath = found->filePath;
      return copy;
    }
  }
  return element;
}

Slide rewriteImportedSlideMedia(const Slide& slide, const ImportedMediaResolver& resolve) {
  QList<SlideElement> elements;
  elements.reserve(slide.elements.size());
  for (const SlideElement& e : slide.elements) {
    const SlideElement rewritten = rewriteImportedElement(e, resolve);
    // Ids are renewed even for elements whose media did not change, since keeping them would
    // repeat the ids of the source slide.
    elements << rewritten.withId(generateSlideId(slideElementTypeName(rewritten.type())));
  }
  return slide.copyWith({.id = generateSlideId(QStringLiteral("slide")),
                         .background = rewriteImportedBackground(slide.background, resolve),
                         .elements = elements,
                         .touch = true});
}

Slide rewriteSlideForImport(const Slide& slide, const ImportedMediaMap& byKey, const ImportedMediaMap& byPath) {
  // The maps are captured by reference, which holds because the resolver is used only during this
  // call. If the key is in `byKey`, that item wins even when `byPath` has another one for the
  // path.
  const ImportedMediaResolver resolve = [&byKey, &byPath](const QString& key, const QString& path) {
    std::optional<ImportedMediaRef> found = resolveImportedMedia(byKey, key);
    if (!found) found = resolveImportedMedia(byPath, path);
    return found;
  };
  return rewriteImportedSlideMedia(slide, resolve);
}

}  // namespace tivro
