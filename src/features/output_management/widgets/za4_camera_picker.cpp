/*
 * Fills the picker with a single wrapping text, the notice that the stage camera is unavailable,
 * laid out without margins.
 */
#include "features/output_management/widgets/za4_camera_picker.h"

#include <QVBoxLayout>

#include "features/output_management/services/stage_camera.h"
#include "ui/za4/za4_views.h"

namespace tivro {

Za4CameraPicker::Za4CameraPicker(ProviderContainer& container, std::optional<QString> deviceId,
                                 std::function<void(const QString&)> onChanged, QWidget* parent)
    : Za4Widget(parent),
      camera_(container.read(stageCameraProvider)),
      deviceId_(std::move(deviceId)),
      onChanged_(std::move(onChanged)),
      notice_(new Za4TextView(stageCameraUnavailableNotice(), Za4Type::label, &Za4Colors::text2)) {
  setObjectName(QStringLiteral("za4-camera-picker"));
  notice_->setWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The notice is created without a parent; adding it to this widget's layout makes the widget its
  // parent, which then deletes it.
  layout->addWidget(notice_);
}

QString Za4CameraPicker::noticeText() const { return notice_->text(); }

}  // namespace tivro

#include "moc_za4_camera_picker.cpp"
