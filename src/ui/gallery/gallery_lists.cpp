/*
 * Fills two gallery pages with sample data: one with rows, a layer stack and empty states, the
 * other with tiles, cards and a scrolling grid. Short tables of tuples drive most loops, and a
 * running index adds variations such as colours or a duration, so the order of a table matters as
 * much as its content. Tiles are collected in a list and given to their grid once they are set up.
 * The handlers are empty, so selection, tally and progress stay as built.
 */
#include <QScrollArea>

#include "ui/gallery/gallery_pages.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_layer_stack.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_views.h"

namespace tivro::gallery {

namespace {

// Draws the text into an image over the two colours and wraps it in a view without a parent, for
// the tile or card that receives it. The default size is 16:9; the media tiles pass a wider one.
QWidget* pictureOf(const QString& text, QColor a, QColor b, QSize size = {320, 180}) {
  return new Za4PictureView(slideImage(text, size, a, b));
}

}  // namespace

// Adds three sections to `v` in display order. The theme is used just for the group colours of the
// tree rows; the other controls are built without it.
void buildListsPage(QVBoxLayout* v, const Za4Theme& theme) {
  auto* lists = section(v, "Rows");
  auto* cols = row(lists, 14);
  // Holds the expanded parent and its child rows as plain siblings. The nesting is one of
  // appearance, so the children must be added right after their parent.
  auto* tree = new QVBoxLayout;
  tree->setSpacing(0);
  auto* library = new Za4TreeRow(TivroIcons::book, "Sunday Service");
  library->setExpanded(true);
  library->setFillWhenExpanded(true);
  library->setOnTap([] {});
  library->setOnToggle([] {});
  library->setTrailingText("12");
  tree->addWidget(library);
  // Runs parallel to the items below and is read with the same index, so both need the same
  // length: Psalm 23, at index 2, gets teal.
  const QColor groups[] = {QColor::fromRgba(theme.c().groups.blue), QColor::fromRgba(theme.c().groups.rose),
                           QColor::fromRgba(theme.c().groups.teal), QColor::fromRgba(theme.c().groups.yellow)};
  const std::tuple<const char*, Za4TreeItemStatus> items[] = {
      {"Welcome", Za4TreeItemStatus::none}, {"Amazing Grace", Za4TreeItemStatus::live},
      {"Psalm 23", Za4TreeItemStatus::next}, {"Announcements", Za4TreeItemStatus::none}};
  int i = 0;
  for (const auto& [label, status] : items) {
    // Index 2 is the scripture entry, which gets the book glyph; moving it in the table means
    // changing this number.
    auto* child = new Za4TreeChildRow(i == 2 ? TivroIcons::book : TivroIcons::textBox, label, groups[i]);
    child->setStatus(status);
    child->setOnTap([] {});
    tree->addWidget(child);
    ++i;
  }
  auto* playlist = new Za4TreeRow(TivroIcons::layout, "Youth Night");
  playlist->setOnTap([] {});
  playlist->setOnToggle([] {});
  playlist->setTrailingText("1:24:05");
  playlist->setTrailingIcon(TivroIcons::recent);
  tree->addWidget(playlist);
  auto* drop = new Za4TreeRow(TivroIcons::layout, "Christmas Eve");
  drop->setOnTap([] {});
  // Sets the drop look directly, with no drag under way.
  drop->setDropHighlight(true);
  tree->addWidget(drop);
  tree->addStretch(1);
  // Together with the factor of 2 for the side column, this shares the width 3 to 2: about 300 and
  // 200 of 500 free pixels, as far as the minimum widths allow.
  cols->addLayout(tree, 3);
  auto* side = new QVBoxLayout;
  side->setSpacing(2);
  const std::tuple<TivroGlyph, const char*, bool> nav[] = {
      {TivroIcons::stage, "Outputs", true}, {TivroIcons::audio, "Audio", false},
      {TivroIcons::layout, "Appearance", false}, {TivroIcons::info, "About", false}};
  for (const auto& [icon, label, selected] : nav) {
    auto* r = new Za4NavRow(icon, label);
    r->setSelected(selected);
    r->setOnTap([] {});
    side->addWidget(r);
  }
  // The first pass makes layout A, selected, and the second layout B, unselected.
  for (int k = 0; k < 2; ++k) {
    auto* sel = new Za4SelectableRow(new Za4TextView(k ? "Stage layout B" : "Stage layout A", Za4Type::body,
                                                     &Za4Colors::text));
    sel->setSelected(k == 0);
    sel->setOnTap([] {});
    side->addWidget(sel);
  }
  side->addStretch(1);
  cols->addLayout(side, 2);

  auto* layers = section(v, "Layer stack");
  auto* stack = new Za4LayerStack;
  stack->setOnClearText([] {});
  stack->setOnClearMedia([] {});
  // The rows differ on purpose in their last two values: Black has neither text nor callback,
  // Message and Text have both, and Media has a callback but no text.
  stack->setRows({{"Black", "B", TivroIcons::stop, std::nullopt, nullptr},
                  {"Message", "F4", TivroIcons::message, "Parking lot B is full", [] {}},
                  {"Text", "F2", TivroIcons::textBox, "Amazing Grace · Verse 2", [] {}},
                  {"Media", "F3", TivroIcons::image, std::nullopt, [] {}}});
  layers->addWidget(stack);
  // The handler does nothing, so a tap leaves the stack above as it is.
  auto* clearAll = new Za4ClearAllButton([] {});
  clearAll->setCaption("Clears text, media, messages and the black screen");
  clearAll->setShortcutLabel("F12");
  layers->addWidget(clearAll);

  auto* empty = section(v, "Empty states");
  auto* e1 = row(empty, 12);
  auto* hero = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::layout, "No presentation open",
                                 "Pick one from the library, or start a new one.");
  auto* create = new Za4Button("New presentation", Za4ButtonKind::prominent);
  create->setOnTap([] {});
  auto* open = new Za4Button("Open library", Za4ButtonKind::gray);
  open->setOnTap([] {});
  hero->setActions({create, open});
  // A fixed height gives the hero the same space whatever the page's height; the pane below is
  // held to 150 in the same way.
  hero->setFixedHeight(290);
  e1->addWidget(hero, 1);
  auto* e2 = row(empty, 12);
  auto* pane = new Za4EmptyState(Za4EmptyState::Variant::pane, TivroIcons::image, "No media yet",
                                 "Drop images or videos here.");
  auto* import = new Za4Button("Import", Za4ButtonKind::tinted, Za4ControlSize::small);
  import->setOnTap([] {});
  auto* browse = new Za4Button("Browse", Za4ButtonKind::gray, Za4ControlSize::small);
  browse->setOnTap([] {});
  pane->setActions({import, browse});
  // Set here and not on the hero, so the two show different arrangements.
  pane->setAxis(Qt::Horizontal);
  pane->setFixedHeight(150);
  e2->addWidget(pane, 1);
  // Stacks the two small variants beside the pane. Both halves have a stretch factor of 1, so they
  // share the row evenly where their minimum widths permit.
  auto* small = new QVBoxLayout;
  small->setSpacing(8);
  small->addWidget(new Za4EmptyState(Za4EmptyState::Variant::compact, TivroIcons::search, "No songs match “grace”"));
  small->addWidget(new Za4EmptyState(Za4EmptyState::Variant::error, TivroIcons::search,
                                     "The library could not be read",
                                     "The file tivro.db is locked by another program."));
  small->addStretch(1);
  e2->addLayout(small, 1);
}

