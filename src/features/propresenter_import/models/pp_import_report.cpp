/*
 * Turns the warnings and counts of a finished import into the sentences shown to the user.
 * buildPpImportReport joins the warnings of the text step and of the optional media step into one
 * list, then picks them out kind by kind and appends lines in a fixed order. How a warning counts
 * depends on its kind: some carry a number in their detail, some count as one each, and missing
 * media counts per distinct name. The helpers hand out pointers into the joined list, so it must
 * not change once they are in use.
 */
#include "features/propresenter_import/models/pp_import_report.h"

#include <QFileInfo>
#include <QSet>

#include "features/propresenter_import/models/pp_import_plan.h"

namespace tivro {
namespace {

// Judges by the ending after the last dot, in any letter case: "Intro.MOV" is a video, "clip" is
// not. A dot in a folder name does no harm, as "a.b/clip" yields "b/clip", which is not in the
// list.
bool ppIsVideoName(const QString& name) {
  static const QStringList videos{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                  QStringLiteral("avi"), QStringLiteral("mkv"), QStringLiteral("webm"),
                                  QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("wmv")};
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  return videos.contains(name.mid(dot + 1).toLower());
}

// A detail that is not a whole number counts as 1, so the details "2", "3" and "" add up to 6.
qint64 ppDetailSum(const QList<PpWarning>& warnings, PpWarningKind kind) {
  qint64 sum = 0;
  for (const PpWarning& warning : warnings) {
    if (warning.kind != kind) continue;
    bool ok = false;
    const qint64 value = warning.detail.toLongLong(&ok);
    sum += ok ? value : 1;
  }
  return sum;
}

// The pointers refer to elements of `warnings`, so the list must outlive the result and stay
// unchanged meanwhile; passing a temporary would leave them dangling.
QList<const PpWarning*> ppOfKind(const QList<PpWarning>& warnings, PpWarningKind kind) {
  QList<const PpWarning*> out;
  for (const PpWarning& warning : warnings) {
    if (warning.kind == kind) out << &warning;
  }
  return out;
}

QStringList ppSubjects(const QList<const PpWarning*>& warnings) {
  QStringList out;
  for (const PpWarning* warning : warnings) out << warning->subject;
  return out;
}

// What the playlist reader calls the items it cannot bring in (a slide action's detail is its
// action name, never one of these).
bool ppIsPlaylistItemKind(const QString& detail) {
  // The match is exact, letter case included; a detail worded differently falls under the general
  // sentence about timers, props and macros.
  return detail == QLatin1String("placeholder") || detail == QLatin1String("media cue") ||
         detail == QLatin1String("Planning Center");
}

}  // namespace

// Only adds an "s", so the noun must form its plural that way. Sentences whose verb changes too
// are written out twice by the caller.
QString ppCounted(qint64 count, const QString& noun) {
  return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// The ellipsis does not say how many names were dropped, so callers put the count in front.
QString ppNames(const QStringList& names) {
  if (names.size() <= 3) return names.join(QStringLiteral(", "));
  return names.mid(0, 3).join(QStringLiteral(", ")) + QChar(0x2026);
}

QStringList ppUnreadableLines(const QList<PpWarning>& warnings) {
  QStringList out;
  for (const PpWarning* warning : ppOfKind(warnings, PpWarningKind::unreadable)) {
    QString reason = warning->detail.trimmed();
    // The readers' own exception carries its class name in its text form; the user reads the message.
    const QString internal = PpFormatException(QString()).textForm();
    if (reason.startsWith(internal)) reason = reason.mid(internal.size()).trimmed();
    // With subject "a.pro", an empty reason gives "a.pro"; "a.pro is empty" stands alone, as it
    // already names the file; "bad header" becomes "a.pro: bad header".
    if (reason.isEmpty()) out << warning->subject;
    else if (reason.startsWith(warning->subject)) out << reason;
    else out << warning->subject + QStringLiteral(": ") + reason;
  }
  return out;
}

PpImportReport buildPpImportReport(const PpTextImportResult& text, const std::optional<PpMediaResult>& media,
                                   bool cancelRequested) {
  // A copy, so `text` stays as it was. The media warnings must be appended before the first
  // ppOfKind call, since growing the list could move the elements its pointers refer to.
  QList<PpWarning> warnings = text.warnings;
  if (media) warnings << media->warnings;

  QStringList videos;
  QStringList images;
  QSet<QString> seen;
  for (const PpWarning* warning : ppOfKind(warnings, PpWarningKind::mediaMissing)) {
    // Warnings with the same detail count once: three for "a.mp4" give "1 video not found: a.mp4".
    if (seen.contains(warning->detail)) continue;
    seen.insert(warning->detail);
    (ppIsVideoName(warning->detail) ? videos : images) << warning->detail;
  }

  PpImportReport report;
  QStringList& lines = report.lines;
  if (!videos.isEmpty()) lines << ppCounted(videos.size(), QStringLiteral("video")) + QStringLiteral(" not found: ") + ppNames(videos);
  if (!images.isEmpty()) lines << ppCounted(images.size(), QStringLiteral("image")) + QStringLiteral(" not found: ") + ppNames(images);

  const qint64 switchedOff = ppDetailSum(warnings, PpWarningKind::disabledSlide);
  // Singular and plural are separate sentences because the verb changes as well; a sum of 0 adds
  // no line.
  if (switchedOff == 1) lines << QStringLiteral("1 slide was switched off in ProPresenter and was skipped");
  else if (switchedOff > 1)
    lines << QString::number(switchedOff) + QStringLiteral(" slides were switched off in ProPresenter and were skipped");
  const qint64 flattened = ppDetailSum(warnings, PpWarningKind::textStyleFlattened);
  if (flattened > 0) lines << ppCounted(flattened, QStringLiteral("slide")) + QStringLiteral(" used text styles Tivro can't show yet");
  const qint64 ownTransition = ppDetailSum(warnings, PpWarningKind::perSlideTransition);
  if (ownTransition == 1) lines << QStringLiteral("1 slide had its own transition; Tivro uses one per presentation");
  else if (ownTransition > 1)
    lines << QString::number(ownTransition) + QStringLiteral(" slides had their own transitions; Tivro uses one per presentation");

  // Playlist items left out are named with what they were; the slide actions keep one sentence.
  QStringList leftOut;
  bool actions = false;
  for (const PpWarning* warning : ppOfKind(warnings, PpWarningKind::unsupportedAction)) {
    // Gives for example "Welcome (placeholder)". Other actions only set the flag, so however many
    // there are, they add one sentence.
    if (ppIsPlaylistItemKind(warning->detail)) leftOut << warning->subject + QStringLiteral(" (") + warning->detail + QLatin1Char(')');
    else actions = true;
  }
  if (actions) lines << QStringLiteral("Timers, props and macros aren't imported yet");
  if (leftOut.size() == 1) lines << QStringLiteral("1 playlist item wasn't imported: ") + leftOut.first();
  else if (leftOut.size() > 1)
    lines << QString::number(leftOut.size()) + QStringLiteral(" playlist items weren't imported: ") + ppNames(leftOut);
  const qsizetype notDownloaded = ppOfKind(warnings, PpWarningKind::notDownloaded).size();
  if (notDownloaded == 1) lines << QStringLiteral("1 file isn't downloaded from iCloud");
  else if (notDownloaded > 1) lines << QString::number(notDownloaded) + QStringLiteral(" files aren't downloaded from iCloud");
  const QList<const PpWarning*> unreadable = ppOfKind(warnings, PpWarningKind::unreadable);
  if (!unreadable.isEmpty()) {
    lines << ppCounted(unreadable.size(), QStringLiteral("file")) + QStringLiteral(" couldn't be read: ") + ppNames(ppSubjects(unreadable));
    // The summary line above names at most three files; these lines give every unreadable file
    // with its reason.
    lines << ppUnreadableLines(warnings);
  }
  const qsizetype bible = ppOfKind(warnings, PpWarningKind::bibleText).size();
  if (bible > 0)
    lines << QStringLiteral("Scripture slides came from ProPresenter's Bible (") + ppCounted(bible, QStringLiteral("presentation")) +
                 QLatin1Char(')');
  if (!ppOfKind(warnings, PpWarningKind::olderFormat).isEmpty()) lines << QStringLiteral("Older ProPresenter files aren't supported yet");
  const QList<const PpWarning*> duplicates = ppOfKind(warnings, PpWarningKind::duplicate);
  if (duplicates.size() == 1)
    lines << QStringLiteral("1 presentation was in ProPresenter twice; one copy came in: ") + ppNames(ppSubjects(duplicates));
  else if (duplicates.size() > 1)
    lines << QString::number(duplicates.size()) + QStringLiteral(" presentations were in ProPresenter twice; one copy of each came in: ") +
                 ppNames(ppSubjects(duplicates));
  const QList<const PpWarning*> inUse = ppOfKind(warnings, PpWarningKind::inUse);
  if (inUse.size() == 1) lines << QStringLiteral("1 was on air or open, so it wasn't updated: ") + ppNames(ppSubjects(inUse));
  else if (inUse.size() > 1)
    lines << QString::number(inUse.size()) + QStringLiteral(" were on air or open, so they weren't updated: ") + ppNames(ppSubjects(inUse));
  const QList<const PpWarning*> copyFailed = ppOfKind(warnings, PpWarningKind::copyFailed);
  // However many copies failed, only the first failure's detail is shown.
  if (!copyFailed.isEmpty()) lines << QStringLiteral("Copying media stopped: ") + copyFailed.first()->detail;
  // A request to cancel counts even if neither step noticed it. This line is added last, so it
  // closes the report.
  const bool cancelled = cancelRequested || text.cancelled || (media && media->cancelled);
  if (cancelled) lines << QStringLiteral("Import cancelled. What was already imported stays");

  report.presentations = text.created + text.updated;
  report.songs = text.songs;
  report.playlists = text.playlists;
  // Without a media step there is no result to read, and the count is 0.
  report.mediaFiles = media ? media->copied : 0;
  return report;
}

}  // namespace tivro
