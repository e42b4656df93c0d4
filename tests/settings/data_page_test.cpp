// The Data and Advanced pages over a real database file and real files: the media summary and
// its missing count, the translations line, the export name, and the three transfer flows with
// scripted pickers and a scripted transfer.
#include "features/media/services/media_storage.h"
#include "features/settings/services/data_settings_transfer.h"
#include "features/settings/state/data_settings_summary.h"
#include "features/settings/ui/data_settings_picker.h"
#include "features/settings/ui/za4_advanced_page.h"
#include "features/settings/ui/za4_data_dialogs.h"
#include "features/settings/ui/za4_data_page.h"
#include "platform/async/clock.h"
#include "settings_fixture.h"
#include "setup_routes.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/messages/shell_messages.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <deque>
#include <stdexcept>

using namespace tivro;
using namespace tivro::test;

namespace {

// Drives the Data and Advanced pages through a provider container whose picker, transfer and clock
// are fakes, while the database, the media folder and the files on disk are real. The picker and
// transfer fakes note each call and return whatever answer a test has put in their fields, so a
// test sets the fields first, clicks through the page, waits for the toast or a flag, and then
// reads back what was noted. The fixture shares one database between the page's providers and the
// test's own inserts, which is how a changed row can turn up in the page's counts. Some tests skip
// the page and call the summary loader, the export name or the message builders directly.
class ScriptedPicker final : public DataSettingsPicker {
 public:
  // An unset folder is the answer of a user who cancelled. The label is noted before the answer is
  // given, so a cancelled pick still leaves an entry to wait on.
  QCoro::Task<std::optional<QString>> pickFolder(QWidget*, QString acceptLabel) override {
    acceptLabels << acceptLabel;
    std::optional<QString> answer = folder;
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> pickExportFile(QWidget*) override {
    std::optional<QString> answer = exportFile;
    co_return answer;
  }
  std::optional<QString> folder;
  std::optional<QString> exportFile;
  QStringList acceptLabels;
};

// One failure field serves the export, the preview and the package import. importData doesn't look
// at it, so with a failure set the import flow already ends at its preview. Each method notes its
// argument before it can throw, which means a failed call is listed too.
class ScriptedTransfer final : public DataSettingsTransfer {
 public:
  QCoro::Task<DataTransferCounts> exportData(QString destination, DataExportParts parts) override {
    destinations << destination;
    exportedParts = parts;
    // Thrown inside a coroutine, the exception is kept in the task and surfaces where the caller
    // awaits it, not at the call itself.
    if (failure) throw std::runtime_error(failure->toStdString());
    DataTransferCounts out = counts;
    co_return out;
  }
  QCoro::Task<DataImportPreview> previewImport(QString path) override {
    previewed << path;
    if (failure) throw std::runtime_error(failure->toStdString());
    DataImportPreview out = preview;
    co_return out;
  }
  QCoro::Task<DataTransferCounts> importData(QString path) override {
    imported << path;
    DataTransferCounts out = counts;
    co_return out;
  }
  QCoro::Task<ImportedPackageSummary> importPackage(QString folder) override {
    packages << folder;
    if (failure) throw std::runtime_error(failure->toStdString());
    ImportedPackageSummary out = package;
    co_return out;
  }
  std::optional<QString> failure;
  // One and two are mixed on purpose of the wording: the toasts built from these counts show a
  // singular and a plural noun, as in "1 presentation and 2 media items".
  DataTransferCounts counts{.presentations = 1, .mediaItems = 2, .bibleVersions = 1};
  // These counts differ from the ones above, so a preview that showed the result counts, or the
  // reverse, would fail its test.
  DataImportPreview preview{.sourceWorkspaceId = "ws-7", .sourceWorkspaceName = "Grace", .counts = {3, 4, 0}};
  ImportedPackageSummary package{.presentationTitle = "Easter", .mediaFilesImported = 1};
  QStringList destinations, previewed, imported, packages;
  DataExportParts exportedParts;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(qint64 us) : us_(us) {}
  // Whole milliseconds, with the rest dropped: 1234567 us gives 1234 ms.
  qint64 nowMs() const override { return us_ / 1000; }
  qint64 nowUs() const override { return us_; }

