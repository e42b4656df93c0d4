/*
 * Builds a settings page with two cards, one to pick the default Bible version and one to list the
 * installed translations. Both are drawn from the inventory provider and the Scripture settings
 * provider. A change in either calls rebuild, which reads both again and gives the two slots new
 * content instead of patching the old. The picker and the row buttons share one setter, which
 * saves through the settings controller and leaves the display to the listeners. The free
 * functions turn an inventory into labels and captions and know nothing of the page.
 */
#include "features/settings/ui/za4_scripture_page.h"
#include "state/settings/settings_keys.h"

#include "features/settings/ui/setup_outcome.h"
#include "features/settings/ui/setup_read_guard.h"
#include "features/settings/ui/setup_slot.h"
#include "features/settings/ui/setup_text.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace tivro {
namespace {

const QString kBible = QStringLiteral("Bible");
constexpr Za4TextStyle kTagStyle = Za4Type::micro;

// A version that is not among the visible installs is shown by its bare id. A match puts the name
// first, so "KJV" named "King James" gives "King James (KJV)".
QString versionLabel(const ScriptureTranslationInventory& inventory, const QString& version) {
  for (const BibleTranslationInstall& install : inventory.visibleInstalls)
    if (install.version == version) return install.displayName + QStringLiteral(" (") + version + QLatin1Char(')');
  return version;
}

// Serves the states with nothing to choose: loading, failed and empty.
QWidget* textRow(const QString& label, const QString& value, std::optional<QString> caption = std::nullopt) {
  return new Za4FormRow(label, new Za4FormValue(value), std::move(caption));
}

// One installed translation: name, version and verses, tags, import line; the default button.
QWidget* translationRow(const BibleTranslationInstall& install, bool isDefault, std::function<void()> setDefault) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("za4-translation-") + install.version);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(8, 6, 8, 6);  // a form row's padding, so the card's rows line up
  line->setSpacing(12);
  auto* text = new QVBoxLayout;
  text->setSpacing(3);
  text->addWidget(setupWrappedText(install.displayName, Za4Type::bodyStrong, &Za4Colors::text));
  text->addWidget(setupWrappedText(install.version + QStringLiteral(" · ") + za4CountLabel(install.rowCount) +
                              QStringLiteral(" verses"),
                          Za4Type::label, &Za4Colors::text2));
  // Collected before any layout is made, so a translation without tags gets no empty line with its
  // spacing.
  QList<ScriptureTag*> tags;
  if (isDefault) tags << new ScriptureTag(QStringLiteral("Default"), true);
  // The tags do not exclude each other, so one install can carry several. This one goes by the
  // version id and the two after it by flags.
  if (install.version == QLatin1String(kSampleBibleVersion)) tags << new ScriptureTag(QStringLiteral("Sample fallback"), false);
  if (install.isBundled) tags << new ScriptureTag(QStringLiteral("Bundled"), false);
  if (install.isPublicDomain) tags << new ScriptureTag(QStringLiteral("Public domain"), false);
  if (!tags.isEmpty()) {
    auto* tagLine = new QHBoxLayout;
    tagLine->setSpacing(6);
    for (ScriptureTag* tag : tags) tagLine->addWidget(tag);
    // The stretch takes the spare width and keeps the tags together on the left.
    tagLine->addStretch(1);
    text->addLayout(tagLine);
  }
  // A source that is empty or only spaces would leave nothing after the dot, so a general name
  // stands in.
  const QString source = install.source.trimmed().isEmpty() ? QStringLiteral("Local database") : install.source;
  text->addWidget(setupWrappedText(QStringLiteral("Imported ") + scriptureImportedAtLabel(install.importedAt) +
                              QStringLiteral(" · ") + source,
                          Za4Type::label, &Za4Colors::text2));
  line->addLayout(text, 1);
  auto* button = new Za4Button(isDefault ? QStringLiteral("Default") : QStringLiteral("Set as default"),
                               Za4ButtonKind::gray, Za4ControlSize::small);
  button->setObjectName(QStringLiteral("za4-translation-default-") + install.version);
  // The current default gets no tap handler: its button only names the state and cannot save the
  // same version again.
  if (!isDefault) button->setOnTap(std::move(setDefault));
  line->addWidget(button, 0, Qt::AlignTop);
  // The wrapped texts grow taller as the row gets narrower, so the policy says that height depends
  // on width.
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  row->setSizePolicy(policy);
  return row;
}

}  // namespace

