// The program's pictures, drawn at run time so that no image files need to
// travel with it: the splash, the start screen's title picture and the icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace artwork {

QPixmap splash();        // 281 x 92
QPixmap titlePicture();  // 698 x 570
QIcon programIcon();

}  // namespace artwork
