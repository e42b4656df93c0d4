/*
 * Offers the sources a scan can start from and keeps their buttons in line with the import's
 * state. Two providers feed it, the import controller and the search for a local install, and a
 * change in either ends in sync(), which sets the row, the texts and the tap handlers afresh. The
 * buttons only start a scan or open a picker; the section itself shows nothing of the result
 * beyond the button's label.
 */
#include "features/propresenter_import/ui/za4_pp_import_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/propresenter_import/state/pp_import_controller.h"
#include "features/propresenter_import/state/pp_local_install_provider.h"
#include "features/propresenter_import/ui/pp_import_dialogs.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro {

// Without a summary the text only says that an install was found. With one, an unknown playlist
// count drops the phrase altogether instead of showing 0: "120 presentations, " is then followed
// directly by the media size.
QString ppInstallText(const std::optional<PpInstallSummary>& summary) {
  if (!summary) return QStringLiteral("ProPresenter found on this computer (Tivro couldn't count what's in it).");
  QString text = QStringLiteral("ProPresenter found on this computer: ") + QString::number(summary->presentations) +
                 QStringLiteral(" presentations, ");
  if (summary->playlists) text += QString::number(*summary->playlists) + QStringLiteral(" playlists, ");
  return text + formatPpBytes(summary->mediaBytes) + QStringLiteral(" of media.");
}

Za4PpImportSection::Za4PpImportSection(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-pp-import-section"));
  auto* computer = new QWidget;
  // The install's summary wraps in the row's whole width: the row sizes a column that does not
  // expand to its hint, which is only the button's width while the summary is still empty.
  computer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* computerColumn = new QVBoxLayout(computer);
  computerColumn->setContentsMargins(0, 0, 0, 0);
  computerColumn->setSpacing(8);
  installText_ = new Za4TextView(QString(), Za4Type::body, &Za4Colors::text2);
  installText_->setWrap(true);
  computerButton_ = new Za4Button(QStringLiteral("Import…"), Za4ButtonKind::prominent, Za4ControlSize::small);
  computerButton_->setObjectName(QStringLiteral("pp-import-computer"));
  computerColumn->addWidget(installText_);
  computerColumn->addWidget(computerButton_, 0, Qt::AlignLeft);
  computerRow_ = new Za4FormRow(QStringLiteral("This computer"), computer);

  auto* files = new QWidget;
  auto* filesRow = new QHBoxLayout(files);
  filesRow->setContentsMargins(0, 0, 0, 0);
  filesRow->setSpacing(8);
  fileButton_ = new Za4Button(QStringLiteral("Import file…"), Za4ButtonKind::gray, Za4ControlSize::small);
  fileButton_->setObjectName(QStringLiteral("pp-import-file"));
  fileButton_->setIcon(TivroIcons::document);
  folderButton_ = new Za4Button(QStringLiteral("Import folder…"), Za4ButtonKind::gray, Za4ControlSize::small);
  folderButton_->setObjectName(QStringLiteral("pp-import-folder"));
  folderButton_->setIcon(TivroIcons::folder);
  filesRow->addWidget(fileButton_);
  filesRow->addWidget(folderButton_);
  filesRow->addStretch(1);
  auto* fromFiles =
      new Za4FormRow(QStringLiteral("From files"), files, QStringLiteral("A .pro file, a bundle or playlist export, or a folder."));

  section_ = new Za4SettingsSection(QStringLiteral("Import from ProPresenter"), {computerRow_, fromFiles}, this);
  section_->setFooter(QStringLiteral("Songs keep their sections and arrangements. ProPresenter\u2019s files are only read, never changed."));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(section_);

  // The listeners are added after all widgets exist, because sync() touches the row, the text and
  // all three buttons.
  watches_.push_back(container_.listen(ppImportControllerProvider, [this](const PpImportState&) { sync(); }));
  watches_.push_back(container_.listen(ppLocalInstallProvider, [this](const AsyncValue<std::optional<PpLocalInstall>>& value) {
    // Two cases end up as no install: the search has no value, as while it is loading, or it
    // finished and found none. Either way sync() hides the row.
    install_ = value.hasValue() ? *value.value() : std::nullopt;
    sync();
  }));
  const AsyncValue<std::optional<PpLocalInstall>> found = container_.read(ppLocalInstallProvider);
  // Takes over a search that finished before this section was built, so the row is there from the
  // start.
  if (found.hasValue()) install_ = *found.value();
  sync();
}

Za4PpImportSection::~Za4PpImportSection() = default;

void Za4PpImportSection::sync() {
  PpImportController& controller = container_.read(ppImportControllerProvider.controller());
  const PpImportState& state = controller.state();
  const bool busy = state.isBusy();
  // The row is shown or hidden as a whole. The text is set only when there is an install, so a
  // hidden row may still hold its old text.
  computerRow_->setVisible(install_.has_value());
  if (install_) installText_->setText(ppInstallText(install_->summary));
  // "Reading…" appears for any scan, including one started from a picked or dropped file, since
  // only the controller's state is looked at.
  computerButton_->setLabel(state.is<PpImportScanning>() ? QStringLiteral("Reading…") : QStringLiteral("Import…"));
  // Kit buttons are enabled exactly while they have a tap handler.
  ProviderContainer* container = &container_;
  // An empty handler disables the button, so no second import can be started from here while one
  // is busy.
  if (busy || !install_) {
    computerButton_->setOnTap({});
  } else {
    // The path is copied into the handler, which stays valid if install_ is replaced later; the
    // next sync() then sets a handler with the new path.
    const QString path = install_->install.path;
    computerButton_->setOnTap([container, path] { container->read(ppImportControllerProvider.controller()).scan(path, true); });
  }
  if (busy) {
    fileButton_->setOnTap({});
    folderButton_->setOnTap({});
  } else {
    // The flag picks the kind of dialog: false asks for a file, true for a folder. The task isn't
    // awaited; pickPpSource() guards itself against the controller going away while the dialog is
    // open.
    fileButton_->setOnTap([container] { pickPpSource(container->read(ppImportControllerProvider.controller()), false); });
    folderButton_->setOnTap([container] { pickPpSource(container->read(ppImportControllerProvider.controller()), true); });
  }
}

}  // namespace tivro

#include "moc_za4_pp_import_section.cpp"
