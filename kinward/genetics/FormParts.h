// Small pieces the genetics windows share: twips to pixels, the send-to-report
// button, grids filled from the model's result grids, and the colours the
// windows use.
#pragma once

#include <QColor>
#include <QString>
#include <string>
#include <vector>

class QTableWidget;
class QToolButton;
class QWidget;

namespace genetics {

struct ResultGrid;

// 15 twips to a pixel.
inline int twips(int t) { return (t + 7) / 15; }

inline const QColor kLightYellow(255, 255, 192);   // 0xC0FFFF
inline const QColor kRed(255, 0, 0);               // 255
inline const QColor kBlue(0, 0, 255);              // 0xFF0000
inline const QColor kDarkBlue(0, 0, 128);          // 0x800000

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// A small button that appends what it stands next to to the report.
QToolButton* sendButton(const char* name, QWidget* parent);

// A grid with a heading row of its own, the model's headings and widths.
void setUpResultGrid(QTableWidget* grid, const std::vector<std::string>& headings,
                     const std::vector<int>& widthsTwips);
// Its rows from the model's grid (read-only cells).
void fillResultGrid(QTableWidget* grid, const ResultGrid& rows);

}  // namespace genetics