 private:
  qint64 us_;
};

// The fields are filled by position, so this line depends on the order in which
// BibleTranslationInstall declares them.
BibleTranslationInstall translation(const QString& version) {
  return {version, version, QString(), true, true, 100, 0};
}

class DataPageTest : public SettingsDatabaseTest {
 protected:
  // The same db object stands behind both the database provider and the settings store provider,
  // so the two can't disagree. The clock is built from a local date and time, scaled from
  // milliseconds to microseconds; its last three digits are therefore zero and the export name
  // ends in -123 in whatever time zone the test runs. The pointer casts hand each provider the
  // interface type instead of the fake's own type.
  DataPageTest()
      : container(std::vector<Override>{
            appDatabaseProvider.overrideWithValue(db),
            appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)),
            plainWorkspaceScope(),
            mediaStorageServiceProvider.overrideWithValue(std::make_shared<MediaStorageService>(dir.path())),
            dataSettingsPickerProvider.overrideWithValue(std::static_pointer_cast<DataSettingsPicker>(picker)),
            dataSettingsTransferProvider.overrideWithValue(std::static_pointer_cast<DataSettingsTransfer>(transfer)),
            clockProvider.overrideWithValue(std::static_pointer_cast<Clock>(
                std::make_shared<FixedClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3, 123)).toMSecsSinceEpoch() * 1000))),
        }) {}
  // The page is built on the container, so it is taken down while the container, the fakes and the
  // base fixture's database are still alive.
  ~DataPageTest() override { page.reset(); }

  // Nothing here checks the path, so a test can store a row for a file that was never written. The
  // workspace is left unset; a row for another workspace has to be inserted by hand.
  void addMedia(const QString& key, const QString& path) {
    await(db->insert(db->mediaItems(), MediaItemsCompanion{.mediaKey = key, .mediaType = QStringLiteral("image"),
                                                           .filePath = path, .displayName = key,
                                                           .createdAt = qint64(1), .updatedAt = qint64(1)}));
  }
  // Opening for writing empties a file of the same name. The QFile is closed when it goes out of
  // scope, so the bytes have been handed over by the time the caller uses the path.
  QString writeFile(const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    return path;
  }
  void showPage() {
    page = std::make_unique<Za4DataPage>(container);
    za4ApplyTheme(page.get(), Za4Theme::forAppearance(Za4Appearance::light));
    page->resize(800, 1400);
    page->show();
    // The summary is loaded asynchronously. Its end is awaited first, and the events are drained
    // afterwards so that the page can put the result into its rows before a test reads them.
    waitUntil([&] { return !container.read(dataSettingsSummaryProvider).isLoading(); });
    drainEvents();
  }
  // Rows are rebuilt when the summary changes, so several children may carry the same object name
  // for a while; the one not hidden within the page is the current one. The result is null while
  // there is none, and callers that read during a rebuild must check for it.
  Za4FormValue* value(const QString& label) {
    for (Za4FormValue* v : page->findChildren<Za4FormValue*>(QStringLiteral("za4-data-value-") + label))
      if (v->isVisibleTo(page.get())) return v;
    return nullptr;
  }
  // Compares the whole text of a view, not a part of it, and passes over views hidden within the
  // page.
  bool shows(const QString& text) {
    for (Za4TextView* t : page->findChildren<Za4TextView*>())
      if (t->isVisibleTo(page.get()) && t->text() == text) return true;
    return false;
  }
  // No message and an empty message both come back as an empty string, so the tests wait for a
  // non-empty one as the sign that a flow has ended.
  QString toast() {
    const std::optional<ShellMessage> message = container.read(shellMessageProvider);
    return message ? message->text : QString();
  }
  void click(QWidget* w) {
    // A fatal assertion leaves this helper but not the test that called it, so the test goes on
    // after a missing widget, with the failure recorded.
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  // Buttons are found by their label, which is part of the object name. The card must not be null;
  // a label without a button gives null, which click reports.
  Za4Button* dialogButton(Za4AlertDialog* card, const QString& label) {
    return card->findChild<Za4Button*>(QStringLiteral("za4-dialog-") + label);
  }

  // The two fakes must stay declared above the container: members are initialised in the order of
  // declaration, and the container's initialiser copies these pointers.
  std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
  std::shared_ptr<ScriptedTransfer> transfer = std::make_shared<ScriptedTransfer>();
  ProviderContainer container;
  std::unique_ptr<Za4DataPage> page;
};

}  // namespace

