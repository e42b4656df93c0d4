#pragma once
// A short message for the stage display, the audience screen or both, and the one way to hide
// whatever message is showing. The stage message lives in the production runtime and the
// audience one in the audience layers; the popover keeps nothing between openings.
#include "features/production_tools/models/production_runtime_state.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <functional>

namespace tivro {

class Za4Button;
class Za4SegmentedControl;
class Za4Switch;
class Za4TextEditor;
class Za4TextView;

inline constexpr int kMessageMaxCharacters = 80;

// User-perceived characters (grapheme clusters).
qsizetype graphemeCount(const QString& text);
// The first `limit` user-perceived characters.
QString graphemePrefix(const QString& text, qsizetype limit);

class Za4MessagePopover : public Za4Widget {
  Q_OBJECT
 public:
  Za4MessagePopover(ProviderContainer& container, std::function<void()> close, QWidget* parent = nullptr);
  ~Za4MessagePopover() override;

  void setClose(std::function<void()> close) { close_ = std::move(close); }
  bool canShow() const;
  void show();
  void hide();

  Za4TextEditor* field() const { return field_; }
  Za4Switch* stageSwitch() const { return stageSwitch_; }
  Za4Switch* audienceSwitch() const { return audienceSwitch_; }
  Za4SegmentedControl* tone() const { return tone_; }
  Za4Button* hideButton() const { return hide_; }
  Za4Button* showButton() const { return show_; }
  QWidget* stageWarning() const { return stageWarning_; }
  QString counterText() const;
  QString targetText() const;

 private:
  void rebuild();
  void textEdited();

  ProviderContainer& container_;
  std::function<void()> close_;
  RuntimeMessageVariant variant_ = RuntimeMessageVariant::info;
  bool stage_ = true;
  bool audience_ = false;
  QWidget* stageWarning_;
  Za4TextView* target_;
  Za4SegmentedControl* tone_;
  Za4TextEditor* field_;
  Za4TextView* counter_;
  Za4Switch* stageSwitch_;
  Za4Switch* audienceSwitch_;
  Za4Button* hide_;
  Za4Button* show_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
