#pragma once
// A show driven by the phone remote over loopback, for the remote's benchmarks: one presentation
// open, the remote's server on 127.0.0.1 and a port of its own, secrets and settings in memory.
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "fixed_deck_reader.h"
#include "features/account/services/secure_secret_store.h"
#include "features/remote_control/state/remote_control_host.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "state/settings/app_settings_store.h"

namespace tivro::bench {

class BenchSecrets final : public SecureSecretStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
  QCoro::Task<SecureSecretWriteResult> write(QString, QString) override {
    co_return SecureSecretWriteResult{true, SecureStorageAvailability::available, std::nullopt};
  }
  QCoro::Task<> remove(QString) override { co_return; }
  QCoro::Task<SecureStorageAvailability> availability() override { co_return SecureStorageAvailability::available; }
};

// The overrides of such a show over `deck`, with `renderer` (the remote's pictures) added.
inline std::vector<Override> remoteShowOverrides(const SlideDeck& deck, Override renderer) {
  return {
      secureSecretStoreProvider.overrideWithValue(std::shared_ptr<SecureSecretStore>(std::make_shared<BenchSecrets>())),
      appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(std::make_shared<InMemorySettingsStore>())),
      deckReaderProvider.overrideWithValue(std::shared_ptr<DeckReader>(std::make_shared<FixedDeckReader>(deck))),
      openDeckProvider.overrideWith([deck](Ref&) { return std::optional<SlideDeck>(deck); }),
      std::move(renderer),
      remoteControlServerBinderProvider.overrideWith([](Ref&) -> RemoteControlServerBinder {
        return [](QHostAddress, quint16) -> QCoro::Task<std::shared_ptr<RemoteHttpServer>> {
          auto server = std::make_shared<RemoteHttpServer>();
          if (!server->listen(QHostAddress::AnyIPv4, 0)) throw std::runtime_error("no port");
          co_return server;
        };
      }),
      remoteControlNetworkInterfacesLoaderProvider.overrideWith([](Ref&) -> RemoteControlInterfacesLoader {
        return []() -> QCoro::Task<QList<RemoteNetworkInterface>> { co_return QList<RemoteNetworkInterface>{}; };
      }),
  };
}

// The switch may finish before the caller's loop runs (then there is nothing to wait for).
inline QCoro::Task<> switchOn(RemoteControlHostController* host, bool* on, QEventLoop* done) {
  co_await host->setEnabled(true);
  *on = true;
  done->quit();
}

// Opens the deck's presentation and switches the remote on; false when it did not start.
inline bool startRemoteShow(ProviderContainer& container, const SlideDeck& deck) {
  container.read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        PresentationRef{.id = "p", .deckId = deck.id, .title = deck.name, .kind = PresentationKind::presentation});
  auto& host = container.read(remoteControlHostProvider.controller());
  QEventLoop wait;
  QTimer::singleShot(15000, &wait, &QEventLoop::quit);
  bool on = false;
  switchOn(&host, &on, &wait);
  if (!on) wait.exec();
  return container.read(remoteControlHostProvider).port.has_value();
}

}  // namespace tivro::bench
