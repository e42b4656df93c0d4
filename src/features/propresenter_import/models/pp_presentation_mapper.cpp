/*
 * Converts one parsed ProPresenter presentation into Tivro slides, a song where it is one, a
 * transition and an external id. mapPpPresentation first walks the slides, gives each enabled one
 * a new id and records which uuid it came from; that map must be complete before ppSong rebuilds
 * sections and arrangements, which refer to slides by uuid. No media is copied here: file paths
 * stay empty, and PendingMedia entries record which slide or element each file belongs to. What
 * could not be carried over is added to the warnings, with a count as the detail.
 */
#include "features/propresenter_import/models/pp_presentation_mapper.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <numbers>

#include "features/content/models/content_ids.h"
#include "features/songs/models/section_presets.h"

namespace tivro {
namespace {

constexpr double kPpDefaultFontPoints = 42;
const QString kPpFallbackFamily = QStringLiteral("VUV Ozor");

// The source gives degrees and the slide element takes radians: 90 becomes about 1.571.
double ppRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Centre leaves the switch by its break and shares the final return with any value outside the
// enum, so every path returns an alignment.
SlideTextAlign ppSlideAlign(RtfAlign align) {
  switch (align) {
    case RtfAlign::left: return SlideTextAlign::left;
    case RtfAlign::right: return SlideTextAlign::right;
    case RtfAlign::justify: return SlideTextAlign::justify;
    case RtfAlign::center: break;
  }
  return SlideTextAlign::center;
}

// With keepPose false, as for media, the source's rotation and opacity are dropped for 0 and 1.
// The rectangle is copied without scaling in both cases.
SlideElementBase ppElementFields(const QString& id, const PpElementBase& from, bool keepPose) {
  SlideElementBase base;
  base.id = id;
  base.rect = SlideRect{from.rect.x, from.rect.y, from.rect.w, from.rect.h};
  base.rotation = keepPose ? ppRadians(from.rotation) : 0;
  base.opacity = keepPose ? from.opacity : 1;
  base.visible = true;
  base.locked = false;
  base.lockRatio = false;
  return base;
}

TextSlideElement ppTextElement(const PpTextElement& from, double scale) {
  TextSlideElement out;
  // Assigns only the base part of the element; the text fields are filled in one by one below.
  static_cast<SlideElementBase&>(out) = ppElementFields(generateContentId(QStringLiteral("text")), from, true);
  const std::optional<RtfRun>& style = from.style;
  out.text = from.text;
  // A missing style and a missing or blank font name both end in the fallback family.
  out.fontFamily = ppFontFamily(style ? style->font : std::nullopt).value_or(kPpFallbackFamily);
  // Scaled first and rounded last, so only one rounding error remains: 25 points at scale 1.5 is
  // 37.5 and becomes 38. Without a size, the default 42 becomes 63 at that scale.
  out.fontSize = std::round((style && style->size ? *style->size : kPpDefaultFontPoints) * scale);
  out.fontWeightValue = style && style->bold ? 700 : 400;
  out.colorValue = style && style->color ? qint64(*style->color) : qint64(0xFFFFFFFF);
  out.textAlign = ppSlideAlign(from.align);
  out.lineHeight = from.lineHeight.value_or(1.2);
  out.letterSpacing = from.letterSpacing.value_or(0);
  out.backgroundColorValue = 0;
  out.backgroundPadding = 8;
  out.backgroundMediaPath = QString();
  out.blurSigma = 0;
  out.shadowColorValue = from.shadowColor ? qint64(*from.shadowColor) : 0;
  out.shadowOffsetX = from.shadowDx * scale;
  out.shadowOffsetY = from.shadowDy * scale;
  out.italic = style && style->italic;
  out.underline = style && style->underline;
  out.autoFit = from.autoFit;
  out.templateBoxId = std::nullopt;
  return out;
}

ShapeSlideElement ppShapeElement(const PpShapeElement& from, double scale) {
  ShapeSlideElement out;
  static_cast<SlideElementBase&>(out) = ppElementFields(generateContentId(QStringLiteral("shape")), from, true);
  // Every kind other than an ellipse becomes a rectangle.
  out.kind = from.shape == PpShapeKind::ellipse ? SlideShapeKind::ellipse : SlideShapeKind::rectangle;
  out.fillColorValue = from.fill.value_or(0);
  out.strokeColorValue = from.stroke.value_or(0);
  out.strokeWidth = from.strokeWidth * scale;
  out.cornerRadius = 0;
  return out;
}

// The id comes from the caller because the PendingMedia entry must carry the same one; with two
// different ids the file could not be matched to its element.
SlideElement ppMediaElement(const PpMediaElement& from, const QString& id) {
  const SlideElementBase base = ppElementFields(id, from, false);
  if (from.isVideo) {
    VideoSlideElement video;
    static_cast<SlideElementBase&>(video) = base;
    video.filePath = QString();
    video.autoplay = true;
    video.loop = false;
    video.volume = 1;
    video.fit = SlideElementFit::cover;
    return video;
  }
  ImageSlideElement image;
  static_cast<SlideElementBase&>(image) = base;
  image.filePath = QString();
  image.fit = SlideElementFit::contain;
  image.cornerRadius = 0;
  image.crop = SlideCrop{0, 0, 0, 0};
  return image;
}

bool ppPresetNameTaken(const std::vector<SongSectionPreset>& presets, const QString& name) {
  for (const SongSectionPreset& preset : presets) {
    if (preset.name.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// A colour other than the default group colour shows that the name was recognised. No colour, or
// the default one, proves nothing, since a preset may itself use the default; the name is then
// compared with the presets directly.
bool ppSectionUnmatched(const std::vector<SongSectionPreset>& presets, const QString& name) {
  const std::optional<qint64> color = colorForSectionName(presets, name);
  if (color && *color != qint64(kPpDefaultGroupColor)) return false;
  return !ppPresetNameTaken(presets, name);
}

// `unmatched` holds each section name once, and `arrangementIds` leads from a ProPresenter
// arrangement uuid to the new id.
struct PpSongParts {
  Song song;
  QStringList unmatched;
  QHash<QString, QString> arrangementIds;
};

PpSongParts ppSong(const PpPresentation& presentation, const std::vector<SongSectionPreset>& presets,
                   const QHash<QString, QString>& slideIds) {
  PpSongParts out;
  QHash<QString, QString> sectionIds;
  for (const PpGroup& group : presentation.groups) {
    const QString name = ppTrimmed(group.name);
    // A group without a name makes no section and gets no entry in sectionIds, so arrangements
    // that list it leave it out below.
    if (name.isEmpty()) continue;
    SongSection section;
    section.id = generateContentId(QStringLiteral("sec"));
    sectionIds.insert(group.uuid, section.id);
    section.name = name;
    section.color = qint64(group.color);
    for (const QString& cue : group.cueIds) {
      // Cues of switched-off slides have no entry in the map and drop out here; the others keep
      // their order.
      if (const auto found = slideIds.constFind(cue); found != slideIds.constEnd()) section.slideIds << *found;
    }
    out.song.sections << section;
    if (ppSectionUnmatched(presets, name) && !out.unmatched.contains(name)) out.unmatched << name;
  }
  for (const PpArrangement& arrangement : presentation.arrangements) {
    SongArrangement mapped;
    mapped.id = generateContentId(QStringLiteral("arr"));
    out.arrangementIds.insert(arrangement.uuid, mapped.id);
    const QString name = ppTrimmed(arrangement.name);
    // Numbered by position, not by how many lack a name: an unnamed arrangement after one named
    // one is "Arrangement 2".
    mapped.name = name.isEmpty() ? QStringLiteral("Arrangement %1").arg(out.song.arrangements.size() + 1) : name;
    for (const QString& groupId : arrangement.groupIds) {
      // Repeats are kept, since a song may return to a section: verse, chorus, verse gives three
      // ids, the first and last equal.
      if (const auto found = sectionIds.constFind(groupId); found != sectionIds.constEnd()) mapped.sectionIds << *found;
    }
    out.song.arrangements << mapped;
  }
  const PpCcli& ccli = presentation.ccli;
  out.song.details = SongDetails{.artist = ccli.artistCredits,
                                 .author = ccli.author,
                                 .publisher = ccli.publisher,
                                 .copyrightYear = ccli.copyrightYear,
                                 .ccliNumber = ccli.songNumber,
                                 .notes = QString()};
  if (presentation.selectedArrangement) {
    // A selected uuid that matches no arrangement leaves defaultArrangementId untouched.
    if (const auto found = out.arrangementIds.constFind(*presentation.selectedArrangement);
        found != out.arrangementIds.constEnd())
      out.song.defaultArrangementId = *found;
  }
  QSet<QString> mapped;
  // Collects the values, which are the new slide ids, because the sections now hold those and not
  // the uuids. pruned() runs last, when sections, arrangements and the default are all set.
  for (const QString& id : slideIds) mapped.insert(id);
  out.song = out.song.pruned(mapped);
  return out;
}

PresentationType ppPresentationType(PpKind kind) {
  switch (kind) {
    case PpKind::song: return PresentationType::song;
    case PpKind::scripture: return PresentationType::scripture;
    case PpKind::other: break;
  }
  return PresentationType::presentation;
}

}  // namespace

QString ppExternalId(const QString& uuid, const QString& sha1) {
  const QString prefix = ppName(PpFormat::pp7) + QLatin1Char(':');
  // Without a uuid the hash identifies the item, and "NOID-" keeps such ids apart from uuid ones.
  // Upper case makes ids that differ only in letter case equal.
  if (uuid.isEmpty()) return prefix + QStringLiteral("NOID-") + sha1.toUpper();
  return prefix + uuid.toUpper();
}

QString ppExternalId(const PpPresentation& presentation) { return ppExternalId(presentation.uuid, presentation.sha1); }
QString ppExternalId(const PpPlaylist& playlist) { return ppExternalId(playlist.uuid, playlist.sha1); }

std::optional<QString> ppFontFamily(const std::optional<QString>& fontName) {
  if (!fontName || fontName->trimmed().isEmpty()) return std::nullopt;
  // Cuts the style off at the first hyphen: "HelveticaNeue-Bold" leaves "HelveticaNeue", which
  // becomes "Helvetica Neue" below.
  QString family = fontName->section(QLatin1Char('-'), 0, 0).trimmed();
  // Drops a trailing "MT", so "ArialMT" gives "Arial". This must come before the split, which
  // would otherwise set the suffix apart as "Arial MT".
  if (family.endsWith(QStringLiteral("MT"))) family.chop(2);
  if (family.contains(QLatin1Char(' '))) return family;
  // Matches the empty spot between a lower-case and an upper-case letter, so the replacement
  // inserts a space and removes nothing. "DINCondensed" stays whole, as no lower-case letter
  // precedes a capital.
  static const QRegularExpression camel(QStringLiteral("(?<=[a-z])(?=[A-Z])"));
  return family.replace(camel, QStringLiteral(" "));
}

PresentationTransition ppTransition(const std::optional<PpTransition>& transition) {
  if (!transition) return {PresentationTransitionType::fade, kDefaultTransitionDurationMs};
  // Type names not listed below stay a fade.
  PresentationTransitionType type = PresentationTransitionType::fade;
  if (transition->type == u"cut") type = PresentationTransitionType::cut;
  else if (transition->type == u"dissolve") type = PresentationTransitionType::dissolve;
  else if (transition->type == u"push") type = PresentationTransitionType::slideLeft;
  // Seconds to whole milliseconds: 0.7 gives 700, while 0.0004 rounds to 0 and so takes the
  // default. The upper bound below keeps infinity and huge values away from the integer cast,
  // where they would be undefined behaviour.
  const double ms = std::round(transition->duration * 1000.0);
  // NaN and anything not above zero fall back to the default.
  const qint64 duration = ms > 0 && ms < 1e12 ? qint64(ms) : kDefaultTransitionDurationMs;
  return {type, duration};
}

MappedPresentation mapPpPresentation(const PpPresentation& presentation, const std::vector<SongSectionPreset>& presets,
                                     const QString& title) {
  MappedPresentation out;
  out.title = title;
  out.warnings = presentation.warnings;
  const double h = presentation.height;
  // Brings sizes to a slide 1080 high: a height of 720 gives 1.5. A height of zero or less would
  // make the divisions meaningless, so the scale is then 1 and the aspect ratio the default.
  const double scale = h > 0 ? 1080.0 / h : 1.0;
  const double aspect = h > 0 ? presentation.width / h : kDefaultSlideAspectRatio;
  const qint64 now = slideNowMs();

  int switchedOff = 0;
  int ownTransition = 0;
  int flattened = 0;
  QHash<QString, QString> slideIds;
  for (const PpSlide& slide : presentation.slides) {
    // Skipped before an id is made, so sections cannot refer to the slide, and its transition,
    // text styles and media are not counted or queued.
    if (!slide.enabled) {
      ++switchedOff;
      continue;
    }
    if (slide.hasOwnTransition) ++ownTransition;
    const QString slideId = generateContentId(QStringLiteral("slide"));
    slideIds.insert(slide.uuid, slideId);
    // No element id here: the file belongs to the slide's background and not to one of its
    // elements.
    if (slide.background && slide.background->media)
      out.media << PendingMedia{slideId, std::nullopt, *slide.background->media, slide.background->isVideo};

    QList<SlideElement> elements;
    for (const PpElement& element : slide.elements) {
      if (const auto* text = std::get_if<PpTextElement>(&element)) {
        // Blank text boxes are dropped before the style check, so they add nothing to the
        // flattened count.
        if (ppIsBlank(text->text)) continue;
        if (text->styleFlattened) ++flattened;
        elements << ppTextElement(*text, scale);
      } else if (const auto* shape = std::get_if<PpShapeElement>(&element)) {
        elements << ppShapeElement(*shape, scale);
      } else if (const auto* media = std::get_if<PpMediaElement>(&element)) {
        const QString id = generateContentId(media->isVideo ? QStringLiteral("video") : QStringLiteral("image"));
        elements << ppMediaElement(*media, id);
        out.media << PendingMedia{slideId, id, media->media, media->isVideo};
      }
    }

    Slide mapped;
    mapped.id = slideId;
    // Counts only slides already mapped, so a switched-off slide leaves no gap: with the second of
    // three off, the third gets order 1 and, without a label, the name "Slide 2".
    mapped.order = out.slides.size();
    const QString label = ppTrimmed(slide.label);
    mapped.name = label.isEmpty() ? QStringLiteral("Slide %1").arg(mapped.order + 1) : label;
    mapped.aspectRatio = aspect;
    SlideBackground background;
    background.colorValue = slide.background && slide.background->color ? qint64(*slide.background->color)
                                                                        : qint64(0xFF000000);
    background.imageFit = SlideBackgroundImageFit::fill;
    background.imageMargin = 0;
    background.videoLoop = true;
    background.videoVolume = 1;
    background.videoFit = SlideBackgroundImageFit::fill;
    background.videoAutoplay = true;
    mapped.background = background;
    mapped.elements = elements;
    mapped.updatedAt = now;
    const QString notes = ppTrimmed(slide.notes);
    if (!notes.isEmpty()) mapped.notes = notes;
    out.slides << mapped;
  }

  // The number travels as text in the detail, where the report adds it up over all presentations:
  // "2" and "3" become 5 slides. A count of 0 makes no warning.
  const auto count = [&](PpWarningKind kind, int value) {
    if (value > 0) out.warnings << PpWarning{kind, title, QString::number(value)};
  };
  count(PpWarningKind::disabledSlide, switchedOff);
  count(PpWarningKind::perSlideTransition, ownTransition);
  count(PpWarningKind::textStyleFlattened, flattened);

  // Runs after the slide loop because it needs the finished slideIds. For other kinds the song,
  // unmatched names and arrangement ids stay as they were constructed.
  if (presentation.kind == PpKind::song) {
    PpSongParts song = ppSong(presentation, presets, slideIds);
    out.song = std::move(song.song);
    out.unmatchedSectionNames = std::move(song.unmatched);
    out.arrangementIds = std::move(song.arrangementIds);
  }
  out.type = ppPresentationType(presentation.kind);
  out.transition = ppTransition(presentation.transition);
  out.externalId = ppExternalId(presentation);
  return out;
}

}  // namespace tivro
