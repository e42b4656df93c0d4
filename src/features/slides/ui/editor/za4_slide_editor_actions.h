#pragma once
// The operations the slide editor host hands its frame, built anew on every rebuild. An absent
// optional operation disables its control.
#include "features/slides/models/slide.h"
#include "features/slides/ui/editor/slide_editor_alignment.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

struct Za4SlideEditorActions {
  std::function<void()> onClose{};
  std::function<void(Slide)> onSlideChanged{};
  std::function<void(std::optional<QString>, bool additive)> onSelect{};
  std::function<void(QString)> onSwitchSlide{};
  std::function<QCoro::Task<>()> onAddSlide{};
  std::function<QCoro::Task<>()> onDuplicateSlide{};
  std::function<void()> onAddText{};
  std::function<void()> onAddShape{};
  std::function<QCoro::Task<>()> onAddImage{};
  std::function<QCoro::Task<>()> onAddVideo{};
  std::function<QCoro::Task<>()> onSetBackgroundImage{};
  std::function<QCoro::Task<>()> onSetBackgroundVideo{};
  std::function<void()> onClearBackgroundMedia{};
  std::function<void(SlideAlignmentAction)> onAlign{};
  std::function<void(int)> onMoveOrder{};
  std::function<void()> onDuplicateElement{};
  std::function<void()> onDeleteElement{};
  std::function<void()> onToggleDesigner{};
  std::function<void(std::function<TextSlideElement(const TextSlideElement&)>)> onMutateText{};
  std::function<QCoro::Task<>()> onPickTextFill{};
  std::function<QCoro::Task<>(QStringList, std::function<Slide(const Slide&)>)> onApplyToOtherSlides{};
  std::function<void()> onUndo{};  // absent while there is nothing to undo
  bool isTemplateDeck = false;
  std::function<void(QStringList, std::optional<QString>)> onSetSelection{};
  std::function<void()> onRedo{};  // absent while there is nothing to redo
};

}  // namespace tivro