QString scriptureImportedAtLabel(qint64 epochMs) {
  // Without this test a stored 0 would be shown as a date at the 1970 epoch.
  if (epochMs < 1) return QStringLiteral("date unknown");
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  // Pads with zeros to two digits whatever the system locale is, so 7 becomes "07".
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return QString::number(d.year()) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day()) +
         QLatin1Char(' ') + two(t.hour()) + QLatin1Char(':') + two(t.minute());
}

// The first matching case wins, and the note on the hidden fallback can follow whichever sentence
// was chosen.
QString scriptureInventoryStatus(const ScriptureTranslationInventory& inventory) {
  QString status;
  if (inventory.isSampleFallbackOnly()) {
    status = QStringLiteral(
        "Only the built-in Tivro Sample is available. It keeps Scripture usable until real translations are "
        "installed.");
  } else if (inventory.bundledPublicDomainCount() == 0) {
    // A bundled count of zero does not mean an empty list, since translations may have come
    // another way. The two cases get different words.
    status = inventory.visibleInstalls.empty()
                 ? QStringLiteral("No translations are installed yet; Scripture stays on its fallback.")
                 : QStringLiteral("Version pickers list only installed, usable translations.");
  } else {
    status = QStringLiteral("Bundled public-domain translations are installed and ready. No download is needed.");
  }
  if (inventory.hidesSampleFallbackFromPrimaryList()) status += QStringLiteral(" The Tivro Sample stays as a hidden fallback.");
  return status;
}

// With no saved default the last caption applies, even though a version is in effect: only a saved
// choice that could not be kept is worth a notice.
QString scriptureDefaultCaption(const ScriptureTranslationInventory& inventory, const std::optional<QString>& saved) {
  if (inventory.visibleInstalls.empty())
    return QStringLiteral("Install or bootstrap translations before choosing a default version.");
  const std::optional<QString> effective = inventory.resolvePreferredVersion(saved);
  // With "ASV" saved and "KJV" resolved, the caption names KJV. When nothing resolves, the saved
  // value still differs from the empty result, and the words fall back to "the first version".
  if (saved && saved != effective) {
    return QStringLiteral("The saved default isn’t installed any more, so Tivro uses ") +
           effective.value_or(QStringLiteral("the first version")) + QStringLiteral(" until you choose another.");
  }
  return QStringLiteral("Scripture starts with this version for direct input and guided picking.");
}

// Tag

ScriptureTag::ScriptureTag(const QString& text, bool highlighted, QWidget* parent)
    : Za4Widget(parent), text_(text), highlighted_(highlighted) {
  setObjectName(QStringLiteral("za4-translation-tag"));
  setAccessibleName(text);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Rounded up so that the last letter is not cut: at a scale of 1, a text 30.2 wide plus 12 for the
// sides gives 43.
QSize ScriptureTag::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF metrics(t.font(kTagStyle));
  return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + t.px(12))), static_cast<int>(std::ceil(t.px(18)))};
}

void ScriptureTag::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  // A radius of half the height makes the ends full half circles, 9 for a height of 18.
  pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  p.fillPath(pill, t.color(highlighted_ ? &Za4Colors::accentTint : &Za4Colors::fill));
  p.setFont(t.font(kTagStyle));
  p.setPen(t.color(highlighted_ ? &Za4Colors::accentText : &Za4Colors::text2));
  p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

// Page

Za4ScripturePage::Za4ScripturePage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-scripture-page"));
  // The slots stay for the life of the page, and rebuild only exchanges what is in them.
  defaultCard_ = new SetupSlot;
  installedCard_ = new SetupSlot;
  // Only the default card sits behind the guard, because it alone edits the value stored under
  // this key. The installed list stays outside it.
  auto* guarded = new SetupReadGuard(container, {kScriptureSettingsKey},
                                     QStringLiteral("the Scripture settings"), defaultCard_);
  page_ = new Za4SettingsPage({guarded, installedCard_}, 720, this);
  rebuild();
  watches_.push_back(container.listen(scriptureTranslationInventoryProvider,
                                      [this](const AsyncValue<ScriptureTranslationInventory>&) { rebuild(); }));
  watches_.push_back(container.listen(scriptureSettingsProvider, [this](const ScriptureSettingsState&) { rebuild(); }));
}