TEST_F(DataPageTest, ADeletedFileIsCountedMissingInTheWarningColourAndTheSampleIsTheDefault) {
  const QString path = writeFile(QStringLiteral("a.png"));
  addMedia(QStringLiteral("a"), path);
  // The row outlives its file, which is what makes it count as missing: one item in total, and
  // that same item missing.
  QFile::remove(path);
  await(db->upsertBibleTranslationInstall(translation(QString::fromLatin1(kSampleBibleVersion))));
  showPage();

  EXPECT_EQ(value(QStringLiteral("Media"))->text(), QStringLiteral("1 item"));
  Za4FormValue* missing = value(QStringLiteral("Missing"));
  EXPECT_EQ(missing->text(), QStringLiteral("1 missing"));
  // The expected colour comes from the light theme because showPage applies that one.
  EXPECT_EQ(missing->color(), Za4Theme::forAppearance(Za4Appearance::light).color(&Za4Colors::warning));
  EXPECT_TRUE(shows(QStringLiteral("Relink missing files in Media without breaking slides.")));
  EXPECT_EQ(value(QStringLiteral("Stored in"))->text(), QDir(dir.path()).filePath(QStringLiteral("media")));
  // When the sample is the sole translation it is counted and named as the default; beside real
  // translations it is neither.
  EXPECT_EQ(value(QStringLiteral("Translations"))->text(), QStringLiteral("1 installed · default Tivro Sample"));
}

TEST_F(DataPageTest, ThePageCountsAgainWhenItIsShownAgain) {
  showPage();
  EXPECT_EQ(value(QStringLiteral("Media"))->text(), QStringLiteral("0 items"));
  addMedia(QStringLiteral("a"), writeFile(QStringLiteral("a.png")));  // brought in elsewhere meanwhile
  // The test refreshes no provider itself, so the new count can come only from the page being
  // shown again.
  page->hide();
  page->show();
  // The rebuilt rows are shown a turn after they are made: until then no row is found.
  EXPECT_TRUE(waitUntil([&] {
    Za4FormValue* media = value(QStringLiteral("Media"));
    return media && media->text() == QStringLiteral("1 item");
  }));
}

