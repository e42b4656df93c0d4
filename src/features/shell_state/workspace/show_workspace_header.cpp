/*
 * Builds the header's title and subtitle from optional inputs, treating blank text as absent and
 * joining the remaining parts with a middle dot.
 */
#include "features/shell_state/workspace/show_workspace_header.h"

#include <QStringList>

namespace tivro {
namespace {

std::optional<QString> unlessBlank(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  return text;
}

QString slideCountText(int count) {
  return count == 1 ? QStringLiteral("1 slide") : QString::number(count) + QStringLiteral(" slides");
}

}  // namespace

ShowWorkspaceHeader showWorkspaceHeader(const ShowWorkspaceHeaderInput& input) {
  std::optional<QString> label = unlessBlank(input.collectionTitle);
  const std::optional<QString> title = unlessBlank(input.presentationTitle);
  QStringList parts;
  // Without a presentation title the heading is "Show", and the slide count, author and kind are
  // ignored.
  if (!title) {
    if (label) parts << *label;
    if (input.onAir) {
      parts << QStringLiteral("on air");
    } else {
      parts << QStringLiteral("nothing on air") << QStringLiteral("outputs on standby");
    }
    return {QStringLiteral("Show"), parts.join(QStringLiteral(" \u00B7 "))};
  }
  // Needs both numbers. Kind "Song", 1 slide, collection "Sunday", position 2 and count 5 give
  // "Song · 1 slide · Sunday, item 2 of 5".
  if (label && input.entryPosition && input.entryCount) {
    label = *label + QStringLiteral(", item ") + QString::number(*input.entryPosition) + QStringLiteral(" of ") +
            QString::number(*input.entryCount);
  }
  // The kind only stands in for a missing author; the two are never shown together.
  if (const auto author = unlessBlank(input.author)) {
    parts << *author;
  } else if (const auto kind = unlessBlank(input.kindLabel)) {
    parts << *kind;
  }
  if (input.slideCount) parts << slideCountText(*input.slideCount);
  if (label) parts << *label;
  return {*title, parts.join(QStringLiteral(" \u00B7 "))};
}

}  // namespace tivro
