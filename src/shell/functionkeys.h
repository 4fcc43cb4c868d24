#pragma once
// The hidden function keys, in every window of the program: F1 the CDMA part of the open link
// dialog, F3 and F4 the reset button, F6 the colour-form button, F7 the kind group of the open
// server-text window, F9 the PLC menu item. The key always goes on to the focused control.
#include <QObject>

class TFormMain;

class FunctionKeyFilter : public QObject {
 public:
  explicit FunctionKeyFilter(TFormMain& form);
  void ApplicationEvents1ShortCut(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TFormMain& form_;
  // A key press travels from the focused control up to its parents: it acts once, until the
  // key is released.
  const QEvent* lastEvent_ = nullptr;
};

// Installs the filter on the application; it lives as long as the main window.
void InstallFunctionKeys(TFormMain& form);
