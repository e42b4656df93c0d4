/*
 * Lists the built-in commands as free functions with one shared signature, grouped by the area
 * they act on. The container comes by reference and must outlive the returned task, because a
 * handler may read it again after a suspension. The invocation comes by value, so a suspended
 * handler keeps its own copy.
 */
#pragma once
// The handlers of the built-in commands. Each reads the state of the feature that owns the
// action, checks its one precondition (else a blocked result with one sentence), calls one
// operation and turns the outcome into a result. None shows anything itself.
#include "shared/services/commands/command_model.h"

namespace tivro::builtin {

using Handled = QCoro::Task<CommandExecutionResult>;

// palette, modal, layout, navigation and settings
Handled showCommandPalette(ProviderContainer& c, CommandInvocation invocation);
Handled showQuickOpen(ProviderContainer& c, CommandInvocation invocation);
// Blocked when no modal is open. If the modal takes no cancel action, the layout's overlay is
// hidden instead.
Handled closeModal(ProviderContainer& c, CommandInvocation invocation);  // also the cancel command
// Unlike closeModal this has no fallback: a modal without a confirm action gives a blocked result
// and stays as it is.
Handled confirmModal(ProviderContainer& c, CommandInvocation invocation);
// Falls back to opening quick open when the selected activity has no search to focus, and the
// result's message says so.
Handled focusSearch(ProviderContainer& c, CommandInvocation invocation);
Handled toggleSideBar(ProviderContainer& c, CommandInvocation invocation);
Handled togglePanel(ProviderContainer& c, CommandInvocation invocation);
// Works on the show and scripture activities and is blocked on the others.
Handled toggleInspector(ProviderContainer& c, CommandInvocation invocation);
Handled focusPanel(ProviderContainer& c, CommandInvocation invocation);
Handled focusSideBar(ProviderContainer& c, CommandInvocation invocation);
Handled focusWorkspace(ProviderContainer& c, CommandInvocation invocation);
Handled focusInspector(ProviderContainer& c, CommandInvocation invocation);
Handled switchToShow(ProviderContainer& c, CommandInvocation invocation);
Handled switchToScripture(ProviderContainer& c, CommandInvocation invocation);
Handled switchToMedia(ProviderContainer& c, CommandInvocation invocation);
Handled switchToSettings(ProviderContainer& c, CommandInvocation invocation);
Handled switchToAccount(ProviderContainer& c, CommandInvocation invocation);
// The two cycle commands wrap around at both ends of show, scripture, media, settings.
Handled nextWorkspace(ProviderContainer& c, CommandInvocation invocation);
Handled previousWorkspace(ProviderContainer& c, CommandInvocation invocation);
// Takes an optional "commandId" string in the invocation's args, the command the page should bring
// into focus.
Handled openKeyboardShortcutsPage(ProviderContainer& c, CommandInvocation invocation);
Handled toggleKeyboardShortcutsPage(ProviderContainer& c, CommandInvocation invocation);
// With no main window this still reports executed and changes nothing.
Handled toggleFullScreen(ProviderContainer& c, CommandInvocation invocation);
Handled toggleBoothMode(ProviderContainer& c, CommandInvocation invocation);

// show and presentation
Handled selectPreviousCue(ProviderContainer& c, CommandInvocation invocation);
Handled selectNextCue(ProviderContainer& c, CommandInvocation invocation);
Handled previewSelectedCue(ProviderContainer& c, CommandInvocation invocation);
Handled previousSlide(ProviderContainer& c, CommandInvocation invocation);
Handled nextSlide(ProviderContainer& c, CommandInvocation invocation);
Handled goLive(ProviderContainer& c, CommandInvocation invocation);
Handled retriggerLive(ProviderContainer& c, CommandInvocation invocation);
Handled clearLive(ProviderContainer& c, CommandInvocation invocation);
Handled clearAll(ProviderContainer& c, CommandInvocation invocation);
Handled clearMessages(ProviderContainer& c, CommandInvocation invocation);
Handled clearProps(ProviderContainer& c, CommandInvocation invocation);
Handled clearAnnouncements(ProviderContainer& c, CommandInvocation invocation);
Handled clearSlide(ProviderContainer& c, CommandInvocation invocation);
Handled clearMedia(ProviderContainer& c, CommandInvocation invocation);
Handled toggleDiagnostics(ProviderContainer& c, CommandInvocation invocation);
Handled toggleBlack(ProviderContainer& c, CommandInvocation invocation);
Handled toggleLogo(ProviderContainer& c, CommandInvocation invocation);

// scripture, import and media
Handled scripturePreview(ProviderContainer& c, CommandInvocation invocation);
Handled scriptureGoLive(ProviderContainer& c, CommandInvocation invocation);
Handled scriptureAddToService(ProviderContainer& c, CommandInvocation invocation);
Handled scriptureCreateSlides(ProviderContainer& c, CommandInvocation invocation);
Handled importProPresenter(ProviderContainer& c, CommandInvocation invocation);
// An import that yields no items is reported as blocked, not as executed.
Handled importMedia(ProviderContainer& c, CommandInvocation invocation);
Handled setSelectedMediaAsBackground(ProviderContainer& c, CommandInvocation invocation);
Handled sendSelectedMediaToAudience(ProviderContainer& c, CommandInvocation invocation);

}  // namespace tivro::builtin
