/*
 * Builds a settings page whose cards show media and Scripture figures beside buttons that export
 * or import data. The summary provider drives rebuildSummary, which fills the first two cards,
 * while three busy flags drive rebuildMoves, which fills the last. A tap goes through run into a
 * DataSettingsActions coroutine, which asks the operator, awaits the transfer service, posts a
 * shell message and lowers its flag. After a wait those coroutines use only a QPointer to the page
 * and locals taken at the start, because the actions object is a member of the page and dies with
 * it.
 */
#include "features/settings/ui/za4_data_page.h"

#include "features/backup/ui/cloud_backup_section.h"
#include "features/propresenter_import/ui/za4_pp_import_section.h"
#include "features/settings/ui/data_settings_picker.h"
#include "features/settings/ui/setup_slot.h"
#include "features/settings/ui/za4_data_dialogs.h"
#include "state/app_layout/app_navigation_actions.h"
#include "platform/async/clock.h"
#include "platform/log/logged_task.h"
#include "shared/utils/error_words.h"
#include "state/messages/shell_messages.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_theme.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>

namespace tivro {
namespace {

// The plural is made by adding an "s", so a noun must take that form: 1 gives "1 file", while 0
// and 2 give "0 files" and "2 files".
QString dataPlural(qint64 count, const QString& noun) {
  return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// The lead has to end in its own space, as "Export failed: " does; nothing is put between it and
// the reason.
QString dataFailureText(const QString& lead, const std::exception_ptr& error) {
  return lead + errorInWords(error, exceptionText(error));
}

// The object name is built from the label, so "Open Media" becomes "za4-data-Open Media". A button
// whose label changes needs a fixed name set afterwards, as rebuildMoves does.
Za4Button* dataPageButton(const QString& label, std::optional<TivroGlyph> icon = std::nullopt) {
  auto* button = new Za4Button(label, Za4ButtonKind::gray, Za4ControlSize::medium);
  button->setObjectName(QStringLiteral("za4-data-") + label);
  button->setIcon(icon);
  return button;
}

// The closing stretch takes the spare width and keeps the buttons packed to the left.
QWidget* dataButtonLine(const QList<QWidget*>& buttons) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (QWidget* b : buttons) row->addWidget(b);
  row->addStretch(1);
  return line;
}

// The value widget is named after the row's label: the "Media" row holds "za4-data-value-Media".
QWidget* dataValueRow(const QString& label, const QString& value, bool selectable = false,
                  std::optional<QColor> color = std::nullopt, std::optional<QString> caption = std::nullopt) {
  auto* shown = new Za4FormValue(value, selectable, color);
  shown->setObjectName(QStringLiteral("za4-data-value-") + label);
  return new Za4FormRow(label, shown, std::move(caption));
}

QWidget* cloudBackupCard(ProviderContainer& container) { return new CloudBackupSection(container, CloudBackupPlace::data); }
QWidget* proPresenterImportCard(ProviderContainer& container) { return new Za4PpImportSection(container); }

}  // namespace

QString dataExportFileName(qint64 epochUs) {
  // C++ division rounds towards zero, so times before 1970 are shifted by 999 to round down
  // instead. For -1 this gives ms -1 and micros 999, which keeps micros within 0 to 999 and fits
  // the three-digit padding below.
  const qint64 ms = epochUs >= 0 ? epochUs / 1000 : (epochUs - 999) / 1000;
  const int micros = static_cast<int>(epochUs - ms * 1000);
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
  QString stamp = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // The microseconds follow the milliseconds without a separator: 123 ms and 45 µs end the stamp
  // in ".123045".
  if (micros != 0) stamp += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
  // Windows does not allow colons in file names, and a dot would read as the start of an
  // extension.
  stamp.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
  const qsizetype t = stamp.indexOf(QLatin1Char('T'));
  if (t >= 0) stamp[t] = QLatin1Char('_');
  // Cut at the dashes, the stamp of a four-digit year has six pieces, such as "2024", "03",
  // "07_09", "05", "03" and "123", because the underscore keeps day and hour together. All six
  // stay, so the milliseconds remain in the name.
  stamp = stamp.split(QLatin1Char('-')).mid(0, 6).join(QLatin1Char('-'));
  return QStringLiteral("Tivro_Workspace_") + stamp + QStringLiteral(".tivroexport");
}

// The second sentence appears only when files were left out, and it lists bare file names instead
// of full paths. One skipped path ending in "logo.png" adds "Left out 1 file" and closes with
// "logo.png."
QString dataExportedMessage(const DataTransferCounts& counts) {
  QString message = QStringLiteral("Exported ") + dataPlural(counts.presentations, QStringLiteral("presentation")) +
                    QStringLiteral(" and ") + dataPlural(counts.mediaItems, QStringLiteral("media item")) + QLatin1Char('.');
  if (counts.leftOut.isEmpty()) return message;
  QStringList names;
  for (const QString& path : counts.leftOut) names << QFileInfo(path).fileName();
  return message + QStringLiteral(" Left out ") + dataPlural(int(names.size()), QStringLiteral("file")) +
         QStringLiteral(" from outside Tivro’s data folder: ") + names.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString dataImportedMessage(const DataTransferCounts& counts) {
  return QStringLiteral("Imported ") + dataPlural(counts.presentations, QStringLiteral("presentation")) +
         QStringLiteral(", ") + dataPlural(counts.mediaItems, QStringLiteral("media item")) + QStringLiteral(", and ") +
         dataPlural(counts.bibleVersions, QStringLiteral("Bible version")) + QLatin1Char('.');
}

QString dataPackageImportedMessage(const ImportedPackageSummary& result) {
  return QStringLiteral("Imported ") + result.presentationTitle + QStringLiteral(" with ") +
         dataPlural(result.mediaFilesImported, QStringLiteral("media item")) + QLatin1Char('.');
}

// Actions

DataSettingsActions::DataSettingsActions(Za4DataPage* page, ProviderContainer& container)
    : page_(page), container_(container) {}

// The flag goes up only after both the parts and a folder are chosen, so closing either dialog
// leaves the page as it was. A failed transfer becomes the message text and leaves by the same way
// as a success, which lowers the flag in both cases.
QCoro::Task<> DataSettingsActions::exportData() {
  QPointer<Za4DataPage> page(page_);
  // Taken before the first wait: once the page is destroyed, container_ can no longer be reached
  // through this object.
  ProviderContainer* c = &container_;
  const std::optional<DataExportParts> parts = co_await showZa4ExportOptionsDialog(page);
  if (!parts || !page) co_return;
  const std::shared_ptr<DataSettingsPicker> picker = c->read(dataSettingsPickerProvider);
  const std::optional<QString> folder = co_await picker->pickFolder(page, QStringLiteral("Export here"));
  if (!folder || folder->trimmed().isEmpty() || !page) co_return;
  page->setFlag(&Za4DataPage::exporting_, true);
  // The clock is read after the folder is picked, so the name carries the time the export starts.
  const QString destination = QDir(*folder).filePath(dataExportFileName(c->read(clockProvider)->nowUs()));
  const std::shared_ptr<DataSettingsTransfer> transfer = c->read(dataSettingsTransferProvider);
  QString message;
  try {
    const DataTransferCounts counts = co_await transfer->exportData(destination, *parts);
    message = dataExportedMessage(counts);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logError(u"settings.exportFailed", error);
    message = dataFailureText(QStringLiteral("Export failed: "), error);
  }
  // With the page gone there is no flag to lower, and the message is dropped too.
  if (!page) co_return;
  showShellMessage(*c, message);
  page->setFlag(&Za4DataPage::exporting_, false);
}

// Works in two stages on one path: previewImport supplies what the dialog shows, and importData
// runs only after a yes. The flag covers the preview and the question as well as the import.
QCoro::Task<> DataSettingsActions::importDataExport() {
  QPointer<Za4DataPage> page(page_);
  ProviderContainer* c = &container_;
  const std::shared_ptr<DataSettingsPicker> picker = c->read(dataSettingsPickerProvider);
  const std::optional<QString> path = co_await picker->pickExportFile(page);
  if (!path || !page || path->trimmed().isEmpty()) co_return;
  page->setFlag(&Za4DataPage::importingExport_, true);
  const std::shared_ptr<DataSettingsTransfer> transfer = c->read(dataSettingsTransferProvider);
  // Stays empty when the operator declines the preview; the flow then ends without a message but
  // still lowers the flag.
  std::optional<QString> message;
  try {
    const DataImportPreview preview = co_await transfer->previewImport(*path);
    if (!page) co_return;
    const bool confirmed = co_await showZa4ImportPreviewDialog(page, preview);
    if (confirmed && page) {
      const DataTransferCounts counts = co_await transfer->importData(*path);
      if (!page) co_return;
      // The figures are out of date after an import. Invalidating the provider makes it count
      // again, and the page's listener redraws the cards.
      c->invalidate(dataSettingsSummaryProvider);
      message = dataImportedMessage(counts);
    }
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logError(u"settings.importFailed", error);
    message = dataFailureText(QStringLiteral("Import failed: "), error);
  }
  if (!page) co_return;
  if (message) showShellMessage(*c, *message);
  page->setFlag(&Za4DataPage::importingExport_, false);
}

// Raises its flag before the picker opens, unlike the other two flows, so a cancelled or blank
// choice has to fall through to the last line, which lowers it again. No preview or question comes
// before the import.
QCoro::Task<> DataSettingsActions::importPackage() {
  QPointer<Za4DataPage> page(page_);
  ProviderContainer* c = &container_;
  page->setFlag(&Za4DataPage::importingPackage_, true);
  const std::shared_ptr<DataSettingsPicker> picker = c->read(dataSettingsPickerProvider);
  const std::optional<QString> folder = co_await picker->pickFolder(page, QStringLiteral("Import"));
  if (folder && !folder->trimmed().isEmpty() && page) {
    const std::shared_ptr<DataSettingsTransfer> transfer = c->read(dataSettingsTransferProvider);
    QString message;
    try {
      const ImportedPackageSummary result = co_await transfer->importPackage(*folder);
      if (!page) co_return;
      c->invalidate(dataSettingsSummaryProvider);
      message = dataPackageImportedMessage(result);
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      logError(u"settings.packageImportFailed", error);
      message = dataFailureText(QStringLiteral("Import failed: "), error);
    }
    if (!page) co_return;
    showShellMessage(*c, message);
  }
  if (page) page->setFlag(&Za4DataPage::importingPackage_, false);
}

// Page

Za4DataPage::Za4DataPage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container), actions_(this, container) {
  setObjectName(QStringLiteral("za4-data-page"));
  // The slots stay in place and only their content is replaced, so a rebuild never disturbs the
  // order of the cards.
  mediaCard_ = new SetupSlot;
  scriptureCard_ = new SetupSlot;
  movesCard_ = new SetupSlot;
  QList<QWidget*> cards{mediaCard_, scriptureCard_};
  if (QWidget* backup = cloudBackupCard(container)) cards << backup;
  if (QWidget* import = proPresenterImportCard(container)) cards << import;
  cards << movesCard_;
  page_ = new Za4SettingsPage(cards, 720, this);
  watches_.push_back(
      container.listen(dataSettingsSummaryProvider, [this](const AsyncValue<DataSettingsSummary>&) { rebuildSummary(); }));
  // The slots start empty, so both rebuilds run once here instead of waiting for the listener or a
  // flag change.
  rebuildSummary();
  rebuildMoves();
}

Za4DataPage::~Za4DataPage() = default;

// Gives null for an unknown name and for a button already destroyed, since the table holds
// QPointers.
Za4Button* Za4DataPage::button(const QString& name) const {
  // A card that was just rebuilt keeps its old buttons until the next turn.
  return buttons_.value(name);
}

// The flag comes in as a pointer to member so that three flows share one setter. A real change
// rebuilds the moves card, which is how labels and tap handlers follow the flags.
void Za4DataPage::setFlag(bool Za4DataPage::*flag, bool on) {
  if (this->*flag == on) return;
  this->*flag = on;
  rebuildMoves();
}

// Starts a flow without waiting for it. Whatever escapes the flow, such as an exception from a
// picker, which is called outside the try block, is left to runLogged.
void Za4DataPage::run(QCoro::Task<> (DataSettingsActions::*flow)()) {
  runLogged((actions_.*flow)(), QStringLiteral("settings.dataFlowFailed"));
}

// Draws from lastSummary_ so that a reload keeps the old figures on screen. "Loading…" appears
// only when a load runs with nothing remembered. A failure forgets the figures, so dashes and the
// error text show instead.
void Za4DataPage::rebuildSummary() {
  const AsyncValue<DataSettingsSummary> summary = container_.read(dataSettingsSummaryProvider);
  if (const DataSettingsSummary* known = summary.value()) lastSummary_ = *known;
  // Comes after the value is stored, so an error wins even if the state still carries an older
  // value.
  if (summary.hasError()) lastSummary_.reset();
  const DataSettingsSummary* shown = lastSummary_ ? &*lastSummary_ : nullptr;
  const bool firstLoad = summary.isLoading() && !shown;
  ProviderContainer* c = &container_;

  QString media = QStringLiteral("-");
  if (firstLoad) media = QStringLiteral("Loading…");
  else if (shown) media = shown->mediaItemCount == 1 ? QStringLiteral("1 item") : QString::number(shown->mediaItemCount) + QStringLiteral(" items");
  QWidget* missing = nullptr;
  if (shown && shown->missingMediaCount > 0) {
    missing = dataValueRow(QStringLiteral("Missing"), QString::number(shown->missingMediaCount) + QStringLiteral(" missing"),
                       false, theme().color(&Za4Colors::warning),
                       QStringLiteral("Relink missing files in Media without breaking slides."));
  } else {
    // "All available" means the count is known and not above zero; a dash means it is unknown.
    missing = dataValueRow(QStringLiteral("Missing"), shown ? QStringLiteral("All available") : QStringLiteral("-"));
  }
  QString stored = QStringLiteral("-");
  if (shown) stored = shown->mediaRootPath;
  else if (const AsyncError* error = summary.error()) stored = QStringLiteral("Data summary unavailable: ") + error->message;
  Za4Button* openMedia = dataPageButton(QStringLiteral("Open Media"), TivroIcons::media);
  openMedia->setOnTap([c] { c->read(appNavigationProvider)->openMedia(); });
  buttons_.insert(QStringLiteral("Open Media"), openMedia);
  auto* mediaSection = new Za4SettingsSection(
      QStringLiteral("Managed media"), {dataValueRow(QStringLiteral("Media"), media), missing,
                                        dataValueRow(QStringLiteral("Stored in"), stored, true),
                                        new Za4FormRow(QString(), dataButtonLine({openMedia}))});
  mediaSection->setFooter(QStringLiteral("Imported and repaired media stays in Tivro’s own storage so slides keep finding it."));
  mediaCard_->setContent(mediaSection);

  QString translations = QStringLiteral("-");
  // Three translations without a default version read "3 installed · default none".
  if (shown) {
    translations = QString::number(shown->translationCount) + QStringLiteral(" installed · default ") +
                   shown->defaultBibleVersion.value_or(QStringLiteral("none"));
  }
  Za4Button* scripture = dataPageButton(QStringLiteral("Scripture Settings"), TivroIcons::book);
  scripture->setOnTap([c] { c->read(appNavigationProvider)->openSettings(SettingsSection::scripture); });
  buttons_.insert(QStringLiteral("Scripture Settings"), scripture);
  scriptureCard_->setContent(new Za4SettingsSection(
      QStringLiteral("Scripture data"),
      {dataValueRow(QStringLiteral("Translations"), translations), new Za4FormRow(QString(), dataButtonLine({scripture}))}));
}

// Makes new buttons on each flag change. The button of a busy flow gets no tap handler, so that
// flow can't be started twice from here, while the other two stay usable.
void Za4DataPage::rebuildMoves() {
  Za4Button* exportButton = dataPageButton(exporting_ ? QStringLiteral("Exporting…") : QStringLiteral("Export Data…"));
  // Replaces the name made from the label, which switches between "Export Data…" and "Exporting…".
  exportButton->setObjectName(QStringLiteral("za4-data-export"));
  if (!exporting_) exportButton->setOnTap([this] { run(&DataSettingsActions::exportData); });
  Za4Button* importButton =
      dataPageButton(importingExport_ ? QStringLiteral("Importing…") : QStringLiteral("Import Tivro Export…"));
  importButton->setObjectName(QStringLiteral("za4-data-import-export"));
  if (!importingExport_) importButton->setOnTap([this] { run(&DataSettingsActions::importDataExport); });
  Za4Button* packageButton = dataPageButton(importingPackage_ ? QStringLiteral("Importing…") : QStringLiteral("Import Package…"));
  packageButton->setObjectName(QStringLiteral("za4-data-import-package"));
  if (!importingPackage_) packageButton->setOnTap([this] { run(&DataSettingsActions::importPackage); });
  // Overwrites the entries of the previous rebuild, so button() finds the new widget under the
  // same key.
  buttons_.insert(QStringLiteral("export"), exportButton);
  buttons_.insert(QStringLiteral("import-export"), importButton);
  buttons_.insert(QStringLiteral("import-package"), packageButton);

  auto* section = new Za4SettingsSection(
      QStringLiteral("Move to another computer"),
      {new Za4FormRow(QStringLiteral("Workspace"), dataButtonLine({exportButton, importButton}),
                      QStringLiteral("Shows, media, Scripture and defaults in one file.")),
       new Za4FormRow(QStringLiteral("Presentation"), dataButtonLine({packageButton}),
                      QStringLiteral("A package is one presentation with its media. Export packages from the Show sidebar."))});
  section->setFooter(QStringLiteral(
      "Exports work across Mac and Windows; media is copied into managed storage instead of keeping old file paths. "
      "Imports add to this workspace and never overwrite."));
  movesCard_->setContent(section);
}

void Za4DataPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // page_ is in no layout, so it has to be sized by hand.
  page_->setGeometry(rect());
}

void Za4DataPage::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  // Media come in from elsewhere too (a ProPresenter import, the media bin): count again each
  // time the page comes back, keeping the last figures on screen meanwhile. Later, not while
  // the page's children are being shown: the new figures rebuild them.
  if (!lastSummary_) return;
  // With this as the context object, Qt drops the queued call if the page is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { container_.invalidate(dataSettingsSummaryProvider); }, Qt::QueuedConnection);
}

void Za4DataPage::ambientChanged() {
  Za4Widget::ambientChanged();
  rebuildSummary();  // the warning colour follows the theme
}

}  // namespace tivro

#include "moc_za4_data_page.cpp"
