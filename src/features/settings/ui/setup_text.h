#pragma once
// Text on setup pages and their dialogs that wraps to the width it is given and asks for the
// height that width needs.
#include "ui/za4/za4_views.h"

namespace tivro {

Za4TextView* setupWrappedText(const QString& text, const Za4TextStyle& style, Za4Token color);

}  // namespace tivro
