/*
 * Shows the remembered layout sizes and the storage schema versions, with two buttons that
 * navigate elsewhere. The constructor sets up two slots and listens to the layout and the
 * database; a change in either runs rebuild(), which creates the content of both slots anew from
 * the current values. Nothing on this page edits a setting.
 */
#include "features/settings/ui/za4_advanced_page.h"

#include "features/settings/ui/setup_read_guard.h"
#include "features/settings/ui/setup_slot.h"
#include "state/app_layout/app_navigation_actions.h"
#include "shared/database/app_database_provider.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_settings_form.h"

#include <QHBoxLayout>
#include <cmath>

namespace tivro {
namespace {

// The presentation package format this build writes and reads.
constexpr int kPresentationPackageSchema = 1;

// Rounds to whole pixels, so a width of 247.6 dragged by hand reads "248 px".
QString advancedPixels(double value) { return QString::number(std::llround(value)) + QStringLiteral(" px"); }

QWidget* advancedRow(const QString& label, const QString& value) {
  auto* shown = new Za4FormValue(value);
  shown->setObjectName(QStringLiteral("za4-advanced-value-") + label);
  return new Za4FormRow(label, shown);
}

}  // namespace

// The database half depends on the argument; the package half is the constant above and is shown
// even without a database.
QString advancedStorageLine(std::optional<int> databaseSchema) {
  return QStringLiteral("Database schema ") + (databaseSchema ? QString::number(*databaseSchema) : QStringLiteral("-")) +
         QStringLiteral(" · package schema ") + QString::number(kPresentationPackageSchema);
}

Za4AdvancedPage::Za4AdvancedPage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-advanced-page"));
  layoutCard_ = new SetupSlot;
  supportCard_ = new SetupSlot;
  // The guard covers the layout card alone and is given the key those sizes are stored under. The
  // support card stands outside it.
  auto* guarded = new SetupReadGuard(container, {QString::fromLatin1(kLayoutSettingsKey)},
                                     QStringLiteral("the layout memory"), layoutCard_);
  page_ = new Za4SettingsPage({guarded, supportCard_}, 720, this);
  watches_.push_back(container.listen(appLayoutProvider, [this](const AppLayoutState&) { rebuild(); }));
  // The database can arrive after the page is built; this replaces the "-" in the storage line
  // with its schema number.
  watches_.push_back(container.listen(appDatabaseProvider, [this](const std::shared_ptr<TivroDatabase>&) { rebuild(); }));
  rebuild();
}

Za4AdvancedPage::~Za4AdvancedPage() = default;

void Za4AdvancedPage::rebuild() {
  const AppLayoutState layout = container_.read(appLayoutProvider);
  // The thumbnail zoom is a factor, shown as a percentage: 1.25 gives "125%". The other values are
  // lengths in pixels.
  auto* layoutSection = new Za4SettingsSection(
      QStringLiteral("Layout memory"),
      {advancedRow(QStringLiteral("Sidebar"), advancedPixels(layout.sideBarWidth)),
       advancedRow(QStringLiteral("Right bar"), advancedPixels(layout.rightBarWidth)),
       advancedRow(QStringLiteral("Bottom panel"), advancedPixels(layout.panelHeight)),
       advancedRow(QStringLiteral("Thumbnails"), QString::number(std::llround(layout.thumbnailZoom * 100)) + QLatin1Char('%')),
       advancedRow(QStringLiteral("Editor inspector"),
                   advancedPixels(layout.editorInspectorWidth) + QStringLiteral(" × ") + advancedPixels(layout.editorInspectorHeight))});
  layoutSection->setFooter(QStringLiteral("Tivro restores these between launches."));
  layoutCard_->setContent(layoutSection);

  // The local shared_ptr keeps the database alive while its version is read. It may be null, which
  // the storage line accepts.
  const std::shared_ptr<TivroDatabase> database = container_.read(appDatabaseProvider);
  ProviderContainer* c = &container_;
  auto* displays = new Za4Button(QStringLiteral("Open Displays"), Za4ButtonKind::gray, Za4ControlSize::medium);
  displays->setObjectName(QStringLiteral("za4-advanced-Open Displays"));
  displays->setIcon(TivroIcons::stage);
  // Navigation is looked up at the tap through the container pointer, so the handler does not
  // depend on this page.
  displays->setOnTap([c] { c->read(appNavigationProvider)->openSettings(SettingsSection::displays); });
  auto* media = new Za4Button(QStringLiteral("Open Media"), Za4ButtonKind::gray, Za4ControlSize::medium);
  media->setObjectName(QStringLiteral("za4-advanced-Open Media"));
  media->setIcon(TivroIcons::media);
  media->setOnTap([c] { c->read(appNavigationProvider)->openMedia(); });
  // Both buttons go into one widget to fill a single form row with an empty label; the stretch at
  // the end keeps them to the left.
  auto* buttons = new QWidget;
  auto* line = new QHBoxLayout(buttons);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(displays);
  line->addWidget(media);
  line->addStretch(1);
  supportCard_->setContent(new Za4SettingsSection(
      QStringLiteral("Support"),
      {advancedRow(QStringLiteral("Storage"),
                   advancedStorageLine(database ? std::optional(database->schemaVersion()) : std::nullopt)),
       new Za4FormRow(QString(), buttons)}));
}

void Za4AdvancedPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // page_ is in no layout, so it is resized by hand.
  page_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_advanced_page.cpp"
