/*
 * Builds the gallery column of text fields, menus and dialogs, and opens the live overlays.
 * buildOverlaysColumn names its opener buttons "gallery-open-" plus a key, and openGalleryOverlay
 * uses the same name to find the widget an overlay opens from, so a tap and a call by name run the
 * same code. slideEntries and messagePane supply both the samples drawn on the page and the live
 * overlays, which keeps the two alike. Buttons inside an overlay close it by looking up the route
 * they are in.
 */
#include "ui/gallery/gallery_overlays.h"

#include <QContextMenuEvent>
#include <QPainter>

#include "ui/components/tivro_context_menu.h"
#include "ui/gallery/gallery_parts.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_popover.h"
#include "ui/za4/za4_popover_route.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_sheet.h"
#include "ui/za4/za4_well.h"

namespace tivro {

namespace {

using gallery::row;
using gallery::section;
using gallery::Text;
using Action = TivroContextMenuAction<QString>;
using Entries = std::vector<TivroContextMenuEntry<QString>>;

// Covers the looks an entry can have here: plain, checked, disabled and danger, with dividers
// between groups. The sample menu on the page highlights a line by its position, so adding or
// moving entries changes which one is lit.
Entries slideEntries() {
  Action notes{.value = "notes", .label = "Show notes", .checked = true};
  Action stage{.value = "stage", .label = "Send to stage", .enabled = false};
  Action del{.value = "delete", .label = "Delete slide", .tone = TivroContextMenuActionTone::danger};
  return {Action{.value = "rename", .label = "Rename…"}, Action{.value = "dup", .label = "Duplicate"}, notes,
          TivroContextMenuDivider{}, Action{.value = "export", .label = "Export as image…"}, stage,
          TivroContextMenuDivider{}, del};
}

// Each label doubles as the entry's value, so the labels must stay distinct for a choice to be
// told apart. The list is longer than the slide menu to give the filter something to narrow.
Entries commandEntries() {
  Entries e;
  for (const char* label : {"Go live", "Next slide", "Previous slide", "Clear all", "Blackout", "Show logo",
                            "Stage message", "Start countdown"}) {
    e.push_back(Action{.value = label, .label = label});
  }
  return e;
}

// An action that needs the button itself cannot be passed in, since the pointer exists only after
// this returns. Such callers pass an empty function and set the tap afterwards.
Za4Button* smallButton(const QString& label, Za4ButtonKind kind, std::function<void()> onTap) {
  auto* b = new Za4Button(label, kind, Za4ControlSize::small);
  b->setOnTap(std::move(onTap));
  return b;
}

// The message pane of the toolbar: a name, a text and the two buttons.
QWidget* messagePane() {
  auto* pane = new QWidget;
  auto* v = new QVBoxLayout(pane);
  v->setContentsMargins(8, 6, 8, 8);
  v->setSpacing(8);
  v->addWidget(new Text("Stage message", Za4Type::bodyStrong, &Za4Colors::text));
  auto* text = new Za4CommitField("Service starts in 5 minutes");
  v->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = smallButton("Cancel", Za4ButtonKind::gray, {});
  auto* show = smallButton("Show", Za4ButtonKind::prominent, {});
  // The route is looked up at the tap, not while the pane is being built and has no place yet. The
  // same pane is also drawn straight on the page, so the lookup may find nothing, and the tap then
  // does nothing.
  cancel->setOnTap([cancel] {
    if (auto* r = Za4Route::of(cancel)) r->pop();
  });
  // Closes with a result, unlike Cancel. It is wrapped in a QString because that is the type
  // openPopover asks for; a bare literal would be a char pointer.
  show->setOnTap([show] {
    if (auto* r = Za4Route::of(show)) r->pop(QString("show"));
  });
  buttons->addWidget(cancel);
  buttons->addWidget(show);
  v->addLayout(buttons);
  return pane;
}

// A strip drawn in the older dark look: right-click opens the toolkit's popup.
class LegacyStrip : public QWidget {
 public:
  // The strip carries fixed colours of its own instead of reading the kit's theme, so it looks the
  // same in the light, dark and booth columns. paintEvent takes the background back out of this
  // palette.
  LegacyStrip() {
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFF161B22));
    p.setColor(QPalette::WindowText, QColor::fromRgba(0xFFF3F6FA));
    setPalette(p);
    setMinimumHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Takes a point in global coordinates. It is public so that openGalleryOverlay can open the menu
  // without a mouse event; a right-click ends up here too.
  void open(QPoint global) { showTivroContextMenu<QString>(this, global, slideEntries()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Window));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    p.setPen(QColor::fromRgba(0xFF7C8695));
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Older screen — right-click for its menu"));
  }
  void contextMenuEvent(QContextMenuEvent* e) override { open(e->globalPos()); }
};