TEST_F(DataPageTest, SummaryCountsRowsOfEveryWorkspaceAndLeavesTheSampleOutBesideRealTranslations) {
  addMedia(QStringLiteral("here"), writeFile(QStringLiteral("here.png")));
  addMedia(QStringLiteral("gone"), dir.filePath(QStringLiteral("never.png")));
  // This row belongs to another workspace and its path is a folder that exists. It adds one to the
  // item count, and one to the missing count because a folder is not a media file.
  await(db->insert(db->mediaItems(), MediaItemsCompanion{.mediaKey = QStringLiteral("other"), .workspaceId = QStringLiteral("org.x"),
                                                         .mediaType = QStringLiteral("image"), .filePath = dir.path(),
                                                         .displayName = QStringLiteral("other"), .createdAt = qint64(1),
                                                         .updatedAt = qint64(1)}));
  for (const char* v : {"Tivro Sample", "KJV", "WEB"}) await(db->upsertBibleTranslationInstall(translation(QString::fromLatin1(v))));

  struct Case {
    std::optional<QString> saved;
    QString expected;
  };
  // " WEB " is trimmed and matches an installed version. "ESV" isn't installed, the sample gives
  // way to real translations, and an unset value names nothing, so these three fall back to KJV.
  // KJV is first both in the order of insertion and in the alphabet, so the cases don't tell which
  // of the two decides.
  for (const Case& c : {Case{QStringLiteral(" WEB "), QStringLiteral("WEB")}, Case{QStringLiteral("ESV"), QStringLiteral("KJV")},
                        Case{QStringLiteral("Tivro Sample"), QStringLiteral("KJV")}, Case{std::nullopt, QStringLiteral("KJV")}}) {
    ScriptureSettings settings;
    settings.defaultVersion = c.saved;
    await(db->setScriptureSettings(settings, std::nullopt));
    // Called directly and not through the provider, so each round reads the settings just saved
    // and no earlier result can be returned.
    const DataSettingsSummary summary =
        await(loadDataSettingsSummary(db, std::make_shared<MediaStorageService>(dir.path())));
    EXPECT_EQ(summary.mediaItemCount, 3);
    EXPECT_EQ(summary.missingMediaCount, 2) << "a missing file and a folder";
    // Three are installed, less the sample.
    EXPECT_EQ(summary.translationCount, 2);
    EXPECT_EQ(summary.defaultBibleVersion, c.expected) << c.saved.value_or("none").toStdString();
  }
}

TEST_F(DataPageTest, WithoutADatabaseTheSummaryFailsAndThePageSaysSo) {
  // The database provider is not overridden here, and that is what makes the summary fail.
  ProviderContainer bare({mediaStorageServiceProvider.overrideWithValue(std::make_shared<MediaStorageService>(dir.path()))});
  Za4DataPage shown(bare);
  shown.show();
  waitUntil([&] { return bare.read(dataSettingsSummaryProvider).hasError(); });
  drainEvents();
  ASSERT_TRUE(bare.read(dataSettingsSummaryProvider).hasError());
  EXPECT_EQ(bare.read(dataSettingsSummaryProvider).error()->message, QStringLiteral("Database is not available."));
  const auto text = [&](const QString& label) {
    return shown.findChild<Za4FormValue*>(QStringLiteral("za4-data-value-") + label)->text();
  };
  EXPECT_EQ(text(QStringLiteral("Media")), QStringLiteral("-"));
  EXPECT_EQ(text(QStringLiteral("Missing")), QStringLiteral("-"));
  EXPECT_EQ(text(QStringLiteral("Translations")), QStringLiteral("-"));
  EXPECT_EQ(text(QStringLiteral("Stored in")), QStringLiteral("Data summary unavailable: Database is not available."));
}

TEST(DataExportName, FollowsTheLocalTimeWithMicrosecondsOnlyWhenSet) {
  const QRegularExpression form(QStringLiteral(R"(^Tivro_Workspace_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}-\d{3}(\d{3})?\.tivroexport$)"));
  // Built from local time, as the name is, so the expected text holds in any time zone.
  const qint64 at = QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3, 123)).toMSecsSinceEpoch() * 1000;
  struct Case {
    qint64 us;
    const char* expected;
  };
  // Milliseconds take three digits in each case, and the microseconds below them are appended when
  // they aren't zero. With 456 the end is 123456; with 7 it is padded to 123007, since 1237 would
  // be ambiguous; taking off 123000 us leaves a whole second, written 000.
  for (const Case& c : {Case{at, "Tivro_Workspace_2024-03-07_09-05-03-123.tivroexport"},
                        Case{at + 456, "Tivro_Workspace_2024-03-07_09-05-03-123456.tivroexport"},
                        Case{at + 7, "Tivro_Workspace_2024-03-07_09-05-03-123007.tivroexport"},
                        Case{at - 123000, "Tivro_Workspace_2024-03-07_09-05-03-000.tivroexport"}}) {
    const QString name = dataExportFileName(c.us);
    EXPECT_EQ(name, QString::fromLatin1(c.expected));
    EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
  }
}

