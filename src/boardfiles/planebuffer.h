#pragma once
// The main window's picture encode: into its PlaneBuffer, in the scan order its setting Direct
// gives at the time of the call.
#include <QString>

class QImage;
class TFormMain;

bool EncodeToPlaneBuffer(TFormMain& form, const QImage& picture, int firstColumn, int firstRow, int widthModules,
                         int heightModules, bool swapRedGreen, QString* refusal = nullptr);
