#pragma once
// The account under test: the loopback fake of the service, an in-memory secret store with
// switches for a missing facility and failing calls, and a container wired to both.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/account/services/account_api_client.h"
#include "features/account/services/secure_secret_store.h"
#include "features/account/state/account_controller.h"
#include "platform/async/fake_time.h"
#include "support/account_fake/fake_account_service.h"
#include "support/account_fake/memory_secret_store.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro::test {

using namespace std::chrono_literals;

inline const QString kEmail = QStringLiteral("ruth@grace.example");
inline const QString kPassword = QStringLiteral("correct horse");

// A signed-up, confirmed account of church "grace" on a started fake.
struct AccountWorld {
  AccountWorld() {
    EXPECT_TRUE(service.start());
    service.now = [time = time] { return time->nowMs(); };
    service.addAccount({kEmail, kPassword, QStringLiteral("Ruth Park"), {}, QStringLiteral("grace"), true, true});
  }
  std::vector<Override> overrides() {
    std::vector<Override> out = fakeTimeOverrides(time);
    out.push_back(accountBaseUrlProvider.overrideWithValue(service.baseUrl()));
    out.push_back(accountApiBoundsProvider.overrideWithValue({std::chrono::milliseconds(1500)}));
    out.push_back(secureSecretStoreProvider.overrideWithValue(secrets));
    return out;
  }
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(QDateTime::currentMSecsSinceEpoch());
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  FakeAccountService service;
};

}  // namespace tivro::test
