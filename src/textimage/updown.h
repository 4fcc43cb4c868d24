#pragma once
// A spin button tied to an edit box, as the editor's forms use them: two arrows beside the edit,
// a position within a range, and the edit showing the position. Positions set by the program
// raise `changed` like clicks do; a number typed into the edit is taken when editing ends.
#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
  Q_OBJECT

 public:
  TUpDown(QLineEdit* associate, QWidget* parent);

  void setRange(int minimum, int maximum);  // the position is kept within the new range
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int position() const { return position_; }
  // Moves to `value` held within the range, shows it in the edit and raises `changed` when the
  // position moved.
  void setPosition(int value);
  // An arrow click: one step up or down, then `clicked`.
  void stepBy(int steps);

  QLineEdit* associate() const { return associate_; }

 signals:
  void changed(int position);
  void clicked(bool up);

 private:
  QLineEdit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
};
