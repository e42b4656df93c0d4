/*
 * Sorts a scene's two possible videos, the slide background's and the media layer's, into nothing,
 * native playback or drawing by the program. Each video is first reduced to "is there a usable
 * path", then a shared decision table weighs output role, platform support, player availability
 * and actual use. The prefer functions answer before playback whether native should be tried,
 * while the resolve functions describe the result once `used` is known. No state is kept here, so
 * equal inputs give equal decisions, except where the passed MediaPresence is asked about a file.
 */
#include "features/projection/models/audience_video_render_decisions.h"

namespace tivro {
namespace {

// One template serves both path enums, which are separate types with the same enumerator names. An
// enumerator added to either one needs its case here.
template <class Path>
QString videoPathName(Path path) {
  switch (path) {
    case Path::none: return QStringLiteral("none");
    case Path::native: return QStringLiteral("native");
    case Path::toolkitFallback: return QStringLiteral("toolkitFallback");
  }
  // Reached only by a value outside the enumerators, which is then named like none.
  return QStringLiteral("none");
}

// A missing slide, a missing path and a path of blanks all come back empty, so callers need only
// test isEmpty().
QString backgroundVideoPath(const std::optional<Slide>& slide) {
  return slide && slide->background.videoPath ? slide->background.videoPath->trimmed() : QString();
}

// The type is checked as well as the path, so a media layer of another type never counts as a
// video, whatever its path.
bool hasMediaLayerVideo(const std::optional<AudienceMediaLayerContent>& media) {
  return media && media->type == MediaItemType::video && !media->path.trimmed().isEmpty();
}

// The same table for both videos; only the reason for a video not yet handed over differs.
template <class Path>
AudienceVideoRenderDecision<Path> decide(bool exists, bool used, bool supported, bool available,
                                         ManagedOutputRole role, const char* notActivated) {
  // A role other than audience or a missing video gives the default decision: not requested, not
  // eligible, path none and no reason.
  if (role != ManagedOutputRole::audience || !exists) return {};
  // The order sets which reason is reported: with both supported and available false, the answer
  // is unsupportedPlatform.
  if (!supported) return {true, false, Path::toolkitFallback, QStringLiteral("unsupportedPlatform")};
  if (!available) return {true, false, Path::toolkitFallback, QStringLiteral("nativeVideoUnavailable")};
  // `used` is read only after support and availability, so used = true with available = false
  // still gives toolkitFallback with nativeVideoUnavailable.
  if (used) return {true, true, Path::native, std::nullopt};
  // Still eligible, which tells a video that is merely not handed over yet from one that cannot
  // play natively.
  return {true, true, Path::toolkitFallback, QString::fromLatin1(notActivated)};
}

}  // namespace

QString audienceVideoRenderPathName(AudienceBackgroundVideoRenderPath path) { return videoPathName(path); }
QString audienceVideoRenderPathName(AudienceMediaLayerVideoRenderPath path) { return videoPathName(path); }

bool nativeVideoPlatformSupported() { return true; }

bool shouldPreferNativeAudienceBackgroundVideo(bool supported, bool available, ManagedOutputRole role,
                                               const std::optional<Slide>& slide) {
  return role == ManagedOutputRole::audience && supported && available && !backgroundVideoPath(slide).isEmpty();
}

bool shouldPreferNativeAudienceMediaLayerVideo(const std::optional<AudienceMediaLayerContent>& media, bool supported,
                                               bool available, ManagedOutputRole role) {
  return role == ManagedOutputRole::audience && supported && available && hasMediaLayerVideo(media);
}

AudienceBackgroundVideoRenderDecision resolveAudienceBackgroundVideoRenderDecision(
    bool used, bool supported, bool available, ManagedOutputRole role, const std::optional<Slide>& slide) {
  return decide<AudienceBackgroundVideoRenderPath>(!backgroundVideoPath(slide).isEmpty(), used, supported, available,
                                                   role, "nativeBackgroundVideoNotActivated");
}

AudienceMediaLayerVideoRenderDecision resolveAudienceMediaLayerVideoRenderDecision(
    const std::optional<AudienceMediaLayerContent>& media, bool used, bool supported, bool available,
    ManagedOutputRole role) {
  return decide<AudienceMediaLayerVideoRenderPath>(hasMediaLayerVideo(media), used, supported, available, role,
                                                   "nativeAudienceMediaLayerNotActivated");
}

AudienceBackgroundVideoRenderDecision expectedAudienceBackgroundVideoDecision(bool supported, bool available,
                                                                              ManagedOutputRole role,
                                                                              const std::optional<Slide>& slide,
                                                                              MediaPresence& presence) {
  const QString path = backgroundVideoPath(slide);
  // The file is looked up only when native is preferred, which also guarantees a path that is not
  // empty. If the file is absent on a capable audience output, `used` is false and the result is
  // requested, eligible, toolkitFallback with nativeBackgroundVideoNotActivated.
  const bool used = shouldPreferNativeAudienceBackgroundVideo(supported, available, role, slide) &&
                    presence.isHere(path);
  return resolveAudienceBackgroundVideoRenderDecision(used, supported, available, role, slide);
}

// Passes the count on unchanged, so any limits on the duration have to come from
// PresentationTransition.
qint64 backgroundVideoFadeMs(const PresentationTransition& transition) { return transition.duration().count(); }

}  // namespace tivro
