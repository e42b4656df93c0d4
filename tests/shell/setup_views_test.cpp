/*
 * Checks the settings sidebar and workspace, which share the selected section through one
 * provider. A click on a row or a tab writes the section, and the workspace shows the page that
 * contains it. A page can hold several sections, so the page title and the section can differ.
 * Widgets are read after events have been drained, since provider changes may reach them later.
 */
#include "features/settings/ui/za4_advanced_page.h"
#include "features/settings/ui/za4_appearance_page.h"
#include "features/shell/ui/za4_setup_views.h"
#include "shell_test_support.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_segmented.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using test::drainEvents;
using P = Za4SetupPageId;

TEST(SetupViews, SearchFiltersTheListOnly) {
  test::ShellRig rig;
  auto* sidebar = new Za4SetupSidebar(*rig.container, rig.host.get());
  rig.host->show();
  EXPECT_EQ(sidebar->listedPages().size(), 10);
  EXPECT_EQ(sidebar->selectedPage(), P::outputs);  // displays is the first section shown

  struct Case {
    const char* search;
    QList<P> pages;
  };
  // A search ignores outer spaces and case, matches parts of words, and finds more than page
  // names: "advanced" leads to the data page, which holds that section. The search is not cleared
  // between cases, so each must filter the full list. Filtering the previous result would leave "
  // AUDIO " with nothing.
  for (const Case& c : {Case{"ndi", {P::outputs}}, Case{"  AUDIO ", {P::audio}}, Case{"macros", {P::keyboard}},
                        Case{"feat", {P::general}}, Case{"advanced", {P::data}}}) {
    sidebar->setSearch(QString::fromUtf8(c.search));
    EXPECT_EQ(sidebar->listedPages(), c.pages) << c.search;
    EXPECT_TRUE(sidebar->noMatchText().isEmpty());
  }
  sidebar->setSearch(QStringLiteral(" zzz "));
  EXPECT_TRUE(sidebar->listedPages().isEmpty());
  // The message quotes the trimmed search, so " zzz " appears without its spaces.
  EXPECT_EQ(sidebar->noMatchText(), "No settings match “zzz”");
  EXPECT_EQ(rig.container->read(settingsSectionProvider), SettingsSection::displays);

  // Nothing is listed while the search has no match, so it is cleared before a row is clicked.
  sidebar->setSearch(QString());
  QTest::mouseClick(sidebar->row(P::keyboard), Qt::LeftButton);
  drainEvents();
  EXPECT_EQ(rig.container->read(settingsSectionProvider), SettingsSection::keyboardShortcuts);
  EXPECT_TRUE(sidebar->footerText().startsWith(QStringLiteral("Tivro")));
}

TEST(SetupViews, TheWorkspaceShowsThePageAndItsTabs) {
  test::ShellRig rig;
  auto* workspace = new Za4SetupWorkspace(*rig.container, rig.host.get());
  rig.host->show();
  EXPECT_EQ(workspace->title(), "Outputs");
  EXPECT_EQ(workspace->tabs(), nullptr);
  auto& section = rig.container->read(settingsSectionProvider.controller());

  section.setState(SettingsSection::general);
  drainEvents();
  EXPECT_EQ(workspace->title(), "General");
  EXPECT_EQ(workspace->tabs(), nullptr);  // features is no tab

  section.setState(SettingsSection::data);
  drainEvents();
  // Stops the test on null, because the next line goes through the pointer.
  ASSERT_NE(workspace->tabs(), nullptr);
  // The second tab is the advanced section. Clicking it writes the shared section and changes the
  // content, but the title stays "Data" because it names the page.
  QTest::mouseClick(workspace->tabs()->segments().at(1), Qt::LeftButton);
  drainEvents();
  EXPECT_EQ(rig.container->read(settingsSectionProvider), SettingsSection::advanced);
  EXPECT_EQ(workspace->shownSection(), SettingsSection::advanced);
  EXPECT_NE(qobject_cast<Za4AdvancedPage*>(workspace->content()), nullptr);
  EXPECT_EQ(workspace->title(), "Data");

  // A section with a page of its own shows it.
  section.setState(SettingsSection::appearance);
  drainEvents();
  EXPECT_NE(qobject_cast<Za4AppearancePage*>(workspace->content()), nullptr);
  EXPECT_EQ(workspace->content()->maximumWidth(), 816);
}

TEST(SetupViews, SectionsAreNamedAloneAndAsTabs) {
  EXPECT_EQ(settingsSectionLabel(SettingsSection::keyboardShortcuts), "Keyboard Shortcuts");
  EXPECT_EQ(za4SetupTabLabel(SettingsSection::keyboardShortcuts), "Shortcuts");
  EXPECT_EQ(za4SetupTabLabel(SettingsSection::network), "NDI & Remote");
  EXPECT_EQ(settingsSectionText(SettingsSection::network), "SettingsSection.network");
  EXPECT_EQ(za4SetupPageText(P::keyboard), "Za4SetupPage.keyboard");
  EXPECT_EQ(za4SetupPageFor(SettingsSection::network).id, P::outputs);
  EXPECT_EQ(za4SetupPageFor(SettingsSection::advanced).id, P::data);
  // Walks the sections by number, so their values must run from 0 to kSettingsSectionCount - 1
  // without gaps. A newly added section fails here until it has a label and a page.
  for (int i = 0; i < kSettingsSectionCount; ++i) {
    const auto section = SettingsSection(i);
    EXPECT_FALSE(settingsSectionLabel(section).isEmpty());
    // The look-up has to agree in both directions: the page found for a section must list that
    // section itself.
    EXPECT_TRUE(za4SetupPageFor(section).sections.contains(section));
  }
}

}  // namespace
}  // namespace tivro
