#pragma once
// A slide's background from the slide, its layout or its master, reduced to one colour or one
// picture. Gradients and patterns keep one colour and say so.
#include "tivro_pptx/src/theme/pptx_slide_context.h"

#include <QSet>

namespace tivro {

// `reportedParts` lives for the whole deck: a layout or master background's warnings are
// passed on the first time that part is looked at only.
std::optional<PptxBackground> resolveBackground(PptxContextLoader& loader, const PptxSlideContext& context,
                                                QSet<QString>& reportedParts, int slideNumber,
                                                QList<PptxWarning>& warnings);

}  // namespace tivro