// A global point 4 pixels under the widget's lower left corner: for a widget 28 high, the local
// point (0, 32) is mapped to the screen.
QPoint below(QWidget* w) { return w->mapToGlobal(QPoint(0, w->height() + 4)); }

// The flag decides two things together: the filter hint and which entries are shown. Without it
// the options keep their defaults.
void openMenu(QWidget* from, bool filter) {
  Za4MenuOptions options;
  if (filter) options.filterHint = QStringLiteral("Filter commands");
  showZa4Menu<QString>(from, below(from), filter ? commandEntries() : slideEntries(), options);
}

// The content is handed over as a function that makes a new pane on each call, so no pane is
// shared between openings or with the one drawn on the page.
void openPopover(QWidget* from) {
  showZa4Popover<QString>(za4GlobalRect(from), [] { return messagePane(); }, from, "Message", {.width = 280});
}

// The whole sheet is put together inside the builder function, so its widgets and their callbacks
// belong to one opening. The error line is there from the start as a sample and is not the outcome
// of a check.
void openSheet(QWidget* from) {
  showZa4Sheet<bool>(from, [] {
    auto* holder = new QWidget;
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    auto* well = new Za4Well({new Za4WellField({.label = "E-mail", .keyboardType = Za4KeyboardType::email,
                                                .autofillHints = {"email"}, .autofocus = true}),
                              new Za4WellField({.label = "Password", .obscure = true,
                                                .autofillHints = {"password"}})});
    well->addTo(v);
    auto* error = new Za4ErrorLine("The e-mail address or the password is not right.", 14);
    auto* signIn = new Za4Button("Sign in", Za4ButtonKind::prominent, Za4ControlSize::large);
    signIn->setShortcut("Enter");
    // Signing in closes with true, while the cancel and close buttons pop without a value, so the
    // outcomes stay distinguishable.
    signIn->setOnTap([signIn] { Za4Route::of(signIn)->pop(true); });
    // The footer has to exist before its buttons. The cancel action needs a widget through which
    // to find the route, and the cancel button itself is only returned by the call that takes this
    // action.
    auto* footer = new QWidget;
    auto [cancel, rest] = za4DialogFooter(signIn, [footer] { Za4Route::of(footer)->pop(); });
    auto* h = new QHBoxLayout(footer);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(cancel);
    h->addWidget(rest, 1);
    auto* sheet = new Za4Sheet("Sign in", "Back up your libraries and restore them on another computer.",
                               {holder, error, footer});
    sheet->closeButton()->setOnTap([sheet] { Za4Route::of(sheet)->pop(); });
    return sheet;
  });
}

// The dialog is given no buttons and a click on the barrier does not dismiss it, which shows the
// state of a task that has to run to its end.
void openLocked(QWidget* from) {
  showZa4Dialog<bool>(
      from,
      [] {
        auto* dialog = new Za4AlertDialog({.title = "Restoring the library",
                                           .message = "Media files are being copied back. This dialog stays until "
                                                      "the restore has finished.",
                                           .icon = TivroIcons::download,
                                           .maxWidth = 420});
        return dialog;
      },
      {.barrierDismissible = false});
}

}  // namespace