TEST(DataMessages, CountNounsInTheSingularOnlyForOne) {
  // The numbers stand for presentations, media items and Bible versions, in that order.
  EXPECT_EQ(dataExportedMessage({1, 1, 0}), QStringLiteral("Exported 1 presentation and 1 media item."));
  EXPECT_EQ(dataExportedMessage({0, 2, 0}), QStringLiteral("Exported 0 presentations and 2 media items."));
  EXPECT_EQ(dataImportedMessage({2, 1, 1}), QStringLiteral("Imported 2 presentations, 1 media item, and 1 Bible version."));
  EXPECT_EQ(dataImportedMessage({1, 0, 3}), QStringLiteral("Imported 1 presentation, 0 media items, and 3 Bible versions."));
  EXPECT_EQ(dataPackageImportedMessage({"Easter", 1}), QStringLiteral("Imported Easter with 1 media item."));
  EXPECT_EQ(dataPackageImportedMessage({"Easter", 3}), QStringLiteral("Imported Easter with 3 media items."));
}

TEST_F(DataPageTest, ExportOptionsNeedAtLeastOnePart) {
  std::unique_ptr<Za4AlertDialog> card(buildZa4ExportOptionsCard());
  auto* options = card->findChild<Za4ExportOptions*>();
  Za4Button* choose = dialogButton(card.get(), QStringLiteral("Choose destination"));
  EXPECT_EQ(options->parts(), (DataExportParts{.shows = true, .media = true, .scripture = false, .settings = true}));
  EXPECT_TRUE(choose->isEnabled());
  card->show();
  // Scripture starts switched off, so turning off the other three leaves no part chosen.
  for (const char* title : {"Shows", "Media files", "Workspace defaults"}) click(options->partSwitch(QString::fromLatin1(title)));
  EXPECT_FALSE(options->parts().any());
  EXPECT_FALSE(choose->isEnabled());
  click(options->partSwitch(QStringLiteral("Scripture")));
  EXPECT_TRUE(choose->isEnabled());
  EXPECT_EQ(options->parts(), (DataExportParts{.shows = false, .media = false, .scripture = true, .settings = false}));
}

TEST_F(DataPageTest, EveryExportOptionShowsItsWholeDescription) {
  showPage();
  click(page->button(QStringLiteral("export")));
  Za4AlertDialog* card = waitForDialog(page.get());
  ASSERT_NE(card, nullptr);
  // Lets the layout settle, since the sizes measured below mean little before it has run.
  drainEvents();
  auto* well = card->findChild<Za4ExportOptions*>()->findChild<Za4Well*>();
  ASSERT_NE(well, nullptr);
  const QList<Za4TextView*> texts = well->findChildren<Za4TextView*>();
  ASSERT_EQ(texts.size(), 8);  // a title and a description on each of the four rows
  for (Za4TextView* text : texts) {
    // heightForWidth gives the height the wrapped text needs at its present width; a smaller view
    // would cut off its last lines.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
    // The position is mapped into the well's coordinates first, because a view nested deeper has a
    // position relative to its own parent.
    EXPECT_TRUE(well->rect().contains(QRect(text->mapTo(well, QPoint(0, 0)), text->size()))) << text->text().toStdString();
  }
}

