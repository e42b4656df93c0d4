/*
 * Shows the performance profiles, the choice of graphics processor and some explaining text, and
 * sends a tapped choice to its controller. The profile rows are made once, and later changes only
 * move the mark between them. The graphics section is thrown away and made again on each change of
 * its provider, because its names, its footer and even its presence depend on that state. Both
 * lists use SetupChoiceRow, which draws a selection but does not decide it.
 */
#include "features/settings/ui/za4_performance_page.h"

#include "features/settings/ui/settings_radio_mark.h"
#include "features/settings/ui/setup_outcome.h"
#include "features/settings/ui/setup_read_guard.h"
#include "state/settings/general_settings.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/motion/za4_state_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tivro {
namespace {

constexpr TivroGlyph kLowGlyph = 0xE01A;
constexpr TivroGlyph kHighGlyph = 0xE08F;
constexpr TivroGlyph kMidGlyph = 0xE028;
constexpr TivroGlyph kAutomaticGlyph = 0xE072;

struct ProfileRow {
  PerformanceProfile profile;
  const char* title;
  TivroGlyph icon;
  const char* second;
  const char* third;
};

// The order here is the order on the page. The titles differ from the enum names, with balanced
// shown as "Mid" and quality as "Highest". A profile without an entry gets no row, and
// profileRow() returns null for it.
const ProfileRow kProfileRows[] = {
    {PerformanceProfile::lowSpec, "Low", kLowGlyph,
     "Least live-output overhead: less preload, capture and network output work.",
     "Reliability first · 4 GB RAM, integrated graphics, dual 1080p"},
    {PerformanceProfile::balanced, "Mid", kMidGlyph,
     "Responsive live output with enough preview and preload for a smooth workflow.",
     "Balanced default · most production computers"},
    {PerformanceProfile::quality, "Highest", kHighGlyph,
     "Richer preloading and higher optional output quality when the computer has headroom.",
     "Maximum smoothness · spare CPU, GPU and memory"},
};

// Wraps: these sentences are longer than the value column and would otherwise be cut.
QWidget* readOnlyRow(const QString& label, const QString& text) {
  auto* value = new Za4TextView(text, Za4Type::body, &Za4Colors::text);
  value->setWrap(true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  value->setSizePolicy(policy);
  return new Za4FormRow(label, value);
}

}  // namespace

QString gpuSectionFooter(const GpuPreferenceState& state) {
  // Compares the choice with what this run uses. If automatic is in use and power saving is
  // picked, the text asks for a restart and says that Tivro keeps using the GPU each screen is
  // plugged into. Picking automatic again brings the plain sentence back.
  if (!state.info || state.info->applied == state.choice) return QStringLiteral("Takes effect the next time Tivro starts.");
  QString current;
  switch (state.info->applied) {
    case GpuChoice::highPerformance: current = state.info->highPerformance; break;
    case GpuChoice::powerSaving: current = state.info->powerSaving; break;
    case GpuChoice::automatic: current = QStringLiteral("the GPU each screen is plugged into"); break;
  }
  return QStringLiteral("Restart Tivro to switch. Until then it keeps using ") + current + QLatin1Char('.');
}

// Choice row

SetupChoiceRow::SetupChoiceRow(const QString& title, TivroGlyph icon, const QString& second, const QString& third,
                               bool selected, QWidget* parent)
    : Za4Pressable(parent), selected_(selected), ring_(this, 4) {
  // Assistive tools are told of a radio button with its state, since the row is a custom-drawn
  // widget that they could not recognise by themselves.
  za4SetAccessibleRole(this, QAccessible::RadioButton);
  za4SetAccessibleChecked(this, selected);
  za4SetAccessibleSelected(this, selected);
  setAccessibleName(title);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 8, 10, 8);
  row->setSpacing(10);
  radio_ = new SettingsRadioMark(selected);
  row->addWidget(radio_, 0, Qt::AlignTop);
  row->addWidget(new Za4GlyphView(icon, 16, &Za4Colors::text3), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(1);
  auto* titleView = new Za4TextView(title, Za4Type::bodyStrong, &Za4Colors::text);
  auto* secondView = new Za4TextView(second, Za4Type::callout, &Za4Colors::text);
  auto* thirdView = new Za4TextView(third, Za4Type::label, &Za4Colors::text3);
  secondView->setWrap(true);
  thirdView->setWrap(true);
  text->addWidget(titleView);
  text->addWidget(secondView);
  text->addWidget(thirdView);
  row->addLayout(text, 1);
  // Lets clicks on the mark, icon and texts fall through to the row, which handles the tap. This
  // must follow addLayout(), because the three texts become children of the row only there, and
  // findChildren() would miss them earlier.
  for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Keeps the field, the radio mark, the accessible state and the background in step. A call with
// the value already held returns early and causes no repaint.
void SetupChoiceRow::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  radio_->setSelected(selected);
  za4SetAccessibleChecked(this, selected);
  za4SetAccessibleSelected(this, selected);
  update();
}

// The second and third texts wrap, so the row's height depends on its width, and the layout inside
// knows it.
int SetupChoiceRow::heightForWidth(int width) const { return layout()->heightForWidth(width); }
QSize SetupChoiceRow::sizeHint() const { return layout()->sizeHint(); }

void SetupChoiceRow::pressStateChanged() {
  ring_.setVisible(pressState().focusVisible);
  update();
}

void SetupChoiceRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QColor fill(0, 0, 0, 0);
  // Selection wins over hover, so a selected row looks the same under the pointer. With neither,
  // the fill stays fully transparent and nothing is painted.
  if (selected_)
    fill = t.color(&Za4Colors::accentTint);
  else if (pressState().hovered)
    fill = t.color(&Za4Colors::fillH);
  if (fill.alpha() == 0) return;
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), {fill, t.px(4)});
}

