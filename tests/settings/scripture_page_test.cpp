// The Scripture page over the translations installed in a real database file: which are listed,
// the default picker and its caption, the rows, the footer, Refresh after a failed read.
#include "features/scripture/state/scripture_settings_controller.h"
#include "features/scripture/state/scripture_translation_inventory.h"
#include "features/settings/ui/za4_scripture_page.h"
#include "settings_fixture.h"
#include "support/test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QTest>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

using namespace tivro;
using namespace tivro::test;

namespace {


// Shortens the test data: the third member stays empty, the verse count defaults to 31102, and an
// import time of 0 stands for an unknown date.
BibleTranslationInstall install(const QString& version, const QString& name, bool bundled, bool publicDomain,
                                qint64 verses = 31102, qint64 importedAt = 0) {
  return {version, name, QString(), bundled, publicDomain, verses, importedAt};
}
// Rows are looked up by `version` and the database entry by `settingsKey()`, so the sample takes
// its version from the shared constant.
const BibleTranslationInstall kSample =
    install(QString::fromLatin1(kSampleBibleVersion), QStringLiteral("Tivro Sample"), true, true, 120);

// Runs the real page over a real database, with the inventory provider replaced by one that reads
// the same two lists but can be told to fail. Tests add installs, show the page and compare the
// visible texts, tags and picker. Later changes to the installs are brought in by pressing
// Refresh.
class ScripturePageTest : public SettingsDatabaseTest {
 protected:
  ScripturePageTest()
      : container(std::vector<Override>{
            appDatabaseProvider.overrideWithValue(db),
            appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)),
            plainWorkspaceScope(),
            scriptureTranslationInventoryProvider.overrideWith(
                [this](Ref) -> QCoro::Task<ScriptureTranslationInventory> {
                  if (failInventory) throw std::runtime_error("database is locked");
                  ScriptureTranslationInventory inventory;
                  inventory.installs = co_await db->getBibleTranslationInstalls();
                  inventory.visibleInstalls = co_await db->getVisibleBibleTranslationInstalls();
                  co_return inventory;
                }),
        }) {}
  ~ScripturePageTest() override { page.reset(); }

  void add(const BibleTranslationInstall& i) { await(db->upsertBibleTranslationInstall(i)); }
  // The saved default is loaded before the page is built, so a test that needs a particular
  // default sets it first. The inventory may still be loading at this point, which is why
  // `settle()` follows.
  void showPage() {
    await(container.read(scriptureSettingsProvider.controller()).loaded());
    page = std::make_unique<Za4ScripturePage>(container);
    za4ApplyTheme(page.get(), Za4Theme::forAppearance(Za4Appearance::light));
    page->resize(800, 1000);
    page->show();
    settle();
  }
  // Loading ends on failure as well as on success, so this works for both. The drain then lets the
  // page rebuild from the result.
  void settle() {
    waitUntil([&] { return !container.read(scriptureTranslationInventoryProvider).isLoading(); });
    drainEvents();
  }
  // Hides the base fixture's `row`, which reads a database row by key; in this class the name
  // means the widget of a listed translation. Null means the translation is not shown.
  QWidget* row(const QString& version) {
    for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("za4-translation-") + version))
      if (w->isVisibleTo(page.get())) return w;
    return nullptr;
  }
  // Collects visible texts alone, so wording that belongs to another state of the page but is
  // hidden does not count as shown.
  QStringList texts(QWidget* in) {
    QStringList out;
    for (Za4TextView* t : in->findChildren<Za4TextView*>())
      if (t->isVisibleTo(in)) out << t->text();
    return out;
  }
  // A highlighted tag gets a star, so one list comparison checks text, order and highlight
  // together, as in "Default*".
  QStringList tags(QWidget* in) {
    QStringList out;
    for (ScriptureTag* t : in->findChildren<ScriptureTag*>()) out << t->text() + (t->isHighlighted() ? "*" : "");
    return out;
  }
  // Null when no picker is visible, which is how the page looks after a failed read.
  Za4FormPicker* picker() {
    for (Za4FormPicker* p : page->findChildren<Za4FormPicker*>())
      if (p->isVisibleTo(page.get())) return p;
    return nullptr;
  }
  bool shows(const QString& text) { return texts(page.get()).contains(text); }
  // Reads the database and not the provider, so a match proves that the choice was saved.
  std::optional<QString> savedDefault() { return await(db->getScriptureSettings(std::nullopt)).require().defaultVersion; }

  bool failInventory = false;
  ProviderContainer container;
  std::unique_ptr<Za4ScripturePage> page;
};

}  // namespace

