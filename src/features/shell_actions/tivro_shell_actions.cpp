/*
 * Builds the shared shell actions object from the Ref its provider is given.
 */
#include "features/shell_actions/tivro_shell_actions.h"

namespace tivro {

const Provider<std::shared_ptr<TivroShellActions>> tivroShellActionsProvider(
    [](Ref& ref) { return std::make_shared<TivroShellActions>(ref); }, {.name = "tivroShellActions"});

}  // namespace tivro
