/*
 * Builds two dialog cards, one to choose what an export includes and one to confirm an import, and
 * offers each as an awaitable call. The buttons answer by popping the route that holds the card,
 * with a value of the type the matching show function awaits: DataExportParts for export, bool for
 * import. The export card keeps its choices in Za4ExportOptions, which also decides whether the
 * confirming button has an action. The build functions return cards without a parent, so the route
 * is looked up on tap and not during building.
 */
#include "features/settings/ui/za4_data_dialogs.h"

#include "features/settings/ui/setup_text.h"

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

namespace tivro {
namespace {

// Ties a switch's texts to the DataExportParts flag it controls. The member pointer lets one loop
// build all the rows.
struct ExportPartRow {
  const char* title;
  const char* description;
  bool DataExportParts::*part;
};

// The order here is the order on the card. A title also forms its switch's object name, so
// changing one changes what partSwitch must be given.
constexpr std::array<ExportPartRow, 4> kExportPartRows{{
    {"Shows", "Libraries, playlists, presentations, slides, lyrics and the media they use.", &DataExportParts::shows},
    {"Media files", "Every managed image and video in this workspace.", &DataExportParts::media},
    {"Scripture", "Installed Bible translations and their verses.", &DataExportParts::scripture},
    {"Workspace defaults", "Presentation and Scripture defaults. Display and output settings stay on this computer.",
     &DataExportParts::settings},
}};

// No value means a plain pop, which is different from popping false. With a null widget, or one
// outside a route, nothing happens.
void popDataDialogOf(QWidget* inside, std::optional<std::any> value) {
  if (Za4Route* route = inside ? Za4Route::of(inside) : nullptr) {
    if (value) route->pop(*value);
    else route->pop();
  }
}

// Title and description on the left, the switch on the right.
QWidget* exportSwitchRow(const QString& title, const QString& description, Za4Switch* toggle) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 8, 12, 8);
  line->setSpacing(12);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(setupWrappedText(title, Za4Type::bodyStrong, &Za4Colors::text));
  text->addWidget(setupWrappedText(description, Za4Type::label, &Za4Colors::text2));
  line->addLayout(text, 1);
  line->addWidget(toggle, 0, Qt::AlignVCenter);
  return row;
}

// A label on the left and its value right-aligned on one line, cut with an ellipsis.
QWidget* previewValueRow(const QString& label, const QString& value) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("za4-preview-row-") + label);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 8, 12, 8);
  line->setSpacing(12);
  line->addWidget(new Za4TextView(label, Za4Type::body, &Za4Colors::text2));
  auto* shown = new Za4TextView(value, Za4Type::bodyStrong, &Za4Colors::text);
  shown->setObjectName(QStringLiteral("za4-preview-value"));
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Ignoring the text's own width lets a long workspace name shrink to the space left instead of
  // widening the dialog.
  shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  line->addWidget(shown, 1);
  return row;
}

// The object name follows the visible label, as in "za4-dialog-Import", so rewording a button
// renames it too.
Za4Button* dataDialogButton(const QString& label, Za4ButtonKind kind) {
  auto* button = new Za4Button(label, kind, Za4ControlSize::large);
  button->setObjectName(QStringLiteral("za4-dialog-") + label);
  return button;
}

}  // namespace

