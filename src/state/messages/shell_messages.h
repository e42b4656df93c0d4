#pragma once
// The window's message bar: one transient line at the bottom of the main window that tells the
// outcome of an action. Any view, setup page or flow of the window posts through its container;
// a newer message replaces the one shown, and each stays for 4 s.
//
//   showShellMessage(container, QStringLiteral("Open a presentation first."));
#include "platform/async/timer_source.h"
#include "platform/state/state.h"

#include <QString>
#include <chrono>
#include <optional>

namespace tivro {

inline constexpr std::chrono::milliseconds kShellMessageDuration{4000};

struct ShellMessage {
  QString text;
  // Tells two postings of the same words apart: each one is shown afresh.
  quint64 serial = 0;
  bool operator==(const ShellMessage&) const = default;
};

class ShellMessageController : public StateController<std::optional<ShellMessage>> {
 public:
  explicit ShellMessageController(Ref ref) : StateController(std::nullopt), ref_(std::move(ref)) {}

  // Blank text shows nothing.
  void show(const QString& text);
  void dismiss();

 protected:
  void onDispose() override { expiry_.cancel(); }

 private:
  Ref ref_;
  quint64 serial_ = 0;
  TimerHandle expiry_;
};

extern const ControllerProvider<ShellMessageController> shellMessageProvider;

inline void showShellMessage(ProviderContainer& container, const QString& text) {
  container.read(shellMessageProvider.controller()).show(text);
}
inline void showShellMessage(const Ref& ref, const QString& text) {
  ref.read(shellMessageProvider.controller()).show(text);
}

}  // namespace tivro
