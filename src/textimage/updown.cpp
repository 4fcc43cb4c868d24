/*
 * Builds a column of two auto-repeating arrow buttons and keeps a clamped position mirrored in an
 * optional edit box. Arrow clicks go through stepBy and typed text through editingFinished; both
 * end in setPosition, which emits changed only when the value moves.
 */
#include "textimage/updown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "textimage/texteditorrules.h"

TUpDown::TUpDown(QLineEdit* associate, QWidget* parent) : QWidget(parent), associate_(associate) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto arrow = [this, column](Qt::ArrowType type, int step) {
    auto* b = new QToolButton(this);
    b->setArrowType(type);
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, step] { stepBy(step); });
    column->addWidget(b);
    return b;
  };
  up_ = arrow(Qt::UpArrow, 1);
  down_ = arrow(Qt::DownArrow, -1);
  setFixedSize(16, 22);
  if (associate_) {
    associate_->setText(QString::number(position_));
    connect(associate_, &QLineEdit::editingFinished, this, [this] {
      // Text with no leading number gives 0 before clamping. The edit is rewritten with the held
      // value, so 250 typed under a 0..100 range shows 100.
      setPosition(TextEditorRules::LeadingInteger(associate_->text()));
      associate_->setText(QString::number(position_));
    });
  }
}

void TUpDown::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  // A maximum below the minimum collapses the range to the minimum alone.
  maximum_ = std::max(minimum, maximum);
  setPosition(position_);
}

void TUpDown::setPosition(int value) {
  const int held = std::clamp(value, minimum_, maximum_);
  const bool moved = held != position_;
  position_ = held;
  if (associate_ && associate_->text() != QString::number(held)) associate_->setText(QString::number(held));
  if (moved) emit changed(position_);
}

void TUpDown::stepBy(int steps) {
  setPosition(position_ + steps);
  // clicked is emitted even at a limit, where the position did not move and changed stayed silent.
  emit clicked(steps > 0);
}