// Page

Za4PerformancePage::Za4PerformancePage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-performance-page"));
  ProviderContainer* c = &container;
  const PerformanceProfile current = container.read(generalSettingsProvider.select(&GeneralSettings::performanceProfile));
  QList<QWidget*> rows;
  for (const ProfileRow& r : kProfileRows) {
    // The table holds UTF-8 text with characters outside ASCII, such as the middle dot, so it is
    // decoded as such.
    auto* row = new SetupChoiceRow(QString::fromUtf8(r.title), r.icon, QString::fromUtf8(r.second),
                                   QString::fromUtf8(r.third), r.profile == current);
    row->setObjectName(QStringLiteral("za4-performance-") + performanceProfileName(r.profile));
    const PerformanceProfile profile = r.profile;
    // The tap sends the change and leaves the mark alone. The mark moves when the provider reports
    // another profile and showProfile() runs.
    row->setOnTap([this, c, profile] {
      runSetupChange(this, *c, c->read(generalSettingsProvider.controller()).setPerformanceProfile(profile),
                     QStringLiteral("The performance profile could not be saved."));
    });
    profileRows_.push_back({r.profile, row});
    rows.push_back(row);
  }
  auto* profile = new Za4SettingsSection(QStringLiteral("Profile"), rows);
  profile->setFooter(QStringLiteral("Mid suits most computers. Changes apply at once."));

  // Stays in the page for good and holds the place of the graphics section, which can then be
  // replaced or left out without disturbing the sections around it.
  gpuHolder_ = new QWidget;
  auto* holderLayout = new QVBoxLayout(gpuHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);

  auto* changes = new Za4SettingsSection(
      QStringLiteral("What this changes"),
      {readOnlyRow(QStringLiteral("Preload"),
                   QStringLiteral("Low reduces preload budgets and hidden video prewarming. Highest preloads more on "
                                  "capable computers.")),
       readOnlyRow(QStringLiteral("Thumbnails"),
                   QStringLiteral("Thumbnail capture stays bounded so slide grids keep up during fast navigation.")),
       readOnlyRow(QStringLiteral("NDI"), QStringLiteral("Low lowers NDI capture size and rate so network output never "
                                                         "competes with the live screen."))});

  // The guard covers the profile section alone, as that is the part read from the general
  // settings. The graphics choice has its own provider.
  auto* guarded = new SetupReadGuard(container, {QString::fromLatin1(kGeneralSettingsKey)}, QStringLiteral("the performance profile"), profile);
  page_ = new Za4SettingsPage({guarded, gpuHolder_, changes}, 720, this);
  // Runs once the holder has been given to the page: showing a widget that has no parent would
  // open it as a window of its own.
  rebuildGpu();
  // Watches one field of the general settings, so a change to another setting does not touch the
  // rows.
  watches_.push_back(container.listen(generalSettingsProvider.select(&GeneralSettings::performanceProfile),
                                      [this](const PerformanceProfile& p) { showProfile(p); }));
  watches_.push_back(container.listen(gpuPreferenceProvider, [this](const GpuPreferenceState&) { rebuildGpu(); }));
}

