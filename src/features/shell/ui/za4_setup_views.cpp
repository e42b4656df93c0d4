/*
 * Shows the setup pages as a searchable sidebar and a workspace with the chosen page. The two
 * never call each other: both follow the section in `settingsSectionProvider`, a tap on a row or
 * tab writes a new section there, and the watches rebuild both sides. One static list of pages
 * ties sections to pages. Its order matters, because the rows, the page ids and the page names are
 * matched by position.
 */
#include "features/shell/ui/za4_setup_views.h"

#include "shared/services/focus/workspace_search.h"
#include "platform/async/deferred.h"
#include "ui/za4/za4_text_editor.h"
#include "features/account/state/current_workspace_scope.h"
#include "features/shell/shell_placeholders.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_views.h"

#include <QVBoxLayout>

namespace tivro {
namespace {

using S = SettingsSection;

// An empty builder and a builder that returns null both end at the plain surface, so the caller
// gets a widget in each case and uses it unchecked.
QWidget* sectionContent(ProviderContainer& container, SettingsSection section, QWidget* parent) {
  if (const SetupSectionBuilder build = container.read(setupSectionBuilderProvider)) {
    if (QWidget* built = build(container, section, parent)) return built;
  }
  // Every section has its page; only a window built without the setup pages gets here.
  return new ShellSurface(&Za4Colors::canvas, {}, parent);
}

}  // namespace

QList<SettingsSection> Za4SetupPage::tabs() const {
  // These two pages hold two sections each but offer no tabs.
  if (id == Za4SetupPageId::outputs || id == Za4SetupPageId::keyboard) return {};
  QList<SettingsSection> out = sections;
  // `features` belongs to General without a tab of its own. General is left with one entry, too
  // few for a tab bar, while Data keeps both of its sections.
  out.removeAll(S::features);
  return out;
}

// The list is built once and lives until the program ends, so references to its pages stay valid.
// `Za4SetupSidebar::row()` uses the page id as an index into rows built in this order, so a new
// page must stand at the position of its enum value.
const QList<Za4SetupPage>& za4SetupPages() {
  static const QList<Za4SetupPage> pages = {
      {Za4SetupPageId::general, QStringLiteral("General"), QStringLiteral("Startup, session and what Tivro includes."),
       {S::general, S::features}, TivroIcons::layout},
      {Za4SetupPageId::appearance, QStringLiteral("Appearance"), QStringLiteral("Theme and Booth mode."), {S::appearance},
       TivroIcons::eye},
      {Za4SetupPageId::outputs, QStringLiteral("Outputs"),
       QStringLiteral("Audience and stage displays, NDI and remote control."), {S::displays, S::network}, TivroIcons::stage},
      {Za4SetupPageId::audio, QStringLiteral("Audio"), QStringLiteral("Output device and volume for Tivro’s one audio channel."),
       {S::audio}, TivroIcons::audio},
      {Za4SetupPageId::presentation, QStringLiteral("Presentation"),
       QStringLiteral("Slide transition defaults and operator playback behavior."), {S::presentation}, TivroIcons::play},
      {Za4SetupPageId::scripture, QStringLiteral("Scripture"), QStringLiteral("Translation defaults and installed Bible data."),
       {S::scripture}, TivroIcons::book},
      {Za4SetupPageId::keyboard, QStringLiteral("Keyboard & Macros"), QStringLiteral("Shortcuts for every command, and macros."),
       {S::keyboardShortcuts, S::macros}, TivroIcons::textBox},
      {Za4SetupPageId::performance, QStringLiteral("Performance"),
       QStringLiteral("Choose low, mid, or highest workstation performance behavior."), {S::performance}, TivroIcons::loop},
      {Za4SetupPageId::data, QStringLiteral("Data"), QStringLiteral("Media, backups, imports and advanced storage details."),
       {S::data, S::advanced}, TivroIcons::download},
      {Za4SetupPageId::account, QStringLiteral("Account"), QStringLiteral("Optional sign-in. Your library works without it."),
       {S::account}, TivroIcons::info},
  };
  return pages;
}

// The first page that lists the section wins. A section that no page lists leads to General, so
// there is a page for any value.
const Za4SetupPage& za4SetupPageFor(SettingsSection section) {
  for (const Za4SetupPage& page : za4SetupPages()) {
    if (page.sections.contains(section)) return page;
  }
  return za4SetupPages().first();
}

QString za4SetupTabLabel(SettingsSection section) {
  return section == S::keyboardShortcuts ? QStringLiteral("Shortcuts") : settingsSectionLabel(section);
}

QString za4SetupPageText(Za4SetupPageId page) {
  // Indexed by the enum's value, so the names must follow its order. A page id added without a
  // name here would read past the end of the array.
  static const char* const names[] = {"general",  "appearance", "outputs",     "audio", "presentation",
                                      "scripture", "keyboard",  "performance", "data",  "account"};
  return QStringLiteral("Za4SetupPage.") + QLatin1String(names[int(page)]);
}

// A blank search matches each page. Otherwise the title is tried first, then the labels of all its
// sections, ignoring case: "shortcuts" isn't in the title "Keyboard & Macros" but finds that page
// through its section label. The subtitle isn't searched.
bool za4SetupPageMatches(const Za4SetupPage& page, const QString& search) {
  const QString needle = search.trimmed().toLower();
  if (needle.isEmpty() || page.title.toLower().contains(needle)) return true;
  return std::any_of(page.sections.begin(), page.sections.end(),
                     [&](SettingsSection s) { return za4SetupTabLabel(s).toLower().contains(needle); });
}

// Sidebar

Za4SetupSidebar::Za4SetupSidebar(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      search_(new Za4SearchField(QStringLiteral("Search settings"), QString(), this)),
      noMatch_(new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text3, this)),
      footer_(new Za4TextView(QString(), Za4Type::label, &Za4Colors::text3, this)) {
  setObjectName(QStringLiteral("za4-setup-sidebar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(2);
  column->addWidget(search_);
  column->addSpacing(8);
  ProviderContainer* c = &container;
  // Rows are added in the order of `za4SetupPages()`, and later code relies on row i belonging to
  // page i. Pages are hidden by a search, never removed from `rows_`, so the indexes hold.
  for (const Za4SetupPage& page : za4SetupPages()) {
    auto* row = new Za4NavRow(page.icon, page.title, this);
    const SettingsSection primary = page.primarySection();
    // The tap writes the section and does not touch the selection; the watch below marks the new
    // row through `rebuild()`.
    row->setOnTap([c, primary] { c->read(settingsSectionProvider.controller()).setState(primary); });
    rows_.push_back(row);
    column->addWidget(row);
  }
  noMatch_->setWrap(true);
  column->addWidget(noMatch_);
  column->addStretch();
  footer_->setObjectName(QStringLiteral("za4-setup-footer"));
  column->addWidget(footer_);
  search_->setOnChanged([this](const QString& text) { setSearch(text); });

  const auto changed = [this](const auto&) { rebuild(); };
  watches_.push_back(container.listen(settingsSectionProvider, changed));
  watches_.push_back(container.listen(
      currentWorkspaceScopeProvider.select([](const CurrentWorkspaceScope& s) { return s.workspaceName; }), changed));
  rebuild();

  // Ctrl+F on a Setup page moves into "Search settings", as the other workspaces' search keys do.
  QPointer<Za4SetupSidebar> self(this);
  // The sidebar can be gone before the deferred call runs and again before a later key press, so
  // the guarded pointer is checked at both points. The token is stored for the destructor.
  deferCall(this, [self, c] {
    if (!self) return;
    self->searchToken_ = c->read(workspaceSearchControllerProvider.controller()).registerCallback(ActivityId::settings, [self] {
      // A hidden sidebar returns false and leaves the focus where it is.
      if (!self || !self->isVisible()) return false;
      Za4TextEditor* editor = self->search_->editor();
      editor->setFocus(Qt::ShortcutFocusReason);
      // Selecting the old search lets the next typed character replace it.
      editor->setSelection(0, int(editor->text().size()));
      return true;
    });
  });
}

Za4SetupSidebar::~Za4SetupSidebar() {
  // A newer sidebar that registered meanwhile keeps its entry.
  if (searchToken_) container_.read(workspaceSearchControllerProvider.controller()).unregisterCallback(ActivityId::settings, searchToken_);
}

void Za4SetupSidebar::setSearch(const QString& text) {
  // Kept as typed; trimming happens where the text is matched and where it is shown.
  searchText_ = text;
  rebuild();
}

QList<Za4SetupPageId> Za4SetupSidebar::listedPages() const {
  QList<Za4SetupPageId> out;
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    // `isHidden()` tells whether the row itself was hidden by the search. `isVisible()` would also
    // be false for each row while the sidebar or a parent isn't shown, and the list would come out
    // empty.
    if (!rows_[i]->isHidden()) out << za4SetupPages()[i].id;
  }
  return out;
}

// A search can filter out the page that is open. It stays the current one in the provider, but
// none is returned here because its row isn't listed.
std::optional<Za4SetupPageId> Za4SetupSidebar::selectedPage() const {
  const Za4SetupPageId selected = za4SetupPageFor(container_.read(settingsSectionProvider)).id;
  return listedPages().contains(selected) ? std::optional(selected) : std::nullopt;
}

// An id beyond the rows gives null instead of an out-of-range access.
Za4NavRow* Za4SetupSidebar::row(Za4SetupPageId page) const { return rows_.value(qsizetype(page)); }

// The label keeps a text even while pages match, so its hidden state decides whether there is a
// message to return.
QString Za4SetupSidebar::noMatchText() const { return noMatch_->isHidden() ? QString() : noMatch_->text(); }
QString Za4SetupSidebar::footerText() const { return footer_->text(); }

// Runs for a new search, section or workspace name. Filtering and selection are independent: the
// current page's row stays marked while hidden, so it is still selected when the search is
// cleared.
void Za4SetupSidebar::rebuild() {
  const Za4SetupPageId selected = za4SetupPageFor(container_.read(settingsSectionProvider)).id;
  bool any = false;
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    const Za4SetupPage& page = za4SetupPages()[i];
    const bool match = za4SetupPageMatches(page, searchText_);
    any = any || match;
    rows_[i]->setVisible(match);
    rows_[i]->setSelected(page.id == selected);
  }
  noMatch_->setText(QStringLiteral("No settings match “") + searchText_.trimmed() + QStringLiteral("”"));
  noMatch_->setVisible(!any);
  const QString name = container_.read(currentWorkspaceScopeProvider).workspaceName.trimmed();
  // A blank workspace name leaves the product name alone, without a dangling separator.
  footer_->setText(name.isEmpty() ? QStringLiteral("Tivro") : QStringLiteral("Tivro · ") + name);
}

// Workspace

Za4SetupWorkspace::Za4SetupWorkspace(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      column_(new QVBoxLayout(this)),
      title_(new Za4TextView(QString(), Za4Type::title, &Za4Colors::text, this)),
      subtitle_(new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2, this)) {
  setObjectName(QStringLiteral("za4-setup-workspace"));
  column_->setContentsMargins(28, 24, 28, 24);
  column_->setSpacing(6);
  // Title and subtitle take positions 0 and 1 of the column and stay there; `rebuild()` relies on
  // this when it inserts the tab bar at 2.
  column_->addWidget(title_);
  column_->addWidget(subtitle_);
  watch_ = container.listen(settingsSectionProvider, [this](const SettingsSection&) { rebuild(); });
  rebuild();
}

Za4SetupWorkspace::~Za4SetupWorkspace() = default;

QString Za4SetupWorkspace::title() const { return title_->text(); }

// The title, tabs and content are redone for each section change, even between two tabs of one
// page. Input that was held only in the old page's widgets doesn't carry over.
void Za4SetupWorkspace::rebuild() {
  const SettingsSection section = container_.read(settingsSectionProvider);
  const Za4SetupPage& page = za4SetupPageFor(section);
  title_->setText(page.title);
  subtitle_->setText(page.subtitle);

  // Gone later: the rebuild may run inside a tap of the old tab bar.
  if (tabs_) {
    // Hiding takes the old bar out of the layout's space at once, while the object lives on until
    // the event loop deletes it. The pointer is cleared because the new page may have no bar.
    tabs_->hide();
    tabs_->deleteLater();
    tabs_ = nullptr;
  }
  const QList<SettingsSection> tabs = page.tabs();
  // One tab would offer no choice, so a bar needs at least two. With the pages listed above, that
  // is Data with its `data` and `advanced` sections.
  if (tabs.size() > 1) {
    QList<Za4Segment> segments;
    for (const SettingsSection tab : tabs) segments.push_back({.value = int(tab), .label = za4SetupTabLabel(tab)});
    // Each segment carries its section as an integer, which the handler turns back into a section.
    // The tap changes the provider, and the watch then leads back into this method.
    tabs_ = new Za4SegmentedControl(segments, int(section), this);
    ProviderContainer* c = &container_;
    tabs_->setOnChanged(
        [c](const QVariant& value) { c->read(settingsSectionProvider.controller()).setState(SettingsSection(value.toInt())); });
    // Position 2 is right under the subtitle and ahead of the old content, which may still be in
    // the column until it is deleted.
    column_->insertWidget(2, tabs_, 0, Qt::AlignLeft);
  }
  // Keyed by the section: built afresh even where two sections share a page view.
  if (content_) {
    // The old page is hidden first so that it takes no space beside the new one until it is
    // deleted. `content_` needs no clearing, as it is set again just below.
    content_->hide();
    content_->deleteLater();
  }
  shown_ = section;
  content_ = sectionContent(container_, section, this);
  content_->setObjectName(QStringLiteral("za4-setup-column"));
  column_->addWidget(content_, 1);
  const bool narrow = page.id == Za4SetupPageId::appearance;
  // Appearance is held to 816 px; the other pages may take the full width. Without the left
  // alignment a page narrower than the column would be centred in it.
  content_->setMaximumWidth(narrow ? 816 : QWIDGETSIZE_MAX);
  column_->setAlignment(content_, narrow ? Qt::AlignLeft : Qt::Alignment());  // under the title, as the other pages
}

// `buildSetupSectionPage` is the default builder. Since `sectionContent` gets it through the
// container, this file's views don't depend on the page classes.
const Provider<SetupSectionBuilder> setupSectionBuilderProvider(
    [](Ref&) { return SetupSectionBuilder(buildSetupSectionPage); }, {.name = "setupSectionBuilder"});

}  // namespace tivro

#include "moc_za4_setup_views.cpp"
