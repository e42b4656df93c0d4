#pragma once
// The modal picker in which the operator chooses a picture or a video of the media library, or
// asks for a file from the computer instead.
#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/media/models/media_item_record.h"
#include "features/media/models/media_pick.h"
#include "platform/state/state.h"

class QWidget;

namespace tivro {

// Offers the items of `type`, in the given order. None when cancelled or dismissed.
QCoro::Task<std::optional<Za4MediaPick>> showZa4MediaPicker(QWidget* context, ProviderContainer& container,
                                                            QList<MediaItemRecord> items, MediaItemType type);

// The dialog's card, for callers that drive the route themselves (and tests).
QWidget* makeZa4MediaPickerDialog(ProviderContainer& container, const QList<MediaItemRecord>& items, MediaItemType type,
                                  const QSize& window);

}  // namespace tivro
