/*
 * Filters, ranks and groups the palette's candidate results for one query, and builds those
 * results from commands, presentations, media items, a scripture reference and the setup pages.
 * The builder functions put lower-cased text into searchText and keyText, because tokens are
 * lower-cased too and the comparison itself respects case. groupPaletteResults brings the parts
 * together: paletteMatches decides which results stay, the offset of one token in searchText gives
 * their rank, and paletteGroupCap limits the length of a group.
 */
#include "features/command_palette/model/palette_model.h"

#include <QRegularExpression>
#include <algorithm>

#include "features/media_library/state/media_workspace_text.h"
#include "features/scripture/models/scripture_reference_parser.h"
#include "state/settings/settings_section.h"

namespace tivro {
namespace {

// Far above the text offsets used as ranks, so in the ascending sort a result without the ranking
// token would come last in its group.
constexpr int kNotFoundRank = 1 << 30;

// Looks at the prefix only, so an unknown filter such as "is:foo" is also passed over when the
// ranking token is picked.
bool isFilterToken(const QString& token) { return token.startsWith(u"key:") || token.startsWith(u"is:"); }

bool tokenPasses(const PaletteResult& result, const QString& token) {
  // "key:ctrl" keeps results whose keyText contains "ctrl". A bare "key:" matches nothing, and so
  // does a key filter on a result with an empty keyText, which is how the other groups drop out.
  if (token.startsWith(u"key:")) {
    const QString rest = token.mid(4);
    return !rest.isEmpty() && result.keyText.contains(rest);
  }
  // Only actions that carry an assignment are filtered here. For other results, and for an unknown
  // word such as "is:foo", the whole token falls through to the plain text search below.
  if (token.startsWith(u"is:") && result.group == PaletteGroup::actions && result.assignment) {
    const QString rest = token.mid(3);
    const PaletteAssignment a = *result.assignment;
    if (rest == u"default") return a == PaletteAssignment::defaultBinding;
    if (rest == u"custom") return a == PaletteAssignment::custom;
    if (rest == u"unassigned") return a == PaletteAssignment::unassigned;
    // Both default and custom bindings count as assigned.
    if (rest == u"assigned") return a != PaletteAssignment::unassigned;
  }
  return result.searchText.contains(token);
}

}  // namespace

// "  Next KEY:Ctrl " gives "next" and "key:ctrl". A token never holds a space, so "key:ctrl k" is
// a key filter on "ctrl" followed by the plain word "k".
QStringList paletteTokens(const QString& query) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  return query.toLower().trimmed().split(space, Qt::SkipEmptyParts);
}

bool paletteMatches(const PaletteResult& result, const QString& query) {
  const QStringList tokens = paletteTokens(query);
  return std::all_of(tokens.begin(), tokens.end(), [&](const QString& token) { return tokenPasses(result, token); });
}

// A group that reached the final 0 would show no rows unless it was expanded, so a new group needs
// its own case.
int paletteGroupCap(PaletteGroup group) {
  switch (group) {
    case PaletteGroup::actions: return 6;
    case PaletteGroup::presentations: return 5;
    case PaletteGroup::scripture: return 1;
    case PaletteGroup::media: return 5;
    case PaletteGroup::setup: return 4;
  }
  return 0;
}

QList<PaletteGroupRows> groupPaletteResults(const QList<PaletteResult>& results, const QString& query,
                                            const QSet<PaletteGroup>& expanded) {
  const QStringList tokens = paletteTokens(query);
  // Only one token ranks: for "is:custom next song" it is "next", while the other two merely
  // filter. The iterator points into `tokens`, which therefore has to outlive the lambda below.
  const auto rankToken = std::find_if(tokens.begin(), tokens.end(), [](const QString& t) { return !isFilterToken(t); });
  const auto rank = [&](const PaletteResult& result) {
    // With a blank query or filters alone there is nothing to rank by, so equal ranks leave the
    // results in source order.
    if (rankToken == tokens.end()) return 0;
    const qsizetype at = result.searchText.toLower().indexOf(*rankToken);
    return at < 0 ? kNotFoundRank : static_cast<int>(at);
  };
  QList<PaletteGroupRows> out;
  for (const PaletteGroup group : kPaletteGroups) {
    struct Ranked {
      int rank;
      qsizetype position;
    };
    std::vector<Ranked> kept;
    for (qsizetype i = 0; i < results.size(); ++i) {
      const PaletteResult& result = results[i];
      if (result.group == group && paletteMatches(result, query)) kept.push_back({rank(result), i});
    }
    // std::sort is not stable, so the position in `results` breaks ties. Ranks 4, 0, 4 at
    // positions 0, 1, 2 come out as positions 1, 0, 2.
    std::sort(kept.begin(), kept.end(),
              [](const Ranked& a, const Ranked& b) { return std::tie(a.rank, a.position) < std::tie(b.rank, b.position); });
    // Cut after sorting, so the best ranks survive: of 9 matching actions the first 6 stay.
    if (!expanded.contains(group) && kept.size() > size_t(paletteGroupCap(group))) kept.resize(size_t(paletteGroupCap(group)));
    if (kept.empty()) continue;
    QList<PaletteResult> rows;
    for (const Ranked& r : kept) rows << results[r.position];
    out.push_back({group, rows});
  }
  return out;
}