TEST_F(DataPageTest, ExportWritesANamedFileInTheChosenFolderAndReportsTheOutcome) {
  showPage();
  picker->folder = dir.path();
  click(page->button(QStringLiteral("export")));
  Za4AlertDialog* card = waitForDialog(page.get());
  ASSERT_NE(card, nullptr);
  // Scripture is off by default, so this click switches it on, and the parts received by the
  // transfer show that the choice on the card was passed along.
  click(card->findChild<Za4ExportOptions*>()->partSwitch(QStringLiteral("Scripture")));
  click(dialogButton(card, QStringLiteral("Choose destination")));
  waitUntil([&] { return !toast().isEmpty(); });
  EXPECT_EQ(picker->acceptLabels, QStringList{QStringLiteral("Export here")});
  ASSERT_EQ(transfer->destinations.size(), 1);
  EXPECT_EQ(transfer->destinations[0], QDir(dir.path()).filePath(QStringLiteral("Tivro_Workspace_2024-03-07_09-05-03-123.tivroexport")));
  EXPECT_TRUE(transfer->exportedParts.scripture);
  // The scripted counts include one Bible version, which the export message leaves out.
  EXPECT_EQ(toast(), QStringLiteral("Exported 1 presentation and 2 media items."));
  EXPECT_FALSE(page->isExporting());
  EXPECT_EQ(page->button(QStringLiteral("export"))->label(), QStringLiteral("Export Data…"));

  // A failing export tells why and clears the flag.
  container.read(shellMessageProvider.controller()).dismiss();
  transfer->failure = QStringLiteral("The disk is full.");
  click(page->button(QStringLiteral("export")));
  card = waitForDialog(page.get());
  click(dialogButton(card, QStringLiteral("Choose destination")));
  // The first toast was dismissed above; had it stayed, this wait would have ended at once on the
  // old text.
  waitUntil([&] { return !toast().isEmpty(); });
  EXPECT_EQ(toast(), QStringLiteral("Export failed: The disk is full."));
  EXPECT_FALSE(page->isExporting());
  EXPECT_TRUE(page->button(QStringLiteral("export"))->isEnabled());
}

TEST_F(DataPageTest, ACancelledPickerEndsTheExportSilently) {
  showPage();
  click(page->button(QStringLiteral("export")));
  // The picker's folder was never set, so it answers as if cancelled.
  click(dialogButton(waitForDialog(page.get()), QStringLiteral("Choose destination")));
  // A cancelled export shows no toast to wait for, so the noted label marks that the picker was
  // reached; draining the events then lets the rest of the flow run out before the checks that
  // nothing happened.
  waitUntil([&] { return picker->acceptLabels.size() == 1; });
  drainEvents();
  EXPECT_TRUE(transfer->destinations.isEmpty());
  EXPECT_TRUE(toast().isEmpty());
  EXPECT_FALSE(page->isExporting());
}

TEST_F(DataPageTest, ImportShowsThePreviewThenImportsAndRecountsTheSummary) {
  showPage();
  picker->exportFile = dir.filePath(QStringLiteral("in.tivroexport"));
  transfer->preview.sourceWorkspaceName.clear();
  click(page->button(QStringLiteral("import-export")));
  Za4AlertDialog* card = waitForDialog(page.get());
  ASSERT_NE(card, nullptr);
  // The flow is suspended at the preview card, so the flag and the button's label must already
  // show an import in progress.
  EXPECT_TRUE(page->isImportingExport());
  EXPECT_EQ(page->button(QStringLiteral("import-export"))->label(), QStringLiteral("Importing…"));
  QStringList values;
  for (Za4TextView* v : card->findChildren<Za4TextView*>(QStringLiteral("za4-preview-value"))) values << v->text();
  // The order is source, presentations, media items, Bible versions.
  EXPECT_EQ(values, (QStringList{"ws-7", "3", "4", "0"})) << "an empty source name shows the id";

  // The scripted import writes nothing to the database. This row, added while the card is open, is
  // what a recount after the import finds: "0 items" becomes "1 item".
  addMedia(QStringLiteral("new"), writeFile(QStringLiteral("new.png")));
  click(dialogButton(card, QStringLiteral("Import")));
  waitUntil([&] { return !toast().isEmpty(); });
  EXPECT_EQ(transfer->imported, QStringList{*picker->exportFile});
  EXPECT_EQ(toast(), QStringLiteral("Imported 1 presentation, 2 media items, and 1 Bible version."));
  // The row can be absent for a moment while it is rebuilt, hence the null check before its text
  // is read.
  waitUntil([&] { return value(QStringLiteral("Media")) && value(QStringLiteral("Media"))->text() == QStringLiteral("1 item"); });
  EXPECT_EQ(value(QStringLiteral("Media"))->text(), QStringLiteral("1 item"));
  EXPECT_FALSE(page->isImportingExport());
}

