#pragma once
// The bottom bin of the show activity as far as templates need it: a header with the "Media"
// and "Templates" tabs (only while templates have a deck to act on) and the template actions,
// and under it the template strip on the "Templates" tab.
#include <QPointer>

#include "features/template_bin/model/template_bin_state.h"
#include "features/template_bin/ui/template_strip.h"
#include "platform/state/state.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_widget.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tivro {


class Za4ShowBin : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4ShowBin(ProviderContainer& container, QWidget* parent = nullptr);
  bool showsTemplates() const;
  Za4TemplateStrip* strip() const { return strip_; }
  Za4SegmentedControl* tabs() const { return tabs_; }
  void rebuildNow();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void rebuild();
  void fitActions();

  ProviderContainer& container_;
  std::vector<ProviderSubscription> subs_;
  QHBoxLayout* header_;
  QVBoxLayout* column_;
  QPointer<Za4SegmentedControl> tabs_;
  QPointer<QWidget> actionsSlot_;
  QPointer<Za4TemplateBinActions> actions_;
  TemplateBinHeaderFit fit_{};
  QPointer<QWidget> body_;
  QPointer<Za4TemplateStrip> strip_;
  bool builtTemplates_ = false;
  bool builtTarget_ = false;
  bool built_ = false;
};

QWidget* makeShowBin(ProviderContainer& container, QWidget* parent);

}  // namespace tivro
