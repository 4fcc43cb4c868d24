#pragma once
// Controls of the message and server-text windows, built by design name and place.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "setup/formparts.h"

namespace formctl {

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* l = Make<QLabel>(parent, name, place);
  l->setText(text);
  return l;
}

// A push button that never becomes the window's default button.
inline QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* b = Make<QPushButton>(parent, name, place);
  b->setText(text);
  b->setAutoDefault(false);
  return b;
}

// A plain panel filled with colour; it is placed by its owner.
inline QFrame* MakePanel(QWidget* parent, const QString& name, const QColor& colour) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  p->setAutoFillBackground(true);
  QPalette pal = p->palette();
  pal.setColor(QPalette::Window, colour);
  p->setPalette(pal);
  return p;
}

// The numbers from to to, as list items.
inline QStringList Numbers(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i);
  return out;
}

}  // namespace formctl