TEST_F(ScripturePageTest, OnlyTheSampleIsListedAsTheFallback) {
  add(kSample);
  showPage();
  QWidget* sample = row(kSample.version);
  ASSERT_NE(sample, nullptr);
  // With nothing else installed the sample is listed and is the default, even though no test code
  // saved one.
  EXPECT_EQ(tags(sample), (QStringList{"Default*", "Sample fallback", "Bundled", "Public domain"}));
  EXPECT_TRUE(texts(sample).contains(QStringLiteral("Tivro Sample · 120 verses")));
  // The sample was added with an import time of 0, so the row says so instead of showing a date in
  // 1970.
  EXPECT_TRUE(texts(sample).contains(QStringLiteral("Imported date unknown · Local database")));
  // The picker writes the name and then the version in brackets. The sample uses the same text for
  // both.
  EXPECT_EQ(picker()->button()->label(), QStringLiteral("Tivro Sample (Tivro Sample)"));
  EXPECT_TRUE(shows(QStringLiteral("Scripture starts with this version for direct input and guided picking.")));
  EXPECT_TRUE(shows(QStringLiteral("Only the built-in Tivro Sample is available. It keeps Scripture usable until real "
                                   "translations are installed.")));
}

TEST_F(ScripturePageTest, RealTranslationsHideTheSampleAndAMissingDefaultFallsBack) {
  add(kSample);
  add(install(QStringLiteral("KJV"), QStringLiteral("King James Version"), true, true));
  add(install(QStringLiteral("WEB"), QStringLiteral("World English Bible"), false, false, 31098));
  // ESV is never installed, so the saved default points at a missing translation.
  await(container.read(scriptureSettingsProvider.controller()).setDefaultVersion(QStringLiteral("ESV")));
  showPage();

  // The sample is still in the database, but as soon as real translations exist the page leaves it
  // out.
  EXPECT_EQ(row(kSample.version), nullptr);
  ASSERT_NE(row(QStringLiteral("KJV")), nullptr);
  // KJV carries the tag because it is the version in use, although the saved value is ESV.
  EXPECT_EQ(tags(row(QStringLiteral("KJV"))), (QStringList{"Default*", "Bundled", "Public domain"}));
  // WEB is neither bundled nor marked public domain and is not the default, so it has no tags.
  EXPECT_TRUE(tags(row(QStringLiteral("WEB"))).isEmpty());
  EXPECT_TRUE(texts(row(QStringLiteral("KJV"))).contains(QStringLiteral("KJV · 31,102 verses")));
  EXPECT_EQ(picker()->button()->label(), QStringLiteral("King James Version (KJV)"));
  EXPECT_TRUE(shows(QStringLiteral(
      "The saved default isn’t installed any more, so Tivro uses KJV until you choose another.")));
  EXPECT_TRUE(shows(QStringLiteral("Bundled public-domain translations are installed and ready. No download is "
                                   "needed. The Tivro Sample stays as a hidden fallback.")));
  auto* kjvButton = page->findChild<Za4Button*>(QStringLiteral("za4-translation-default-KJV"));
  ASSERT_NE(kjvButton, nullptr);
  EXPECT_EQ(kjvButton->label(), QStringLiteral("Default"));
  // The button of the version in use is a plain label without a tap handler.
  EXPECT_FALSE(kjvButton->hasOnTap());

  // Set as default stores the version and moves the tag.
  auto* web = page->findChild<Za4Button*>(QStringLiteral("za4-translation-default-WEB"));
  ASSERT_NE(web, nullptr);
  QTest::mouseClick(web, Qt::LeftButton, {}, web->rect().center());
  // The press starts an asynchronous save, so the test waits for the database before looking at
  // the tags.
  waitUntil([&] { return savedDefault() == QStringLiteral("WEB"); });
  drainEvents();
  EXPECT_EQ(tags(row(QStringLiteral("WEB"))), QStringList{"Default*"});
  // The saved default is installed now, so the ordinary caption replaces the one about the missing
  // version.
  EXPECT_TRUE(shows(QStringLiteral("Scripture starts with this version for direct input and guided picking.")));
}