// Adds thumbnails, media tiles with cards, and a scrolling grid to `v`. The theme supplies just
// the bar colours of the thumbnails.
void buildTilesPage(QVBoxLayout* v, const Za4Theme& theme) {
  auto* slides = section(v, "Thumbnail tiles");
  auto* grid = new Za4TileGrid(150);
  // Used as two gradients for the thumbnails, a to b and c to d; the media samples further down
  // mix them in other pairs.
  const QColor a(0x1B, 0x1F, 0x33), b(0x3A, 0x2F, 0x5A), c(0x12, 0x3A, 0x2E), d(0x4A, 0x2A, 0x1E);
  QList<QWidget*> tiles;
  const std::tuple<const char*, const char*, std::optional<Za4Tally>, bool> slidesData[] = {
      {"Verse 1", "Amazing grace, how sweet the sound", Za4Tally::live, false},
      {"Verse 2", "'Twas grace that taught my heart to fear", Za4Tally::armed, false},
      {"Chorus", "My chains are gone, I've been set free", std::nullopt, true},
      {"Verse 3", "Through many dangers, toils and snares", std::nullopt, false},
      {"Bridge", "The earth shall soon dissolve like snow", Za4Tally::preview, false},
      {"Ending", "Was blind, but now I see", std::nullopt, false}};
  // Counts from 1 because it is also the number shown on the tile. The checks in the loop use this
  // number, not a zero-based index.
  int n = 1;
  for (const auto& [label, text, tally, selected] : slidesData) {
    // Odd tiles take the first gradient and even ones the second, so neighbours differ: Verse 1
    // runs from a to b, Verse 2 from c to d.
    auto* t = new Za4ThumbnailTile(pictureOf(text, n % 2 ? a : c, n % 2 ? b : d), QString::number(n), label);
    t->setTally(tally);
    t->setSelected(selected);
    t->setSemanticLabel(label);
    t->setOnTap([] {});
    // The first two tiles get the blue bar and the other four the rose one.
    t->setBarColor(QColor::fromRgba(n < 3 ? theme.c().groups.blue : theme.c().groups.rose));
    if (n == 2) t->setSecondaryLabel("Copy");
    // Gives Verse 3 the look of a looping clip partly played. These extras go by position, so
    // reordering the table would hand them to another slide.
    if (n == 4) {
      t->setKindIcon(TivroIcons::film);
      t->setLoops(true);
      t->setDuration("0:42");
      t->setProgress(0.35);
    }
    if (n == 5) t->setMeta("00:12", true);
    tiles << t;
    ++n;
  }
  // The grid receives the finished list in one call, after the loop has configured the tiles.
  grid->setTiles(tiles);
  slides->addWidget(grid);

  auto* media = section(v, "Media tiles and cards");
  auto* r = row(media, 8);
  const std::tuple<const char*, std::optional<Za4Tally>, bool, const char*> mediaData[] = {
      {"Sunrise loop", Za4Tally::live, false, "0:30"}, {"Candles", std::nullopt, true, "1:12"},
      {"Mountains", std::nullopt, false, nullptr}, {"Countdown", Za4Tally::preview, false, "5:00"}};
  for (const auto& [title, tally, selected, duration] : mediaData) {
    auto* m = new Za4MediaTile(pictureOf(title, c, b, {216, 112}), title, [] {});
    m->setTally(tally);
    m->setSelected(selected);
    m->setSemanticLabel(title);
    // Mountains has a null pointer here, so the call is skipped and its duration is left unset.
    if (duration) m->setDuration(QString(duration));
    r->addWidget(m);
  }
  r->addStretch(1);
  auto* cards = new Za4TileGrid(150);
  QList<QWidget*> cardList;
  for (int k = 0; k < 3; ++k) {
    // The index picks picture, title and details together: at 1 the card is Ocean, from c to d,
    // with the 3840 × 2160 line, and is also the selected and live one.
    auto* card = new Za4MediaCard(pictureOf(k == 0 ? "Worship backdrop" : k == 1 ? "Ocean" : "Lights",
                                            k == 1 ? c : a, d),
                                  k == 0 ? "Worship backdrop" : k == 1 ? "Ocean" : "Lights",
                                  k == 0 ? "1920 × 1080 · 24 MB" : k == 1 ? "3840 × 2160 · 210 MB" : "PNG · 2 MB",
                                  [] {});
    card->setSelected(k == 1);
    // The explicit optional is needed because a bare tally value and nullopt have no common type
    // for the conditional operator.
    card->setTally(k == 1 ? std::optional<Za4Tally>(Za4Tally::live) : std::nullopt);
    // The last card is described as a PNG and gets no duration.
    if (k < 2) card->setDuration(k ? "2:14" : "0:48");
    cardList << card;
  }
  cards->setTiles(cardList);
  media->addWidget(cards);

  auto* scroll = section(v, "Scroll indicator");
  auto* bin = new Za4TileGrid(90);
  QList<QWidget*> binTiles;
  for (int k = 0; k < 18; ++k) {
    // The start colour alternates by twos and the end colour by threes, so the pattern repeats
    // after six clips. The first clip, k at 0, runs from c to d, the second from a to b. Picture
    // and title both count from 1.
    auto* m = new Za4MediaTile(pictureOf(QString::number(k + 1), k % 2 ? a : c, k % 3 ? b : d, {216, 112}),
                               QStringLiteral("Clip %1").arg(k + 1), [] {});
    binTiles << m;
  }
  bin->setTiles(binTiles);
  // QMargins takes left, top, right and bottom, so the 14 pixels are kept free on the right.
  auto* view = new Za4ScrollIndicatorView(bin, QMargins(0, 0, 14, 0));
  // With the height held at 190, whether there is anything to scroll depends on how many rows the
  // clips wrap into; fewer clips or a wider page leave less.
  view->setFixedHeight(190);
  scroll->addWidget(view);
}

}  // namespace tivro::gallery
