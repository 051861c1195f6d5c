#pragma once

#include <QIcon>
#include <QImage>

#include "framework/dialog_template.h"

// The sizes, in pixels, at which the program's icon is drawn for the icon theme and offered to
// the window manager.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The icon drawn `pixels` wide and high: the small image below the large one's size where the
// size is a whole multiple of it (16), else the large one. At a whole multiple of the image's
// size (32, 64 and up) each of its pixels is an equal square; at any other size (48) the large
// image's grid is laid over the square, as the scalable picture renders it. Either way every pixel
// is one of the icon's colours or clear.
QImage IconPicture(const IconResource& icon, int pixels);

// An icon that draws the resource sharp at whatever size and device pixel ratio it is asked for,
// and offers the sizes above.
QIcon ResourceIcon(const IconResource& icon);
