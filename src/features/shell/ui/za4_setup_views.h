#pragma once
// The setup activity: a sidebar listing the setup pages with a search, and a workspace showing
// the selected page's title, description, tabs and content. Both follow the selected settings
// section; a page is the group of sections it contains.
#include "features/settings/ui/setup_pages.h"
#include "platform/state/state.h"
#include "state/settings/settings_section.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_widget.h"

#include <QList>
#include <QVBoxLayout>
#include <functional>

namespace tivro {

class Za4NavRow;
class Za4SearchField;
class Za4SegmentedControl;
class Za4TextView;

enum class Za4SetupPageId { general, appearance, outputs, audio, presentation, scripture, keyboard, performance, data, account };

struct Za4SetupPage {
  Za4SetupPageId id;
  QString title;
  QString subtitle;
  QList<SettingsSection> sections;  // the first is the primary one
  TivroGlyph icon;

  SettingsSection primarySection() const { return sections.first(); }
  // Its sections without features; none for the outputs and keyboard pages.
  QList<SettingsSection> tabs() const;
};

// In sidebar order.
const QList<Za4SetupPage>& za4SetupPages();
const Za4SetupPage& za4SetupPageFor(SettingsSection section);
// The section's label, but "Shortcuts" for the keyboard shortcuts.
QString za4SetupTabLabel(SettingsSection section);
QString za4SetupPageText(Za4SetupPageId page);  // "Za4SetupPage.outputs"
bool za4SetupPageMatches(const Za4SetupPage& page, const QString& search);

// What a section's content is: the settings pages; a placeholder where a builder gives none.
using SetupSectionBuilder = std::function<QWidget*(ProviderContainer& container, SettingsSection section, QWidget* parent)>;
extern const Provider<SetupSectionBuilder> setupSectionBuilderProvider;

class Za4SetupSidebar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SetupSidebar(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4SetupSidebar() override;

  Za4SearchField* search() const { return search_; }
  void setSearch(const QString& text);
  // The listed pages, in order, and the one shown selected.
  QList<Za4SetupPageId> listedPages() const;
  std::optional<Za4SetupPageId> selectedPage() const;
  Za4NavRow* row(Za4SetupPageId page) const;
  QString noMatchText() const;  // empty while something matches
  QString footerText() const;

 private:
  void rebuild();

  ProviderContainer& container_;
  QString searchText_;
  Za4SearchField* search_;
  QList<Za4NavRow*> rows_;  // one per page, in table order
  Za4TextView* noMatch_;
  Za4TextView* footer_;
  std::vector<ProviderSubscription> watches_;
  int searchToken_ = 0;
};

class Za4SetupWorkspace : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SetupWorkspace(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4SetupWorkspace() override;

  QString title() const;
  Za4SegmentedControl* tabs() const { return tabs_; }  // none while the page has one tab or none
  QWidget* content() const { return content_; }
  SettingsSection shownSection() const { return shown_; }

 private:
  void rebuild();

  ProviderContainer& container_;
  QVBoxLayout* column_;
  Za4TextView* title_;
  Za4TextView* subtitle_;
  Za4SegmentedControl* tabs_ = nullptr;
  QWidget* content_ = nullptr;
  SettingsSection shown_ = SettingsSection::displays;
  ProviderSubscription watch_;
};

}  // namespace tivro