TEST_F(DataPageTest, ImportFailuresAndRefusalsEndTheFlow) {
  showPage();
  picker->exportFile = dir.filePath(QStringLiteral("in.tivroexport"));
  click(page->button(QStringLiteral("import-export")));
  answerDialog(page.get(), waitForDialog(page.get()), false);
  // Refusing the preview gives no toast, so the cleared flag is the sign that the flow has ended.
  waitUntil([&] { return !page->isImportingExport(); });
  EXPECT_TRUE(transfer->imported.isEmpty());
  EXPECT_TRUE(toast().isEmpty());

  // The picked file is still set, so the second run gets as far as the preview, which throws
  // before a card is shown.
  transfer->failure = QStringLiteral("This file is not a Tivro export.");
  click(page->button(QStringLiteral("import-export")));
  waitUntil([&] { return !toast().isEmpty(); });
  EXPECT_EQ(toast(), QStringLiteral("Import failed: This file is not a Tivro export."));
  EXPECT_FALSE(page->isImportingExport());
}

TEST_F(DataPageTest, APackageImportUsesTheFolderPickerAndNamesThePresentation) {
  showPage();
  picker->folder = dir.path();
  click(page->button(QStringLiteral("import-package")));
  waitUntil([&] { return !toast().isEmpty(); });
  // The export uses the same pickFolder with "Export here", so the label tells the two uses apart.
  EXPECT_EQ(picker->acceptLabels, QStringList{QStringLiteral("Import")});
  EXPECT_EQ(transfer->packages, QStringList{dir.path()});
  EXPECT_EQ(toast(), QStringLiteral("Imported Easter with 1 media item."));
  EXPECT_FALSE(page->isImportingPackage());

  // Without this the next wait would be met by the success message still on display.
  container.read(shellMessageProvider.controller()).dismiss();
  transfer->failure = QStringLiteral("The package has no presentation.");
  click(page->button(QStringLiteral("import-package")));
  waitUntil([&] { return !toast().isEmpty(); });
  EXPECT_EQ(toast(), QStringLiteral("Import failed: The package has no presentation."));
  EXPECT_FALSE(page->isImportingPackage());
}

TEST_F(DataPageTest, AdvancedPageShowsTheLayoutAndTheSchemaVersions) {
  // A missing row gives an empty string, so the comparison fails with a readable message instead
  // of a null pointer being followed.
  const auto rowText = [](QWidget* in, const QString& label) {
    auto* v = in->findChild<Za4FormValue*>(QStringLiteral("za4-advanced-value-") + label);
    return v ? v->text() : QString();
  };
  // Neither page is shown and no events are run, so the rows must have their texts once the
  // constructor returns.
  Za4AdvancedPage withDatabase(container);
  EXPECT_EQ(rowText(&withDatabase, QStringLiteral("Storage")), QStringLiteral("Database schema 12 · package schema 1"));
  EXPECT_EQ(rowText(&withDatabase, QStringLiteral("Sidebar")), QStringLiteral("240 px"));
  EXPECT_EQ(rowText(&withDatabase, QStringLiteral("Thumbnails")), QStringLiteral("18%"));
  EXPECT_EQ(rowText(&withDatabase, QStringLiteral("Editor inspector")), QStringLiteral("300 px × 320 px"));

  // With no database to ask, its schema shows as a dash, while the package schema doesn't depend
  // on one and stays 1.
  ProviderContainer bare;
  Za4AdvancedPage without(bare);
  EXPECT_EQ(rowText(&without, QStringLiteral("Storage")), QStringLiteral("Database schema - · package schema 1"));
}