// The name picks the branch, and true means that a branch was taken, not that the user chose
// something. A new overlay needs a branch here and, to be opened from the page, a key in one of
// the button lists.
bool openGalleryOverlay(const QString& name, QWidget* column) {
  QWidget* from = column->findChild<QWidget*>(QStringLiteral("gallery-open-") + name);
  // findChild searches below a widget and never returns the widget itself. When a button's tap
  // passes the button as the column, nothing is found and the button becomes the anchor. When the
  // real column is passed, the search finds that same button.
  if (!from) from = column;
  if (name == "menu" || name == "filter") {
    openMenu(from, name == "filter");
  } else if (name == "popover") {
    openPopover(from);
  } else if (name == "confirm" || name == "destructive") {
    // One flag selects the texts, the button label and the icon, so they cannot get out of step.
    // The icon is written as an optional because both arms of the conditional need a common type.
    const bool d = name == "destructive";
    showZa4Confirm(from, d ? "Delete “Sunday Morning”?" : "Go live with this playlist?",
                   d ? "The playlist and its 14 entries are removed from this library."
                     : "The audience output switches to its first slide.",
                   d ? "Delete" : "Go live", d, d ? std::optional<TivroGlyph>(TivroIcons::trash) : std::nullopt);
  } else if (name == "notice") {
    showZa4Notice(from, "Import finished", "12 songs and 3 presentations were added to “Main library”.",
                  TivroIcons::check);
  } else if (name == "sheet") {
    openSheet(from);
  } else if (name == "locked") {
    openLocked(from);
  } else if (name == "context") {
    showTivroContextMenu<QString>(from, below(from), slideEntries());
  } else if (name == "legacy") {
    // The strip is found by name because LegacyStrip has no Q_OBJECT and findChild cannot search
    // for its type. The cast below relies on no other widget having this name. A column without a
    // strip gives false, just as an unknown name does.
    auto* strip = column->findChild<QWidget*>(QStringLiteral("gallery-legacy"));
    if (!strip) return false;
    static_cast<LegacyStrip*>(strip)->open(strip->mapToGlobal(QPoint(40, strip->height() / 2)));
  } else {
    return false;
  }
  return true;
}

