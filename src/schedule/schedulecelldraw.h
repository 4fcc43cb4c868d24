#pragma once
// How the schedule grid draws its cells: every text centred on its cell, the header row 4
// pixels and the other rows 2 pixels below the cell's top, clipped at both edges, in Unicode.
#include <QRect>
#include <QString>

class QPainter;
class QTableWidget;

// Draws text centred on the cell rectangle over what the grid painted, clipped to the cell.
// row 0 is the header row.
void StringGridDrawCell(QPainter& painter, const QRect& cell, const QString& text, int row);

// Gives the grid its cell and header drawing.
void ConnectScheduleGridDrawing(QTableWidget& grid);