// The choose button is made by the caller and sits in the dialog footer, not in this widget's
// layout. It is kept here because sync sets its action, so it must live as long as the switches
// can change.
Za4ExportOptions::Za4ExportOptions(Za4Button* choose, QWidget* parent) : Za4Widget(parent), choose_(choose) {
  setObjectName(QStringLiteral("za4-export-options"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* well = new Za4Well;
  for (const ExportPartRow& row : kExportPartRows) {
    const QString title = QString::fromUtf8(row.title);
    // The switch starts from the flag's default in parts_, so the card and the result agree before
    // anything is touched.
    auto* toggle = new Za4Switch(parts_.*(row.part));
    toggle->setObjectName(QStringLiteral("za4-export-part-") + title);
    toggle->setSemanticLabel(title);
    bool DataExportParts::*part = row.part;
    // The flag is written before sync runs, because sync decides from parts_ and not from the
    // switches.
    toggle->setOnChanged([this, toggle, part](bool on) {
      parts_.*part = on;
      toggle->setValue(on);
      sync();
    });
    well->addRow(exportSwitchRow(title, QString::fromUtf8(row.description), toggle));
  }
  well->addTo(column);
  // Sets the button's first action; without it, the button would do nothing until a switch was
  // changed.
  sync();
}

// Gives null when no row has this title. The match is exact, including case.
Za4Switch* Za4ExportOptions::partSwitch(const QString& title) const {
  return findChild<Za4Switch*>(QStringLiteral("za4-export-part-") + title);
}

// With no part chosen the button gets an empty handler, so an empty selection can't be sent.
// Otherwise the handler reads parts_ when tapped, not when set.
void Za4ExportOptions::sync() {
  if (!parts_.any()) {
    choose_->setOnTap({});
    return;
  }
  choose_->setOnTap([this] { popDataDialogOf(this, std::any(parts_)); });
}

Za4AlertDialog* buildZa4ExportOptionsCard() {
  auto* choose = dataDialogButton(QStringLiteral("Choose destination"), Za4ButtonKind::prominent);
  auto* options = new Za4ExportOptions(choose);
  // Cancel pops without a value, so it can't be taken for a choice of parts.
  auto [cancel, rest] = za4DialogFooter(choose, [options] { popDataDialogOf(options, std::nullopt); });
  Za4AlertDialogParams params{.title = QStringLiteral("Export Tivro data"),
                              .message = QStringLiteral("Choose what this export includes."),
                              .icon = TivroIcons::download};
  params.maxWidth = 460;
  return new Za4AlertDialog(params, options, {cancel, rest});
}

Za4AlertDialog* buildZa4ImportPreviewCard(const DataImportPreview& preview) {
  auto* well = new Za4Well;
  // A workspace without a name is shown by its id, so the row isn't blank.
  const QString source = preview.sourceWorkspaceName.isEmpty() ? preview.sourceWorkspaceId : preview.sourceWorkspaceName;
  well->addRow(previewValueRow(QStringLiteral("Source workspace"), source));
  well->addRow(previewValueRow(QStringLiteral("Presentations"), QString::number(preview.counts.presentations)));
  well->addRow(previewValueRow(QStringLiteral("Media files"), QString::number(preview.counts.mediaItems)));
  well->addRow(previewValueRow(QStringLiteral("Bible versions"), QString::number(preview.counts.bibleVersions)));
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  well->addTo(column);
  auto* import = dataDialogButton(QStringLiteral("Import"), Za4ButtonKind::prominent);
  import->setOnTap([import] { popDataDialogOf(import, std::any(true)); });
  // Here Cancel pops an explicit false, the counterpart of the true popped by Import.
  auto [cancel, rest] = za4DialogFooter(import, [body] { popDataDialogOf(body, std::any(false)); });
  Za4AlertDialogParams params{
      .title = QStringLiteral("Import Tivro export"),
      .message = QStringLiteral("Imported content is added to this workspace. Nothing is overwritten; duplicate names are renamed."),
      .icon = TivroIcons::importItem};
  params.maxWidth = 440;
  return new Za4AlertDialog(params, body, {cancel, rest});
}

QCoro::Task<std::optional<DataExportParts>> showZa4ExportOptionsDialog(QWidget* context) {
  const std::function<QWidget*()> build = [] { return buildZa4ExportOptionsCard(); };
  co_return co_await showZa4Dialog<DataExportParts>(context, build);
}

QCoro::Task<bool> showZa4ImportPreviewDialog(QWidget* context, DataImportPreview preview) {
  // The builder holds its own copy of the preview, and the parameter is taken by value, so neither
  // depends on the caller's object while the dialog is open.
  const std::function<QWidget*()> build = [preview] { return buildZa4ImportPreviewCard(preview); };
  const std::optional<bool> answer = co_await showZa4Dialog<bool>(context, build);
  // A dialog closed without an answer counts as a refusal, so the import needs an explicit true.
  co_return answer.value_or(false);
}

}  // namespace tivro

#include "moc_za4_data_dialogs.cpp"