TEST_F(ScripturePageTest, NoInstallsAFailedReadAndRefresh) {
  // A new database brings the sample; this one has lost it.
  await(db->deleteAppSetting(kSample.settingsKey()));
  // Set before the page is shown, so that its first read of the inventory fails.
  failInventory = true;
  showPage();
  EXPECT_TRUE(shows(QStringLiteral("Unavailable")));
  EXPECT_TRUE(shows(QStringLiteral("Installed translations unavailable")));
  EXPECT_TRUE(shows(QStringLiteral("The local translation list could not be loaded.")));
  EXPECT_EQ(picker(), nullptr);

  // The page still shows the error at this point; pressing Refresh runs the provider again, this
  // time with success.
  failInventory = false;
  ASSERT_NE(page->refreshButton(), nullptr);
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton, {}, page->refreshButton()->rect().center());
  settle();
  // An empty list has its own texts, different from those of a failed read, and the picker comes
  // back with a placeholder label.
  EXPECT_TRUE(shows(QStringLiteral("No installed translations")));
  EXPECT_TRUE(shows(QStringLiteral("Install or bootstrap translations before choosing a default version.")));
  EXPECT_TRUE(shows(QStringLiteral("No translations are installed yet; Scripture stays on its fallback.")));
  ASSERT_NE(picker(), nullptr);
  EXPECT_EQ(picker()->button()->label(), QStringLiteral("No installed versions"));

  // A translation imported since shows after the next refresh.
  add(install(QStringLiteral("WEB"), QStringLiteral("World English Bible"), false, false));
  // Adding the install changed the database, and this press makes the page read it again.
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton, {}, page->refreshButton()->rect().center());
  settle();
  EXPECT_NE(row(QStringLiteral("WEB")), nullptr);
  // The sample is gone and WEB is not bundled, so the footer mentions neither a hidden fallback
  // nor bundled translations.
  EXPECT_TRUE(shows(QStringLiteral("Version pickers list only installed, usable translations.")));
}

TEST(ScriptureImportedAt, LocalDateAndTimeWithTwoDigitFields) {
  // A zone 13 hours east of UTC, given as a rule so that no zone database is needed.
  const QByteArray oldZone = qgetenv("TZ");
  // In a POSIX zone rule the offset is what must be added to local time to reach UTC, so -13 means
  // 13 hours ahead.
  qputenv("TZ", "XST-13");
  // The C library takes up the changed variable when this is called.
  tzset();
  // 20:05 UTC plus 13 hours is 09:05 on the next day. This shows that both date and time are
  // local, and that month, day, hour and minute are padded with a zero.
  const qint64 at = QDateTime(QDate(2024, 3, 6), QTime(20, 5), Qt::UTC).toMSecsSinceEpoch();
  EXPECT_EQ(scriptureImportedAtLabel(at), QStringLiteral("2024-03-07 09:05"));
  // Zero and negative times mean that no import time is known.
  EXPECT_EQ(scriptureImportedAtLabel(0), QStringLiteral("date unknown"));
  EXPECT_EQ(scriptureImportedAtLabel(-5), QStringLiteral("date unknown"));
  // The zone belongs to the whole process, so later tests would run 13 hours ahead without this.
  // An empty value is restored by unsetting the variable, because `qgetenv` returns empty for an
  // unset one too.
  if (oldZone.isEmpty()) qunsetenv("TZ");
  else qputenv("TZ", oldZone);
  tzset();
}
