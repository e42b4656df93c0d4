/*
 * Decodes the protobuf message of a presentation and turns it into the import model in one run of
 * Pp7Reader::read(). The order inside that run matters: groups fix the play order, the play order
 * fixes the canvas size, and only then can slides be built, because element positions are divided
 * by that size. A background travels from slide to slide until a cue replaces or clears it, so
 * slides must be converted in play order. Warnings gather in the reader along the way and are
 * handed over at the end.
 */
#include "tivro_propresenter/src/pp7/pp7_presentation_reader.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <numbers>

#include "tivro_propresenter/src/gen/pp7_roots.h"

namespace tivro {

namespace pb = rv::data;

// Gives 40 lowercase hex digits.
QString ppSha1Hex(QByteArrayView bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Packs a colour as 0xAARRGGBB. A missing or non-finite alpha counts as opaque, while a non-finite
// red, green or blue counts as 0. Red 1, green 0.5, blue 0 without alpha gives 0xFFFF8000, since
// 0.5 * 255 = 127.5 rounds to 128.
quint32 argbOf(const pb::Color& color) {
  const auto channel = [](double value) {
    const double clamped = std::clamp(ppFinite(value), 0.0, 1.0);
    return quint32(std::lround(clamped * 255.0));
  };
  const double alpha = color.has_alpha() ? ppFinite(color.alpha(), 1.0) : 1.0;
  return channel(alpha) << 24 | channel(color.red()) << 16 | channel(color.green()) << 8 | channel(color.blue());
}

// A non-empty local path wins; the URL's own relative path is used only when there is none. Empty
// strings leave the fields unset, so callers can tell a missing path from a real one.
PpMediaRef mediaRefOf(const pb::URL& url) {
  PpMediaRef ref;
  if (!url.absolutestring().empty()) ref.url = pp7Text(url.absolutestring());
  if (url.has_local()) {
    ref.root = int(url.local().root());
    if (!url.local().path().empty()) ref.relativePath = pp7Text(url.local().path());
  }
  if (!ref.relativePath && !url.relativepath().empty()) ref.relativePath = pp7Text(url.relativepath());
  return ref;
}

// The first match decides, so a name holding both "push" and "dissolve" becomes a dissolve. An
// unrecognised or empty name is judged by its duration: 0.5 gives a fade, 0 a cut. The duration is
// passed on unchanged in every case.
PpTransition transitionOf(const QString& effectName, double duration) {
  const QString name = effectName.toLower();
  QString type;
  if (name.contains(QLatin1String("dissolve"))) {
    type = QStringLiteral("dissolve");
  } else if (name.contains(QLatin1String("push")) || name.contains(QLatin1String("slide")) ||
             name.contains(QLatin1String("wipe"))) {
    type = QStringLiteral("push");
  } else if (name.contains(QLatin1String("cut"))) {
    type = QStringLiteral("cut");
  } else {
    type = duration <= 0 ? QStringLiteral("cut") : QStringLiteral("fade");
  }
  return PpTransition{type, duration};
}

namespace {

// Multiplies the colour's own alpha by the opacity instead of replacing it: alpha 0xFF at opacity
// 0.5 becomes 0x80, and red, green and blue stay as they were.
quint32 withOpacity(const pb::Color& color, double opacity) {
  const quint32 c = argbOf(color);
  const double factor = std::clamp(ppFinite(opacity), 0.0, 1.0);
  const quint32 alpha = quint32(std::lround(double((c >> 24) & 0xFF) * factor));
  return alpha << 24 | (c & 0xFFFFFF);
}

// Makes a short label for warnings: ACTION_TYPE_MEDIA would become "media". Protobuf returns an
// empty name for a number the enum does not know, and the label is then empty too.
QString actionTypeDetail(pb::Action::ActionType type) {
  QString name = QString::fromStdString(pb::Action::ActionType_Name(type));
  const QLatin1String prefix("ACTION_TYPE_");
  if (const qsizetype at = name.indexOf(prefix); at >= 0) name.remove(at, prefix.size());
  return name.toLower();
}

// Keeps only a reference to the message, which must outlive the reader. Meant for a single read(),
// since warnings_ is never emptied.
class Pp7Reader {
 public:
  explicit Pp7Reader(const pb::Presentation& presentation) : p_(presentation) {}

  PpPresentation read() {
    PpPresentation out;
    out.uuid = pp7Text(p_.uuid().string());
    out.name = name();

    // Points into the message, which stays unchanged while the reader works. When two cues share a
    // uuid, the later one replaces the earlier in this lookup.
    QHash<QString, const pb::Cue*> cues;
    for (const pb::Cue& cue : p_.cues()) cues.insert(pp7Text(cue.uuid().string()), &cue);

    QSet<QString> grouped;
    for (const pb::Presentation::CueGroup& cueGroup : p_.cuegroups()) {
      PpGroup group;
      group.uuid = pp7Text(cueGroup.group().uuid().string());
      group.name = pp7Text(cueGroup.group().name());
      if (cueGroup.group().has_color()) group.color = argbOf(cueGroup.group().color());
      for (const pb::UUID& id : cueGroup.cueidentifiers()) {
        const QString text = pp7Text(id.string());
        // Identifiers without a cue are dropped here, so the lookup by id below cannot yield a
        // null pointer.
        if (cues.contains(text)) group.cueIds << text;
      }
      for (const QString& id : group.cueIds) grouped.insert(id);
      out.groups << group;
    }

    // Grouped cues come first, group by group, then the ungrouped ones in file order. With cues A,
    // B, C and one group listing C, A the order is C, A, B. A cue listed in two groups is played,
    // and converted, twice.
    QList<const pb::Cue*> playOrder;
    for (const PpGroup& group : out.groups) {
      for (const QString& id : group.cueIds) playOrder << cues.value(id);
    }
    for (const pb::Cue& cue : p_.cues()) {
      if (!grouped.contains(pp7Text(cue.uuid().string()))) playOrder << &cue;
    }

    // The first cue in play order with a positive width and height sets one canvas size for the
    // whole presentation. If none has it, the model's default size remains.
    for (const pb::Cue* cue : playOrder) {
      const pb::PresentationSlide* slide = anyPresentationSlide(*cue);
      if (!slide || !slide->baseslide().has_size()) continue;
      const double w = ppFinite(slide->baseslide().size().width());
      const double h = ppFinite(slide->baseslide().size().height());
      if (w > 0 && h > 0) {
        out.width = w;
        out.height = h;
        break;
      }
    }
    // Must be set before any slide is built, because elements() divides by these two.
    width_ = out.width;
    height_ = out.height;

    // Shared by all slide() calls, each of which may change it for the slides after it.
    std::optional<PpBackground> carried;
    for (const pb::Cue* cue : playOrder) out.slides << this->slide(*cue, carried);

    const bool scripture = p_.has_biblereference() && !p_.biblereference().bookname().empty();
    if (scripture) {
      warnings_ << PpWarning{PpWarningKind::bibleText, name(), pp7Text(p_.biblereference().translationname())};
    }
    const pb::Presentation::CCLI& ccli = p_.ccli();
    // Protobuf reports an unset number as 0, so 0 becomes an empty string rather than the text
    // "0".
    const auto number = [](quint32 value) { return value == 0 ? QString() : QString::number(value); };
    out.ccli = PpCcli{pp7Text(ccli.author()),      pp7Text(ccli.artistcredits()),
                      pp7Text(ccli.songtitle()),   pp7Text(ccli.publisher()),
                      number(ccli.copyrightyear()), number(ccli.songnumber())};
    // Blank group names do not count. Two named groups, such as a verse and a chorus, are enough
    // to make a song even without credits; a Bible reference takes precedence over both signs.
    const auto namedGroups = std::count_if(out.groups.cbegin(), out.groups.cend(),
                                           [](const PpGroup& group) { return !ppIsBlank(group.name); });
    if (scripture) {
      out.kind = PpKind::scripture;
    } else if (!ccli.songtitle().empty() || ccli.songnumber() != 0 || namedGroups >= 2) {
      out.kind = PpKind::song;
    } else {
      out.kind = PpKind::other;
    }

    for (const pb::Presentation::Arrangement& arrangement : p_.arrangements()) {
      PpArrangement a;
      a.uuid = pp7Text(arrangement.uuid().string());
      a.name = pp7Text(arrangement.name());
      // Order and repeats are kept, so a group can be played several times. The ids are not
      // matched against out.groups, unlike the cue ids above.
      for (const pb::UUID& id : arrangement.groupidentifiers()) a.groupIds << pp7Text(id.string());
      out.arrangements << a;
    }
    if (!p_.selectedarrangement().string().empty()) out.selectedArrangement = pp7Text(p_.selectedarrangement().string());
    if (p_.has_transition()) {
      out.transition = transitionOf(pp7Text(p_.transition().effect().name()), ppFinite(p_.transition().duration()));
    }
    // Taken last because slide() and media() add warnings while the slides are converted.
    out.warnings = warnings_;
    return out;
  }

 private:
  QString name() const { return pp7Text(p_.name()); }

  // Used only to find the canvas size. It looks at the payload and not at the action's type,
  // whereas slide() demands the presentation slide type as well.
  static const pb::PresentationSlide* anyPresentationSlide(const pb::Cue& cue) {
    for (const pb::Action& action : cue.actions()) {
      if (action.has_slide() && action.slide().has_presentation()) return &action.slide().presentation();
    }
    return nullptr;
  }

  // Converts one cue and updates the carried background for the cues that follow.
  PpSlide slide(const pb::Cue& cue, std::optional<PpBackground>& carried) {
    // Clearing runs in a pass of its own before media is read. A cue that both clears and sets a
    // background therefore ends up with the new one, whichever action comes first.
    for (const pb::Action& action : cue.actions()) {
      if (action.type() == pb::Action::ACTION_TYPE_CLEAR) carried.reset();
    }
    QList<PpElement> elements;
    const pb::PresentationSlide* presentationSlide = nullptr;
    for (const pb::Action& action : cue.actions()) {
      switch (action.type()) {
        case pb::Action::ACTION_TYPE_PRESENTATION_SLIDE:
          // Only the first presentation slide of a cue is used; later ones are ignored without a
          // warning.
          if (!presentationSlide && action.has_slide() && action.slide().has_presentation()) {
            presentationSlide = &action.slide().presentation();
          }
          break;
        case pb::Action::ACTION_TYPE_MEDIA: media(action, carried, elements); break;
        // These need no warning: clearing was handled above, and the other two are passed over
        // silently.
        case pb::Action::ACTION_TYPE_CLEAR:
        case pb::Action::ACTION_TYPE_SLIDE_DESTINATION:
        case pb::Action::ACTION_TYPE_UNKNOWN: break;
        default:
          warnings_ << PpWarning{PpWarningKind::unsupportedAction, name(), actionTypeDetail(action.type())};
          break;
      }
    }

    PpSlide out;
    out.uuid = pp7Text(cue.uuid().string());
    out.label = pp7Text(cue.name());
    out.enabled = cue.isenabled();
    std::optional<quint32> backgroundColor;
    if (presentationSlide) {
      const pb::Slide& base = presentationSlide->baseslide();
      if (base.drawsbackgroundcolor() && base.has_backgroundcolor()) backgroundColor = argbOf(base.backgroundcolor());
      // Walks backwards, so the file's first element ends up last in the list: title, body becomes
      // body, title. Foreground media added above stays in front of them in the list.
      for (int i = base.elements_size() - 1; i >= 0; --i) this->elements(base.elements(i).element(), elements);
      if (presentationSlide->has_notes()) {
        const std::string& rtf = presentationSlide->notes().rtfdata();
        out.notes = ppTrimmed(parseRtf(QByteArrayView(rtf.data(), qsizetype(rtf.size()))).plainText());
      }
      // A transition whose effect has no name counts as none.
      out.hasOwnTransition = presentationSlide->has_transition() && !presentationSlide->transition().effect().name().empty();
    }
    // The colour belongs to this slide alone, while the media comes from the carried background.
    // Since the colour is never written to carried, the next slide does not inherit it.
    if (carried || backgroundColor) {
      out.background = PpBackground{backgroundColor, carried ? carried->media : std::nullopt,
                                    carried ? carried->isVideo : false};
    }
    out.elements = std::move(elements);
    return out;
  }

  // Sorts media by layer: background media lasts beyond this slide, foreground media becomes an
  // element of this slide only, and other layers end as a warning.
  void media(const pb::Action& action, std::optional<PpBackground>& carried, QList<PpElement>& elements) {
    if (!action.has_media()) return;
    const pb::Media& media = action.media().element();
    const PpMediaRef ref = mediaRefOf(media.url());
    const bool isVideo = media.has_video();
    switch (action.media().layertype()) {
      case pb::Action::LAYER_TYPE_BACKGROUND: carried = PpBackground{std::nullopt, ref, isVideo}; break;
      case pb::Action::LAYER_TYPE_FOREGROUND: {
        PpMediaElement element;
        element.media = ref;
        element.isVideo = isVideo;
        elements << element;
        break;
      }
      default: warnings_ << PpWarning{PpWarningKind::unsupportedAction, name(), QStringLiteral("media layer")}; break;
    }
  }

  // Adds nothing, one entry or two for an element: its box, if it paints anything, and then its
  // text, so the box always precedes the text it belongs to.
  void elements(const pb::Graphics::Element& element, QList<PpElement>& out) {
    if (element.hidden()) return;
    PpElementBase base;
    const pb::Graphics::Rect& bounds = element.bounds();
    // Stored as fractions of the canvas: x = 480 on a width of 1920 becomes 0.25. Values below 0
    // or above 1 are kept for elements that reach past the edge.
    base.rect = PpRect{ppFinite(bounds.origin().x()) / width_, ppFinite(bounds.origin().y()) / height_,
                       ppFinite(bounds.size().width()) / width_, ppFinite(bounds.size().height()) / height_};
    // fmod keeps the sign, so -90 stays -90 and is then lifted to 270. A tiny negative angle can
    // round to exactly 360 in that addition, which the last check turns back into 0, keeping the
    // range at 0 up to but not including 360.
    double rotation = std::fmod(ppFinite(element.rotation()), 360.0);
    if (rotation < 0) rotation += 360.0;
    if (rotation >= 360.0) rotation = 0;
    base.rotation = rotation;
    base.opacity = element.has_opacity() ? ppFinite(element.opacity(), 1.0) : 1.0;

    const std::string& rtf = element.text().rtfdata();
    if (!rtf.empty()) {
      const RtfText text = parseRtf(QByteArrayView(rtf.data(), qsizetype(rtf.size())));
      // RTF that cannot be parsed also comes back as blank text, so such an element is still
      // considered as a shape or media below.
      if (!ppIsBlank(text.plainText())) {
        if (auto drawn = box(element, base)) out << *drawn;
        out << this->text(element, text, base);
        return;
      }
    }
    if (element.has_path() && element.path().has_shape()) {
      if (auto drawn = box(element, base)) out << *drawn;
      return;
    }
    // Without text or a path shape, only a media fill is kept; a plain colour or stroke adds
    // nothing here.
    if (element.fill().enable() && element.fill().has_media()) {
      if (auto drawn = box(element, base)) out << *drawn;
    }
  }

  // Returns the painted part of an element, or nothing when neither fill nor stroke would show. A
  // media fill wins, and the stroke is then left out.
  static std::optional<PpElement> box(const pb::Graphics::Element& element, const PpElementBase& base) {
    const pb::Graphics::Fill& fill = element.fill();
    if (fill.enable() && fill.has_media()) {
      PpMediaElement media;
      // Assigns only the shared base part, leaving the fields of the derived element to be filled
      // below.
      static_cast<PpElementBase&>(media) = base;
      media.media = mediaRefOf(fill.media().url());
      media.isVideo = fill.media().has_video();
      return media;
    }
    const std::optional<quint32> fillColor = fillArgb(fill);
    const pb::Graphics::Stroke& stroke = element.stroke();
    std::optional<quint32> strokeColor;
    if (stroke.enable() && stroke.has_color() && ppFinite(stroke.width()) > 0) strokeColor = argbOf(stroke.color());
    if (!fillColor && !strokeColor) return std::nullopt;
    PpShapeElement shape;
    static_cast<PpElementBase&>(shape) = base;
    // Protobuf returns a default shape when the path is missing, so the call needs no check. Every
    // type other than an ellipse becomes a rectangle.
    shape.shape = element.path().shape().type() == pb::Graphics::Path::Shape::TYPE_ELLIPSE ? PpShapeKind::ellipse
                                                                                          : PpShapeKind::rectangle;
    shape.fill = fillColor;
    shape.stroke = strokeColor;
    shape.strokeWidth = strokeColor ? ppFinite(stroke.width()) : 0;
    return shape;
  }

  // Reduces a fill to one colour. A gradient is represented by its stop with the lowest position:
  // red at 1.0 and blue at 0.0 gives blue. Stops at equal positions keep file order.
  static std::optional<quint32> fillArgb(const pb::Graphics::Fill& fill) {
    if (!fill.enable()) return std::nullopt;
    if (fill.has_color()) return argbOf(fill.color());
    if (fill.has_gradient() && fill.gradient().stops_size() > 0) {
      QList<const pb::Graphics::Gradient::ColorStop*> stops;
      for (const auto& stop : fill.gradient().stops()) stops << &stop;
      std::stable_sort(stops.begin(), stops.end(), [](const auto* a, const auto* b) {
        // Mapping NaN to 0 keeps the comparison a consistent ordering, which the sort requires.
        return ppFinite(a->position()) < ppFinite(b->position());
      });
      return argbOf(stops.first()->color());
    }
    return std::nullopt;
  }

  // Applies capitals for the whole text or for single ranges, counted in UTF-16 units of the
  // string.
  static QString withCapitals(const QString& text, const pb::Graphics::Text::Attributes& attributes) {
    using Attributes = pb::Graphics::Text::Attributes;
    if (attributes.capitalization() == Attributes::CAPITALIZATION_ALL_CAPS) return text.toUpper();
    QString units = text;
    const qsizetype count = units.size();
    for (const Attributes::CustomAttribute& custom : attributes.customattributes()) {
      if (!custom.has_capitalization() || custom.capitalization() != Attributes::CAPITALIZATION_ALL_CAPS) continue;
      // With 10 units, a range of 8 to 20 is cut to 8 to 10, and an end before the start gives an
      // empty range.
      const qsizetype start = std::clamp<qsizetype>(custom.range().start(), 0, count);
      const qsizetype end = std::clamp<qsizetype>(custom.range().end(), start, count);
      // Converting unit by unit keeps the length, so the offsets of later ranges still fit.
      // Upper-casing a whole string can lengthen it, as when ß becomes SS.
      for (qsizetype i = start; i < end; ++i) units[i] = units[i].toUpper();
    }
    return units;
  }

  static RtfAlign attributeAlign(pb::Graphics::Text::Attributes::Alignment alignment) {
    using Attributes = pb::Graphics::Text::Attributes;
    switch (alignment) {
      case Attributes::ALIGNMENT_LEFT: return RtfAlign::left;
      case Attributes::ALIGNMENT_RIGHT: return RtfAlign::right;
      case Attributes::ALIGNMENT_JUSTIFIED: return RtfAlign::justify;
      // Any alignment not named above is treated as centred.
      default: return RtfAlign::center;
    }
  }

  // Combines two sources: the parsed RTF and the element's text attributes. For alignment and line
  // height the RTF's first paragraph wins and the attributes fill the gaps; for colour a solid
  // text fill overrides the RTF.
  static PpTextElement text(const pb::Graphics::Element& element, const RtfText& rtf, const PpElementBase& base) {
    const pb::Graphics::Text& source = element.text();
    const pb::Graphics::Text::Attributes& attributes = source.attributes();
    PpTextElement out;
    static_cast<PpElementBase&>(out) = base;
    out.text = withCapitals(rtf.plainText(), attributes);

    std::optional<RtfRun> dominant = rtf.dominantRun();
    if (attributes.has_textsolidfill()) {
      // Works on a copy, or on an empty run if the RTF had none, so only the colour changes.
      RtfRun run = dominant.value_or(RtfRun{});
      run.color = argbOf(attributes.textsolidfill());
      out.style = run;
    } else {
      out.style = dominant;
    }

    // One style stands for the whole text, so this records whether visible runs differed.
    // Whitespace runs are ignored, as their style would raise the flag for nothing seen.
    const RtfRun* first = nullptr;
    for (const RtfParagraph& paragraph : rtf.paragraphs) {
      for (const RtfRun& run : paragraph.runs) {
        if (ppIsBlank(run.text)) continue;
        if (!first) {
          first = &run;
        } else if (!run.sameStyle(*first)) {
          out.styleFlattened = true;
        }
      }
    }

    const std::optional<RtfParagraph> paragraph = rtf.firstParagraph();
    if (paragraph && paragraph->align) {
      out.align = *paragraph->align;
    } else {
      out.align = attributeAlign(attributes.paragraphstyle().alignment());
    }
    if (paragraph && paragraph->lineHeight) {
      out.lineHeight = paragraph->lineHeight;
    } else if (const double multiple = ppFinite(attributes.paragraphstyle().lineheightmultiple()); multiple > 0) {
      out.lineHeight = multiple;
    }
    if (paragraph) out.letterSpacing = paragraph->letterSpacing;
    out.autoFit = source.scalebehavior() == pb::Graphics::Text::SCALE_BEHAVIOR_SCALE_FONT_DOWN ||
                  source.scalebehavior() == pb::Graphics::Text::SCALE_BEHAVIOR_SCALE_FONT_UP_DOWN;
    if (source.has_shadow() && source.shadow().enable()) {
      const pb::Graphics::Shadow& shadow = source.shadow();
      out.shadowColor = withOpacity(shadow.color(), shadow.opacity());
      // The angle is in degrees and the vertical part is negated: angle 315 with offset 10 gives
      // dx and dy of about 7.07 each, which is right and down where y grows downward.
      const double angle = ppFinite(shadow.angle()) * std::numbers::pi / 180.0;
      const double offset = ppFinite(shadow.offset());
      out.shadowDx = offset * std::cos(angle);
      out.shadowDy = -offset * std::sin(angle);
    }
    return out;
  }

  const pb::Presentation& p_;
  QList<PpWarning> warnings_;
  double width_ = 1920;
  double height_ = 1080;
};

}  // namespace

// Rejects unusable bytes by throwing before any conversion starts.
PpPresentation readPp7Presentation(QByteArrayView bytes) {
  if (bytes.isEmpty()) throw PpFormatException(QStringLiteral("Empty file"));
  const Pp7Decoded<pb::Presentation> decoded = decodePp7Presentation(bytes);
  if (decoded.error) {
    throw PpFormatException(QStringLiteral("Not a ProPresenter 7 presentation (") + decoded.error->description() +
                            QLatin1Char(')'));
  }
  // Protobuf skips fields it does not know, so foreign bytes may decode without an error. A
  // message with neither uuid nor cues is refused for that reason; one of the two is enough to
  // pass.
  if (decoded.message.uuid().string().empty() && decoded.message.cues_size() == 0) {
    throw PpFormatException(QStringLiteral("Not a ProPresenter 7 presentation"));
  }
  PpPresentation out = Pp7Reader(decoded.message).read();
  // Hashes the raw file bytes, so files that give equal slides can still differ here.
  out.sha1 = ppSha1Hex(bytes);
  return out;
}

}  // namespace tivro