QWidget* buildOverlaysColumn(Za4Appearance appearance, double scale, QWidget* parent) {
  const auto page = gallery::pageColumn(appearance, scale, parent, "Fields, menus and dialogs");
  auto* column = page.widget;
  auto* v = page.layout;
  // Can be read only after pageColumn has put the theme on the column; the sample dialog's icon
  // colour comes from it.
  const Za4Theme theme = Za4Theme::of(column);

  // Text fields
  auto* fields = section(v, "Text fields");
  auto* f1 = row(fields);
  auto* search = new Za4SearchField("Search library", "grace");
  // The gallery's main function looks this name up to give the field the focus, so the two have to
  // change together.
  search->setObjectName("gallery-search");
  f1->addWidget(search, 3);
  f1->addWidget(new Za4SearchField("Filter media"), 2);
  auto* f2 = row(fields);
  f2->addWidget(new Za4CommitField("Verse 1"), 1);
  // Left empty so that the placeholder is visible.
  auto* placeholder = new Za4CommitField();
  placeholder->setPlaceholder("Section name");
  f2->addWidget(placeholder, 1);
  auto* f3 = row(fields);
  f3->addWidget(new Za4NumberField({.label = "X", .unit = "px", .compact = true}, 120));
  f3->addWidget(new Za4NumberField({.label = "Y", .unit = "px", .compact = true}, 48));
  f3->addWidget(new Za4NumberField({.label = "Opacity", .unit = "%", .min = 0, .max = 100}, 85), 1);
  // One fraction digit lets 1.5 appear in full. There is a lower limit of 0 and no upper one,
  // unlike the opacity before it, which is held between 0 and 100.
  f3->addWidget(new Za4NumberField({.label = "Fade", .unit = "s", .fractionDigits = 1, .min = 0}, 1.5), 1);
  auto* wellHolder = new QVBoxLayout;
  wellHolder->setContentsMargins(8, 2, 8, 0);
  auto* name = new Za4WellField({.label = "Church name"});
  name->setText("Grace Chapel");
  auto* mail = new Za4WellField({.label = "E-mail", .keyboardType = Za4KeyboardType::email});
  mail->setText("media@gracechapel.org");
  auto* password = new Za4WellField({.label = "Password", .obscure = true});
  password->setText("hymns-and-psalms");
  auto* well = new Za4Well({name, mail, password});
  well->addTo(wellHolder);
  fields->addLayout(wellHolder);
  auto* f4 = row(fields, 12);
  f4->addWidget(new Za4ErrorLine("That e-mail address is already in use.", 14), 1);
  f4->addWidget(new Text(za4CountLabel(31102) + " verses", Za4Type::mono, &Za4Colors::text2));

  // Menus and popovers
  auto* menus = section(v, "Menus and popovers");
  // The kit part of the section; the strip below it stands for the older look.
  auto* kit = new QWidget;
  auto* kitColumn = new QVBoxLayout(kit);
  kitColumn->setContentsMargins(0, 0, 0, 0);
  kitColumn->setSpacing(8);
  menus->addWidget(kit);
  Za4Scope::install(kit);  // once placed: it follows the theme above it
  auto* m1 = row(kitColumn, 14);
  auto* menu = new Za4Menu(tivroMenuLines(slideEntries()), {.width = 200});
  menu->highlight(4);
  // This menu is only a sample on the page, so it must not take the focus by click or Tab from the
  // text fields.
  menu->setFocusPolicy(Qt::NoFocus);
  auto* menuPanel = new Za4Popover(menu);
  m1->addWidget(menuPanel, 0, Qt::AlignTop);
  auto* pane = new Za4Popover(messagePane(), 6, 228);
  m1->addWidget(pane, 0, Qt::AlignTop);
  m1->addStretch(1);
  auto* m2 = row(kitColumn, 6);
  const std::pair<const char*, const char*> opens[] = {
      {"menu", "Menu"}, {"filter", "Filter menu"}, {"popover", "Popover"}, {"context", "Context menu"}};
  for (const auto& [key, label] : opens) {
    auto* b = smallButton(label, Za4ButtonKind::gray, {});
    b->setObjectName(QStringLiteral("gallery-open-") + key);
    // The key is copied into a QString of the lambda's own, since C++17 does not allow capturing a
    // structured binding directly. The result is ignored, so a key that openGalleryOverlay does
    // not know would make a button that does nothing.
    b->setOnTap([b, key = QString(key)] { openGalleryOverlay(key, b); });
    m2->addWidget(b);
  }
  m2->addStretch(1);
  auto* legacy = new LegacyStrip;
  legacy->setObjectName("gallery-legacy");
  menus->addWidget(legacy);

  // Dialogs and sheets
  auto* dialogs = section(v, "Dialogs and sheets");
  auto* cancel = new Za4Button("Cancel", Za4ButtonKind::gray);
  cancel->setShortcut("Esc");
  // The dialog these buttons go into is laid out as part of the page and not opened as an overlay,
  // so there is nothing to close and the taps are empty.
  cancel->setOnTap([] {});
  auto* del = new Za4Button("Delete", Za4ButtonKind::destructive);
  del->setOnTap([] {});
  // The icon colour is a value taken from this column's theme, so the parameters have to be built
  // anew for each appearance.
  Za4AlertDialogParams params{.title = "Delete “Sunday Morning”?",
                          .message = "The playlist and its 14 entries are removed from this library.",
                          .icon = TivroIcons::trash,
                          .iconColor = theme.color(&Za4Colors::danger),
                          .maxWidth = 340};
  auto* d1 = row(dialogs, 10);
  d1->addWidget(new Za4AlertDialog(params, nullptr, {cancel, del}), 0, Qt::AlignTop);
  d1->addStretch(1);
  auto* d2 = new QVBoxLayout;
  d2->setSpacing(6);
  d2->setContentsMargins(0, 12, 0, 0);
  d1->addLayout(d2);
  const std::pair<const char*, const char*> dialogOpens[] = {{"confirm", "Confirm"}, {"destructive", "Delete…"},
                                                             {"notice", "Notice"},   {"sheet", "Sheet"},
                                                             {"locked", "Locked"}};
  // Follows the same naming and tap scheme as the menu buttons above.
  for (const auto& [key, label] : dialogOpens) {
    auto* b = smallButton(label, Za4ButtonKind::gray, {});
    b->setObjectName(QStringLiteral("gallery-open-") + key);
    b->setOnTap([b, key = QString(key)] { openGalleryOverlay(key, b); });
    d2->addWidget(b, 0, Qt::AlignRight);
  }
  d2->addStretch(1);
  // Takes up the spare height, so the cards keep together at the top.
  v->addStretch(1);
  return column;
}

}  // namespace tivro