Za4ScripturePage::~Za4ScripturePage() = default;

// The inventory is known, failed or still loading, and each state must fill defaultRow and
// installedRows, since both cards are built from them below.
void Za4ScripturePage::rebuild() {
  ProviderContainer* c = &container_;
  const AsyncValue<ScriptureTranslationInventory> inventory = container_.read(scriptureTranslationInventoryProvider);
  const std::optional<QString> saved = container_.read(scriptureSettingsProvider).settings.defaultVersion;
  // Copied into the picker and into each row's callback, so both ways of choosing save alike and
  // fail with the same message.
  auto setDefault = [this, c](const QString& version) {
    runSetupChange(this, *c, c->read(scriptureSettingsProvider.controller()).setDefaultVersion(version),
                   QStringLiteral("The default Bible could not be saved."));
  };

  QWidget* defaultRow = nullptr;
  QList<QWidget*> installedRows;
  std::optional<QString> footer;
  // A value is tested before an error, so a provider that reports both keeps its list on screen.
  if (const ScriptureTranslationInventory* known = inventory.value()) {
    // The callbacks outlive this call, so they capture a copy and not a pointer into the local
    // result.
    const ScriptureTranslationInventory shown = *known;
    // The picker's selection and the rows' Default tag both use this resolved version, so they
    // cannot disagree. When nothing resolves, no row is marked.
    const std::optional<QString> effective = shown.resolvePreferredVersion(saved);
    QVariantList values;
    for (const QString& version : shown.visibleVersions()) values << version;
    auto* picker = new Za4FormPicker(
        kBible, effective ? std::optional<QVariant>(*effective) : std::nullopt, values,
        [shown](const QVariant& v) { return versionLabel(shown, v.toString()); },
        [setDefault](const QVariant& v) { setDefault(v.toString()); }, scriptureDefaultCaption(shown, saved));
    picker->setButtonKey(QStringLiteral("za4-default-bible"));
    picker->setPlaceholder(QStringLiteral("No installed versions"));
    defaultRow = picker;
    footer = scriptureInventoryStatus(shown);
    if (shown.visibleInstalls.empty()) {
      installedRows << textRow(QString(), QStringLiteral("No installed translations"),
                               QStringLiteral("Bootstrap or import local Bible data to fill this list."));
    }
    for (const BibleTranslationInstall& install : shown.visibleInstalls) {
      const QString version = install.version;
      installedRows << translationRow(install, effective == version, [setDefault, version] { setDefault(version); });
    }
  } else if (inventory.hasError()) {
    defaultRow = textRow(kBible, QStringLiteral("Unavailable"),
                         QStringLiteral("Tivro could not load Bible translation settings from the local database."));
    installedRows << textRow(QString(), QStringLiteral("Installed translations unavailable"),
                             QStringLiteral("The local translation list could not be loaded."));
  } else {
    defaultRow = textRow(kBible, QStringLiteral("Loading…"));
    installedRows << textRow(QString(), QStringLiteral("Checking installed translations…"));
  }
  defaultCard_->setContent(new Za4SettingsSection(QStringLiteral("Default version"), {defaultRow}));

  // Always there: it is the way to try again after a failed read.
  refresh_ = new Za4Button(QStringLiteral("Refresh"), Za4ButtonKind::gray, Za4ControlSize::small);
  // refresh_ is set anew on each rebuild, so callers should ask refreshButton() again and not keep
  // an earlier pointer.
  refresh_->setObjectName(QStringLiteral("za4-translations-refresh"));
  refresh_->setIcon(TivroIcons::retry);
  // The tap only invalidates the inventory. The result comes back through the listener set in the
  // constructor.
  refresh_->setOnTap([c] { c->invalidate(scriptureTranslationInventoryProvider); });
  auto* installed = new Za4SettingsSection(QStringLiteral("Installed translations"), installedRows);
  installed->setTrailing(refresh_);
  // Stays empty while loading or after a failure, when there is no inventory to describe.
  installed->setFooter(footer);
  installedCard_->setContent(installed);
}

void Za4ScripturePage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // The inner page is in no layout, so it follows the size only through this call.
  page_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_scripture_page.cpp"
