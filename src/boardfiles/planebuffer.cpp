/*
 * Encodes a picture region into the main window's PlaneBuffer through ImageToBitPlanes, taking the
 * scan order from its Direct setting.
 */
#include "boardfiles/planebuffer.h"

#include "boardfiles/bitplanes.h"
#include "shell/tformmain.h"

bool EncodeToPlaneBuffer(TFormMain& form, const QImage& picture, int firstColumn, int firstRow, int widthModules,
                         int heightModules, bool swapRedGreen, QString* refusal) {
  return ImageToBitPlanes(picture, firstColumn, firstRow, widthModules, heightModules, swapRedGreen,
                          ScanOrderOf(form.Settings.Main.Direct), form.BoardFiles.PlaneBuffer, refusal);
}