QList<PaletteResult> paletteActionResults(const ShortcutsService& shortcuts) {
  QList<PaletteResult> out;
  for (const CommandDefinition& command : shortcuts.commands()) {
    if (command.category == u"Modal" || command.id == u"commandPalette.show") continue;
    const CommandShortcutState state = shortcuts.commandState(command.id);
    QStringList labels;
    for (const ShortcutBinding& binding : state.bindings) labels << binding.keystroke.displayLabel(shortcuts.platform());
    // A command without bindings is unassigned even when its state is customized, so "is:custom"
    // finds only commands that have a key.
    PaletteAssignment assignment = PaletteAssignment::unassigned;
    if (!state.bindings.isEmpty())
      assignment = state.isCustomized ? PaletteAssignment::custom : PaletteAssignment::defaultBinding;
    // The title goes first because rank is the offset in this text: a word in the title beats the
    // same word in the description. The key labels are included, so they are found without "key:"
    // as well.
    QStringList search{command.title, command.description, command.category, command.id};
    search << labels;
    // Only the first key label is shown, while keyText holds them all, so "key:" also finds a
    // command by its second binding. buildPaletteStandingRows cuts the "command-" prefix off again
    // to get the command id.
    out << PaletteResult{.group = PaletteGroup::actions,
                         .id = QStringLiteral("command-") + command.id,
                         .icon = TivroIcons::magic,
                         .title = command.title,
                         .subtitle = command.description,
                         .keys = labels.isEmpty() ? QStringList() : QStringList{labels.first()},
                         .searchText = search.join(u' ').toLower(),
                         .keyText = labels.join(QStringLiteral(", ")).toLower(),
                         .assignment = assignment};
  }
  return out;
}

QString palettePresentationTypeLabel(PresentationType type) {
  switch (type) {
    case PresentationType::song: return QStringLiteral("Song");
    case PresentationType::presentation: return QStringLiteral("Presentation");
    case PresentationType::announcement: return QStringLiteral("Announcement");
    case PresentationType::countdown: return QStringLiteral("Countdown");
    case PresentationType::media: return QStringLiteral("Media");
    case PresentationType::scripture: return QStringLiteral("Scripture");
    case PresentationType::lyrics: return QStringLiteral("Lyrics");
  }
  return {};
}

// The library id is part of the result id, which keeps one presentation listed in two libraries
// apart. A blank title is replaced before searchText is built, so such an item can be found by
// typing "untitled".
PaletteResult palettePresentationResult(const PalettePresentation& entry, TivroGlyph icon) {
  const QString trimmed = entry.presentation.title.trimmed();
  const QString title = trimmed.isEmpty() ? QStringLiteral("Untitled item") : trimmed;
  return {.group = PaletteGroup::presentations,
          .id = QStringLiteral("presentation-") + entry.library.id + u'-' + entry.presentation.id,
          .icon = icon,
          .title = title,
          .subtitle = palettePresentationTypeLabel(entry.presentation.type) + QStringLiteral(" · ") + entry.library.name,
          .actionLabel = QStringLiteral("Open"),
          .searchText = (title + u' ' + entry.library.name).toLower()};
}

// Appending the query also settles the rank: for the query "beach", an item named "Sunrise" gets
// "sunrise beach" and rank 8, behind an item whose name starts with "beach". A "key:" token still
// rejects the item, since keyText is empty.
PaletteResult paletteMediaResult(const MediaItemRecord& item, const QString& query) {
  return {.group = PaletteGroup::media,
          .id = QStringLiteral("media-") + item.mediaKey,
          .icon = item.type == MediaItemType::video ? TivroIcons::video : TivroIcons::image,
          .title = item.displayName,
          .subtitle = za4MediaMeta(item),
          .actionLabel = QStringLiteral("Show in Media"),
          .searchText = (item.displayName + u' ' + query).toLower()};
}

// The query itself becomes the search text, so its plain tokens match whatever label the parser
// gives. The id is a constant because one query yields at most one reference.
std::optional<PaletteResult> scripturePaletteResult(const QString& query) {
  const QString trimmed = query.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const ScriptureParseResult parsed = ScriptureReferenceParser().parse(trimmed);
  if (!parsed.reference()) return std::nullopt;
  return PaletteResult{.group = PaletteGroup::scripture,
                       .id = QStringLiteral("scripture"),
                       .icon = TivroIcons::bible,
                       .title = parsed.reference()->label(),
                       .actionLabel = QStringLiteral("Open in Scripture"),
                       .searchText = trimmed.toLower()};
}

// Returns a row for each section listed below without testing the query against it;
// groupPaletteResults does that filtering later.
QList<PaletteResult> paletteSetupResults(const QString& query) {
  if (query.trimmed().isEmpty()) return {};
  using S = SettingsSection;
  QList<PaletteResult> out;
  // This order breaks ties. The query "setup" is found at offset 0 in each row, so the cap of 4
  // leaves General, Features, Performance and Displays, the first four listed.
  for (const S section : {S::general, S::features, S::performance, S::displays, S::scripture, S::presentation,
                          S::keyboardShortcuts, S::macros, S::data, S::advanced, S::appearance, S::network, S::audio}) {
    const QString label = settingsSectionLabel(section);
    // paletteSetupSection composes the same id to find the section again, so the two must change
    // together.
    out << PaletteResult{.group = PaletteGroup::setup,
                         .id = QStringLiteral("setup-") + settingsSectionName(section),
                         .icon = TivroIcons::layout,
                         .title = QStringLiteral("Setup › ") + label,
                         .actionLabel = QStringLiteral("Open"),
                         .searchText = (QStringLiteral("setup settings ") + label).toLower()};
  }
  return out;
}

}  // namespace tivro
