#pragma once
// The church's cloud copy this computer lacks, as the account sheet offers it after a sign-in.
// The backup answers it through the provider start-up binds; unbound, nothing is offered.
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/state.h"

namespace tivro {

struct AccountRestoreOffer {
  QString deviceName;
  qint64 createdAtEpochMs = 0;
  bool operator==(const AccountRestoreOffer&) const = default;
};

class AccountRestoreOffers {
 public:
  virtual ~AccountRestoreOffers() = default;
  // The church's latest copy, when this computer holds no library of the church.
  virtual QCoro::Task<std::optional<AccountRestoreOffer>> latest() = 0;
  // Starts restoring that copy; returns at once.
  virtual void restoreLatest() = 0;
};

inline const auto accountRestoreOffersProvider = Provider<std::shared_ptr<AccountRestoreOffers>>(
    [](Ref&) { return std::shared_ptr<AccountRestoreOffers>(); }, {.name = "accountRestoreOffers"});

}  // namespace tivro
