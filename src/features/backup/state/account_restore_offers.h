#pragma once
// The account sheet's restore offer, answered by the restore controller; start-up binds it.
#include "platform/state/state.h"

namespace tivro {

Override accountRestoreOffersFromBackup();

}  // namespace tivro
