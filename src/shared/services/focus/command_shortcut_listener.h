#pragma once
// The view around the shell entry that turns key presses outside text fields into commands.
// Until the command registry exists it only hosts its child.
#include "shared/widgets/single_child_host.h"

namespace tivro {

class CommandShortcutListener : public SingleChildHost {
  Q_OBJECT
 public:
  using SingleChildHost::SingleChildHost;
};

}  // namespace tivro
