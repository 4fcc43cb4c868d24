#pragma once
// Building the setup dialogs' controls: a control with its design name and place.
#include <QRect>
#include <QString>
#include <QWidget>

template <typename W>
W* Make(QWidget* parent, const char* name, const QRect& geometry) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(geometry);
  return w;
}