Za4PerformancePage::~Za4PerformancePage() = default;

SetupChoiceRow* Za4PerformancePage::profileRow(PerformanceProfile profile) const {
  for (const auto& [p, row] : profileRows_)
    if (p == profile) return row;
  return nullptr;
}

SetupChoiceRow* Za4PerformancePage::gpuRow(GpuChoice choice) const {
  for (const auto& [g, row] : gpuRows_)
    if (g == choice) return row;
  return nullptr;
}

void Za4PerformancePage::showProfile(PerformanceProfile profile) {
  // Goes over all rows so the old mark is cleared as the new one is set. Rows whose state stays
  // the same return at once.
  for (const auto& [p, row] : profileRows_) row->setSelected(p == profile);
}

void Za4PerformancePage::rebuildGpu() {
  if (gpuSection_) {
    // Hidden right away because deleteLater() waits for the event loop, and until then the old
    // section would show beside the new one.
    gpuSection_->hide();
    gpuSection_->deleteLater();  // the rebuild may run inside one of its rows' taps
    gpuSection_ = nullptr;
  }
  // These pointers lead into the section being deleted, so gpuRow() must not hand them out any
  // longer. They are cleared before the early return below as well.
  gpuRows_.clear();
  const GpuPreferenceState state = container_.read(gpuPreferenceProvider);
  // With no GPU information or no real choice, the holder is hidden, and the return below leaves
  // no section and no rows behind.
  gpuHolder_->setVisible(state.info && state.info->hasChoice());
  if (!state.info || !state.info->hasChoice()) return;
  const GpuInfo& info = *state.info;
  struct Row {
    GpuChoice choice;
    QString title;
    TivroGlyph icon;
    QString second;
    QString third;
  };
  // Built on each call, unlike the profile table, because two of the lines carry the GPU names
  // found on this computer.
  const Row table[] = {
      {GpuChoice::automatic, QStringLiteral("Automatic"), kAutomaticGlyph,
       QStringLiteral("Each output uses the GPU its screen is plugged into, so no frame is copied between GPUs."),
       QStringLiteral("Recommended")},
      {GpuChoice::powerSaving, QStringLiteral("Power saving"), kLowGlyph, info.powerSaving,
       QStringLiteral("Integrated graphics · cooler, longer on battery")},
      {GpuChoice::highPerformance, QStringLiteral("High performance"), kHighGlyph, info.highPerformance,
       QStringLiteral("Discrete graphics · more headroom; screens plugged into the other GPU get a copy of every frame")},
  };
  ProviderContainer* c = &container_;
  QList<QWidget*> rows;
  for (const Row& r : table) {
    // Marks the saved choice, which can differ from the GPU in use until a restart. The footer
    // below explains that difference.
    auto* row = new SetupChoiceRow(r.title, r.icon, r.second, r.third, r.choice == state.choice);
    row->setObjectName(QStringLiteral("za4-gpu-") + gpuChoiceName(r.choice));
    const GpuChoice choice = r.choice;
    row->setOnTap([this, c, choice] {
      runSetupChange(this, *c, c->read(gpuPreferenceProvider.controller()).select(choice),
                     QStringLiteral("The graphics processor choice could not be saved."));
    });
    gpuRows_.push_back({r.choice, row});
    rows.push_back(row);
  }
  gpuSection_ = new Za4SettingsSection(QStringLiteral("Graphics processor"), rows);
  gpuSection_->setFooter(gpuSectionFooter(state));
  gpuHolder_->layout()->addWidget(gpuSection_);
}

void Za4PerformancePage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  page_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_performance_page.cpp"
