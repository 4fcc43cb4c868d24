/*
 * Drives the message dialog's live preview through the main window's preview slots. Starting
 * disposes whatever is in slot 0, places a new window in the dialog's panel, loads the item and
 * decodes the main effect, then shows it. Stopping blanks and disposes every slot.
 */
#include "messages/messagepreview.h"

#include <QWidget>

#include "preview/previewmessages.h"
#include "preview/tformpreview.h"
#include "shell/tformmain.h"

void StartMessagePreview(TFormMain& form, QWidget* owner, QWidget* panel, const ScheduleRow& item, uint8_t mainEffect) {
  Q_UNUSED(owner);  // the preview lives in the dialog's panel and dies with it
  DisposePreview(form.PreviewForms[0]);
  TFormPreview* preview = PlacePreview(form, panel);
  form.PreviewForms[0] = preview;
  preview->SetItemParams(0, item);
  form.BoardFiles.Effects.DecodeEffect(mainEffect, 0);
  // Playback counts from repeat 1 before ShowItem starts the item.
  form.Run.PreviewRepeatIndex = 1;
  if (form.PreviewForms[0]) form.PreviewForms[0]->ShowItem(1, 0, 0);
}

void StopMessagePreview(TFormMain& form) {
  for (auto& slot : form.PreviewForms) {
    if (slot) slot->ShowItem(0, 0, 0);
    DisposePreview(slot);
  }
}

void ShowBoardPanelAlone(QWidget* board, QWidget* middle, QWidget* small) {
  middle->hide();
  small->hide();
  board->raise();
  board->show();
  board->repaint();
}
